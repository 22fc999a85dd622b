/*
 * Connects the benchmarks to the private server that bench/run.sh starts. The port and root
 * password come from the environment, and the password falls back to the settings file. configure
 * points a connection at one database with given timeouts, and the other helpers build on it: they
 * recreate a database, load the schema fixture statement by statement, and insert numbered
 * departments.
 */
#include "BenchDatabase.h"

#include "platform/db/Connection.h"
#include "platform/workstation/Settings.h"

#include <QFile>
#include <QStringList>

namespace bench {

QString rootPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("ORDEM_DB_PASSWORD");
    // An empty variable counts as unset, so the settings file's password is used instead.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return workstation::Settings(QStringLiteral(ORDEM_SOURCE_DIR "/config/ordem-producao.ini")).databasePassword1();
}

unsigned serverPort()
{
    bool ok = false;
    // toUInt clears ok when the variable is unset or not a number, so the run stops here instead
    // of connecting to a meaningless port.
    const unsigned port = qEnvironmentVariable("ORDEM_BENCH_DB_PORT").toUInt(&ok);
    if (!ok)
        qFatal("ORDEM_BENCH_DB_PORT is not set: run bench/run.sh");
    return port;
}

void configure(db::Connection &connection, const QString &database, unsigned connectSeconds, unsigned readSeconds,
               unsigned writeSeconds)
{
    connection.setServer(QStringLiteral("127.0.0.1"));
    connection.setPort(serverPort());
    connection.setUserName(QStringLiteral("root"));
    connection.setPassword(rootPassword());
    connection.setDatabase(database);
    connection.setTimeouts(connectSeconds, readSeconds, writeSeconds);
}

void execute(db::Connection &connection, const QString &sql)
{
    connection.run(sql, db::Connection::StatementKind::Write);
}

void recreateDatabase(const QString &database)
{
    db::Connection server;
    // An empty database name keeps this connection from depending on the database it is about to
    // drop.
    configure(server, {}, 10, 600, 600);
    server.open();
    execute(server, QStringLiteral("drop database if exists ") + database);
    execute(server, QStringLiteral("create database ") + database + QStringLiteral(" character set latin1"));
}

void loadSchema(db::Connection &connection)
{
    QFile file(QStringLiteral(ORDEM_SOURCE_DIR "/tests/fixtures/schema.sql"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the schema fixture");
    QString statement;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        // Only lines that begin with "--" are skipped; a "--" after code on the same line stays in
        // the statement.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line;
        // A statement ends at a line whose trimmed text ends in ';', which chopped(1) removes
        // before sending; any text after the last ';' is never sent.
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            execute(connection, statement.trimmed().chopped(1));
            statement.clear();
        }
    }
}

void insertDepartments(db::Connection &connection, int count)
{
    QStringList rows;
    // For example, count 3 gives "(1, 'SETOR 1'),(2, 'SETOR 2'),(3, 'SETOR 3')" in one insert.
    for (int i = 1; i <= count; ++i)
        rows.append(QStringLiteral("(%1, 'SETOR %1')").arg(i));
    execute(connection, QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values ")
                            + rows.join(QLatin1Char(',')));
}

} // namespace bench
