/*
 * A line edit for decimal numbers whose input is limited by a validator built from the locale's
 * decimal point and the class's digit limits, with a trailing calculator button. value() parses
 * the text back by swapping the locale separator for a full stop. setValue() clamps and formats a
 * value, and setExactValue() rebuilds the text from a decimal string without passing through a
 * double. The calculator popup is created on demand from value(), and its result goes through
 * setValue().
 */
#include "platform/widgets/CalcEdit.h"

#include "platform/widgets/CalculatorPopup.h"
#include "platform/widgets/PictureList.h"

#include <QAction>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpressionValidator>

#include <cmath>

namespace widgets {

namespace {

// The calculator picture of the button picture lists.
constexpr int CalculatorPicture = 50;

// Rounds to Decimals places by scaling, so 1.234567 becomes 1.23457. A zero result, including the
// -0.0 that -0.000001 rounds to, is returned as plain 0.
double roundToDecimals(double value)
{
    const double scale = std::pow(10.0, CalcEdit::Decimals);
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0 ? 0 : rounded; // no "-0"
}

} // namespace

CalcEdit::CalcEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // The separator is escaped because '.' is a regex metacharacter. Every part of the pattern is
    // optional, so partial input such as a lone '-' stays acceptable while typing.
    const QString separator = QRegularExpression::escape(QLocale().decimalPoint());
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,%1}(%2[0-9]{0,%3})?")
                               .arg(MaxIntegerDigits)
                               .arg(separator)
                               .arg(Decimals)),
        this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QAction *calculator = addAction(QIcon(PictureList::hotButtonPictures().picture(CalculatorPicture)),
                                    QLineEdit::TrailingPosition);
    calculator->setToolTip(QStringLiteral("Calculadora (Alt+↓)"));
    connect(calculator, &QAction::triggered, this, &CalcEdit::showCalculator);
    // The box starts by showing zero in the display format rather than being empty.
    setText(displayText(0));
}

double CalcEdit::value() const
{
    QString plain = text();
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    bool ok = false;
    const double parsed = plain.toDouble(&ok);
    return ok ? roundToDecimals(parsed) : 0;
}

void CalcEdit::setValue(double value)
{
    // NaN, infinity, or any magnitude of 10^12 or more has more whole digits than the box takes,
    // so such a value is shown as 0.
    const double limit = std::pow(10.0, MaxIntegerDigits);
    if (!std::isfinite(value) || std::fabs(value) >= limit)
        value = 0;
    setText(displayText(roundToDecimals(value)));
}

bool CalcEdit::setExactValue(const QString &plainDecimal)
{
    static const QRegularExpression decimal(QStringLiteral("^(-?[0-9]+)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = decimal.match(plainDecimal);
    if (!match.hasMatch())
        return false;
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    // The sign does not count as a digit. A fraction longer than DisplayDecimals is refused rather
    // than rounded.
    if (whole.size() - (whole.startsWith(QLatin1Char('-')) ? 1 : 0) > MaxIntegerDigits
        || fraction.size() > DisplayDecimals)
        return false;
    // The fraction is padded with zeros, so '12.3' becomes '12', the separator, then '300000'.
    // With no fraction, the empty capture pads to six zeros.
    setText(whole + QLocale().decimalPoint() + fraction.leftJustified(DisplayDecimals, QLatin1Char('0')));
    return true;
}

QString CalcEdit::displayText(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', DisplayDecimals);
}

void CalcEdit::showCalculator()
{
    // A read-only or disabled box opens nothing, whether the request comes from the button or from
    // Alt+Down.
    if (isReadOnly() || !isEnabled())
        return;
    auto *popup = new CalculatorPopup(value(), this);
    // After the result is stored, focus returns to the box with all its text selected, so the next
    // typing replaces it.
    connect(popup, &CalculatorPopup::accepted, this, [this](double result) {
        setValue(result);
        setFocus(Qt::PopupFocusReason);
        selectAll();
    });
    popup->adjustSize();
    // The popup's right edge is aligned with the box's right edge, just below the box.
    popup->move(mapToGlobal(QPoint(width() - popup->width(), height())));
    popup->show();
}

void CalcEdit::keyPressEvent(QKeyEvent *event)
{
    // The signal goes out before any handling, the Alt+Down shortcut included.
    Q_EMIT keyPressed(event);
    if (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier)) {
        showCalculator();
        return;
    }
    const QString separator = QLocale().decimalPoint();
    const QString typed = event->text();
    // A '.' or ',' that differs from the locale separator is replayed as a copy of the event
    // carrying the separator's text, so both keys type the separator. The copy's acceptance is
    // then passed back to the original event.
    if ((typed == QLatin1String(".") || typed == QLatin1String(",")) && typed != separator) {
        QKeyEvent asSeparator(event->type(), event->key(), event->modifiers(), separator, event->isAutoRepeat(),
                              static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&asSeparator);
        event->setAccepted(asSeparator.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CalcEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the box shows what was typed in the display format.
    const QString shown = displayText(value());
    // Going through value() rounds the number to five decimals and turns unparsable text into 0
    // before it is reformatted.
    if (text() != shown)
        setText(shown);
    QLineEdit::focusOutEvent(event);
}

} // namespace widgets
