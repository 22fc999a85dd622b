#pragma once

#include <QString>

class QWidget;

// Text from the database or from a user is shown as typed, never as HTML:
// Qt guesses rich text from a tag-like start (QLabel's AutoText, tooltips,
// message boxes), and rich text would hide markup and load an <img src=…>
// from any file or network path it names.
namespace widgets {

// Every label in `root` (and `root` itself, when it is one) shows plain text.
void showLabelsAsPlainText(QWidget *root);

// A tooltip that shows `text` as typed: unchanged unless Qt would take it
// for rich text, then escaped into rich text that reads the same.
QString plainToolTip(const QString &text);

} // namespace widgets
