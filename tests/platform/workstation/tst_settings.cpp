#include "support/TestWorkstation.h"

#include "platform/workstation/Settings.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the test's file accesses as a user who is not the files' owner:
// `nobody` when the test runs as root (root reads every file whatever its
// mode), the test's own user otherwise.
class AsAnotherUser
{
public:
    AsAnotherUser()
    {
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
    }
    ~AsAnotherUser()
    {
        if (m_switched && seteuid(0) != 0)
            qFatal("could not become root again");
    }
    AsAnotherUser(const AsAnotherUser &) = delete;
    AsAnotherUser &operator=(const AsAnotherUser &) = delete;

private:
    bool m_switched = false;
};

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
        const QByteArray system = "[database]\nuser=sistema\nport=3307\npassword1=segredo\n"
                                  "[workstation]\nroot=/raiz/do/sistema\n";
        const QByteArray user = "[database]\nport=4000\nsocket=/tmp/meu.sock\n[workstation]\nroot=/outra\n";
        QTest::newRow("a key the user left alone") << system << user << u"database/user"_s << u"sistema"_s << false;
        QTest::newRow("a key of both: the user's") << system << user << u"database/port"_s << u"4000"_s << true;
        QTest::newRow("a key of the user's only") << system << user << u"database/socket"_s << u"/tmp/meu.sock"_s
                                                  << true;
        QTest::newRow("the root is the system's") << system << user << u"workstation/root"_s
                                                  << u"/raiz/do/sistema"_s << false;
        QTest::newRow("other case in the user's file")
            << system << QByteArray("[Database]\nPort=4001\n") << u"database/port"_s << u"4001"_s << true;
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
        if (system != "-")
            station.writeBesideProgram(u"ordem-producao.ini"_s, system);
        if (user != "-")
            station.writeInBkp(u"ordem-producao.ini"_s, user);

        const workstation::Settings settings = workstation::Settings::current();
        QCOMPARE(settings.value(key), value);
        const QString userFile = station.bkpDir() + u"/ordem-producao.ini"_s;
        const QString systemFile = station.programDir() + u"/ordem-producao.ini"_s;
        QCOMPARE(settings.fileOf(key), fromUser ? userFile : systemFile);
        QCOMPARE(workstation::Settings::userFilePath(), userFile);
    }

    // A required key found in neither file names both; a password the
    // user's file replaced is still masked in the support log.
    void aMissingKeyNamesBothFilesAndReplacedSecretsStayMasked()
    {
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, "[database]\npassword1=do-sistema\n");
        station.writeInBkp(u"ordem-producao.ini"_s, "[database]\npassword1=do-usuario\nport=3308\n");
        const workstation::Settings settings = workstation::Settings::current();
        QCOMPARE(settings.databasePassword1(), u"do-usuario"_s);
        QStringList secrets = settings.secretValues();
        secrets.sort();
        QCOMPARE(secrets, (QStringList{u"do-sistema"_s, u"do-usuario"_s}));

        try {
            settings.loginCipherKey();
            QFAIL("a missing key was not reported");
        } catch (const workstation::MissingSetting &missing) {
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
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        if (geteuid() != 0)
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        // The folders above it stay open to the other user, as /etc is.
        const QFileDevice::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(QFileInfo(station.programDir()).absolutePath(), open));

        QString message;
        {
            AsAnotherUser other;
            try {
                workstation::Settings::current().databasePassword1();
            } catch (const workstation::MissingSetting &missing) {
                message = missing.message();
            }
        }
        QVERIFY2(message.endsWith(u"\nO arquivo "_s + file + u" existe, mas este usuário não tem permissão para lê-lo."_s),
                 qPrintable(message));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
