#include "platform/widgets/NumericEdit.h"

#include <QRegularExpressionValidator>

namespace widgets {

NumericEdit::NumericEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(MaxDigits)), this));
    setMaxLength(MaxDigits);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
}

qint64 NumericEdit::value() const
{
    return text().toLongLong();
}

void NumericEdit::setValue(qint64 value)
{
    setText(QString::number(value < 0 ? 0 : value));
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyPressed(event);
    QLineEdit::keyPressEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    const QString shown = QString::number(value());
    if (text() != shown)
        setText(shown);
    QLineEdit::focusOutEvent(event);
}

} // namespace widgets
