#pragma once

class QWidget;

namespace widgets {

// Sizes a widget's font in pixels, keeping the family and style its form
// gave it: a form file holds point sizes only, and the screens' large fonts
// were designed in pixels. Lucida Console, missing outside Windows, falls
// back to a monospaced face.
void setFontPixelSize(QWidget *widget, int pixels);

} // namespace widgets
