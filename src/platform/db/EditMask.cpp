/*
 * Parses an edit-mask string into one Position per displayed character, plus three mask-wide
 * settings: leading blanks, whether literals are kept, and the blank character. The constructor
 * must run first, because every other method reads only what it stores. From the positions, the
 * code builds an input mask for QLineEdit and the display an empty field shows. It also translates
 * between the display an editor shows and the stored value. A stored value is checked for
 * completeness by first matching it to the layout and then testing each input character.
 */
#include "platform/db/EditMask.h"

#include <QStringList>

namespace db {

EditMask::EditMask(const QString &mask)
    : m_text(mask)
{
    // A case set by '>', '<' or '<>' stays in force and is stamped on each later position until
    // another marker changes it.
    Case letterCase = Case::AsTyped;
    // i lives outside the loop so that afterwards it points at the ';' ending the body, or at the
    // end, where the trailing sections are read.
    qsizetype i = 0;
    for (; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        Position position;
        position.letterCase = letterCase;
        switch (c.unicode()) {
        case ';':
            break;
        case '\\':
            // A backslash turns the next character into a literal; a trailing backslash with
            // nothing after it adds no position.
            if (i + 1 < mask.size())
                position.literal = mask.at(++i);
            else
                continue;
            break;
        case '!':
            // '!' and the case markers only change state and add no position.
            m_leadingBlanks = true;
            continue;
        case '>':
            letterCase = Case::Upper;
            continue;
        case '<':
            // "<>" turns case conversion off, while a lone '<' selects lower case.
            if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
                ++i;
                letterCase = Case::AsTyped;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case '0':
        case '9':
            position.accepts = Accepts::Digit;
            // The uppercase letter or '0' makes a position required; the lowercase letter or '9'
            // makes it optional.
            position.required = c == QLatin1Char('0');
            break;
        case '#':
            position.accepts = Accepts::DigitOrSign;
            break;
        case 'L':
        case 'l':
            position.accepts = Accepts::Letter;
            position.required = c == QLatin1Char('L');
            break;
        case 'A':
        case 'a':
            position.accepts = Accepts::LetterOrDigit;
            position.required = c == QLatin1Char('A');
            break;
        case 'C':
        case 'c':
            position.accepts = Accepts::Any;
            position.required = c == QLatin1Char('C');
            break;
        case '_':
            position.literal = QLatin1Char(' ');
            break;
        // Only literal is set here, so accepts keeps the Position default for literal positions.
        default:
            position.literal = c;
            break;
        }
        // ';' must leave the loop here, because a break inside the switch only leaves the switch.
        if (c == QLatin1Char(';'))
            break;
        m_positions.push_back(position);
    }

    // Sections after the body: keep literals (1/0), then the blank character.
    const QStringList sections = mask.mid(i).split(QLatin1Char(';'));
    // Example: "000;1;_" leaves i at the first ';', so mid gives ";1;_" and split gives "", "1"
    // and "_". Literals are kept because '1' is not '0', and the blank becomes '_'. Missing or
    // empty sections leave the defaults.
    if (sections.size() > 1 && !sections.at(1).isEmpty())
        m_keepsLiterals = sections.at(1).at(0) != QLatin1Char('0');
    if (sections.size() > 2 && !sections.at(2).isEmpty())
        m_blank = sections.at(2).at(0);
}

QString EditMask::inputMask() const
{
    // QLineEdit reserves these characters; as literals they are escaped.
    static const QString reserved = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString result;
    // A case marker is written only where the case changes; QLineEdit's '!' switches conversion
    // off again.
    Case current = Case::AsTyped;
    for (const Position &position : m_positions) {
        if (position.letterCase != current) {
            current = position.letterCase;
            result += current == Case::Upper ? QLatin1Char('>') : current == Case::Lower ? QLatin1Char('<') : QLatin1Char('!');
        }
        switch (position.accepts) {
        case Accepts::Literal:
            if (reserved.contains(position.literal))
                result += QLatin1Char('\\');
            result += position.literal;
            break;
        case Accepts::Digit:
            // QLineEdit uses '9' for a required digit and '0' for an optional one, the reverse of
            // this mask's own letters.
            result += position.required ? QLatin1Char('9') : QLatin1Char('0');
            break;
        case Accepts::DigitOrSign:
            result += QLatin1Char('#');
            break;
        case Accepts::Letter:
            result += position.required ? QLatin1Char('A') : QLatin1Char('a');
            break;
        case Accepts::LetterOrDigit:
            result += position.required ? QLatin1Char('N') : QLatin1Char('n');
            break;
        case Accepts::Any:
            result += position.required ? QLatin1Char('X') : QLatin1Char('x');
            break;
        }
    }
    // An empty mask stays empty instead of becoming a bare ";" plus the blank, so an editor given
    // it applies no mask.
    if (result.isEmpty())
        return {};
    return result + QLatin1Char(';') + m_blank;
}

QString EditMask::emptyDisplay() const
{
    QString result;
    for (const Position &position : m_positions)
        result += position.accepts == Accepts::Literal ? position.literal : m_blank;
    return result;
}

QString EditMask::valueFromDisplay(const QString &display) const
{
    const qsizetype count = static_cast<qsizetype>(m_positions.size());
    // Each position gets one slot in typed, and a space marks a slot where nothing was typed.
    QString typed(count, QLatin1Char(' '));
    bool anything = false;
    for (qsizetype i = 0; i < count && i < display.size(); ++i) {
        // Literal slots and blank-filled slots stay spaces, as do slots past the end of a short
        // display.
        if (m_positions[static_cast<size_t>(i)].accepts == Accepts::Literal || display.at(i) == m_blank)
            continue;
        typed[i] = display.at(i);
        anything = true;
    }
    // A display with nothing typed gives an empty value, not a string of spaces.
    if (!anything)
        return {};

    if (m_leadingBlanks) {
        // Within each run of optional positions the typed characters move to
        // the end, so that the blanks lead.
        qsizetype i = 0;
        while (i < count) {
            const Position &position = m_positions[static_cast<size_t>(i)];
            if (position.accepts == Accepts::Literal || position.required) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < count && m_positions[static_cast<size_t>(end)].accepts != Accepts::Literal
                   && !m_positions[static_cast<size_t>(end)].required)
                ++end;
            // Example: three optional digits showing "1__" with blank '_' give typed "1  ", run
            // "1", right-justified to "  1".
            QString run = typed.mid(i, end - i);
            run.remove(QLatin1Char(' '));
            typed.replace(i, end - i, run.rightJustified(end - i, QLatin1Char(' ')));
            i = end;
        }
    }

