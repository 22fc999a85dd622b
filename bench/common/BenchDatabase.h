#pragma once

#include <QString>

namespace db {
class Connection;
}

// The private server that bench/run.sh starts for the benchmarks: where it
// listens, its account, and the suite's schema loaded into a database.
namespace bench {

// The port bench/run.sh exported; ends the benchmark when it is missing.
unsigned serverPort();

// The password of the private server's root: the settings' first password,
// as scripts/mariadb.sh sets it, unless ORDEM_DB_PASSWORD names another.
QString rootPassword();

// A connection to the private server's database `database` as root, with
// the given timeouts in seconds (connect, read, write).
void configure(db::Connection &connection, const QString &database, unsigned connectSeconds, unsigned readSeconds,
               unsigned writeSeconds);

// Sends a statement that returns no rows.
void execute(db::Connection &connection, const QString &sql);

// The database `database` on the private server, empty and new (latin1, as
// the suite's), whatever a run before left there.
void recreateDatabase(const QString &database);

// The suite's tables, as tests/fixtures/schema.sql defines them, statement by statement.
void loadSchema(db::Connection &connection);

// Departments 1 to `count`, named "SETOR 1", "SETOR 2", ...
void insertDepartments(db::Connection &connection, int count);

} // namespace bench
