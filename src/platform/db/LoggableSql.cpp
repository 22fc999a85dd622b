#include "platform/db/LoggableSql.h"

namespace db {

namespace {

// A secret keeps the shape of a literal, so that the statement still reads as one.
const QString Mask = QStringLiteral("'***'");

// The shortest piece of a statement that the masking looks for in a text:
// shorter pieces would match by chance.
constexpr qsizetype ShortestQuotedPiece = 4;

} // namespace

LoggableSql::LoggableSql(const QString &text)
    : m_sql(text)
    , m_loggable(text)
{
}

LoggableSql LoggableSql::secret(const QString &literal)
{
    LoggableSql part;
    part.m_sql = literal;
    part.m_loggable = Mask;
    part.m_secrets.append({0, literal.size()});
    return part;
}

LoggableSql &LoggableSql::operator+=(const LoggableSql &other)
{
    for (const Span &span : other.m_secrets)
        m_secrets.append({m_sql.size() + span.start, span.size});
    m_sql += other.m_sql;
    m_loggable += other.m_loggable;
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
    // Every place where the text repeats the statement from some point on
    // (the server quotes it from where its parsing stopped, at most some
    // tens of characters): the longest piece of the statement found there.
    QString out;
    qsizetype from = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype bestStart = -1;
        qsizetype bestSize = 0;
        for (qsizetype start = 0; start < m_sql.size(); ++start) {
            qsizetype size = 0;
            while (at + size < text.size() && start + size < m_sql.size()
                   && text.at(at + size) == m_sql.at(start + size))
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
