#include "platform/db/LoggableSql.h"

#include <algorithm>

namespace db {

namespace {

// A secret keeps the shape of a literal, so that the statement still reads as one.
const QString BareMask = QStringLiteral("***");
const QString Mask = QLatin1Char('\'') + BareMask + QLatin1Char('\'');

// The shortest piece of a statement that the masking looks for in a text:
// shorter pieces would match by chance.
constexpr qsizetype ShortestQuotedPiece = 4;

// The shortest value masked where it stands bare, outside quotes.
constexpr qsizetype ShortestBareValue = 4;

} // namespace

QList<LoggableSql::Found> LoggableSql::valuesIn(const QString &text) const
{
    QStringList values = m_values;
    // The longer first: a value that contains another is masked whole.
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<Found> found;
    const auto add = [&found, &text](const QString &needle, const QString &mask) {
        for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
            const bool overlaps = std::any_of(found.cbegin(), found.cend(), [&](const Found &other) {
                return at < other.start + other.size && other.start < at + needle.size();
            });
            if (!overlaps)
                found.append({at, needle.size(), mask});
        }
    };
    for (const QString &value : std::as_const(values)) {
        for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"'), QLatin1Char('`')})
            add(quote + value + quote, quote + BareMask + quote);
        if (value.size() >= ShortestBareValue)
            add(value, BareMask);
    }
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.start < b.start; });
    return found;
}

LoggableSql::LoggableSql(const QString &text)
    : m_sql(text)
    , m_loggable(text)
{
}

LoggableSql LoggableSql::secret(const QString &literal, const QString &value)
{
    LoggableSql part;
    part.m_sql = literal;
    part.m_loggable = Mask;
    part.m_secrets.append({0, literal.size()});
    if (!value.isEmpty())
        part.m_values.append(value);
    return part;
}

LoggableSql &LoggableSql::operator+=(const LoggableSql &other)
{
    for (const Span &span : other.m_secrets)
        m_secrets.append({m_sql.size() + span.start, span.size});
    m_sql += other.m_sql;
    m_loggable += other.m_loggable;
    m_values += other.m_values;
    return *this;
}

QString LoggableSql::loggablePiece(qsizetype start, qsizetype size) const
{
    QString out;
    qsizetype at = start;
    const qsizetype end = start + size;
    for (const Span &span : m_secrets) {
        const qsizetype spanEnd = span.start + span.size;
        if (spanEnd <= at || span.start >= end)
            continue;
        out += m_sql.mid(at, std::max<qsizetype>(0, span.start - at)) + Mask;
        at = spanEnd;
    }
    if (at < end)
        out += m_sql.mid(at, end - at);
    return out;
}

QString LoggableSql::maskedIn(const QString &text) const
{
    if (m_secrets.isEmpty())
        return text;
    // The values as read are masked whole, and no piece of the statement
    // reaches into one: the piece "CONVERT('ab'" of a password ab'cd would
    // leave cd' behind.
    const QList<Found> values = valuesIn(text);
    qsizetype nextValue = 0;
    // Every place where the text repeats the statement from some point on
    // (the server quotes it from where its parsing stopped, at most some
    // tens of characters): the longest piece of the statement found there.
    QString out;
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        if (nextValue < values.size() && values[nextValue].start == at) {
            out += text.mid(from, at - from) + values[nextValue].mask;
            at += values[nextValue].size;
            from = at;
            ++nextValue;
            continue;
        }
        const qsizetype end = nextValue < values.size() ? values[nextValue].start : text.size();
        qsizetype bestStart = -1;
        qsizetype bestSize = 0;
        for (qsizetype start = 0; start < m_sql.size(); ++start) {
            qsizetype size = 0;
            while (at + size < end && start + size < m_sql.size() && text.at(at + size) == m_sql.at(start + size))
                ++size;
            if (size > bestSize) {
                bestSize = size;
                bestStart = start;
            }
        }
        const bool overlapsSecret = bestSize >= ShortestQuotedPiece
            && loggablePiece(bestStart, bestSize) != m_sql.mid(bestStart, bestSize);
        if (!overlapsSecret) {
            ++at;
            continue;
        }
        out += text.mid(from, at - from) + loggablePiece(bestStart, bestSize);
        at += bestSize;
        from = at;
    }
    out += text.mid(from);
    return out;
}

} // namespace db
