#pragma once

#include <QString>

#include <vector>

namespace db {

// An edit mask in the suite's notation, such as the telephone mask
// "!\(99\)00000-0000;1;_": what a box accepts at each position, how its
// value is kept in the column and how empty positions show.
//
//   0 digit        9 digit or blank    # digit, sign or blank
//   L letter       l letter or blank   A letter or digit   a the same or blank
//   C any character                    c any character or blank
//   > upper case from here   < lower case   <> as typed
//   \x the literal x   _ a literal blank   ! blanks of optional positions lead
//   any other character is a literal.
// Two sections may follow, separated by ';': "1" keeps the literal characters
// with the value ("0" keeps only what was typed), then the character shown in
// an empty position.
//
// The telephone mask keeps a full number as the 14 characters
// "(11)98765-4321" and shows an empty box as "(__)_____-____".
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask);

    bool isEmpty() const { return m_positions.empty(); }
    const QString &text() const { return m_text; }
    QChar blank() const { return m_blank; }

    // The same mask in QLineEdit's notation.
    QString inputMask() const;
    // How a box with nothing typed looks, e.g. "(__)_____-____".
    QString emptyDisplay() const;

    // The value kept in the column for what a masked box shows
    // (QLineEdit::displayText()); empty when nothing was typed.
    QString valueFromDisplay(const QString &display) const;
    // What to give a masked QLineEdit for a value read from the column. A value
    // that does not follow the mask is given as it is (the box fits it in).
    QString displayFromValue(const QString &value) const;
    // Every required position holds a character it accepts. An empty value is
    // an empty box, which is complete.
    bool isComplete(const QString &value) const;

private:
    enum class Accepts { Literal, Digit, DigitOrSign, Letter, LetterOrDigit, Any };
    enum class Case { AsTyped, Upper, Lower };
    struct Position
    {
        Accepts accepts = Accepts::Literal;
        bool required = false;
        QChar literal;
        Case letterCase = Case::AsTyped;
    };

    bool followsLayout(const QString &value) const;
    static bool accepts(const Position &position, QChar c);

    QString m_text;
    std::vector<Position> m_positions;
    bool m_leadingBlanks = false;
    bool m_keepsLiterals = true;
    QChar m_blank = QLatin1Char('_');
};

} // namespace db
