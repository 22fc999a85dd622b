/*
 * Keeps the state of a calculator that works left to right: the digits being typed as text, an
 * accumulator, one pending operator and the last result shown. Digit and separator keys build
 * m_entry while m_typing is set. An operator or equals runs apply(), which folds the current value
 * into the accumulator using the pending operator and switches the display back to the result. A
 * division by zero sets m_failed, which blocks operations until clear() or a digit resets
 * everything.
 */
#include "platform/widgets/Calculator.h"

#include <QLocale>

namespace widgets {

namespace {
// Limits the typed digits; the separator is not counted.
constexpr int MaxEntryDigits = 15;
}

Calculator::Calculator(double start)
    : m_shown(start)
{
}

void Calculator::digit(int digit)
{
    if (digit < 0 || digit > 9)
        return;
    if (m_failed)
        clear();
    // The first digit after a result starts a fresh entry instead of appending to the result.
    if (!m_typing) {
        m_entry.clear();
        m_typing = true;
    }
    if (m_entry.size() - m_entry.count(QLatin1Char('.')) >= MaxEntryDigits)
        return;
    // A lone leading zero is replaced, so typing 0 then 5 gives '5' and not '05'.
    if (m_entry == QLatin1String("0"))
        m_entry.clear();
    m_entry += QChar(QLatin1Char('0' + digit));
}

void Calculator::decimalPoint()
{
    if (m_failed)
        clear();
    if (!m_typing) {
        m_entry = QStringLiteral("0");
        m_typing = true;
    }
    // Covers an entry emptied by backspace, so the entry never starts with the separator.
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    if (!m_entry.contains(QLatin1Char('.')))
        m_entry += QLatin1Char('.');
}

void Calculator::backspace()
{
    if (m_typing && !m_entry.isEmpty())
        m_entry.chop(1);
}

void Calculator::clear()
{
    m_accumulator = 0;
    m_pending = QChar();
    m_entry.clear();
    m_typing = false;
    m_shown = 0;
    m_failed = false;
}

double Calculator::value() const
{
    if (m_failed)
        return 0;
    if (m_typing)
        return m_entry.toDouble();
    return m_shown;
}

void Calculator::apply()
{
    const double operand = value();
    // With no operator pending, the current value becomes the accumulator. For 2 + 3 * 4 =: '+'
    // stores 2, '*' applies 2 + 3 = 5, and '=' applies 5 * 4 = 20.
    if (m_pending.isNull()) {
        m_accumulator = operand;
    } else if (m_pending == QLatin1Char('+')) {
        m_accumulator += operand;
    } else if (m_pending == QLatin1Char('-')) {
        m_accumulator -= operand;
    } else if (m_pending == QLatin1Char('*')) {
        m_accumulator *= operand;
    } else if (m_pending == QLatin1Char('/')) {
        // On a division by zero the pending operation is dropped and failure is marked; the
        // accumulator keeps its previous value.
        if (operand == 0) {
            m_failed = true;
            m_pending = QChar();
            m_typing = false;
            return;
        }
        m_accumulator /= operand;
    }
    m_shown = m_accumulator;
    m_typing = false;
}

void Calculator::operation(QChar op)
{
    if (m_failed)
        return;
    // A second operation key in a row only replaces the first.
    if (m_typing || m_pending.isNull())
        apply();
    // apply() may have just failed on a division by zero; in that case the new operator is not
    // stored.
    if (!m_failed)
        m_pending = op;
}

void Calculator::equals()
{
    if (m_failed)
        return;
    apply();
    m_pending = QChar();
}

QString Calculator::displayText(const QLocale &locale) const
{
    if (m_failed)
        return QStringLiteral("Erro");
    if (m_typing) {
        QString shown = m_entry.isEmpty() ? QStringLiteral("0") : m_entry;
        shown.replace(QLatin1Char('.'), locale.decimalPoint());
        return shown;
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // 'g' with 15 significant digits hides binary rounding noise, such as 0.1 + 0.2 printing as
    // 0.30000000000000004.
    return plain.toString(m_shown, 'g', 15);
}

} // namespace widgets
