/*
 * Gives each test a database of its own on the private MariaDB server. The constructor installs
 * the recording desktop, registers the program's screens, then drops and recreates a uniquely
 * named latin1 database over a server-level connection before opening m_admin on it and, if asked,
 * loading the schema. exec, scalar, rows and load all run on m_admin, and the destructor drops the
 * database over a fresh connection. The static helpers find the server from environment variables
 * and drive scripts/mariadb.sh, ending the run with qFatal when a script or file fails.
 */
#include "support/TestDatabase.h"

#include "support/TestDesktop.h"

#include "platform/db/Error.h"
#include "shell/TelasDoPrograma.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <atomic>

namespace {

db::ResultSet runOn(db::Connection &connection, const QString &sql)
{
    // Every statement, reads included, is run with the Write kind.
    return connection.run(sql, db::Connection::StatementKind::Write);
}

} // namespace

unsigned TestDatabase::port()
{
    bool ok = false;
    const unsigned value = qEnvironmentVariable("ORDEM_TEST_DB_PORT").toUInt(&ok);
    // Without the variable, or with a value that is not a number, there is no server to use, so
    // the whole run stops.
    if (!ok)
        qFatal("ORDEM_TEST_DB_PORT is not set: run the tests through scripts/test.sh");
    return value;
}

QString TestDatabase::rootPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("ORDEM_DB_PASSWORD");
    // The environment's password wins; otherwise database/password1 from the repository's config
    // file is used, which is empty when that key is absent.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QSettings settings(QStringLiteral(ORDEM_SOURCE_DIR "/config/ordem-producao.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("database/password1")).toString();
}

QString TestDatabase::serverDir()
{
    return qEnvironmentVariable("ORDEM_TEST_DB_DIR");
}

QString TestDatabase::schemaFile()
{
    return QStringLiteral(ORDEM_SOURCE_DIR "/tests/fixtures/schema.sql");
}

void TestDatabase::configure(db::Connection &connection, const QString &database)
{
    configure(connection, database, port());
}

void TestDatabase::configure(db::Connection &connection, const QString &database, unsigned serverPort)
{
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(serverPort);
    connection.setUserName(QStringLiteral("root"));
    connection.setPassword(rootPassword());
    connection.setDatabase(database);
    connection.setTimeouts(10, 60, 60);
}

namespace {

void runServerScript(const char *action)
{
    const QString script = QStringLiteral(ORDEM_SOURCE_DIR "/scripts/mariadb.sh");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("bash"), {script, QString::fromLatin1(action), TestDatabase::serverDir()});
    // Allows two minutes for the script; a timeout or a nonzero exit code stops the run.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("could not %s the test server", action);
}

} // namespace

void TestDatabase::restartServer()
{
    // Each step waits for its script, so restartServer returns only after both have finished.
    stopServer();
    startServer();
}

void TestDatabase::stopServer()
{
    runServerScript("stop");
}

void TestDatabase::startServer()
{
    runServerScript("start");
}

TestDatabase::TestDatabase(const QString &tag, bool withSchema)
    : TestDatabase(tag, port(), withSchema)
{
}

TestDatabase::TestDatabase(const QString &tag, unsigned serverPort, bool withSchema)
    : m_port(serverPort)
{
    TestDesktop::install();
    // The program's screens as the main window declares them: a screen's
    // keys and the screens it opens come from the registry.
    registraTelasDoPrograma();
    // The counter is atomic and shared by every TestDatabase in the process, so no two names
    // repeat: tag "Orders" in process 4242 gives t_orders_4242_0, then t_orders_4242_1.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("t_%1_%2_%3")
                 .arg(tag.toLower())
                 .arg(QCoreApplication::applicationPid())
                 .arg(counter++);
    {
        // This server-level connection has no database selected and is scoped so that it closes
        // before m_admin opens; the name is spliced into the SQL unquoted.
        db::Connection server;
        configure(server, {}, m_port);
        server.open();
        runOn(server, QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
        runOn(server, QStringLiteral("CREATE DATABASE ") + m_name + QStringLiteral(" CHARACTER SET latin1"));
    }
    configure(m_admin, m_name, m_port);
    m_admin.setPingAfterIdleMs(0); // tests restart and kill the server under it
    m_admin.open();
    // The schema loads only after m_admin is open, because load() executes through it.
    if (withSchema)
        load(schemaFile());
}

TestDatabase::~TestDatabase()
{
    // A failed drop is only warned about, because an exception escaping a destructor would
    // terminate the program.
    try {
        db::Connection server;
        configure(server, {}, m_port);
        server.open();
        runOn(server, QStringLiteral("DROP DATABASE IF EXISTS ") + m_name);
    } catch (const db::Error &error) {
        qWarning("could not drop %s: %s", qPrintable(m_name), error.what());
    }
}

void TestDatabase::exec(const QString &sql)
{
    runOn(m_admin, sql);
}

QString TestDatabase::scalar(const QString &sql)
{
    const db::ResultSet result = runOn(m_admin, sql);
    // No rows, or a first row with no columns, gives an empty string, and a NULL first value also
    // becomes empty through value_or.
    if (result.rows.empty() || result.rows.front().empty())
        return {};
    return result.rows.front().front().value_or(QString());
}

QStringList TestDatabase::rows(const QString &sql)
{
    const db::ResultSet result = runOn(m_admin, sql);
    QStringList lines;
    for (const db::Row &row : result.rows) {
        QStringList values;
        for (const db::Value &value : row)
            values.append(value.value_or(QStringLiteral("NULL")));
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

void TestDatabase::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    QString statement;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        // Only whole-line comments are dropped; a comment that follows code on the same line stays
        // in the statement.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line;
        // A statement ends only at a line that ends in ';', so a statement spread over several
        // lines gathers until that line and a ';' in mid-line does not split it.
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            // chopped(1) removes the final ';' before the statement is sent.
            exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    // Text after the last ';' still runs as one more statement.
    if (!statement.trimmed().isEmpty())
        exec(statement);
}

void TestDatabase::runAsAdministrator(const QByteArray &script, const QString &database)
{
    QProcess client;
    client.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/mariadb.sh"), QStringLiteral("sql"),
                                          serverDir(), database});
    client.write(script);
    // The script goes in on stdin; closing the write channel ends that input so that the client
    // can finish.
    client.closeWriteChannel();
    // On a timeout, crash or nonzero exit, the client's stderr is printed and the run ends.
    if (!client.waitForFinished(60000) || client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        qFatal("the script failed: %s", client.readAllStandardError().constData());
}

QByteArray TestDatabase::scriptFile(const QString &name)
{
    QFile file(QStringLiteral(ORDEM_SOURCE_DIR "/scripts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read scripts/%s", qPrintable(name));
    return file.readAll();
}
