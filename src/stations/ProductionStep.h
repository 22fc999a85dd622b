#pragma once

#include "platform/db/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace db {
class Connection;
class Query;
}

namespace stations {

// The latest visit of an item (its row of situacao with the highest
// codSituacao) as a station saw it when the bar code was read.
struct VisitSeen
{
    QString codSituacao; // empty: no visit was seen
    QString status;
    bool open = false;

    bool operator==(const VisitSeen &) const = default;
};

// The item's latest visit is no longer the one the station showed: another
// station recorded a step meanwhile. Nothing was written.
class ItemMovedElsewhere : public std::runtime_error
{
public:
    ItemMovedElsewhere();
    static QString message();
};

// Another station held the item's rows longer than the step's lock wait,
// or the server ended a deadlock by rolling this step back. Nothing was
// written; the same step may simply be tried again.
class ItemInUseElsewhere : public std::runtime_error
{
public:
    explicit ItemInUseElsewhere(const db::Error &cause);
    static QString message();
    // The server's refusal, with the statement that met it (for support).
    const db::Error &cause() const { return m_cause; }

private:
    db::Error m_cause;
};

// The statements of one production step: the closing of the open visit (when
// there is one to close), the same closing with the fixed permanencia, and
// the opening of the next visit. Each is a list of lines as support sees it.
struct StepStatements
{
    QStringList closing;
    QStringList closingFallback;
    QStringList opening;
};

// Records a step as one transaction on the query's connection: the item's
// visits are locked, its latest visit must still be the one seen, the
// closing is sent (once more with the fallback when the server refuses it
// and the transaction survived the refusal) and then the opening. Any
// failure leaves the database as it was.
//
// lockWaitSeconds, when not 0, is how long the step's statements wait for
// another station's locks (the session's innodb_lock_wait_timeout, set for
// the step and put back to the server's default after it).
//
// Throws ItemMovedElsewhere, ItemInUseElsewhere, or db::Error whose
// statement() is the one that failed. The query holds the last statement sent.
void recordStep(db::Query &query, const QString &codItem, const VisitSeen &seen, const StepStatements &step,
                unsigned lockWaitSeconds = 0);

// How long a station's statements wait for the server's answer
// (db::AnswerDeadline): with other servers to go on with, answerSeconds,
// and never less than the step's lock wait plus 2 s, so that a step waiting
// for another station is not cut short (a lock wait of 0 is the server's
// default, 50 s); with one server 0: the read timeout, as always.
int answerDeadlineMs(const db::Connection &connection, unsigned answerSeconds, unsigned lockWaitSeconds);

namespace testing {
// Points of a step at which a test may act on the server through the step's
// own connection, at moments it could not reach otherwise (a refusal after
// which the server has ended the transaction, the screen while the step runs).
enum class StepPoint { ItemLocked, ClosingRefused };
using StepProbe = std::function<void(StepPoint, db::Connection &)>;
// Installed for one test; an empty probe removes it. Never set by the program.
void setStepProbe(StepProbe probe);
} // namespace testing

} // namespace stations
