/*
 * Drives the order-production window's start-up (FormCreate) against a real test database and a
 * scratch workstation. It checks where sys.txt and banco.txt are found, how the connection is
 * tried across fallback servers and passwords, what the user and the support log are told, and
 * which columns are added to the schema. Each test gets a fresh TestDatabase from init and sets up
 * files and settings through TestWorkstation. It then calls start(), which builds the window under
 * a dialogs::TestSeam and copies out the result, the connection state and the captured dialogs.
 * Data-driven cases pair a _data slot with the test of the same name.
 */
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/SupportLog.h"
#include "shell/UOrdemProducao.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <memory>

// The program's start: where it finds its configuration, how it connects,
// and what it adds to the suite's schema.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test function by init and dropped by cleanup, so schema changes and rows
    // from one test never reach the next.
    std::unique_ptr<TestDatabase> m_db;

    // Snapshot of one start, taken while the window and the dialog seam are still alive, so tests
    // can inspect it after both are gone.
    struct Start
    {
        // The value FormCreate returned.
        bool ok;
        QString server;
        QString database;
        bool open;
        // Texts of the dialogs the seam captured; shown keeps the whole message, with caption and
        // icon, for the tests that check those.
        QStringList messages;
        QList<dialogs::Message> shown;
    };

    // The seam is created before the window so any dialog raised inside FormCreate is captured
    // rather than shown. The return value is built before window and seam are destroyed, so the
    // connection fields and captured messages are read from live objects.
    Start start()
    {
        dialogs::TestSeam seam;
        TfrmOrdemProducao window;
        const bool ok = window.FormCreate();
        return Start{ok, window.UniConnection1.server(), window.UniConnection1.database(),
                     window.UniConnection1.isOpen(), seam.texts(), seam.shown};
    }

    // Reads back the four columns the start adds, one row per column, in a fixed order so two
    // calls can be compared as lists. The row format is table|column|type|default, as the later
    // checks expect. Filtering on database() keeps columns of the same name in other databases on
    // the server out of the result.
    QStringList schemaOfTheAddedColumns()
    {
        return m_db->rows(QStringLiteral(
            "select table_name, column_name, column_type, column_default from information_schema.columns "
            "where table_schema = database() and (table_name, column_name) in (('cadparametos', 'versaoExterna'), "
            "('cadfornec', 'TipoFornec'), ('situacao', 'codfornec'), ('cadreparticao', 'Externo')) "
            "order by table_name, column_name"));
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("startup"));
    }

    void cleanup()
    {
        m_db.reset();
    }

    // Each configuration file is looked for beside the program first and in bkp second,
    // independently of the other. The row "sys beside, banco in bkp", for example, expects the
    // server from the program folder and the database name from bkp.
    void configurationFilesAreFoundEachOnItsOwn_data()
    {
        QTest::addColumn<bool>("sysBeside");
        QTest::addColumn<bool>("sysInBkp");
        QTest::addColumn<bool>("bancoBeside");
        QTest::addColumn<bool>("bancoInBkp");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        // Beside the program: 127.0.0.1 and the test database; in bkp:
        // localhost and "outro". Without any banco.txt: "beleza".
        QTest::newRow("both beside") << true << true << true << true << "127.0.0.1" << "test";
        QTest::newRow("both in bkp") << false << true << false << true << "localhost" << "outro";
        QTest::newRow("sys beside, banco in bkp") << true << true << false << true << "127.0.0.1" << "outro";
        QTest::newRow("sys in bkp, banco beside") << false << true << true << false << "localhost" << "test";
        // Only sys.txt beside the program and no banco.txt at all, so the database name falls back
        // to the built-in default the row expects.
        QTest::newRow("no banco") << true << false << false << false << "127.0.0.1" << "beleza";
    }

    void configurationFilesAreFoundEachOnItsOwn()
    {
        QFETCH(bool, sysBeside);
        QFETCH(bool, sysInBkp);
        QFETCH(bool, bancoBeside);
        QFETCH(bool, bancoInBkp);
        QFETCH(QString, server);
        QFETCH(QString, database);
        TestWorkstation station;
        // The socket is pointed at a path that does not exist. With a MySQL client, localhost goes
        // through the socket, so every row whose server is localhost cannot connect.
        station.writeSettings({{QStringLiteral("database/socket"), QStringLiteral("/nonexistent/mysqld.sock")}});
        if (sysBeside)
            station.writeBesideProgram(QStringLiteral("sys.txt"), "127.0.0.1\r\n");
        if (sysInBkp)
            station.writeInBkp(QStringLiteral("sys.txt"), "localhost\r\n");
        if (bancoBeside)
            station.writeBesideProgram(QStringLiteral("banco.txt"), m_db->name().toUtf8());
        if (bancoInBkp)
            station.writeInBkp(QStringLiteral("banco.txt"), "outro\n");

        const Start result = start();
        QCOMPARE(result.server, server);
        // Rows write the database as "test" because its real name comes from m_db only at run
        // time; the comparison swaps that name in.
        QCOMPARE(result.database, database == QStringLiteral("test") ? m_db->name() : database);
        // Only the test database beside the program can be reached.
        const bool reachable = server == QStringLiteral("127.0.0.1") && database == QStringLiteral("test");
        QCOMPARE(result.ok, reachable);
        QCOMPARE(result.open, reachable);
        QCOMPARE(result.messages,
                 reachable ? QStringList() : QStringList{QStringLiteral("Não foi possível conectar ao banco de dados.")});
    }

    // The first start shows that surrounding blanks, the tab and the CR are trimmed from banco.txt
    // and that its second line is ignored. The second start shows that sys.txt's trailing blank is
    // kept in the server name.
    void onlyTheFirstLineCountsAndOnlyTheDatabaseIsTrimmed()
    {
        TestWorkstation station;
        station.writeSettings();
        station.writeBesideProgram(QStringLiteral("sys.txt"), "127.0.0.1\nlocalhost\n");
        station.writeBesideProgram(QStringLiteral("banco.txt"), "  " + m_db->name().toUtf8() + " \t\r\noutro\r\n");
        Start result = start();
        QVERIFY(result.ok);
        QCOMPARE(result.database, m_db->name());

        // The station and its banco.txt are reused; only sys.txt is rewritten before the second
        // start.
        station.writeBesideProgram(QStringLiteral("sys.txt"), "127.0.0.1 \n");
        result = start();
        QCOMPARE(result.server, QStringLiteral("127.0.0.1 "));
    }

    void withoutSysTxtNothingIsTried_data()
    {
        QTest::addColumn<bool>("linkBeside");
        QTest::newRow("nothing beside the program") << false;
        QTest::newRow("a link beside the program to a missing file") << true;
    }

    // The message says where the file was looked for, on a line of its own.
    void withoutSysTxtNothingIsTried()
    {
        QFETCH(bool, linkBeside);
        TestWorkstation station;
        station.writeSettings();
        station.writeBesideProgram(QStringLiteral("banco.txt"), m_db->name().toUtf8());
        // The link row points at this path, which is never created, so the link dangles and must
        // be treated the same as no sys.txt.
        const QString installed = station.rootDir() + QStringLiteral("/../etc/sys.txt");
        if (linkBeside)
            QVERIFY(QFile::link(installed, station.programDir() + QStringLiteral("/sys.txt")));
        const Start result = start();
        QVERIFY(!result.ok);
        QVERIFY(!result.open);
        QCOMPARE(result.shown.size(), 1);
        // The message is split on CR alone, so exactly two parts must come out: the heading, and
        // the places that were searched.
        const QStringList lines = result.shown[0].text.split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Não existe o arquivo de configuração do sistema"));
        QString places = QStringLiteral("Procurado em: ") + station.programDir() + QStringLiteral("/sys.txt");
        // For a link, the message adds where the link points, with the path normalised by
        // QDir::cleanPath so the ".." segment is gone.
        if (linkBeside)
            places += QStringLiteral(" (que aponta para ") + QDir::cleanPath(installed) + QLatin1Char(')');
        QCOMPARE(lines[1], places + QStringLiteral(" e ") + station.bkpDir() + QStringLiteral("/sys.txt"));
        QCOMPARE(result.shown[0].caption, QStringLiteral("Atenção"));
        // A missing sys.txt is reported with the Error icon, while connection failures further
        // down use Warning.
        QCOMPARE(result.shown[0].icon, dialogs::Icon::Error);
    }

    // An installed program finds the files through links beside it into
    // the settings folder; a link whose file is not there yet counts as no
    // file, so the workstation root's bkp is looked in.
    void linksBesideTheProgramLeadToTheSettingsFolder_data()
    {
        QTest::addColumn<bool>("fileBehindLink");
        QTest::addColumn<QString>("server");
        QTest::newRow("the file is there") << true << "127.0.0.1";
        QTest::newRow("the link leads nowhere") << false << "localhost";
    }

    void linksBesideTheProgramLeadToTheSettingsFolder()
    {
        QFETCH(bool, fileBehindLink);
        QFETCH(QString, server);
        TestWorkstation station;
        station.writeSettings({{QStringLiteral("database/socket"), QStringLiteral("/nonexistent/mysqld.sock")}});
        // The folder above the workstation root stands in for the installed settings folder;
        // mkpath creates it because the links must lead somewhere real.
        const QString etc = station.rootDir() + QStringLiteral("/../etc");
        QVERIFY(QDir().mkpath(etc));
        // Both files are linked, but only sys.txt may be written behind its link. banco.txt's link
        // always dangles, which is why every row expects the default database name.
        for (const QString &name : {QStringLiteral("sys.txt"), QStringLiteral("banco.txt")})
            QVERIFY(QFile::link(etc + QLatin1Char('/') + name, station.programDir() + QLatin1Char('/') + name));
        if (fileBehindLink) {
            QFile sys(etc + QStringLiteral("/sys.txt"));
            QVERIFY(sys.open(QIODevice::WriteOnly));
            sys.write("127.0.0.1\n");
        }
        // bkp always holds a sys.txt, so the server tells which file was used. If the link's file
        // is there it wins; otherwise bkp's is used.
        station.writeInBkp(QStringLiteral("sys.txt"), "localhost\n");
        const Start result = start();
        QCOMPARE(result.server, server);
        QCOMPARE(result.database, QStringLiteral("beleza"));
    }

    void connectionFailuresEndTheStart_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("no server on the port") << QStringLiteral("port");
        QTest::newRow("both passwords refused") << QStringLiteral("passwords");
        QTest::newRow("unknown database") << QStringLiteral("database");
        // A database that exists but lacks the cadparametos table must also end the start.
        QTest::newRow("database without cadparametos") << QStringLiteral("cadparametos");
    }

    void connectionFailuresEndTheStart()
    {
        QFETCH(QString, why);
        TestWorkstation station;
        // A second database with false passed to TestDatabase; the cadparametos row later expects
        // it to hold no tables at all.
        TestDatabase empty(QStringLiteral("semparam"), false);
        QMap<QString, QString> settings;
        QString database = m_db->name();
        if (why == QStringLiteral("port"))
            settings.insert(QStringLiteral("database/port"), QStringLiteral("1"));
        if (why == QStringLiteral("passwords")) {
            settings.insert(QStringLiteral("database/password1"), QStringLiteral("errada1"));
            settings.insert(QStringLiteral("database/password2"), QStringLiteral("errada2"));
        }
        if (why == QStringLiteral("database"))
            database = QStringLiteral("nao_existe_este_banco");
        if (why == QStringLiteral("cadparametos"))
            database = empty.name();
        station.writeSettings(settings);
        station.pointAt(database);
        // Opening a SupportLog at the default path before starting makes the start's log lines
        // land in a file this test can read back.
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});

        const Start result = start();
        QVERIFY(!result.ok);
        QVERIFY(!result.open);
        QCOMPARE(result.shown.size(), 1);
        QCOMPARE(result.shown[0].text, QStringLiteral("Não foi possível conectar ao banco de dados."));
        QCOMPARE(result.shown[0].icon, dialogs::Icon::Warning);
        // The box says only that it failed; the support log says where and why, without a password.
        QFile logFile(workstation::SupportLog::defaultFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        // The log must name the server as server:port, built here from the server the start ended
        // on, and must name the database. It must never contain the refused passwords, all of
        // which begin with errada.
        QVERIFY2(logged.contains(QStringLiteral("CONEXAO")) && logged.contains(QStringLiteral("Não conectou a ")
                                                                                 + result.server + QLatin1Char(':')),
                 qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("banco ") + database), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("errada")), qPrintable(logged));
        // Checks that no schema addition created or altered anything in the empty database once
        // the first step failed.
        if (why == QStringLiteral("cadparametos")) {
            // The failed opening stopped before the other additions.
            QCOMPARE(empty.scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema = database()")),
                     QStringLiteral("0"));
        }
    }

    // sys.txt's server is down: the start opens on the next server of
    // database/hosts without a word to the user, and the support log says
    // where the station went; a list that cannot be read is named.
    void aStationWhoseServerIsDownStartsOnTheNext_data()
    {
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<bool>("ok");
        // %1 is filled with the test server's real port, so sys.txt's server (port 1) fails and
        // the list leads to the working one.
        QTest::newRow("the next server") << QStringLiteral("127.0.0.1:%1") << true;
        QTest::newRow("a down one, then the next") << QStringLiteral("127.0.0.1:2, 127.0.0.1:%1") << true;
        // Three colon-separated parts cannot be read as host:port, so the start fails with one
        // message that names the setting.
        QTest::newRow("a list that cannot be read") << QStringLiteral("127.0.0.1:%1:2") << false;
    }

    void aStationWhoseServerIsDownStartsOnTheNext()
    {
        QFETCH(QString, hosts);
        QFETCH(bool, ok);
        TestWorkstation station;
        // Port 1 makes the server from sys.txt unusable, so success can only come through
        // database/hosts.
        station.writeSettings({{QStringLiteral("database/port"), QStringLiteral("1")},
                               {QStringLiteral("database/hosts"), hosts.arg(TestDatabase::port())}});
        station.pointAt(m_db->name());
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});

        const Start result = start();
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.open, ok);
        if (!ok) {
            QCOMPARE(result.messages.size(), 1);
            QVERIFY2(result.messages[0].contains(QStringLiteral("\"database/hosts\"")), qPrintable(result.messages[0]));
            return;
        }
        QVERIFY(result.messages.isEmpty());
        // The host part matches in both good rows, and the log lines below pin the port.
        QCOMPARE(result.server, QStringLiteral("127.0.0.1"));
        QFile logFile(workstation::SupportLog::defaultFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        QVERIFY2(logged.contains(QStringLiteral("O servidor 127.0.0.1:1 não pôde ser usado")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("A estação passou a usar o servidor de banco de dados 127.0.0.1:")
                                 + QString::number(TestDatabase::port()) + QLatin1Char('.')),
                 qPrintable(logged));
    }

    // Every server down: the support log names the server whose error it
    // carries (the last one of database/hosts), not sys.txt's.
    void aStartWithEveryServerDownLogsTheLastServersError()
    {
        TestWorkstation station;
        // Both the sys.txt server (port 1) and the only listed server (port 2) are down.
        station.writeSettings({{QStringLiteral("database/port"), QStringLiteral("1")},
                               {QStringLiteral("database/hosts"), QStringLiteral("127.0.0.1:2")}});
        station.pointAt(m_db->name());
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});

        const Start result = start();
        QVERIFY(!result.ok);
        QFile logFile(workstation::SupportLog::defaultFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        // The open parenthesis anchors the match to the failure line carrying the error. The
        // negative check below confirms the port 1 failure is not the one logged this way.
        QVERIFY2(logged.contains(QStringLiteral("Não conectou a 127.0.0.1:2 (")), qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("Não conectou a 127.0.0.1:1 (")), qPrintable(logged));
    }

    void aServerThatTakesOnlyTheSecondPasswordConnectsSilently()
    {
        // A throwaway account whose only valid password is the one set as password2.
        m_db->exec(QStringLiteral("CREATE OR REPLACE USER 'segunda'@'%' IDENTIFIED BY 'outra-senha'"));
        m_db->exec(QStringLiteral("GRANT ALL ON ") + m_db->name() + QStringLiteral(".* TO 'segunda'@'%'"));
        TestWorkstation station;
        station.writeSettings({{QStringLiteral("database/user"), QStringLiteral("segunda")},
                               {QStringLiteral("database/password1"), QStringLiteral("nao-e-esta")},
                               {QStringLiteral("database/password2"), QStringLiteral("outra-senha")}});
        station.pointAt(m_db->name());
        const Start result = start();
        // The user is dropped before any check, because a failing QVERIFY returns at once and
        // would otherwise leave the account on the shared server.
        m_db->exec(QStringLiteral("DROP USER 'segunda'@'%'"));
        QVERIFY(result.ok);
        QVERIFY(result.open);
        QVERIFY(result.messages.isEmpty());
    }

    // The account's password goes to the server byte for byte as written
    // in the settings file, whatever characters it holds.
    void aPasswordReachesTheServerAsWritten_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("a semicolon") << QStringLiteral("k;ey");
        QTest::newRow("backslashes") << QStringLiteral("a\\b\\c");
        QTest::newRow("a comma and a blank") << QStringLiteral("ab, cd");
        QTest::newRow("quotes and an apostrophe") << QStringLiteral("\"d'a\"");
        QTest::newRow("percent, hash, equals") << QStringLiteral("%41#x=y");
        QTest::newRow("accents and emoji") << QStringLiteral("senha-ção-🔑");
        QTest::newRow("text that looks like HTML") << QStringLiteral("<b>x</b>&amp;");
        QTest::newRow("long") << QString(200, QLatin1Char(';'));
    }

    void aPasswordReachesTheServerAsWritten()
    {
        QFETCH(QString, password);
        // admin().quote escapes the password only for this SQL statement. The station below
        // receives it raw, so a successful login shows the setting reached the server unchanged.
        m_db->exec(QStringLiteral("CREATE OR REPLACE USER 'hostil'@'%' IDENTIFIED BY ") + m_db->admin().quote(password));
        m_db->exec(QStringLiteral("GRANT ALL ON ") + m_db->name() + QStringLiteral(".* TO 'hostil'@'%'"));
        TestWorkstation station;
        station.writeSettings({{QStringLiteral("database/user"), QStringLiteral("hostil")},
                               {QStringLiteral("database/password1"), password},
                               {QStringLiteral("database/password2"), QStringLiteral("nao-e-esta")}});
        station.pointAt(m_db->name());
        const Start result = start();
        m_db->exec(QStringLiteral("DROP USER 'hostil'@'%'"));
        // On failure, the captured messages are joined with | and printed to show why the start
        // failed.
        QVERIFY2(result.ok, qPrintable(result.messages.join(QLatin1Char('|'))));
        QVERIFY(result.open);
    }

    // The second password is needed only when the first is refused.
    void aMissingPasswordSettingIsNamedWhenItIsNeeded_data()
    {
        // An empty column instead keeps whatever password1 writeSettings writes by default, which
        // the first row expects to be accepted.
        QTest::addColumn<QString>("password1"); // "-": left out of the file
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("named");
        QTest::newRow("first accepted, no second") << QString() << true << QString();
        QTest::newRow("first refused, no second") << QStringLiteral("errada") << false
                                                  << QStringLiteral("database/password2");
        QTest::newRow("no first") << QStringLiteral("-") << false << QStringLiteral("database/password1");
    }

    void aMissingPasswordSettingIsNamedWhenItIsNeeded()
    {
        QFETCH(QString, password1);
        QFETCH(bool, ok);
        QFETCH(QString, named);
        TestWorkstation station;
        // database/password2 is mapped to a null string in every row, so by the convention noted
        // on the password1 column it is left out of the file.
        QMap<QString, QString> settings{{QStringLiteral("database/password2"), QString()}};
        if (!password1.isEmpty())
            settings.insert(QStringLiteral("database/password1"), password1 == QStringLiteral("-") ? QString() : password1);
        station.writeSettings(settings);
        station.pointAt(m_db->name());
        const Start result = start();
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.open, ok);
        if (ok) {
            QVERIFY(result.messages.isEmpty());
            return;
        }
        QCOMPARE(result.messages.size(), 1);
        QVERIFY(result.messages[0].contains(named));
        // The message must also name the settings file the key was looked for in, beside the
        // program.
        QVERIFY(result.messages[0].contains(station.programDir() + QStringLiteral("/ordem-producao.ini")));
    }

    void schemaAdditionsAreMadeOnceAndKeepTheData()
    {
        // The rows exist before the columns are added, so the checks below show that existing rows
        // take each column's default.
        m_db->exec(QStringLiteral("insert into cadfornec (fornecedor) values ('FORNECEDOR ANTIGO')"));
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, 'CORTE')"));
        m_db->exec(QStringLiteral("insert into situacao (coditem, status) values (10, 'ENCAMINHADO')"));
        TestWorkstation station;
        station.writeSettings();
        station.pointAt(m_db->name());

        QVERIFY(start().ok);
        const QStringList afterFirst = schemaOfTheAddedColumns();
        QCOMPARE(afterFirst.size(), 4);
        // The four checks cover each addition with its type and default, in the
        // table|column|type|default form built by schemaOfTheAddedColumns.
        QVERIFY(afterFirst.contains(QStringLiteral("cadfornec|TipoFornec|char(1)|'M'")));
        QVERIFY(afterFirst.contains(QStringLiteral("cadparametos|versaoExterna|char(1)|'N'")));
        QVERIFY(afterFirst.contains(QStringLiteral("cadreparticao|Externo|char(1)|'N'")));
        QVERIFY(afterFirst.contains(QStringLiteral("situacao|codfornec|int(11)|0")));
        QCOMPARE(m_db->scalar(QStringLiteral("select TipoFornec from cadfornec")), QStringLiteral("M"));
        QCOMPARE(m_db->scalar(QStringLiteral("select Externo from cadreparticao")), QStringLiteral("N"));
        QCOMPARE(m_db->scalar(QStringLiteral("select codfornec from situacao")), QStringLiteral("0"));

        // A value that differs from the default: if a second start re-added the column or reset
        // it, this change would be lost.
        m_db->exec(QStringLiteral("update cadfornec set TipoFornec = 'O'"));
        const Start second = start();
        QVERIFY(second.ok);
        QVERIFY(second.messages.isEmpty());
        QCOMPARE(schemaOfTheAddedColumns(), afterFirst);
        QCOMPARE(m_db->scalar(QStringLiteral("select TipoFornec from cadfornec")), QStringLiteral("O"));
    }

    // Each ALTER costs every node of a cluster a pause, even one that fails:
    // only what this database lacks is sent, whatever other databases on the
    // server hold.
    void onlyTheMissingSchemaAdditionsAreSent_data()
    {
        QTest::addColumn<QStringList>("alreadyHere");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<int>("alters");
        // The statements the start itself would send, applied by hand so that a row can place some
        // of them in advance.
        const QStringList all{data::schema::AddVersaoExterna, data::schema::AddTipoFornec, data::schema::AddCodFornec,
                              data::schema::AddExterno};
        QTest::newRow("none there: four") << QStringList() << false << 4;
        QTest::newRow("all there: none") << all << false << 0;
        QTest::newRow("only situacao.codfornec missing")
            << QStringList{data::schema::AddVersaoExterna, data::schema::AddTipoFornec, data::schema::AddExterno}
            << false << 1;
        // The same columns existing in another database on the server must not count; all four
        // ALTERs are still sent here.
        QTest::newRow("all there in another database: four") << all << true << 4;
    }

    void onlyTheMissingSchemaAdditionsAreSent()
    {
        QFETCH(QStringList, alreadyHere);
        QFETCH(bool, elsewhere);
        QFETCH(int, alters);
        std::unique_ptr<TestDatabase> other;
        if (elsewhere)
            other = std::make_unique<TestDatabase>(QStringLiteral("startup_other"));
        for (const QString &addition : alreadyHere)
            (elsewhere ? *other : *m_db).exec(addition);
        TestWorkstation station;
        station.writeSettings();
        station.pointAt(m_db->name());

        dialogs::TestSeam seam;
        TfrmOrdemProducao window;
        QVERIFY(window.FormCreate());
        // The query runs on the window's own connection, so the session counter holds only the
        // ALTER statements sent during this start, including any that fail.
        const db::ResultSet sent = window.UniConnection1.run(QStringLiteral("show session status like 'Com_alter_table'"),
                                                             db::Connection::StatementKind::Read);
        // Column 1 is the counter's value; an empty cell becomes an empty string and fails the
        // comparison, rather than throwing.
        QCOMPARE(sent.rows.at(0).at(1).value_or(QString()), QString::number(alters));
        // Whatever was sent, all four columns must end up present, with no message shown.
        QCOMPARE(schemaOfTheAddedColumns().size(), 4);
        QVERIFY(seam.texts().isEmpty());
    }

    void captionTellsWhenTheProgramWasBuilt()
    {
        TestWorkstation station;
        // Any fixed time will do; the caption is expected to show it back in the system locale's
        // short date format plus the time as hh:mm:ss.
        const QDateTime built(QDate(2012, 3, 14), QTime(9, 41, 7));
        QFile program(station.programDir() + QStringLiteral("/ordem-producao"));
        QVERIFY(program.open(QIODevice::ReadWrite));
        // The caption's date is taken from the program file's modification time, which is why it
        // is set on the file beside the program.
        QVERIFY(program.setFileTime(built, QFileDevice::FileModificationTime));
        program.close();

        dialogs::TestSeam seam;
        TfrmOrdemProducao window;
        window.FormCreate(); // no sys.txt: the caption is made before that check
        QCOMPARE(window.windowTitle(), QStringLiteral("ORDEM DE PRODUÇÃO - ATUALIZADO EM ")
                                           + QLocale::system().toString(built.date(), QLocale::ShortFormat)
                                           + QStringLiteral(" - 09:41:07"));
    }
};

// Generates main for this test class. The moc include that follows is needed because a class with
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
