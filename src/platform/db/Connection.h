#pragma once

#include "platform/db/RawRows.h"
#include "platform/db/ResultSet.h"
#include "platform/db/ServerAddress.h"
#include "platform/db/Tls.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

struct st_mysql;

namespace db {

class AnswerWatchdog;

// The program's connection to the suite's MariaDB/MySQL server, on the
// Connector/C API.
//
// A workstation keeps it open all day, so it looks after itself: before a
// statement on a connection that has been idle it pings the server and
// reconnects when the server closed it (idle timeout, restart, KILL); a read
// that finds the connection broken is sent once more after reconnecting
// (unless it waited out the read timeout); a write whose outcome is unknown
// is never sent again, it is reported. No statement reaches the client
// library without an open handle.
// Client-side automatic reconnect stays off because it may re-send commands.
class Error;

class Connection
{
public:
    enum class StatementKind { Read, Write };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The first server of every opening.
    void setServer(const QString &server);
    QString server() const { return m_server; }
    // The servers an opening tries, in order, after the first one: when a
    // server refuses the connection, does not answer within the connect
    // timeout, or is a cluster node outside the primary component (1047, or
    // wsrep_ready OFF right after the login), or fails the TLS check.
    // Account, password and TLS mode stay the same for each; a verified
    // identity is checked against each server's own name. A refused login
    // ends the opening there (every server would refuse it). Each opening
    // starts again from the first server. Empty (the default): the first
    // server only, and its error as it was.
    void setOtherServers(const QList<ServerAddress> &servers) { m_otherServers = servers; }
    const QList<ServerAddress> &otherServers() const { return m_otherServers; }
    // "host:port" of the server the open connection reached (empty when closed).
    QString serverInUse() const;
    // The same as an address, with its port (empty when closed).
    ServerAddress addressInUse() const { return m_mysql ? m_serverInUse : ServerAddress{}; }
    // A new connection, not open, to that one server alone, with this one's
    // account, database, link protection, timeouts and pings, and without
    // its after-connect hook: to ask a server this one has left what only
    // that server knows (a session of its own).
    std::unique_ptr<Connection> sibling(const ServerAddress &server) const;
    // "host:port" of the server the last opening tried last, reached or not
    // (the one a failed opening's error came from; empty before any opening).
    QString lastServerTried() const;
    // Told, during an opening, of each server left for the next one (with
    // the reason), and of the server reached when it is not the first one
    // (failure null).
    void setFailoverObserver(std::function<void(const QString &server, const Error *failure)> observer)
    {
        m_onFailover = std::move(observer);
    }
    // The server reached is a Galera cluster node (@@wsrep_on), asked once
    // per opening when there are other servers (false without them).
    bool isClusterNode() const { return m_clusterNode; }
    // A read whose answer decides a write: on a cluster node it first waits
    // until the node has applied every transaction the cluster committed
    // before it (wsrep_sync_wait for this statement only), so that it never
    // sees a state older than what another node's station already wrote.
    // Elsewhere the statement is unchanged. Outside a transaction only:
    // inside one, the server does not wait (see causalTransaction).
    QString causalRead(const QString &select) const;
    void setPort(unsigned port);
    unsigned port() const { return m_port; }
    void setUserName(const QString &user);
    QString userName() const { return m_user; }
    // Changing the password closes an open connection.
    void setPassword(const QString &password);
    void setDatabase(const QString &database);
    QString database() const { return m_database; }
    // Unix socket used when the server is "localhost"; empty = the client's default.
    void setSocket(const QString &socket);
    void setTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds);
    // The protection of the link, applied at every opening (reconnects
    // included). Above Off an opening without encryption fails.
    void setTls(const TlsOptions &options) { m_tls = options; }
    const TlsOptions &tls() const { return m_tls; }
    // The cipher of the encrypted link; empty when the link is not encrypted.
    QString tlsCipher() const;
    // A statement after this much idle time is preceded by a ping.
    void setPingAfterIdleMs(int milliseconds) { m_pingAfterIdleMs = milliseconds; }
    // How long that ping may wait for its answer before the link counts as
    // dead (a link that drops packets would keep it for the read timeout).
    void setPingDeadlineMs(int milliseconds) { m_pingDeadlineMs = milliseconds; }
    int pingDeadlineMs() const { return m_pingDeadlineMs; }
    // How long a statement waits for the server's answer before the link
    // counts as dead (0, the default: the read timeout). A server that hangs
    // (its process stopped, its storage frozen) still holds the link open,
    // so only a deadline ends the wait: the socket is shut down, a read
    // outside a transaction is sent once more on a new connection that tries
    // that server last, and a write is of unknown outcome
    // (ErrorCode::NoAnswerInTime). Set around work that must not wait long
    // (AnswerDeadline); a report that takes long keeps the read timeout.
    void setAnswerDeadlineMs(int milliseconds) { m_answerDeadlineMs = milliseconds; }
    int answerDeadlineMs() const { return m_answerDeadlineMs; }

