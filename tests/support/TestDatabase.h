#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

// A database of its own for a test, made from the suite's schema on the
// private server that the test script started, and dropped afterwards.
//
// The server is found through ORDEM_TEST_DB_PORT (and ORDEM_TEST_DB_DIR for
// the tests that restart it); the root password is the settings file's first.
class TestDatabase
{
public:
    // withSchema = false gives an empty database.
    explicit TestDatabase(const QString &tag, bool withSchema = true);
    // The same on the server listening on `serverPort` (a node of the test
    // cluster: made there, it is on every node).
    TestDatabase(const QString &tag, unsigned serverPort, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &name() const { return m_name; }
    // An administrative connection to this database (not the program's).
    db::Connection &admin() { return m_admin; }

    void exec(const QString &sql);
    // The first column of the first row; empty for NULL or no row.
    QString scalar(const QString &sql);
    // Every row's columns joined by '|', rows in the order the server gave them.
    QStringList rows(const QString &sql);
    // Runs every statement of an SQL file (statements end with ';' at a line's end).
    void load(const QString &path);

    static unsigned port();
    static QString rootPassword();
    static QString serverDir();
    // Points a connection at the private server as root.
    static void configure(db::Connection &connection, const QString &database);
    // The same on the server listening on `serverPort`.
    static void configure(db::Connection &connection, const QString &database, unsigned serverPort);
    // Restarts the private server on the same port (scripts/mariadb.sh).
    static void restartServer();
    // Stops it, and starts it again on the same port: an outage of a
    // length the test chooses.
    static void stopServer();
    static void startServer();
    static QString schemaFile();
    // Runs an SQL script through the mariadb client as the private server's
    // root, in `database`, as an administrator sources it; fails the test
    // run when the script fails.
    static void runAsAdministrator(const QByteArray &script, const QString &database);
    // The contents of a file of the repository's scripts/ folder.
    static QByteArray scriptFile(const QString &name);

private:
    unsigned m_port;
    QString m_name;
    db::Connection m_admin;
};
