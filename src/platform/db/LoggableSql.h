#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

// A statement's text and, beside it, the text support may read: the same
// statement with each secret literal it carries (a typed password, a cipher
// key) replaced by '***'. The code that puts a secret into a statement marks it
// there, so nothing later has to guess where a secret starts and ends.
class LoggableSql
{
public:
    LoggableSql() = default;
    // Text without a secret: both forms are the same (implicit, as most of
    // a statement is such text).
    LoggableSql(const QString &text);

    // A literal of the statement that holds a secret, as the server must
    // get it (Connection::quote()), and the secret's value itself.
    static LoggableSql secret(const QString &literal, const QString &value);

    LoggableSql &operator+=(const LoggableSql &other);
    friend LoggableSql operator+(LoggableSql left, const LoggableSql &right) { return left += right; }

    const QString &sql() const { return m_sql; }
    const QString &loggable() const { return m_loggable; }
    bool hasSecret() const { return !m_secrets.isEmpty(); }

    // A text about this statement (the server's error message, which may
    // quote it from any point on, cut short) with the secrets hidden as in
    // loggable(): wherever the text repeats a piece of the statement that
    // overlaps a secret, that piece reads as in loggable(). A server also
    // quotes a value as it read it, unescaped: a secret's value is masked
    // where the text quotes it whole, and where it stands bare when it is
    // long enough not to be an ordinary word of the message.
    QString maskedIn(const QString &text) const;

private:
    struct Span
    {
        qsizetype start = 0; // in m_sql
        qsizetype size = 0;
    };

    // Where a text holds a secret's value, and its masked form there.
    struct Found
    {
        qsizetype start = 0; // in the text
        qsizetype size = 0;
        QString mask;
    };
    QList<Found> valuesIn(const QString &text) const;
    // The piece of the statement at [start, start + size) as loggable() shows it.
    QString loggablePiece(qsizetype start, qsizetype size) const;

    QString m_sql;
    QString m_loggable;
    QList<Span> m_secrets;
    QStringList m_values; // of the secrets, unescaped
};

} // namespace db
