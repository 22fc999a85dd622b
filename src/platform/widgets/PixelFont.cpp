/*
 * Sets a widget's font to a pixel size on a copy, adding a monospace fallback hint for Lucida
 * Console.
 */
#include "platform/widgets/PixelFont.h"

#include <QFont>
#include <QWidget>

namespace widgets {

void setFontPixelSize(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (font.family() == QLatin1String("Lucida Console"))
        font.setStyleHint(QFont::Monospace);
    widget->setFont(font);
}

} // namespace widgets
