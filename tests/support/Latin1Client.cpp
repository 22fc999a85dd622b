/*
 * Talks to the test server with the MariaDB C client over a latin1 connection, turning QString
 * text into Windows-1252 bytes before each statement. One table holds the characters whose bytes
 * fall in 0x80-0x9F and serves both directions: windows1252 encodes for exec and quote, and
 * fromWindows1252 turns an escaped literal back into text so it can sit inside a statement that
 * exec encodes again.
 */
#include "support/Latin1Client.h"

#include "support/TestDatabase.h"

#include <mysql.h>

#include <QHash>

namespace {

// Windows-1252 at 0x80-0x9F; the five codes it leaves undefined stand for
// themselves in the server's latin1.
const QHash<char16_t, char> &extras()
{
    static const QHash<char16_t, char> table{{u'\u20AC', '\x80'}, {u'\u0081', '\x81'}, {u'\u201A', '\x82'},
        {u'\u0192', '\x83'}, {u'\u201E', '\x84'}, {u'\u2026', '\x85'}, {u'\u2020', '\x86'}, {u'\u2021', '\x87'},
        {u'\u02C6', '\x88'}, {u'\u2030', '\x89'}, {u'\u0160', '\x8A'}, {u'\u2039', '\x8B'}, {u'\u0152', '\x8C'},
        {u'\u008D', '\x8D'}, {u'\u017D', '\x8E'}, {u'\u008F', '\x8F'}, {u'\u0090', '\x90'}, {u'\u2018', '\x91'},
        {u'\u2019', '\x92'}, {u'\u201C', '\x93'}, {u'\u201D', '\x94'}, {u'\u2022', '\x95'}, {u'\u2013', '\x96'},
        {u'\u2014', '\x97'}, {u'\u02DC', '\x98'}, {u'\u2122', '\x99'}, {u'\u0161', '\x9A'}, {u'\u203A', '\x9B'},
        {u'\u0153', '\x9C'}, {u'\u009D', '\x9D'}, {u'\u017E', '\x9E'}, {u'\u0178', '\x9F'}};
    return table;
}

QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Bytes 0x80-0x9F are looked up by value in the table; every other byte becomes the code
        // point of the same number, so 0xE7 gives U+00E7.
        if (code >= 0x80 && code < 0xA0)
            text += QChar(extras().key(static_cast<char>(code)));
        else
            text += QChar(char16_t(code));
    }
    return text;
}

} // namespace

QByteArray Latin1Client::windows1252(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Code points below 0x80 and from 0xA0 to 0xFF become one byte of the same value; those
        // from 0x80 to 0x9F and above 0xFF pass only through the table.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
            bytes += static_cast<char>(code);
        else if (extras().contains(code))
            bytes += extras().value(code);
        else
            qFatal("Windows-1252 cannot hold U+%04X", unsigned(code));
    }
    return bytes;
}

Latin1Client::Latin1Client(const QString &database)
{
    m_mysql = mysql_init(nullptr);
    if (!m_mysql)
        qFatal("mysql_init failed");
    // Set before connecting, so the server reads and returns latin1 on this connection from its
    // first statement.
    mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, "latin1");
    const QByteArray password = TestDatabase::rootPassword().toUtf8();
    const QByteArray name = database.toUtf8();
    if (!mysql_real_connect(m_mysql, "127.0.0.1", "root", password.constData(), name.constData(),
                            TestDatabase::port(), nullptr, 0))
        qFatal("latin1 client: %s", mysql_error(m_mysql));
}

Latin1Client::~Latin1Client()
{
    mysql_close(m_mysql);
}

void Latin1Client::exec(const QString &sql)
{
    const QByteArray bytes = windows1252(sql);
    if (mysql_real_query(m_mysql, bytes.constData(), static_cast<unsigned long>(bytes.size())) != 0)
        qFatal("latin1 client: %s in %s", mysql_error(m_mysql), bytes.constData());
    // Any result set is read and freed, so that the next statement can be sent on this connection.
    if (MYSQL_RES *result = mysql_store_result(m_mysql))
        mysql_free_result(result);
}

QString Latin1Client::quote(const QString &text)
{
    const QByteArray bytes = windows1252(text);
    // mysql_real_escape_string needs room for twice the input plus a terminator; the length it
    // returns then trims the buffer.
    QByteArray escaped(bytes.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(m_mysql, escaped.data(), bytes.constData(),
                                                          static_cast<unsigned long>(bytes.size()));
    escaped.truncate(static_cast<qsizetype>(length));
    return QLatin1Char('\'') + fromWindows1252(escaped) + QLatin1Char('\'');
}
