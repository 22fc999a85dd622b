#include "platform/db/TextValues.h"

#include <QList>

namespace db {

QString commaToFullStop(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

bool fitsLatin1(const QString &text)
{
    // The characters Windows-1252 puts at 0x80-0x9F, and the five codes it leaves
    // undefined there, which the server's latin1 maps to themselves.
    static const QString extras = QStringLiteral(
        "\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D"
        "\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178"
        "\u0081\u008D\u008F\u0090\u009D");
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
            continue;
        if (!extras.contains(c))
            return false;
    }
    return true;
}

QString outsideLatin1(const QString &text)
{
    QString refused;
    // By code point, so that an emoji (two UTF-16 units) stays whole.
    for (const uint code : text.toUcs4()) {
        const auto point = static_cast<char32_t>(code);
        const QString character = QString::fromUcs4(&point, 1);
        if (!fitsLatin1(character) && !refused.contains(character))
            refused += character;
    }
    return refused;
}

} // namespace db
