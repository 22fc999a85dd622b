#pragma once

#include "platform/db/ServerAddress.h"
#include "platform/db/Tls.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <limits>
#include <stdexcept>

namespace workstation {

// The folder that stands for drive C:. Chosen, in this order, by the
// environment variable ORDEM_PRODUCAO_ROOT, the workstation/root of the
// settings file beside the program, and the platform's default.
QString rootPath();
void overrideRootPath(const QString &path);

// A required setting that the settings file lacks.
class MissingSetting : public std::runtime_error
{
public:
    // `file` names where the key was looked for; `unreadable`, a file found
    // there that this user may not read; `note`, a line on a file that was
    // not read (the user's, when it is not theirs alone).
    MissingSetting(const QString &key, const QString &file, const QString &unreadable = {},
                   const QString &note = {});
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A setting whose value the program cannot use.
class InvalidSetting : public std::runtime_error
{
public:
    InvalidSetting(const QString &key, const QString &file, const QString &expected);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The workstation's settings, "ordem-producao.ini". It holds the values that
// belong to an installation rather than to the code: the suite's database
// account and passwords, the login's cipher key, the maker's contacts, the
// remote-assistance download and its checksum. Two files may hold them: the
// system's, beside the program (an installed program links it to the
// administrator's file), and the user's, in the "bkp" folder of the
// workstation root, whose keys override the same keys of the system's one by
// one; either alone is the whole of the settings.
//
// The user's file is read only when it is the user's own (SharedFolder.h),
// and never for the keys that decide what the program starts or opens and
// how its link to the server is protected (systemOnlyKeys()).
//
// Values are read as QSettings reads an INI file, but for the database user,
// the passwords and the keys: these are taken exactly as written after the
// '=' (blanks at both ends dropped), since ';', ',', '\' and quotes may be
// part of them. A number that is not one, or lies outside its range, is
// refused by name with the file it came from, as is an empty one. A file
// larger than a mebibyte is not read at all.
class Settings
{
public:
    static constexpr const char *FileName = "ordem-producao.ini";

    // Reads the file; a path that does not exist gives the defaults only.
    explicit Settings(const QString &filePath = {});

    // The settings in force: the system file with the user's keys over it.
    static Settings current();
    // Only the file beside the program (used to find the workstation root).
    static Settings besideProgram();
    // The user's file: C:\bkp\ordem-producao.ini of the workstation root.
    static QString userFilePath();

    // The system file, or the user's when it stands alone.
    const QString &filePath() const { return m_filePath; }
    // The file the value of a "section/key" comes from.
    QString fileOf(const QString &key) const;
    // What was not taken from the settings files, and why: one line each,
    // for the support log.
    const QStringList &ignoredFromFiles() const { return m_ignored; }
    // The user's file when its keys are part of these settings (laid over
    // the system's or standing alone); empty when none was read.
    QString userFileRead() const;
    // The "section/key"s whose values come from that file, sorted.
    QStringList keysFromUserFile() const;
    // The "section/key"s read from the system's file only, spelled as the
    // documentation spells them.
    static const QStringList &systemOnlyKeys();

    QString databaseUser() const;
    QString databasePassword1() const; // required
    // Required only when the first password is refused.
    QString databasePassword2() const;
    unsigned databasePort() const;
    QString databaseSocket() const;
    // database/hosts: the servers tried after sys.txt's, in order, when it
    // cannot be used (db::Connection::setOtherServers); comma-separated, each
    // a name or address with an optional ":port" ("[address]:port" for an
    // IPv6 one). Empty (the default): sys.txt's server only.
    QList<db::ServerAddress> databaseHosts() const;
    unsigned connectTimeoutSeconds() const;
    unsigned readTimeoutSeconds() const;
    unsigned writeTimeoutSeconds() const;
    // The link's protection: database/ssl (off, the default; required;
    // verify-ca; verify-identity) and the files sslCa, sslCert, sslKey
    // (relative ones beside the program). Above off the files named must be
    // readable, verify-ca needs sslCa, and sslCert and sslKey go together.
    // sslAllowClearTextPassword (no by default) lets the login send the
    // password itself to a server that asks for it, under off and
    // verify-identity only (see db::restrictLoginMethods).
    db::TlsOptions databaseTls() const;
    QString loginCipherKey() const; // required
    // The character set of the suite's user table: the login sends the typed
    // password converted to it, so that it matches what the suite stored
    // (latin1 unless set; a name of letters, digits and underscores).
    QString loginCharset() const;
    QString makerWebAddress() const;
    QString makerTelephone() const;
    QString assistanceDownloadUrl() const;
    QString assistanceSha256() const;
    QString workstationRoot() const;
    QString calculatorCommand() const;
    // Whether the main window shows its hidden "PRODUTOS" button (off by default).
    bool showProducts() const;

