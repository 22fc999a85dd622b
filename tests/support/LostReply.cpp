/*
 * Installs a sleeping trigger on a table through the test database and, for NotWritten, runs a
 * thread with its own connection that KILLs any session caught in that sleep. The thread polls
 * every 50 ms until disarm() sets the stop flag, joins it and drops the trigger; the destructor
 * calls disarm(), so the trigger is gone once the object is.
 */
#include "support/LostReply.h"

#include "support/TestDatabase.h"

#include "platform/db/Error.h"

#include <chrono>

namespace {

db::ResultSet read(db::Connection &connection, const QString &sql)
{
    return connection.run(sql, db::Connection::StatementKind::Read);
}

} // namespace

LostReply::LostReply(TestDatabase &db, const QString &table, Kind kind, const QString &event)
    : m_db(db)
    , m_trigger(QStringLiteral("perde_resposta_") + table)
{
    const bool before = kind == Kind::NotWritten;
    // For table t, NotWritten and insert this builds: create trigger perde_resposta_t before
    // insert on t for each row set @espera = sleep(30).
    m_db.exec(QStringLiteral("create trigger ") + m_trigger
              + (before ? QStringLiteral(" before ") : QStringLiteral(" after ")) + event + QStringLiteral(" on ") + table + QStringLiteral(" for each row set @espera = sleep(")
              + (before ? QStringLiteral("30") : QStringLiteral("2")) + QLatin1Char(')'));
    if (before)
        m_killer = std::thread([this] { killSleeper(); });
}

LostReply::~LostReply()
{
    disarm();
}

void LostReply::disarm()
{
    m_stop = true;
    if (m_killer.joinable())
        m_killer.join();
    // Clearing the name makes a second disarm(), as the destructor's after an explicit one, drop
    // nothing.
    if (!m_trigger.isEmpty())
        m_db.exec(QStringLiteral("drop trigger if exists ") + m_trigger);
    m_trigger.clear();
}

void LostReply::killSleeper()
{
    // A connection of its own: the test's thread is blocked in the program's write.
    db::Connection watcher;
    TestDatabase::configure(watcher, m_db.name());
    try {
        watcher.open();
    } catch (const db::Error &) {
        return; // the test then sees its write go through, and fails
    }
    const QString sleeping = QStringLiteral(
                                 "select id from information_schema.processlist where db=%1 and state='User sleep' "
                                 "and id<>connection_id()")
                                 .arg(watcher.quote(m_db.name()));
    QString last;
    while (!m_stop) {
        try {
            const db::ResultSet found = read(watcher, sleeping);
            for (const db::Row &row : found.rows) {
                const QString session = row[0].value_or(QString());
                // A killed session can stay listed for a moment; skipping the last one killed
                // keeps it from being killed and counted twice.
                if (session == last)
                    continue; // still ending
                watcher.run(QStringLiteral("KILL ") + session, db::Connection::StatementKind::Write);
                last = session;
                ++m_killed;
            }
        } catch (const db::Error &) {
            // The session ended by itself meanwhile: look again.
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