    // Runs after every successful opening, inside it: a hook that throws, or
    // that loses the connection, makes the opening fail and leaves the
    // connection closed. An opening whose hook lost the connection is tried
    // once more.
    void setAfterConnect(std::function<void()> hook) { m_afterConnect = std::move(hook); }

    // Throws Error when the server cannot be reached or refuses the login.
    void open();
    void close();
    bool isOpen() const { return m_mysql != nullptr; }
    // From any thread, for a program that leaves while another thread waits
    // on this connection: the statement or ping in progress fails at once,
    // an opening in progress tries no further server (a login in progress
    // still runs to its connect timeout) and no statement opens the
    // connection again until open().
    void abandon();

    // A complete SQL string literal for this connection: the text escaped
    // by the server's own rules for its character set and SQL mode.
    QString quote(const QString &text);
    // The session runs with NO_BACKSLASH_ESCAPES (a backslash is then an
    // ordinary character in literals and in LIKE patterns).
    bool noBackslashEscapes();
    // The same as the server's last reply told it, without asking again
    // (false without a link): for the support log, which must not send
    // anything.
    bool lastKnownNoBackslashEscapes() const;

    // Sends one statement and buffers its whole answer.
    ResultSet run(const QString &sql, StatementKind kind);
    // Sends one reading statement and buffers its answer unconverted (see
    // RawRows); retried once after a lost connection, like any read.
    RawRows runRaw(const QString &sql);

    // Runs body between START TRANSACTION and COMMIT; any exception rolls
    // back and is passed on (a ROLLBACK that fails drops the connection).
    // Inside, a lost connection is never retried; once a write was sent it is
    // reported as an unknown outcome, before that as nothing written.
    void transaction(const std::function<void()> &body);
    // The same, for a transaction whose reads decide its writes: on a
    // cluster node its start first waits until the node has applied every
    // transaction the cluster committed before it (a read inside a
    // transaction does not wait, see causalRead).
    void causalTransaction(const std::function<void()> &body);
    bool inTransaction() const { return m_inTransaction; }
    // Whether the server still holds this session's transaction: some
    // refusals (a deadlock, a full lock table) roll the whole transaction
    // back. An error reply carries no status, so this sends an empty
    // statement and reads the status of its reply.
    bool serverInTransaction();

