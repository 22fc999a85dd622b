/*
 * Keeps a line edit to digits through a regular-expression validator and a length cap, which
 * setMaxDigits always rebuilds together, and tidies the text into the display format when the
 * focus leaves. Every key press is announced through keyPressed before the line edit handles it.
 */
#include "platform/widgets/NumericEdit.h"

#include <QRegularExpressionValidator>

namespace widgets {

namespace {
constexpr int QLineEditMaxLength = 32767; // QLineEdit's own limit
}

NumericEdit::NumericEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxDigits(MaxDigits);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(QStringLiteral("0"));
}

void NumericEdit::setMaxDigits(int digits)
{
    // The old validator is a child of this box, so it is deleted before the new one is installed
    // and repeated calls leave a single validator behind.
    delete validator();
    // With AnyNumberOfDigits (0) the pattern has no count and the length falls back to QLineEdit's
    // own ceiling; with 18 the pattern is [0-9]{0,18} and maxLength is 18.
    const QString pattern = digits == AnyNumberOfDigits ? QStringLiteral("[0-9]*")
                                                        : QStringLiteral("[0-9]{0,%1}").arg(digits);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setMaxLength(digits == AnyNumberOfDigits ? QLineEditMaxLength : digits);
}

qint64 NumericEdit::value() const
{
    return text().toLongLong();
}

void NumericEdit::setValue(qint64 value)
{
    // Negative values show as 0, because the box holds digits only.
    setText(QString::number(value < 0 ? 0 : value));
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyPressed(event);
    QLineEdit::keyPressEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent *event)
{
    // The display format "0": no leading zeros, "0" when empty. Worked on
    // the digits, so that a text too long for a number keeps its digits.
    qsizetype firstSignificant = 0;
    // The loop stops one character short of the end, so an all-zero text keeps one zero: "0042"
    // becomes "42" and "000" becomes "0".
    while (firstSignificant < text().size() - 1 && text().at(firstSignificant) == QLatin1Char('0'))
        ++firstSignificant;
    const QString shown = text().isEmpty() ? QStringLiteral("0") : text().mid(firstSignificant);
    // The text is set only when it changes, because setText also clears the undo history.
    if (text() != shown)
        setText(shown);
    QLineEdit::focusOutEvent(event);
}

} // namespace widgets
