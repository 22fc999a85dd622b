#pragma once

#include "platform/db/Tls.h"

#include <QString>

#include <stdexcept>

namespace db {

// A failure reported by the database server or the client library.
// The data layer never shows anything: screens and the default error report
// turn an Error into what the user sees.
class Error : public std::runtime_error
{
public:
    // Outcome of the statement that failed, as far as the client can know it.
    enum class Outcome {
        NotSent,   // the statement never reached the server
        Refused,   // the server answered with an error: nothing was changed
        Unknown,   // the connection broke while the server may have run a write
        NoAnswer,  // the connection broke before a read's answer came: nothing was changed
    };

    // The client library's text for a login method the program refuses is
    // replaced by the program's own (it quotes the method's name as the
    // server sent it, which may be anything).
    Error(unsigned number, const QString &text, Outcome outcome = Outcome::Refused,
          const QString &statement = {});

    unsigned number() const { return m_number; }
    const QString &text() const { return m_text; }
    Outcome outcome() const { return m_outcome; }
    // The statement that failed, when there was one (for support lists).
    const QString &statement() const { return m_statement; }

    // The connection to the server is gone (server restarted, connection
    // killed, network down, idle timeout, no answer within the read
    // timeout); the next statement opens it again.
    bool connectionLost() const;

    // A sentence for the user, in the program's language; the server's own
    // text is kept at the end for support.
    QString userMessage() const;

    static bool isConnectionLost(unsigned number);
    // A Galera node outside the primary component (or not yet synced)
    // refuses every statement: nothing was done, and the connection is
    // given up so that the next statement opens it on another server.
    bool nodeNotReady() const;
    // Whether an opening that met this error on one server tries the next one.
    bool worthTryingNextServer() const;

    // Whether, and why, this is the failure of an encrypted link.
    TlsFailure tlsFailure() const;
    // That reason as a short phrase for the user (empty when it is none).
    QString tlsFailureReason() const;

private:
    unsigned m_number;
    QString m_text;
    Outcome m_outcome;
    QString m_statement;
};

// Error numbers that the program reasons about: the client library's
// (2000-2999) and the program's own (50000 and up), which never reuse one of
// the library's.
namespace ErrorCode {
inline constexpr unsigned UnknownClientError = 2000; // the client library lost track of the exchange
inline constexpr unsigned ConnectionError = 2002;    // cannot connect through the socket
inline constexpr unsigned HostError = 2003;          // cannot connect to the host
inline constexpr unsigned ServerGone = 2006;         // server has gone away
inline constexpr unsigned ServerLost = 2013;         // lost connection during query
inline constexpr unsigned ServerLostExtended = 2055; // lost connection at a later stage
inline constexpr unsigned CommandsOutOfSync = 2014;
inline constexpr unsigned TlsError = 2026;           // the encrypted link could not be opened
inline constexpr unsigned UnknownHost = 2005;        // the host name does not resolve
// A Galera node not ready for statements (outside the primary component,
// or still joining): "WSREP has not yet prepared node for application use".
inline constexpr unsigned NodeNotReady = 1047;
inline constexpr unsigned TooManyConnections = 1040;
inline constexpr unsigned ShutdownInProgress = 1053;
// The server asked for a login method the program does not allow with its
// settings (see restrictLoginMethods): the password was not sent.
inline constexpr unsigned LoginMethodRefused = 5010;
inline constexpr unsigned NoSuchField = 50001;       // our own: a column read by a name the row lacks
inline constexpr unsigned NoCurrentRow = 50002;      // our own: a value read with no current row
inline constexpr unsigned CommitUnknown = 50003;     // our own: connection lost during COMMIT
inline constexpr unsigned InvalidValue = 50004;      // our own: a value refused before it reached a statement
inline constexpr unsigned DataSetState = 50005;      // our own: a data set asked for what its state does not allow
inline constexpr unsigned RowNotFound = 50006;       // our own: the row to update is no longer in its table
// Our own, not a lost connection: the program has closed its connection (or
// never opened it); no statement is sent and none reopens it.
inline constexpr unsigned NotConnected = 50007;
// Our own, not a lost connection: a transaction begun inside another one.
inline constexpr unsigned NestedTransaction = 50008;
// Our own, a lost connection: it broke earlier (in the same transaction or
// while it was being opened), so this statement was not sent.
inline constexpr unsigned LostEarlier = 50009;
// Our own, a lost connection: the server did not answer within the read
// timeout; the statement is not sent again.
inline constexpr unsigned ReadTimeout = 50010;
// Our own, not a lost connection: an encrypted link was asked for and the
// server answered without one; the connection is closed before any statement.
inline constexpr unsigned TlsNotOffered = 50011;
// Our own, a lost connection: the server held a statement past the answer
// deadline (it stopped answering); the link was shut down. A write's outcome
// is unknown; a read outside a transaction was sent once more elsewhere.
inline constexpr unsigned NoAnswerInTime = 50012;
// Our own, not a lost connection: a read that waits for the cluster
// (wsrep_sync_wait) was refused because the node could not catch up with
// its cluster in time (the server's 1205). Nothing was changed; the
// connection is given up like a node that is not ready.
inline constexpr unsigned ClusterWaitTimeout = 50013;
// The server's numbers that a commit's outcome depends on.
inline constexpr unsigned ErrorDuringCommit = 1180;
inline constexpr unsigned LockWaitTimeout = 1205;
inline constexpr unsigned Deadlock = 1213;
} // namespace ErrorCode

} // namespace db
