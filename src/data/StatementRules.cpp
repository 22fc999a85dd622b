#include "data/StatementRules.h"

#include "platform/db/Connection.h"
#include "platform/db/TextValues.h"


namespace data {

QString somenteNumeros(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits.isEmpty() ? QStringLiteral("00000000000") : digits;
}

QString trocaVirgulaPorPonto(const QString &text)
{
    return db::commaToFullStop(text);
}

QString literal(db::Connection &connection, const QString &text)
{
    return connection.quote(text);
}

QString likeContains(db::Connection &connection, const QString &text)
{
    // A backslash is LIKE's escape character: doubled, it stands for itself.
    // Under NO_BACKSLASH_ESCAPES the servers disagree on whether LIKE still
    // escapes, so the escape character is then named.
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString literal = connection.quote(QLatin1Char('%') + pattern + QLatin1Char('%'));
    return connection.noBackslashEscapes() ? literal + QStringLiteral(" ESCAPE '\\'") : literal;
}

bool cabeNoLatin1(const QString &text)
{
    return db::fitsLatin1(text);
}

QString foraDoLatin1(const QString &text)
{
    return db::outsideLatin1(text);
}

} // namespace data
