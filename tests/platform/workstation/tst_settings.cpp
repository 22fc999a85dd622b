/*
 * Checks how workstation::Settings merges two ini files, one beside the program (the system's) and
 * one in the bkp folder (the user's), as TestWorkstation lays them out. It also checks how the
 * typed accessors refuse bad values by throwing InvalidSetting or MissingSetting, with messages
 * that name the key, the file and the range. Each test writes its files first and then calls
 * Settings::current(), so the files must be in place before that call. readThroughAccessor maps a
 * key to the accessor the program uses and turns a throw into its message, so the tables compare
 * success and refusal as one string. Further tests check that a user file that is not plainly the
 * user's own, or one over a mebibyte, is ignored and reported through ignoredFromFiles. Others
 * check that some keys come from the system's file only, and that an unreadable system file is
 * named as such.
 */
#include "support/FileAccess.h"
#include "support/TestWorkstation.h"

#include "platform/workstation/Settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the test's file accesses as a user who is not the files' owner:
// `nobody` when the test runs as root (root reads every file whatever its
// mode), the test's own user otherwise. On Windows the test stays itself:
// the file denies it reading.
class AsAnotherUser
{
public:
    // Changes only the effective user id, and only when running as root. The real id stays root,
    // which lets the destructor switch back.
    AsAnotherUser()
    {
#ifdef Q_OS_UNIX
        // m_switched records whether the change worked, so the destructor restores root only after
        // a change that succeeded.
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
#endif
    }
    ~AsAnotherUser()
    {
#ifdef Q_OS_UNIX
        // If root cannot be regained, the rest of the run would go on as another user, so the test
        // stops at once.
        if (m_switched && seteuid(0) != 0)
            qFatal("could not become root again");
#endif
    }
    // Not copyable, because each copy would try to restore root on its own.
    AsAnotherUser(const AsAnotherUser &) = delete;
    AsAnotherUser &operator=(const AsAnotherUser &) = delete;

private:
    bool m_switched = false;
};

// The path the reader is expected to report for the system's file, built with forward slashes.
QString systemFileOf(const TestWorkstation &station)
{
    return station.programDir() + u"/ordem-producao.ini"_s;
}

QString userFileOf(const TestWorkstation &station)
{
    return station.bkpDir() + u"/ordem-producao.ini"_s;
}

// Reads a setting through the accessor the program uses for it; the text of
// what it gives, or of the error it throws.
QString readThroughAccessor(const workstation::Settings &settings, const QString &key)
{
    using workstation::Settings;
    // The map is built once. A key not in it yields a default-constructed std::function, and
    // calling that throws std::bad_function_call, which is not caught here. The logKiB entry
    // divides the bytes accessor by 1024 to compare in KiB.
    static const QMap<QString, std::function<QString(const Settings &)>> accessors{
        {u"database/port"_s, [](const Settings &s) { return QString::number(s.databasePort()); }},
        {u"database/connectTimeout"_s, [](const Settings &s) { return QString::number(s.connectTimeoutSeconds()); }},
        {u"database/readTimeout"_s, [](const Settings &s) { return QString::number(s.readTimeoutSeconds()); }},
        {u"database/writeTimeout"_s, [](const Settings &s) { return QString::number(s.writeTimeoutSeconds()); }},
        {u"station/lockWaitSeconds"_s, [](const Settings &s) { return QString::number(s.stepLockWaitSeconds()); }},
        {u"station/scanDigits"_s, [](const Settings &s) { return QString::number(s.scanDigits()); }},
        {u"station/scanKeyGapMs"_s, [](const Settings &s) { return QString::number(s.scanKeyGapMs()); }},
        {u"station/weightTolerancePercent"_s,
         [](const Settings &s) { return QString::number(s.weightTolerancePercent()); }},
        {u"station/answerSeconds"_s, [](const Settings &s) { return QString::number(s.stationAnswerSeconds()); }},
        {u"support/logKiB"_s, [](const Settings &s) { return QString::number(s.supportLogBytesPerFile() / 1024); }},
        {u"support/logFiles"_s, [](const Settings &s) { return QString::number(s.supportLogFiles()); }},
        {u"board/zoom"_s, [](const Settings &s) { return QString::number(s.boardZoom()); }},
        {u"board/refreshSeconds"_s, [](const Settings &s) { return QString::number(s.boardRefreshSeconds()); }},
        {u"database/password1"_s, [](const Settings &s) { return s.databasePassword1(); }},
        {u"database/password2"_s, [](const Settings &s) { return s.databasePassword2(); }},
        {u"login/aesKey"_s, [](const Settings &s) { return s.loginCipherKey(); }},
        {u"database/user"_s, [](const Settings &s) { return s.databaseUser(); }},
    };
    try {
        // Only the two settings exceptions are caught. Their message becomes the result, so
        // callers compare a single string whether the value was taken or refused.
        return accessors.value(key)(settings);
    } catch (const workstation::InvalidSetting &invalid) {
        return invalid.message();
    } catch (const workstation::MissingSetting &missing) {
        return missing.message();
    }
}

} // namespace

