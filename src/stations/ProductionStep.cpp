#include "stations/ProductionStep.h"

#include "stations/ProductionStatements.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace stations {

namespace {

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
    constexpr unsigned LockWaitTimeout = 1205;
    constexpr unsigned Deadlock = 1213;
    return error.outcome() == db::Error::Outcome::Refused && !error.connectionLost()
        && error.number() != LockWaitTimeout && error.number() != Deadlock;
}

} // namespace

ItemMovedElsewhere::ItemMovedElsewhere()
    : std::runtime_error(message().toStdString())
{
}

QString ItemMovedElsewhere::message()
{
    return QStringLiteral("Este item foi movimentado em outra estação depois da leitura do código de barras.\r"
                          "Nada foi gravado: leia o código de barras novamente.");
}

void recordStep(db::Query &query, const QString &codItem, const VisitSeen &seen, const StepStatements &step)
{
    query.connection().transaction([&] {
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

        if (!step.closing.isEmpty()) {
            try {
                send(query, step.closing);
            } catch (const db::Error &error) {
                if (!onlyTheStatementWasRefused(error) || step.closingFallback.isEmpty())
                    throw;
                send(query, step.closingFallback);
            }
        }
        send(query, step.opening);
    });
}

} // namespace stations
