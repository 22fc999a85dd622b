/*
 * Maps error numbers seen at a commit point to what the server promises about the work, for both a
 * transaction's COMMIT and a write run outside a transaction. Each row of the constant table gives
 * an outcome for each of the two points and a reason text. Connection::runTransaction asks at the
 * COMMIT point when its COMMIT fails. Connection::throwCurrentError asks at the Autocommit point
 * for a refused write outside a transaction and outside an opening; other refused statements are
 * marked Refused without asking. commitFailures hands the same table out whole, so callers and
 * tests see exactly the rows the lookup uses.
 */
#include "platform/db/CommitOutcome.h"

#include <algorithm>
#include <array>

namespace db {

namespace {

using enum Error::Outcome;

// What a failed commit leaves, error by error, on a plain MariaDB/MySQL
// server (InnoDB) and on a Galera node (MariaDB 10.11 with wsrep-lib).
constexpr std::array Failures{
    // The link: the command may have reached the server, which may have
    // committed before the link broke or the client stopped waiting.
    CommitFailure{ErrorCode::UnknownClientError, Unknown, Unknown,
                  "Connector/C lost track of the exchange: the command may have been sent"},
    CommitFailure{ErrorCode::ServerGone, Unknown, Unknown,
                  "Connector/C: the link broke while the command was written; part or all of it may have arrived"},
    CommitFailure{ErrorCode::ServerLost, Unknown, Unknown,
                  "Connector/C: the link broke while waiting for the answer; the server may have committed"},
    CommitFailure{ErrorCode::ServerLostExtended, Unknown, Unknown,
                  "Connector/C: the link broke while waiting for the answer; the server may have committed"},
    CommitFailure{ErrorCode::ReadTimeout, Unknown, Unknown,
                  "no answer within the read timeout; the server may commit after the client gave up"},
    CommitFailure{ErrorCode::NoAnswerInTime, Unknown, Unknown,
                  "no answer by the answer deadline (a hung server); it may commit when it runs again"},
    CommitFailure{1927, Unknown, Unknown,
                  "ER_CONNECTION_KILLED: a KILL may end the session after its commit and before the answer"},
    CommitFailure{ErrorCode::ShutdownInProgress, Unknown, Unknown,
                  "ER_SERVER_SHUTDOWN: a shutdown may end the session after its commit and before the answer"},
    // Not sent: the session ends with its transaction, which the server
    // then rolls back.
    CommitFailure{ErrorCode::CommandsOutOfSync, NotSent, NotSent,
                  "Connector/C refuses the command before sending it (mthd_my_send_cmd)"},
    CommitFailure{ErrorCode::LostEarlier, NotSent, NotSent,
                  "the program's own: the link was gone before the command, so it was not sent"},
    // The server's answers.
    CommitFailure{ErrorCode::ErrorDuringCommit, Unknown, Unknown,
                  "ER_ERROR_DURING_COMMIT. Galera: the write set was handed to the group and the node lost the "
                  "primary component before it learnt its fate (wsrep-lib e_error_during_commit, 'Not connected to "
                  "Primary Component'): the other nodes may have committed it. InnoDB: an engine failed inside its "
                  "own commit"},
    CommitFailure{ErrorCode::Deadlock, Refused, Refused,
                  "ER_LOCK_DEADLOCK. InnoDB: the transaction was a deadlock's victim and was rolled back whole. "
                  "Galera: it failed certification, or a replicated transaction aborted it (brute force abort): "
                  "rolled back here, and certification fails alike on every node, so no node applies it; outside "
                  "a transaction after wsrep_retry_autocommit's retries"},
    CommitFailure{ErrorCode::NodeNotReady, Refused, Refused,
                  "ER_UNKNOWN_COM_ERROR, 'WSREP has not yet prepared node': the node checks wsrep_ready before it "
                  "runs a command, so the COMMIT did not begin; outside the primary component nothing replicates, "
                  "and the transaction is rolled back when the connection is given up"},
    CommitFailure{ErrorCode::LockWaitTimeout, Unknown, Refused,
                  "ER_LOCK_WAIT_TIMEOUT. A write outside a transaction: InnoDB rolls the statement back, which is "
                  "all of it. A COMMIT never waits for a row lock: wsrep-lib gives this number to other waits for "
                  "the cluster (e_timeout_error), whose outcome it does not promise"},
    CommitFailure{1317, Unknown, Unknown,
                  "ER_QUERY_INTERRUPTED: KILL QUERY while the commit waited for the cluster (wsrep-lib "
                  "e_interrupted_error); the write set may already be ordered"},
};

} // namespace

// The span views the namespace-scope constexpr array, which has static storage, so it stays valid
// for the whole run and needs no copy.
std::span<const CommitFailure> commitFailures()
{
    // std::array converts implicitly to a span of const elements covering all fifteen rows.
    return Failures;
}

// The answer depends only on the table and the two arguments; it keeps no state, so concurrent
// calls need no lock.
Error::Outcome commitOutcome(unsigned number, CommitPoint point)
{
    // A linear scan over fifteen rows: should a number ever appear twice, the first row wins.
    const auto *found = std::find_if(Failures.begin(), Failures.end(),
                                     [number](const CommitFailure &failure) { return failure.number == number; });
    // An unlisted number falls back by point. At a COMMIT it gives Unknown, since nothing is
    // promised. At Autocommit it gives Refused, for example for a duplicate-key error not in the
    // table.
    if (found == Failures.end())
        return point == CommitPoint::Commit ? Unknown : Refused;
    // A listed number takes the column for its point. For example, LockWaitTimeout gives Unknown
    // at a COMMIT but Refused for a write outside a transaction.
    return point == CommitPoint::Commit ? found->atCommit : found->atAutocommit;
}

} // namespace db