    // The server's id of this session (for KILL in tests and support).
    unsigned long threadId() const;
    // How many times the connection was opened again after a loss.
    int reconnectCount() const { return m_reconnects; }
    // Told of every such opening (the support log keeps them).
    void setReconnectObserver(std::function<void(int count)> observer) { m_onReconnect = std::move(observer); }

private:
    // Logs in on a new handle (no after-connect hook), trying the servers in order.
    void connectHandle();
    // Logs in on one server; throws Error, and leaves no handle, when it
    // cannot or the server is a cluster node not ready for statements.
    st_mysql *connectTo(const ServerAddress &server);
    void applyTlsOptions(st_mysql *handle) const;
    // Throws unless a read that waits for the cluster completes on this
    // node: only a node of the primary component can answer it.
    void confirmInPrimaryComponent(st_mysql *handle);
    // connectHandle, then the after-connect hook.
    void openWithAfterConnect();
    void dropHandle();
    void ensureUsable(bool mayReconnect);
    // Shuts the link down when the answer has not come by then (the
    // statement or question in progress then fails); disarmed by the answer.
    void armAnswerDeadline(int milliseconds);
    // True when the deadline passed and the link was shut down.
    bool disarmAnswerDeadline();
    // The servers of an opening, in order: a server that stopped answering
    // a moment ago goes last.
    QList<ServerAddress> serversInOrder() const;
    // mysql_ping bounded by m_pingDeadlineMs: false when the server did not
    // answer in time or the link is broken.
    bool pingWithinDeadline();
    // Runs `call` (which must not throw) on a thread of its own and shuts
    // the link down when it has not returned by the deadline: false then,
    // whatever the call got afterwards.
    bool withinDeadline(std::chrono::milliseconds deadline, const std::function<void()> &call);
    void forgetLinkSocket();
    static Error abandonedError();
    // Wakes a thread blocked on the open handle's socket.
    void shutDownSocket();
    void reconnect();
    // The open handle; throws when there is none, so that the client
    // library is never called with a null one.
    st_mysql *handle(const QString &sql = {}) const;
    // Sends the statement and buffers its rows in the client library; null
    // when it returns none (its counts are then in `status`).
    st_mysql_res *storeOnce(const QString &sql, StatementKind kind, ResultSet &status);
    ResultSet runOnce(const QString &sql, StatementKind kind);
    RawRows runRawOnce(const QString &sql);
    [[noreturn]] void throwCurrentError(const QString &sql, StatementKind kind, const QElapsedTimer &sent);
    void rollBack();
    void runTransaction(const QString &start, const std::function<void()> &body);

    st_mysql *m_mysql = nullptr;
    QString m_server;
    unsigned m_port = 3306;
    QString m_user;
    QString m_password;
    QString m_database;
    QString m_socket;
    unsigned m_connectTimeout = 10;
    unsigned m_readTimeout = 60;
    unsigned m_writeTimeout = 60;
    TlsOptions m_tls;
    int m_pingAfterIdleMs = 1000;
    int m_pingDeadlineMs = 2000;
    int m_answerDeadlineMs = 0;
    std::unique_ptr<AnswerWatchdog> m_watchdog;
    // The server that last left a statement without an answer, and since when.
    ServerAddress m_silentServer;
    QElapsedTimer m_silentSince;
    // The answer deadline shut the link down: the next statement opens a new one.
    bool m_linkCut = false;
    std::function<void()> m_afterConnect;
    std::function<void(int)> m_onReconnect;
    QList<ServerAddress> m_otherServers;
    ServerAddress m_serverInUse;
    ServerAddress m_lastServerTried;
    bool m_clusterNode = false;
    std::function<void(const QString &, const Error *)> m_onFailover;

    bool m_wanted = false;      // opened by the program and not closed by it
    bool m_opening = false;     // inside open(), running the after-connect hook
    bool m_inTransaction = false;
    bool m_wroteInTransaction = false; // a write was sent since START TRANSACTION
    int m_reconnects = 0;
    QElapsedTimer m_sinceLastUse;
    // A descriptor of our own for the open handle's socket, for abandon()
    // and the deadlines from another thread: -1 while there is none; changed
    // under m_socketMutex. Our own copy, because the client library closes
    // its descriptor by itself inside a failed call, and that number may be
    // another thread's file or socket before dropHandle() runs. Wide enough
    // for a Windows SOCKET as for a POSIX descriptor.
    std::mutex m_socketMutex;
    long long m_linkSocket = -1;
    std::atomic<bool> m_abandoned = false;
};

} // namespace db

namespace db {

// Within its scope, the connection's statements wait at most the given time
// for an answer (see Connection::setAnswerDeadlineMs); the previous bound
// comes back at its end.
class AnswerDeadline
{
public:
    AnswerDeadline(Connection &connection, int milliseconds)
        : m_connection(connection)
        , m_previous(connection.answerDeadlineMs())
    {
        connection.setAnswerDeadlineMs(milliseconds);
    }
    ~AnswerDeadline() { m_connection.setAnswerDeadlineMs(m_previous); }
    AnswerDeadline(const AnswerDeadline &) = delete;
    AnswerDeadline &operator=(const AnswerDeadline &) = delete;

private:
    Connection &m_connection;
    int m_previous;
};

} // namespace db
