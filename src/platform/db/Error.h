#pragma once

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
        Unknown,   // the connection broke while the server may have run it
    };

    Error(unsigned number, const QString &text, Outcome outcome = Outcome::Refused,
          const QString &statement = {});

    unsigned number() const { return m_number; }
    const QString &text() const { return m_text; }
    Outcome outcome() const { return m_outcome; }
    // The statement that failed, when there was one (for support lists).
    const QString &statement() const { return m_statement; }

    // The connection to the server is gone (server restarted, connection
    // killed, network down, idle timeout); a reconnect may help.
    bool connectionLost() const;

    // A sentence for the user, in the program's language; the server's own
    // text is kept at the end for support.
    QString userMessage() const;

    static bool isConnectionLost(unsigned number);

private:
    unsigned m_number;
    QString m_text;
    Outcome m_outcome;
    QString m_statement;
};

// Error numbers of the client library that the program reasons about.
namespace ErrorCode {
inline constexpr unsigned NotConnected = 2000;       // our own: no open connection
inline constexpr unsigned ConnectionError = 2002;    // cannot connect through the socket
inline constexpr unsigned HostError = 2003;          // cannot connect to the host
inline constexpr unsigned ServerGone = 2006;         // server has gone away
inline constexpr unsigned ServerLost = 2013;         // lost connection during query
inline constexpr unsigned ServerLostExtended = 2055; // lost connection at a later stage
inline constexpr unsigned CommandsOutOfSync = 2014;
inline constexpr unsigned NoSuchField = 50001;       // our own: a column read by a name the row lacks
inline constexpr unsigned NoCurrentRow = 50002;      // our own: a value read with no current row
inline constexpr unsigned CommitUnknown = 50003;     // our own: connection lost during COMMIT
inline constexpr unsigned InvalidValue = 50004;      // our own: a value refused before it reached a statement
inline constexpr unsigned DataSetState = 50005;      // our own: a data set asked for what its state does not allow
inline constexpr unsigned RowNotFound = 50006;       // our own: the row to update is no longer in its table
} // namespace ErrorCode

} // namespace db
