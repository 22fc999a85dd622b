#pragma once

// The program's start: the main window, its creation steps, then the event
// loop. Returns the program's exit status.
int executaPrograma();