    QString value;
    for (qsizetype i = 0; i < count; ++i) {
        const Position &position = m_positions[static_cast<size_t>(i)];
        if (position.accepts == Accepts::Literal) {
            // With literals kept, the value has one character per position; otherwise it has one
            // per input position only.
            if (m_keepsLiterals)
                value += position.literal;
        } else {
            value += typed.at(i);
        }
    }
    return value;
}

bool EditMask::followsLayout(const QString &value) const
{
    if (!m_keepsLiterals) {
        qsizetype inputs = 0;
        for (const Position &position : m_positions)
            inputs += position.accepts != Accepts::Literal;
        // Without literals the value holds input characters only, so only its length can be
        // checked.
        return value.size() == inputs;
    }
    if (value.size() != static_cast<qsizetype>(m_positions.size()))
        return false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const Position &position = m_positions[static_cast<size_t>(i)];
        if (position.accepts == Accepts::Literal && value.at(i) != position.literal)
            return false;
    }
    return true;
}

QString EditMask::displayFromValue(const QString &value) const
{
    // A value that does not fit the layout is returned unchanged, so it can still be shown.
    if (value.isEmpty() || !followsLayout(value))
        return value;
    QString display;
    qsizetype next = 0;
    for (const Position &position : m_positions) {
        if (position.accepts == Accepts::Literal) {
            display += position.literal;
            // The bool adds one only when the value carries literals, so next skips the literal's
            // slot.
            next += m_keepsLiterals;
            continue;
        }
        // Example: mask "(999)000;0;_" has 8 positions and 6 inputs, so the value "12 345"
        // displays as "(12_)345".
        const QChar c = value.at(next++);
        display += c == QLatin1Char(' ') ? m_blank : c;
    }
    return display;
}

bool EditMask::accepts(const Position &position, QChar c)
{
    switch (position.accepts) {
    case Accepts::Digit:
        return c.isDigit();
    case Accepts::DigitOrSign:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case Accepts::Letter:
        return c.isLetter();
    case Accepts::LetterOrDigit:
        return c.isLetterOrNumber();
    case Accepts::Any:
    case Accepts::Literal:
        return true;
    }
    // Reached only for an Accepts value that none of the cases handle.
    return false;
}

bool EditMask::isComplete(const QString &value) const
{
    // An empty value counts as complete, matching the empty value that valueFromDisplay returns
    // when nothing was typed.
    if (value.isEmpty())
        return true;
    if (!followsLayout(value))
        return false;
    qsizetype next = 0;
    for (const Position &position : m_positions) {
        if (position.accepts == Accepts::Literal) {
            next += m_keepsLiterals;
            continue;
        }
        const QChar c = value.at(next++);
        // A space is an untyped slot and fails only on a required position; any other character
        // must be accepted by its position.
        if (c == QLatin1Char(' ') ? position.required : !accepts(position, c))
            return false;
    }
    return true;
}

} // namespace db