// The settings in force: the system's file beside the program, with the
// user's file (C:\bkp of the workstation root) laid over it key by key.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theUsersFileOverridesSingleKeys_data()
    {
        QTest::addColumn<QByteArray>("system"); // "-": no file beside the program
        QTest::addColumn<QByteArray>("user");   // "-": no file in bkp
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fromUser");
        // The system's file sets the account, port, password1 and root. The user's file overrides
        // the port, adds the maker's telephone and tries to set another root.
        const QByteArray system = "[database]\nuser=sistema\nport=3307\npassword1=segredo\n"
                                  "[workstation]\nroot=/raiz/do/sistema\n";
        const QByteArray user = "[database]\nport=4000\n[maker]\ntelephone=(11) 5555-0000\n[workstation]\nroot=/outra\n";
        QTest::newRow("a key the user left alone") << system << user << u"database/user"_s << u"sistema"_s << false;
        QTest::newRow("a key of both: the user's") << system << user << u"database/port"_s << u"4000"_s << true;
        QTest::newRow("a key of the user's only") << system << user << u"maker/telephone"_s << u"(11) 5555-0000"_s
                                                  << true;
        // The root stays the system's even though the user's file sets it, and fileOf reports the
        // system's file for it.
        QTest::newRow("the root is the system's") << system << user << u"workstation/root"_s
                                                  << u"/raiz/do/sistema"_s << false;
        // Section and key names match whatever their case: [Database] Port overrides
        // database/port.
        QTest::newRow("other case in the user's file")
            << system << QByteArray("[Database]\nPort=4001\n") << u"database/port"_s << u"4001"_s << true;
        // An empty value in the user's file still overrides, so the result is empty and comes from
        // the user's file.
        QTest::newRow("an empty value in the user's file")
            << system << QByteArray("[database]\nuser=\n") << u"database/user"_s << QString() << true;
        QTest::newRow("the user's file alone") << QByteArray("-") << user << u"database/port"_s << u"4000"_s << true;
        QTest::newRow("the system's file alone") << system << QByteArray("-") << u"database/port"_s << u"3307"_s
                                                 << false;
    }

    void theUsersFileOverridesSingleKeys()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, fromUser);
        TestWorkstation station;
        // Files are written before Settings::current() reads them. A "-" row writes no file at
        // all.
        if (system != "-")
            station.writeBesideProgram(u"ordem-producao.ini"_s, system);
        if (user != "-")
            station.writeInBkp(u"ordem-producao.ini"_s, user);

        const workstation::Settings settings = workstation::Settings::current();
        QCOMPARE(settings.value(key), value);
        const QString userFile = station.bkpDir() + u"/ordem-producao.ini"_s;
        const QString systemFile = station.programDir() + u"/ordem-producao.ini"_s;
        // fileOf names the file the key's value came from.
        QCOMPARE(settings.fileOf(key), fromUser ? userFile : systemFile);
        // userFilePath is the bkp path even when no user file exists, as in the row where only the
        // system's file is written.
        QCOMPARE(workstation::Settings::userFilePath(), userFile);
    }

    // The account, its passwords and the cipher key reach the server and
    // the cipher byte for byte: ';', ',', backslashes and quotes are theirs, in
    // either file.
    void credentialsAreTakenExactlyAsWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("written"); // the text after '=' in the file
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("inUserFile");
        // Each row writes one key's raw text and expects the accessor to return it unaltered.
        QTest::newRow("a semicolon") << u"login/aesKey"_s << QByteArray("k;ey") << u"k;ey"_s << false;
        QTest::newRow("backslashes") << u"database/password2"_s << QByteArray("a\\b\\c") << u"a\\b\\c"_s << false;
        QTest::newRow("a comma and a blank") << u"database/password1"_s << QByteArray("ab, cd") << u"ab, cd"_s << false;
        QTest::newRow("quotes") << u"database/password1"_s << QByteArray("\"entre aspas\"") << u"\"entre aspas\""_s
                                << false;
        QTest::newRow("apostrophe, percent, equals") << u"database/password1"_s << QByteArray("d'água%41=x==")
                                                     << u"d'água%41=x=="_s << false;
        // The UTF-8 bytes written to the file must come back as the same characters.
        QTest::newRow("accents and emoji") << u"login/aesKey"_s << QByteArray("chave-ção-\xF0\x9F\x94\x91")
                                           << u"chave-ção-🔑"_s << false;
        QTest::newRow("text that looks like HTML") << u"database/password1"_s << QByteArray("<b>x</b>&amp;")
                                                   << u"<b>x</b>&amp;"_s << false;
        // Only the blanks around the value are trimmed; the ones inside stay.
        QTest::newRow("blanks around it are dropped") << u"database/password1"_s << QByteArray("  s e g  ") << u"s e g"_s
                                                      << false;
        QTest::newRow("an account name with a comma") << u"database/user"_s << QByteArray("ab, cd") << u"ab, cd"_s
                                                      << false;
        // The value is set in the user's file while the system's file carries the section without
        // it.
        QTest::newRow("in the user's file") << u"database/password2"_s << QByteArray("u;\\v, w") << u"u;\\v, w"_s
                                            << true;
    }

    void credentialsAreTakenExactlyAsWritten()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, written);
        QFETCH(QString, expected);
        QFETCH(bool, inUserFile);
        TestWorkstation station;
        const QByteArray section = key.section(u'/', 0, 0).toUtf8();
        // Splits 'section/name' into the ini section and a CRLF-terminated line.
        const QByteArray line = key.section(u'/', 1).toUtf8() + '=' + written + "\r\n";
        // Its neighbours keep being read as before.
        station.writeBesideProgram(u"ordem-producao.ini"_s,
                                   "[maker]\ntelephone=(11) 4000-0000\n[" + section + "]\nport=3307\n"
                                       + (inUserFile ? QByteArray() : line));
        // When the value goes in the user's file, the system's file still carries the same section
        // with a port. The user's file then adds a key to a section it shares.
        if (inUserFile)
            station.writeInBkp(u"ordem-producao.ini"_s, '[' + section + "]\n" + line);
        const workstation::Settings settings = workstation::Settings::current();
        // Read through the program's own accessor rather than value(), so the accessor's handling
        // is what gets compared.
        QCOMPARE(readThroughAccessor(settings, key), expected);
        QCOMPARE(settings.value(u"maker/telephone"_s), u"(11) 4000-0000"_s);
        // secretValues must hold every password and the cipher key so the log can mask them. The
        // account name is not counted as a secret.
        QVERIFY(settings.secretValues().contains(expected) || key == u"database/user"_s);
    }

    // A number that is not one, or out of its range, is refused by name
    // with the file it came from, never replaced by the default.
    void numbersAreTakenOrRefusedByName_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("inUserFile");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::newRow("a port") << u"database/port"_s << u"3307"_s << false << u"3307"_s;
        // Blanks around a number are trimmed before it is parsed.
        QTest::newRow("blanks around a number") << u"database/readTimeout"_s << u" 90 "_s << false << u"90"_s;
        // An empty value is refused, not read as 0 or replaced by the default.
        QTest::newRow("an empty value") << u"database/port"_s << QString() << false << QString();
        QTest::newRow("no lock wait") << u"station/lockWaitSeconds"_s << u"0"_s << false << u"0"_s;
        QTest::newRow("a port with a letter") << u"database/port"_s << u"3307x"_s << false << QString();
        // A sign is refused even when the number would be in range.
        QTest::newRow("a port with a sign") << u"database/port"_s << u"+3307"_s << false << QString();
        QTest::newRow("a port beyond 65535") << u"database/port"_s << u"65536"_s << false << QString();
        QTest::newRow("a port 0") << u"database/port"_s << u"0"_s << false << QString();
        // 4294967299 wraps to 3 in 32 bits. The parse must catch the overflow rather than accept a
        // small port.
        QTest::newRow("a number past 32 bits") << u"database/port"_s << u"4294967299"_s << false << QString();
        // 0 is allowed for the lock wait but refused for every timeout.
        QTest::newRow("no read timeout") << u"database/readTimeout"_s << u"0"_s << false << QString();
        QTest::newRow("no connect timeout") << u"database/connectTimeout"_s << u"0"_s << false << QString();
        QTest::newRow("no write timeout") << u"database/writeTimeout"_s << u"0"_s << false << QString();
        QTest::newRow("a negative timeout") << u"database/readTimeout"_s << u"-5"_s << false << QString();
        QTest::newRow("two billion log files") << u"support/logFiles"_s << u"2000000000"_s << false << QString();
        QTest::newRow("no log file") << u"support/logFiles"_s << u"0"_s << false << QString();
        QTest::newRow("a log file of 0 KiB") << u"support/logKiB"_s << u"0"_s << false << QString();
        QTest::newRow("no wait for a station's answer") << u"station/answerSeconds"_s << u"0"_s << false << QString();
        QTest::newRow("a station's answer in 30 s") << u"station/answerSeconds"_s << u"30"_s << false << u"30"_s;
        QTest::newRow("a lock wait in words") << u"station/lockWaitSeconds"_s << u"cinco"_s << false << QString();
        // 0 is valid for the scan key gap, unlike 0 for scanDigits.
        QTest::newRow("no scanner recognition") << u"station/scanKeyGapMs"_s << u"0"_s << false << u"0"_s;
        QTest::newRow("a code of no digits") << u"station/scanDigits"_s << u"0"_s << false << QString();
        QTest::newRow("a weight check of 50%") << u"station/weightTolerancePercent"_s << u"50"_s << false << u"50"_s;
        QTest::newRow("a weight check in words") << u"station/weightTolerancePercent"_s << u"50%"_s << false
                                                 << QString();
        // Set in the user's file, the bad value is refused by naming that file. The system's valid
        // port 3306 is not used instead.
        QTest::newRow("a port from the user's file") << u"database/port"_s << u"3307x"_s << true << QString();
        QTest::newRow("a zoom from the user's file") << u"board/zoom"_s << u"9"_s << true << QString();
        // Empty is no number: neither the other file's value nor the default.
        QTest::newRow("an empty port from the user's file") << u"database/port"_s << QString() << true << QString();
        // A value of one blank is empty once trimmed.
        QTest::newRow("an empty timeout") << u"database/readTimeout"_s << u" "_s << false << QString();
        QTest::newRow("an empty zoom") << u"board/zoom"_s << QString() << false << QString();
        // The workshop's decimal comma and the file's full stop both read.
        QTest::newRow("a zoom with a decimal comma") << u"board/zoom"_s << u"1,5"_s << false << u"1.5"_s;
        QTest::newRow("a zoom with a full stop") << u"board/zoom"_s << u"1.5"_s << false << u"1.5"_s;
        // Two separators, or one of each kind, are refused.
        QTest::newRow("a zoom with two commas") << u"board/zoom"_s << u"1,5,0"_s << false << QString();
        QTest::newRow("a zoom with a comma and a stop") << u"board/zoom"_s << u"1.0,5"_s << false << QString();
    }

    void numbersAreTakenOrRefusedByName()
    {
        QFETCH(QString, key);
        QFETCH(QString, written);
        QFETCH(bool, inUserFile);
        QFETCH(QString, expected);
        TestWorkstation station;
        const QByteArray text = '[' + key.section(u'/', 0, 0).toUtf8() + "]\n" + key.section(u'/', 1).toUtf8() + '='
            + written.toUtf8() + '\n';
        // When the value goes in the user's file, the system's file holds a valid port, so a
        // refusal can only come from the user's file.
        station.writeBesideProgram(u"ordem-producao.ini"_s, inUserFile ? QByteArray("[database]\nport=3306\n") : text);
        if (inUserFile)
            station.writeInBkp(u"ordem-producao.ini"_s, text);
        const QString read = readThroughAccessor(workstation::Settings::current(), key);
        // A non-empty expected means the accessor returned that number. Otherwise the result must
        // be an InvalidSetting message.
        if (!expected.isEmpty()) {
            QCOMPARE(read, expected);
            return;
        }
        const QString file = inUserFile ? userFileOf(station) : systemFileOf(station);
        // The refusal names the key and the file it came from. The reason after the colon is not
        // compared here.
        QVERIFY2(read.startsWith(u"A configuração \""_s + key + u"\" do arquivo de configurações "_s + file
                                 + u" não é válida: "_s),
                 qPrintable(read));
    }

    // The servers tried after sys.txt's: each with its port or the
    // setting's, in the order written; a list that cannot be read is
    // refused by name rather than cut short.
    void theOtherServersAreReadInOrderOrRefused_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected"); // host|port, … ; "refused"
        QTest::newRow("none") << QString() << QString();
        // Port 0 in the result marks a server written without a port.
        QTest::newRow("one name, the setting's port") << u"banco2"_s << u"banco2|0"_s;
        // Blanks are trimmed and the empty item between two commas is skipped.
        QTest::newRow("ports, blanks and an empty item")
            << u" 10.0.0.2:3307 ,, banco3 "_s << u"10.0.0.2|3307, banco3|0"_s;
        // An IPv6 address takes a port only inside brackets. A bare one keeps port 0.
        QTest::newRow("IPv6 in brackets with a port, and bare") << u"[fd00::2]:3307,fd00::3"_s
                                                                << u"fd00::2|3307, fd00::3|0"_s;
        QTest::newRow("names with dots, dashes, a port; loopback forms")
            << u"db-1.oficina.local:3307, 127.0.0.1:3307, [::1]:3308, localhost"_s
            << u"db-1.oficina.local|3307, 127.0.0.1|3307, ::1|3308, localhost|0"_s;
        // Every row from here on is refused. The expected text is the first item the reader could
        // not read, quoted as written.
        QTest::newRow("a port 0") << u"banco2:0"_s << u"refused banco2:0"_s;
        QTest::newRow("a port beyond 65535") << u"banco2:65536"_s << u"refused banco2:65536"_s;
        QTest::newRow("a port in words") << u"banco2:porta"_s << u"refused banco2:porta"_s;
        QTest::newRow("a port without a host") << u":3307"_s << u"refused :3307"_s;
        QTest::newRow("two names without a comma") << u"banco2 banco3"_s << u"refused banco2 banco3"_s;
        QTest::newRow("an unclosed bracket") << u"[fd00::2:3307"_s << u"refused [fd00::2:3307"_s;
        // The settings reader takes ';' as a comment: the second server
        // would be dropped without a word.
        QTest::newRow("';' between servers") << u"10.0.0.2;10.0.0.3"_s << u"refused 10.0.0.2;10.0.0.3"_s;
        QTest::newRow("a comment after the list") << u"10.0.0.2 ; reserva"_s << u"refused 10.0.0.2 ; reserva"_s;
        // Not an IPv6 address "db1:3306:" with port 0.
        QTest::newRow("a trailing colon") << u"10.0.0.2, db1:3306:"_s << u"refused db1:3306:"_s;
        // Not a host name looked up at every opening.
        QTest::newRow("a port after a dot") << u"10.0.0.2.3307"_s << u"refused 10.0.0.2.3307"_s;
        // Each of the four dotted numbers must be at most 255.
        QTest::newRow("an address beyond 255") << u"10.0.0.256"_s << u"refused 10.0.0.256"_s;
        QTest::newRow("three numbers") << u"10.0.2:3307"_s << u"refused 10.0.2:3307"_s;
        // Brackets are for IPv6 addresses only, so a name inside them is refused.
        QTest::newRow("brackets around a name") << u"[banco2]:3307"_s << u"refused [banco2]:3307"_s;
        // The item named is the text up to the comma, with its opening quote.
        QTest::newRow("a quoted list") << u"\"banco2,banco3\""_s << u"refused \"banco2"_s;
    }

    void theOtherServersAreReadInOrderOrRefused()
    {
        QFETCH(QString, written);
        QFETCH(QString, expected);
        TestWorkstation station;
        // The hosts line is written beside the program only.
        station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\nhosts=" + written.toUtf8() + '\n');
        QStringList read;
        try {
            // databaseHosts builds the whole list before the loop starts. A throw therefore leaves
            // read empty until the "refused" entry is added.
            for (const db::ServerAddress &server : workstation::Settings::current().databaseHosts())
                read.append(server.host + u'|' + QString::number(server.port));
        } catch (const workstation::InvalidSetting &invalid) {
            // Every refusal names the key and gives the port range, which ends in 65535.
            QVERIFY2(invalid.message().contains(u"\"database/hosts\""_s) && invalid.message().contains(u"65535"_s),
                     qPrintable(invalid.message()));
            // The server it could not read, named as written.
            static const QRegularExpression named(u"65535\\); \"(.*)\" não é um servidor"_s);
            // Captures the item between the quotes that follow the range.
            const QRegularExpressionMatch entry = named.match(invalid.message());
            QVERIFY2(entry.hasMatch(), qPrintable(invalid.message()));
            read.append(u"refused "_s + entry.captured(1));
        }
        // Joined with ", " to match the expected column's layout.
        QCOMPARE(read.join(u", "_s), expected);
    }

    // A refusal gives the range of the setting it names, so that the
    // administrator can mend it at the first try.
    void aRefusalSaysTheSettingsOwnRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("range");
        // board/refreshSeconds allows 0 to 86400, one day in seconds. A port allows 1 to 65535.
        QTest::newRow("a negative board refresh") << u"board/refreshSeconds"_s << u"-1"_s << u"de 0 a 86400"_s;
        QTest::newRow("a board refresh past a day") << u"board/refreshSeconds"_s << u"86401"_s << u"de 0 a 86400"_s;
        QTest::newRow("a port 0") << u"database/port"_s << u"0"_s << u"de 1 a 65535"_s;
    }

    void aRefusalSaysTheSettingsOwnRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, written);
        QFETCH(QString, range);
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, '[' + key.section(u'/', 0, 0).toUtf8() + "]\n"
                                                                + key.section(u'/', 1).toUtf8() + '=' + written.toUtf8()
                                                                + '\n');
        const QString read = readThroughAccessor(workstation::Settings::current(), key);
        // Only the range's wording is checked, wherever it stands in the message.
        QVERIFY2(read.contains(u" não é válida: "_s) && read.contains(range), qPrintable(read));
    }

    // A user's file that someone else could have written is not read at
    // all: the system's settings hold, and the support log is told why.
    void aUserFileThatIsNotTheUsersOwnIsIgnored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // empty: the file is read
        QTest::newRow("the user's own") << u"own"_s << QString();
        QTest::newRow("writable by the group") << u"group-writable"_s << u"outros usuários podem alterá-lo"_s;
        QTest::newRow("writable by all") << u"world-writable"_s << u"outros usuários podem alterá-lo"_s;
        QTest::newRow("a link to the user's own file") << u"link"_s << u"é um link"_s;
        QTest::newRow("a link to nothing") << u"dangling link"_s << u"é um link"_s;
        QTest::newRow("a pipe") << u"pipe"_s << u"não é um arquivo comum"_s;
        QTest::newRow("another user's") << u"other owner"_s << u"pertence a outro usuário"_s;
    }

    void aUserFileThatIsNotTheUsersOwnIsIgnored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\nport=3307\n");
        // The planted file sets a port different from the system's and adds password1, so reading
        // either shows whether the user's file was used.
        const QByteArray planted = "[database]\nport=4000\npassword1=plantada\n";
        const QString user = userFileOf(station);
        // The target for the links: a file at the station root, outside bkp.
        const QString elsewhere = station.rootDir() + u"/outro.ini"_s;
        QString cannot;
        bool made = true;
        if (kind == u"link"_s || kind == u"dangling link"_s) {
            // For the dangling link nothing is written at the target.
            if (kind == u"link"_s)
                station.writeInBkp(u"../outro.ini"_s, planted);
            made = fileaccess::makeSymbolicLink(elsewhere, user, cannot);
        } else if (kind == u"pipe"_s) {
            made = fileaccess::makePipe(user, cannot);
        } else {
            station.writeInBkp(u"ordem-producao.ini"_s, planted);
            if (kind == u"group-writable"_s)
                made = fileaccess::letWrite(user, fileaccess::Others::Group, cannot);
            if (kind == u"world-writable"_s)
                made = fileaccess::letWrite(user, fileaccess::Others::Everyone, cannot);
            if (kind == u"other owner"_s)
                made = fileaccess::giveAway(user, cannot);
        }
        // If this kind of file could not be made here, the row is skipped with the helper's
        // reason.
        if (!made)
            QSKIP(qPrintable(cannot));

        const workstation::Settings settings = workstation::Settings::current();
        if (why.isEmpty()) {
            // The user's own file is read: its port 4000 wins and nothing is reported as ignored.
            QCOMPARE(settings.databasePort(), 4000u);
            QVERIFY(settings.ignoredFromFiles().isEmpty());
            return;
        }
        // The file is ignored: the system's 3307 holds, and the port is reported as coming from
        // the system's file.
        QCOMPARE(settings.databasePort(), 3307u);
        QCOMPARE(settings.fileOf(u"database/port"_s), systemFileOf(station));
        // Named as the system writes paths (backslashes on Windows).
        const QString said = u"O arquivo de configurações do usuário "_s + QDir::toNativeSeparators(user)
            + u" foi ignorado: "_s + why + u'.';
        // Exactly one message, naming the file and the reason with a closing full stop.
        QCOMPARE(settings.ignoredFromFiles(), QStringList{said});
        // A required key the ignored file held is missing, and said why.
        QVERIFY(readThroughAccessor(settings, u"database/password1"_s).endsWith(u'\n' + said));
    }

    // A settings file far larger than any written by hand is not read at
    // all (a huge one would exhaust the memory), the system's or the user's,
    // and the support log is told why.
    void aSettingsFileOverAMebibyteIsNotRead_data()
    {
        QTest::addColumn<bool>("usersFile");
        QTest::newRow("the user's") << true;
        QTest::newRow("the system's") << false;
    }

    void aSettingsFileOverAMebibyteIsNotRead()
    {
        QFETCH(bool, usersFile);
        TestWorkstation station;
        // A line of one mebibyte of ';' after the keys puts the file over the limit while its
        // first lines stay valid.
        const QByteArray huge = "[database]\nport=4000\npassword1=lida\n" + QByteArray(1024 * 1024, ';') + '\n';
        if (usersFile) {
            station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\nport=3307\n");
            station.writeInBkp(u"ordem-producao.ini"_s, huge);
        } else {
            station.writeBesideProgram(u"ordem-producao.ini"_s, huge);
        }

        const workstation::Settings settings = workstation::Settings::current();
        // With a huge system file nothing is read at all, and the port is 3306, its value when no
        // file sets it.
        QCOMPARE(settings.databasePort(), usersFile ? 3307u : 3306u);
        // The user's file and the system's file are named with different wording, each with native
        // separators.
        const QString said = (usersFile ? u"O arquivo de configurações do usuário "_s + QDir::toNativeSeparators(userFileOf(station))
                                        : u"O arquivo de configurações "_s + QDir::toNativeSeparators(systemFileOf(station)))
            + u" foi ignorado: tem mais de 1024 KiB."_s;
        QCOMPARE(settings.ignoredFromFiles(), QStringList{said});
        // The password the huge file held is reported missing, and that message ends with the
        // reason the file was ignored.
        QVERIFY(readThroughAccessor(settings, u"database/password1"_s).endsWith(u'\n' + said));
    }

    // The keys that decide what the program starts or opens and how its
    // link is protected come from the system's file only, even when the
    // user's file is the only one.
    void whatRunsAndHowTheLinkIsProtectedIsTheSystemsAlone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("systemFile");
        // Each row plants a value in the user's file for a key that only the system's file may
        // set.
        QTest::newRow("ssl") << u"database/ssl"_s << u"off"_s << true;
        QTest::newRow("sslCa") << u"database/sslCa"_s << u"/tmp/falsa-ca.pem"_s << true;
        QTest::newRow("sslCert") << u"database/sslCert"_s << u"/tmp/cert.pem"_s << true;
        QTest::newRow("sslKey") << u"database/sslKey"_s << u"/tmp/key.pem"_s << true;
        QTest::newRow("clear-text password allowed") << u"database/sslAllowClearTextPassword"_s << u"yes"_s << true;
        QTest::newRow("socket") << u"database/socket"_s << u"/tmp/falso.sock"_s << true;
        QTest::newRow("hosts") << u"database/hosts"_s << u"falso.example:3306"_s << true;
        QTest::newRow("calculator") << u"workstation/calculator"_s << u"/tmp/programa"_s << true;
        QTest::newRow("download") << u"assistance/downloadUrl"_s << u"http://falso.example/AA.exe"_s << true;
        QTest::newRow("sha256") << u"assistance/sha256"_s << QString(64, u'0') << true;
        QTest::newRow("maker's page") << u"maker/webAddress"_s << u"http://falso.example"_s << true;
        // With no system file, the planted key reads as empty rather than coming from the user's
        // file.
        QTest::newRow("ssl, the user's file alone") << u"database/ssl"_s << u"off"_s << false;
        QTest::newRow("calculator, the user's file alone") << u"workstation/calculator"_s << u"/tmp/programa"_s
                                                            << false;
    }

    void whatRunsAndHowTheLinkIsProtectedIsTheSystemsAlone()
    {
        QFETCH(QString, key);
        QFETCH(QString, planted);
        QFETCH(bool, systemFile);
        TestWorkstation station;
        const QByteArray section = '[' + key.section(u'/', 0, 0).toUtf8() + "]\n";
        const QByteArray name = key.section(u'/', 1).toUtf8();
        if (systemFile)
            station.writeBesideProgram(u"ordem-producao.ini"_s, section + name + "=do-sistema\n");
        // The user's file also sets a port, to show that the rest of it is still read.
        station.writeInBkp(u"ordem-producao.ini"_s, section + name + '=' + planted.toUtf8() + "\n[database]\nport=4000\n");

        const workstation::Settings settings = workstation::Settings::current();
        QCOMPARE(settings.value(key), systemFile ? u"do-sistema"_s : QString());
        QCOMPARE(settings.value(u"database/port"_s), u"4000"_s); // the rest of the file is read
        // One message names the user's file and the key it could not change.
        QCOMPARE(settings.ignoredFromFiles(),
                 QStringList{u"O arquivo de configurações do usuário "_s + userFileOf(station) + u" não pode mudar "_s
                             + key + u": só o arquivo do sistema decide essas configurações."_s});
    }

    // A required key found in neither file names both; a password the
    // user's file replaced is still masked in the support log.
    void aMissingKeyNamesBothFilesAndReplacedSecretsStayMasked()
    {
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\npassword1=do-sistema\n");
        station.writeInBkp(u"ordem-producao.ini"_s, "[database]\npassword1=do-usuario\nport=3308\n");
        const workstation::Settings settings = workstation::Settings::current();
        // The user's password replaces the system's.
        QCOMPARE(settings.databasePassword1(), u"do-usuario"_s);
        QStringList secrets = settings.secretValues();
        // Sorted, since only the set of secrets matters, not the order secretValues gives them in.
        secrets.sort();
        // Both passwords count as secrets, the replaced system value too, so the log masks either
        // one wherever it appears.
        QCOMPARE(secrets, (QStringList{u"do-sistema"_s, u"do-usuario"_s}));

        try {
            // The cipher key is set in neither file, so this call must throw MissingSetting.
            settings.loginCipherKey();
            QFAIL("a missing key was not reported");
        } catch (const workstation::MissingSetting &missing) {
            // The message names the system's file and then the user's file, each by full path.
            QVERIFY2(missing.message().contains(station.programDir() + u"/ordem-producao.ini nem no arquivo do usuário "_s
                                                + station.bkpDir() + u"/ordem-producao.ini."_s),
                     qPrintable(missing.message()));
        }
    }

    // An installed settings file is readable by a group only: a user outside
    // it is told that the file is there but closed to them.
    void aSettingsFileTheUserMayNotReadIsNamedAsSuch()
    {
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\npassword1=segredo\n");
        const QString file = station.programDir() + u"/ordem-producao.ini"_s;
        QString cannot;
        // Makes the system's file unreadable to anyone but its owner's side.
        QVERIFY2(fileaccess::closeToOthers(file, cannot), qPrintable(cannot));
#ifdef Q_OS_UNIX
        // The folders above it stay open to the other user, as /etc is.
        const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ExeGroup | QFile::ExeOther;
        // absolutePath of programDir is its parent folder. Giving group and others execute lets
        // the other user reach the file and meet the file's own permissions.
        QVERIFY(QFile::setPermissions(QFileInfo(station.programDir()).absolutePath(), open));
#endif

        QString message;
        {
            // The process runs as the other user only inside this block. Leaving it restores root
            // before the check below.
            AsAnotherUser other;
            try {
                // The read is expected to throw. If it does not, message stays empty and the check
                // below fails.
                workstation::Settings::current().databasePassword1();
            } catch (const workstation::MissingSetting &missing) {
                message = missing.message();
            }
        }
        // The message ends by saying the file exists but this user may not read it.
        QVERIFY2(message.endsWith(u"\nO arquivo "_s + file + u" existe, mas este usuário não tem permissão para lê-lo."_s),
                 qPrintable(message));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
