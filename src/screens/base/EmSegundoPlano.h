#pragma once

#include <functional>

// Runs `trabalho` on a thread of its own while the calling thread's event
// loop goes on (paints, keys, timers), and returns when it ends, passing on
// what it threw. For database work that a dead link may hold for seconds on
// a screen that must keep answering: `trabalho` must touch no widget, and
// nothing else may use its connection while it runs.
void executaEmSegundoPlano(const std::function<void()> &trabalho);