    // Seconds a production step waits for another station's locks on the
    // item (default 5; 0 leaves the server's own wait).
    unsigned stepLockWaitSeconds() const;
    // A bar-code scanner types like a keyboard: a run of at least
    // scanDigits digits (default 4), each key at most scanKeyGapMs after the
    // one before (default 35; 0 turns the recognition off), ended by Enter,
    // is a scan, never a weight.
    unsigned scanDigits() const;
    unsigned scanKeyGapMs() const;
    // The weight step asks again before it records a weight that differs
    // from the order's weight by more than this percentage (0, the default:
    // no check, every weight is recorded as typed).
    unsigned weightTolerancePercent() const;
    // Seconds a station's statement waits for the server's answer when there
    // are other servers (database/hosts) to go on with (default 10; raised
    // to stepLockWaitSeconds + 2 when that is longer).
    unsigned stationAnswerSeconds() const;
    // The status board: seconds between refreshes of its own (0: only on
    // demand), the scale of its cards (1.0: as designed), and whether Esc
    // closes the wall display (off: nothing closes it from the keyboard).
    unsigned boardRefreshSeconds() const;
    double boardZoom() const;
    bool boardKioskExit() const;
    // The support log's bound: the size of one file and how many files are kept.
    qint64 supportLogBytesPerFile() const;
    int supportLogFiles() const;
    // The values of the program's passwords and keys (database/password1,
    // database/password2, login/aesKey; the support log masks them).
    QStringList secretValues() const;

    // Any value by "section/key"; empty when absent.
    QString value(const QString &key, const QString &fallback = {}) const;
    // Whether a file has the key, even with an empty value.
    bool isWritten(const QString &key) const;

private:
    // The user's file, when it is the user's own, without the system's keys.
    static Settings fromUserFile(const QString &path);
    void load(const QByteArray &text);
    // This file is not read at all: the support log and messages say why.
    void refuseFile(const QString &whose, const QString &why);
    void dropSystemOnlyKeys();
    // The keys of the user's file replace the same keys of these settings
    // (but the workstation root, which is chosen before that file is found).
    void overrideWith(const Settings &user);
    QString required(const QString &key) const;
    // The lines on the files that were not read at all.
    QString refusals() const;
    // A whole number from lowest to highest; a key no file has gives the
    // fallback, an empty value is refused.
    unsigned number(const QString &key, unsigned fallback, unsigned lowest = 0,
                    unsigned highest = std::numeric_limits<unsigned>::max()) const;
    QString readableFile(const QString &key) const;
    bool flag(const QString &key) const;

    QString m_filePath;
    bool m_unreadable = false;
    QHash<QString, QString> m_values;
    // The user's file, when its keys were laid over the system's.
    QString m_userFilePath;
    bool m_userUnreadable = false;
    QHash<QString, QString> m_userKeys;      // the keys taken from it
    QStringList m_replacedSecrets;           // the system's passwords and keys they replaced
    QString m_fileRefusal;                   // why this file was not read at all
    QString m_userFileRefusal;               // why the user's file was not read at all
    QStringList m_ignored;                   // see ignoredFromFiles()
};

} // namespace workstation
