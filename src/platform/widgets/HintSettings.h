#pragma once

#include <QColor>

namespace widgets {

// Program-wide hints (tool tips): their background colour, how long the
// pointer must rest before one appears and how long it stays. In force for
// every window from the first call on; later calls change the values.
void setHintStyle(const QColor &background, int wakeUpDelayMs, int displayTimeMs);

int hintWakeUpDelay();
int hintDisplayTime();

} // namespace widgets
