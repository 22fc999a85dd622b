#pragma once

#include <QString>

class QLocale;

namespace widgets {

// A pocket calculator: an entry, one pending operation, results worked out
// left to right as the keys come (2 + 3 × 4 = 20).
class Calculator
{
public:
    explicit Calculator(double start = 0);

    void digit(int digit);
    void decimalPoint();
    void backspace();
    void clear();
    // op is one of + - * /.
    void operation(QChar op);
    void equals();

    // What the display shows: the entry being typed, or the last result.
    double value() const;
    QString displayText(const QLocale &locale) const;
    // A division by zero: cleared by clear() or a digit.
    bool failed() const { return m_failed; }

private:
    void apply();

    double m_accumulator = 0;
    QChar m_pending;
    QString m_entry;       // typed digits with '.' as the separator
    bool m_typing = false; // the display shows the entry, not a result
    double m_shown = 0;
    bool m_failed = false;
};

} // namespace widgets
