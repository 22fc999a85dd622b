#include "platform/workstation/SupportLog.h"

#include "platform/workstation/SharedFolder.h"
#include "platform/workstation/Workstation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

namespace workstation {

namespace {

const QString Mask = QStringLiteral("***");

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

SupportLog *&activeLog()
{
    static SupportLog *log = nullptr;
    return log;
}

std::function<QString()> &userSource()
{
    static std::function<QString()> source;
    return source;
}

std::function<bool()> &escapingSource()
{
    static std::function<bool()> source;
    return source;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// The index just past the string literal that starts at `start` (a quote),
// read with backslash escapes or without them (NO_BACKSLASH_ESCAPES): a
// doubled quote never ends it. An unterminated literal (a statement cut
// short in a server's message) runs to the end.
qsizetype endOfLiteral(const QString &text, qsizetype start, bool backslashEscapes)
{
    const QChar quote = text.at(start);
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (backslashEscapes && text.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (text.at(i) == quote) {
            if (i + 1 < text.size() && text.at(i + 1) == quote)
                ++i;
            else
                return i + 1;
        }
    }
    return text.size();
}

// The index of the parenthesis that closes the one at `open`, literals
// skipped; the end of the text when it is never closed.
qsizetype closingParenthesis(const QString &text, qsizetype open, bool backslashEscapes)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isQuote(c)) {
            i = endOfLiteral(text, i, backslashEscapes) - 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Masks the operand that starts at `pos`: a literal (with or without a
// character-set introducer), a function call, or a bare word. Appends the
// masked form to `out` and returns the index past the operand.
qsizetype maskOperand(const QString &text, qsizetype pos, QString &out, bool backslashEscapes)
{
    if (pos >= text.size())
        return pos;
    if (isQuote(text.at(pos))) {
        out += QLatin1Char('\'') + Mask + QLatin1Char('\'');
        return endOfLiteral(text, pos, backslashEscapes);
    }
    qsizetype end = pos;
    while (end < text.size() && isIdentifierChar(text.at(end)))
        ++end;
    if (end > pos) {
        if (end < text.size() && isQuote(text.at(end))) { // _latin1'…', X'…'
            out += QLatin1Char('\'') + Mask + QLatin1Char('\'');
            return endOfLiteral(text, end, backslashEscapes);
        }
        qsizetype next = end;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (next < text.size() && text.at(next) == QLatin1Char('(')) { // CONVERT(…), AES_ENCRYPT(…)
            const qsizetype close = closingParenthesis(text, next, backslashEscapes);
            out += text.mid(pos, next - pos) + QLatin1Char('(') + Mask;
            if (close < text.size())
                out += QLatin1Char(')');
            return std::min(close + 1, text.size());
        }
    }
    while (end < text.size() && !text.at(end).isSpace() && text.at(end) != QLatin1Char(')')
           && text.at(end) != QLatin1Char(',') && text.at(end) != QLatin1Char(';'))
        ++end;
    out += Mask;
    return end;
}

// Every argument of the functions that take a password or a key.
QString maskCipherArguments(const QString &text, bool backslashEscapes)
{
    static const QRegularExpression call(
        QStringLiteral("\\b(AES_ENCRYPT|AES_DECRYPT|DES_ENCRYPT|DES_DECRYPT|ENCODE|DECODE|ENCRYPT|PASSWORD|"
                       "OLD_PASSWORD)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = call.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < from)
            continue; // inside arguments already masked
        const qsizetype open = match.capturedEnd() - 1;
        const qsizetype close = closingParenthesis(text, open, backslashEscapes);
        out += text.mid(from, open + 1 - from) + Mask;
        if (close < text.size())
            out += QLatin1Char(')');
        from = std::min(close + 1, text.size());
    }
    out += text.mid(from);
    return out;
}

// The value compared with or assigned to a password column.
QString maskPasswordColumns(const QString &text, bool backslashEscapes)
{
    static const QRegularExpression column(
        QStringLiteral("\\b(senha|password|passwd|pwd)\\b\\s*(<=>|<>|!=|=|\\blike\\b)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = column.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() < from)
            continue;
        out += text.mid(from, match.capturedEnd() - from);
        from = maskOperand(text, match.capturedEnd(), out, backslashEscapes);
    }
    out += text.mid(from);
    return out;
}

bool isNumber(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// A secret as a whole string literal, in either quote.
QString maskLiteral(QString text, const QString &secret)
{
    for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')})
        text.replace(quote + secret + quote, quote + Mask + quote);
    return text;
}

QString maskSecretValues(QString text, QStringList secrets)
{
    // The longer first: a password that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        // A numeric key (the suite's is four digits) or password reaches a
        // statement only as a literal: a bare number equal to it is a code,
        // a weight or a count that support needs to read.
        if (secret.size() >= 4 && !isNumber(secret))
            text.replace(secret, Mask);
        else
            text = maskLiteral(text, secret);
    }
    return text;
}

// An entry never exceeds one file, so the bound of the whole log holds.
QByteArray boundedTo(QByteArray bytes, qint64 limit)
{
    if (bytes.size() <= limit)
        return bytes;
    const QByteArray cut = "...\n";
    bytes.truncate(std::max<qint64>(0, limit - cut.size()));
    // Not in the middle of a character.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
        bytes.chop(1);
    if (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0x80) != 0)
        bytes.chop(1);
    return bytes + cut;
}

} // namespace

SupportLog::SupportLog(const QString &filePath, Limits limits, const QStringList &secrets)
    : m_filePath(filePath)
    , m_limits(limits)
    , m_secrets(secrets)
{
    m_limits.bytesPerFile = std::max<qint64>(m_limits.bytesPerFile, 1024);
    m_limits.files = std::max(m_limits.files, 1);
    const QMutexLocker lock(&logMutex());
    activeLog() = this;
}

SupportLog::~SupportLog()
{
    const QMutexLocker lock(&logMutex());
    if (activeLog() == this)
        activeLog() = nullptr;
}

QString SupportLog::defaultFilePath()
{
    return localPath(QStringLiteral("C:\\bkp\\")) + QLatin1String(FileName);
}

void SupportLog::setUserSource(std::function<QString()> source)
{
    const QMutexLocker lock(&logMutex());
    userSource() = std::move(source);
}

void SupportLog::setEscapingSource(std::function<bool()> source)
{
    const QMutexLocker lock(&logMutex());
    escapingSource() = std::move(source);
}

void SupportLog::write(const QString &kind, const QString &text)
{
    const QMutexLocker lock(&logMutex());
    SupportLog *log = activeLog();
    if (!log)
        return;
    QString user = userSource() ? userSource()() : QString();
    if (user.isEmpty())
        user = QStringLiteral("-");
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const bool noBackslashEscapes = escapingSource() && escapingSource()();
    body = masked(body, log->m_secrets, noBackslashEscapes).trimmed();
    body.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        + QStringLiteral(" | ") + QSysInfo::machineHostName() + QStringLiteral(" | ")
        + masked(user, log->m_secrets) + QStringLiteral(" | ") + kind + QStringLiteral(" | ") + body
        + QLatin1Char('\n');
    log->append(entry);
}

QString SupportLog::masked(const QString &text, const QStringList &secrets, bool noBackslashEscapes)
{
    const bool backslashEscapes = !noBackslashEscapes;
    return maskSecretValues(maskPasswordColumns(maskCipherArguments(text, backslashEscapes), backslashEscapes),
                            secrets);
}

void SupportLog::append(const QString &entry)
{
    const QByteArray bytes = boundedTo(entry.toUtf8(), m_limits.bytesPerFile);
    const qint64 size = QFileInfo(m_filePath).size();
    if (size > 0 && size + bytes.size() > m_limits.bytesPerFile)
        rotate();
    // The folder only when there is something to write: a run without
    // events leaves the workstation as it was.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file;
    // A log that cannot be written must not stop the program. The folder may
    // be shared: a link planted under the log's name is not followed.
    if (openForAppendingWithoutLinks(file, m_filePath))
        file.write(bytes);
}

void SupportLog::rotate()
{
    const auto numbered = [this](int n) -> QString { return m_filePath + QLatin1Char('.') + QString::number(n); };
    if (m_limits.files == 1) {
        QFile::remove(m_filePath);
        return;
    }
    QFile::remove(numbered(m_limits.files - 1));
    for (int n = m_limits.files - 2; n >= 1; --n)
        QFile::rename(numbered(n), numbered(n + 1));
    QFile::rename(m_filePath, numbered(1));
}

} // namespace workstation
