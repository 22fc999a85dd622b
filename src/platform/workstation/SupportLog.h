#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace workstation {

// The support log: the history support reads when a workstation reports a
// fault — errors shown to the user, statements that failed, connections
// opened again after a loss, a table without transactions. One text file
// under the workstation root's bkp folder, moved aside to numbered files when
// it reaches its size, so the whole log never exceeds files × bytesPerFile.
// Every entry carries the time, the workstation's name and the user logged
// in. Passwords and keys never reach it (see masked()).
//
// The program starts one log for its run; the entries written while none is
// started go nowhere, so the program behaves the same with or without it.
class SupportLog
{
public:
    struct Limits
    {
        qint64 bytesPerFile = 1024 * 1024;
        int files = 3; // the file being written and the older ones kept
    };

    static constexpr const char *FileName = "ordem-producao.log";

    // Starts the log (replacing one started before); the secrets are masked
    // wherever they appear, besides what masked() always hides.
    SupportLog(const QString &filePath, Limits limits, const QStringList &secrets);
    // Stops it.
    ~SupportLog();
    SupportLog(const SupportLog &) = delete;
    SupportLog &operator=(const SupportLog &) = delete;

    // C:\bkp\ordem-producao.log under the workstation root.
    static QString defaultFilePath();

    // Who is logged in, asked at every entry (the shell's current user).
    static void setUserSource(std::function<QString()> source);
    // Whether the program's session runs with NO_BACKSLASH_ESCAPES, asked at
    // every entry without a round trip to the server; none: it does not.
    static void setEscapingSource(std::function<bool()> source);

    // Writes one entry to the log started, if any. kind is a short word in
    // capitals (ERRO, COMANDO, CONEXAO, AVISO); text may span lines.
    static void write(const QString &kind, const QString &text);

    // The text with what could be a password or a key masked: every
    // argument of the enciphering functions (AES_ENCRYPT(…), PASSWORD(…) …),
    // the value compared with or assigned to a password column (senha,
    // password), and every occurrence of the given secrets (those shorter
    // than four characters and numbers only as a whole string literal, so
    // that a password "1" does not mask every digit 1, and the key 9416
    // leaves the item 9416 and the code 19416 alone). Literals
    // are read as the session reads them (noBackslashEscapes: a backslash is
    // an ordinary character, only a doubled quote stays inside). This is the second line of defence: the
    // statements that carry a secret reach the log with it already masked
    // (db::LoggableSql).
    static QString masked(const QString &text, const QStringList &secrets, bool noBackslashEscapes = false);

private:
    void append(const QString &entry);
    void rotate();

    QString m_filePath;
    Limits m_limits;
    QStringList m_secrets;
};

} // namespace workstation
