/*
 * Switches every label under a widget to plain text and escapes tooltip text that Qt would parse
 * as rich text.
 */
#include "platform/widgets/PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace widgets {

void showLabelsAsPlainText(QWidget *root)
{
    // findChildren leaves out root itself, so a root that is a label is handled here.
    if (auto *label = qobject_cast<QLabel *>(root))
        label->setTextFormat(Qt::PlainText);
    for (QLabel *label : root->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace widgets
