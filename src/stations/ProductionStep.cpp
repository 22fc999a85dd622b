#include "stations/ProductionStep.h"

#include "stations/ProductionStatements.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace stations {

namespace {

constexpr unsigned LockWaitTimeout = 1205;
constexpr unsigned Deadlock = 1213;

testing::StepProbe &stepProbe()
{
    static testing::StepProbe probe;
    return probe;
}

void probe(testing::StepPoint point, db::Connection &connection)
{
    if (stepProbe())
        stepProbe()(point, connection);
}

void send(db::Query &query, const QStringList &lines)
{
    query.close();
    query.clear();
    for (const QString &line : lines)
        query.add(line);
    query.execSql();
}

void read(db::Query &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    query.open();
}

// A refusal of the statement alone: the transaction is still there, so the
// fallback may follow it. A deadlock has rolled the whole transaction back,
// a lock timeout would only wait again, and a lost connection took the
// transaction with it.
bool onlyTheStatementWasRefused(const db::Error &error)
{
    return error.outcome() == db::Error::Outcome::Refused && !error.connectionLost()
        && error.number() != LockWaitTimeout && error.number() != Deadlock;
}

// The server still holds the step's transaction after a refusal. Some
// refusals (a full lock table, among others) roll the whole transaction
// back: the fallback and the opening would then be written one by one,
// outside any transaction. A connection lost while asking took the
// transaction with it.
bool transactionSurvived(db::Connection &connection)
{
    try {
        return connection.serverInTransaction();
    } catch (const db::Error &) {
        return false;
    }
}

// The lock wait set for the step goes back to the server's default, so the
// session's other statements (the registers' saves) wait as they always did.
// A connection lost meanwhile is a new session with the default already.
void restoreLockWait(db::Connection &connection)
{
    if (!connection.isOpen())
        return;
    try {
        connection.run(statements::sessionLockWaitDefault(), db::Connection::StatementKind::Write);
    } catch (const db::Error &) {
        // The step's outcome stands; a broken connection is opened again by the next statement.
    }
}

} // namespace

ItemInUseElsewhere::ItemInUseElsewhere(const db::Error &cause)
    : std::runtime_error(message().toStdString())
    , m_cause(cause)
{
}

QString ItemInUseElsewhere::message()
{
    return QStringLiteral("O registro está em uso por outra estação. Nada foi gravado: tente novamente.");
}

ItemMovedElsewhere::ItemMovedElsewhere()
    : std::runtime_error(message().toStdString())
{
}

QString ItemMovedElsewhere::message()
{
    return QStringLiteral("Este item foi movimentado em outra estação depois da leitura do código de barras.\r"
                          "Nada foi gravado: leia o código de barras novamente.");
}

void recordStep(db::Query &query, const QString &codItem, const VisitSeen &seen, const StepStatements &step,
                unsigned lockWaitSeconds)
{
    db::Connection &connection = query.connection();
    try {
        // On a cluster node the transaction starts once the node has applied
        // what the other nodes committed: the item is read as it is now.
        connection.causalTransaction([&] {
            // Inside the transaction, on the session that takes the locks
            // (nothing inside is sent again on another connection).
            // It changes no data: a connection lost on it leaves nothing written.
            if (lockWaitSeconds > 0)
                connection.run(statements::sessionLockWait(lockWaitSeconds), db::Connection::StatementKind::Read);
            // The first read waits while another station records a step on the
            // item; the second then sees what that station committed.
            read(query, statements::lockItemVisits(codItem));
            read(query, statements::latestVisitLocked(codItem));
            VisitSeen now;
            if (!query.isEmpty()) {
                now.codSituacao = query.fieldByName(QStringLiteral("codSituacao")).asString();
                now.status = query.fieldByName(QStringLiteral("status")).asString();
                now.open = query.fieldByName(QStringLiteral("usuariofinalizacao")).isNull();
            }
            if (seen.codSituacao.isEmpty() || now != seen)
                throw ItemMovedElsewhere();
            probe(testing::StepPoint::ItemLocked, connection);

            if (!step.closing.isEmpty()) {
                try {
                    send(query, step.closing);
                } catch (const db::Error &error) {
                    if (!onlyTheStatementWasRefused(error) || step.closingFallback.isEmpty())
                        throw;
                    probe(testing::StepPoint::ClosingRefused, connection);
                    if (!transactionSurvived(connection))
                        throw;
                    send(query, step.closingFallback);
                }
            }
            send(query, step.opening);
        });
    } catch (const db::Error &error) {
        if (lockWaitSeconds > 0)
            restoreLockWait(connection);
        if (error.number() == LockWaitTimeout || error.number() == Deadlock)
            throw ItemInUseElsewhere(error);
        throw;
    } catch (...) {
        if (lockWaitSeconds > 0)
            restoreLockWait(connection);
        throw;
    }
    if (lockWaitSeconds > 0)
        restoreLockWait(connection);
}

int answerDeadlineMs(const db::Connection &connection, unsigned answerSeconds, unsigned lockWaitSeconds)
{
    constexpr unsigned ServerDefaultLockWait = 50;
    if (connection.otherServers().isEmpty())
        return 0;
    const unsigned lockWait = lockWaitSeconds > 0 ? lockWaitSeconds : ServerDefaultLockWait;
    return static_cast<int>(std::max(answerSeconds, lockWait + 2)) * 1000;
}

namespace testing {

void setStepProbe(StepProbe probe)
{
    stepProbe() = std::move(probe);
}

} // namespace testing

} // namespace stations
