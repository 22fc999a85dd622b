#include "platform/db/Connection.h"

#include "platform/db/CommitOutcome.h"
#include "platform/db/Error.h"
#include "platform/db/LoginMethods.h"

#include <mysql.h>

#include <QByteArray>
#include <QFile>

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace db {

namespace {

ColumnKind kindOf(const MYSQL_FIELD &field)
{
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return ColumnKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return ColumnKind::Decimal;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ColumnKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ColumnKind::Date;
    case MYSQL_TYPE_TIME:
        return ColumnKind::Time;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ColumnKind::DateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        // charsetnr 63 is the binary character set: bytes, not text.
        return field.charsetnr == 63 ? ColumnKind::Binary : ColumnKind::Text;
    default:
        return ColumnKind::Text;
    }
}

// What causalRead() puts before a read: the connection decides when it sends
// the statement whether it waits for the cluster, since a reconnection on
// the way may reach another kind of server. A comment, should it ever reach
// a server as it is.
const QString CausalMark = QStringLiteral("/*causal*/ ");
const QString CausalPrefix = QStringLiteral("SET STATEMENT wsrep_sync_wait=1 FOR ");

// A server that left a statement without an answer is tried last by the
// openings of this long after: it may still hang, and connecting to it would
// cost the connect timeout before the next server is tried.
constexpr qint64 SilentServerMemoryMs = 60000;

// A descriptor of our own for the client library's socket: the library
// closes its descriptor by itself inside a call that fails, and the system
// may give that number to another thread's file or socket at once; ours stays
// valid (and the number ours) until closeSocketCopy. -1 when it cannot be had.
long long copySocket(my_socket socket)
{
#ifdef _WIN32
    WSAPROTOCOL_INFOW info;
    if (WSADuplicateSocketW(socket, GetCurrentProcessId(), &info) != 0)
        return -1;
    const SOCKET copy = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, 0);
    return copy == INVALID_SOCKET ? -1 : static_cast<long long>(copy);
#else
    return static_cast<long long>(::fcntl(static_cast<int>(socket), F_DUPFD_CLOEXEC, 0));
#endif
}

void closeSocketCopy(long long copy)
{
#ifdef _WIN32
    ::closesocket(static_cast<SOCKET>(copy));
#else
    ::close(static_cast<int>(copy));
#endif
}

} // namespace

// A thread beside one connection's statements that shuts its link down when
// an answer is late. Connector/C waits with the read timeout it was given at
// connect, and a server whose process hangs keeps the link open (its system
// still acknowledges every packet), so nothing else ends that wait.
class AnswerWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    explicit AnswerWatchdog(std::function<void()> cut)
        : m_cut(std::move(cut))
        , m_thread([this] { watch(); })
    {
    }

    ~AnswerWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_one();
        m_thread.join();
    }

    AnswerWatchdog(const AnswerWatchdog &) = delete;
    AnswerWatchdog &operator=(const AnswerWatchdog &) = delete;

    void arm(std::chrono::milliseconds within)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_deadline = Clock::now() + within;
            m_fired = false;
        }
        m_changed.notify_one();
    }

    // Whether the deadline passed (and the link was cut) before this call.
    bool disarm()
    {
        const std::lock_guard lock(m_mutex);
        m_deadline.reset();
        return std::exchange(m_fired, false);
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_deadline) {
                m_changed.wait(lock);
                continue;
            }
            const Clock::time_point deadline = *m_deadline;
            if (Clock::now() < deadline) {
                m_changed.wait_until(lock, deadline);
                continue;
            }
            // Under the lock: an answer that arrives now is disarmed after the
            // cut and counts as late, so no statement goes into a dead link.
            m_deadline.reset();
            m_fired = true;
            m_cut();
        }
    }

    std::function<void()> m_cut;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_deadline;
    bool m_fired = false;
    bool m_quit = false;
    std::thread m_thread; // last: it starts with everything above in place
};

int ResultSet::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

Connection::Connection() = default;

Connection::~Connection()
{
    // The watchdog's thread ends first: its cut reaches the socket's mutex.
    m_watchdog.reset();
    dropHandle();
}

void Connection::setServer(const QString &server)
{
    m_server = server;
}

void Connection::setPort(unsigned port)
{
    m_port = port;
}

void Connection::setUserName(const QString &user)
{
    m_user = user;
}

void Connection::setPassword(const QString &password)
{
    if (password != m_password && isOpen())
        close();
    m_password = password;
}

void Connection::setDatabase(const QString &database)
{
    m_database = database;
}

void Connection::setSocket(const QString &socket)
{
    m_socket = socket;
}

void Connection::setTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds)
{
    m_connectTimeout = connectSeconds;
    m_readTimeout = readSeconds;
    m_writeTimeout = writeSeconds;
}

QString Connection::tlsCipher() const
{
    const char *cipher = m_mysql ? mysql_get_ssl_cipher(m_mysql) : nullptr;
    return cipher ? QString::fromLatin1(cipher) : QString();
}

// Connector/C 3.3: a trusted authority given makes it check the server's
// certificate against it; MYSQL_OPT_SSL_VERIFY_SERVER_CERT also checks the
// host name (and, without an authority, uses the system's). Encryption
// asked for but not offered by the server is refused by the library only
// when it checks the host name: connectHandle() refuses it in every mode.
void Connection::applyTlsOptions(st_mysql *handle) const
{
    if (!m_tls.encrypted())
        return;
    my_bool on = 1;
    my_bool verifyName = m_tls.mode == TlsOptions::Mode::VerifyIdentity ? 1 : 0;
    mysql_optionsv(handle, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_optionsv(handle, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verifyName);
    // Required checks nothing: an authority given would make the library check it.
    if (m_tls.mode != TlsOptions::Mode::Required && !m_tls.caFile.isEmpty())
        mysql_optionsv(handle, MYSQL_OPT_SSL_CA, QFile::encodeName(m_tls.caFile).constData());
    if (!m_tls.certFile.isEmpty())
        mysql_optionsv(handle, MYSQL_OPT_SSL_CERT, QFile::encodeName(m_tls.certFile).constData());
    if (!m_tls.keyFile.isEmpty())
        mysql_optionsv(handle, MYSQL_OPT_SSL_KEY, QFile::encodeName(m_tls.keyFile).constData());
}

QString Connection::causalRead(const QString &select) const
{
    // Marked only: storeOnce() decides on the server the statement reaches.
    return CausalMark + select;
}

namespace {

// The statement as it goes to a server that is, or is not, a cluster node:
// a causal read waits there for this statement only (the session's other
// reads, the status board's, do not pay the wait).
QString asSent(const QString &sql, bool clusterNode)
{
    if (!sql.startsWith(CausalMark))
        return sql;
    const QString select = sql.mid(CausalMark.size());
    return clusterNode ? CausalPrefix + select : select;
}

} // namespace

QString Connection::serverInUse() const
{
    if (!m_mysql)
        return {};
    return m_serverInUse.host + QLatin1Char(':') + QString::number(m_serverInUse.port);
}

std::unique_ptr<Connection> Connection::sibling(const ServerAddress &server) const
{
    auto other = std::make_unique<Connection>();
    other->m_server = server.host;
    other->m_port = server.port ? server.port : m_port;
    other->m_user = m_user;
    other->m_password = m_password;
    other->m_database = m_database;
    other->m_socket = m_socket;
    other->m_connectTimeout = m_connectTimeout;
    other->m_readTimeout = m_readTimeout;
    other->m_writeTimeout = m_writeTimeout;
    other->m_tls = m_tls;
    other->m_pingAfterIdleMs = m_pingAfterIdleMs;
    other->m_pingDeadlineMs = m_pingDeadlineMs;
    return other;
}

QString Connection::lastServerTried() const
{
    if (m_lastServerTried.host.isEmpty() && m_lastServerTried.port == 0)
        return {};
    return m_lastServerTried.host + QLatin1Char(':') + QString::number(m_lastServerTried.port);
}

namespace {

// The first value of a statement's answer on a handle not yet the
// connection's; throws Error (the handle stays open) when it is refused.
std::optional<QString> firstValue(MYSQL *handle, const char *sql, int column = 0)
{
    if (mysql_query(handle, sql) != 0) {
        const unsigned number = mysql_errno(handle);
        throw Error(number, QString::fromUtf8(mysql_error(handle)),
                    Error::isConnectionLost(number) ? Error::Outcome::NoAnswer : Error::Outcome::Refused,
                    QString::fromLatin1(sql));
    }
    MYSQL_RES *result = mysql_store_result(handle);
    if (!result)
        return std::nullopt;
    std::optional<QString> value;
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[column])
        value = QString::fromUtf8(row[column]);
    mysql_free_result(result);
    return value;
}

} // namespace

st_mysql *Connection::connectTo(const ServerAddress &server)
{
    MYSQL *handle = mysql_init(nullptr);
    if (!handle)
        throw Error(ErrorCode::UnknownClientError, QStringLiteral("Memória insuficiente para a conexão"),
                    Error::Outcome::NotSent);

    my_bool off = 0;
    unsigned int noLocalFiles = 0;
    mysql_optionsv(handle, MYSQL_OPT_RECONNECT, &off);
    mysql_optionsv(handle, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &m_connectTimeout);
    mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &m_readTimeout);
    mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &m_writeTimeout);
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    applyTlsOptions(handle);
    restrictLoginMethods(handle, m_tls);

    const QByteArray host = server.host.toUtf8();
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray database = m_database.toUtf8();
    const QByteArray socket = m_socket.toUtf8();
    if (!mysql_real_connect(handle, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), server.port ? server.port : m_port,
                            socket.isEmpty() ? nullptr : socket.constData(), 0)) {
        const unsigned number = mysql_errno(handle);
        const QString text = QString::fromUtf8(mysql_error(handle));
        mysql_close(handle);
        throw Error(number, text, Error::Outcome::NotSent);
    }
    if (m_tls.encrypted() && !mysql_get_ssl_cipher(handle)) {
        // The library went on without encryption: no statement goes over this link.
        mysql_close(handle);
        throw Error(ErrorCode::TlsNotOffered, QStringLiteral("O servidor não ofereceu conexão criptografada (TLS)"),
                    Error::Outcome::NotSent);
    }
    // From here on abandon() reaches the new link.
    {
        const std::lock_guard lock(m_socketMutex);
        m_linkSocket = copySocket(mysql_get_socket(handle));
    }
    // A cluster node lets a login in before it may run statements. MySQL has
    // no such variable (1193), and a plain MariaDB says 0. Asked only with a
    // list of servers: a single server's openings send nothing more than
    // they always did.
    if (m_otherServers.isEmpty())
        return handle;
    // A server that goes silent right after the login costs the connect
    // timeout, as one that does not answer the login would, not the read
    // timeout; and abandon() reaches these questions too.
    try {
        std::exception_ptr refused;
        const bool answered = withinDeadline(std::chrono::seconds(m_connectTimeout ? m_connectTimeout : m_readTimeout), [&] {
            try {
                m_clusterNode = firstValue(handle, "SELECT @@wsrep_on").value_or(QString()) == QLatin1String("1");
                if (m_clusterNode && firstValue(handle, "SHOW STATUS LIKE 'wsrep_ready'", 1) != QStringLiteral("ON"))
                    throw Error(ErrorCode::NodeNotReady, QStringLiteral("wsrep_ready=OFF"), Error::Outcome::NotSent);
                if (m_clusterNode)
                    confirmInPrimaryComponent(handle);
            } catch (...) {
                refused = std::current_exception();
            }
        });
        if (!answered)
            throw Error(ErrorCode::ServerLost,
                        QStringLiteral("O servidor não respondeu em %1 s depois do login").arg(m_connectTimeout),
                        Error::Outcome::NotSent);
        if (refused)
            std::rethrow_exception(refused);
    } catch (const Error &error) {
        if (error.worthTryingNextServer() || m_abandoned) {
            forgetLinkSocket();
            mysql_close(handle);
            throw Error(error.number(), error.text(), Error::Outcome::NotSent, error.statement());
        }
        m_clusterNode = false;
    }
    return handle;
}

QList<ServerAddress> Connection::serversInOrder() const
{
    // Compared with their effective ports: a server written with the
    // connection's own port is the same server as one written without.
    const auto effective = [this](const ServerAddress &server) {
        return ServerAddress{server.host, server.port ? server.port : m_port};
    };
    QList<ServerAddress> servers{effective({m_server, 0})};
    for (const ServerAddress &other : m_otherServers) {
        if (!servers.contains(effective(other)))
            servers.append(effective(other));
    }
    if (servers.size() > 1 && m_silentSince.isValid() && m_silentSince.elapsed() < SilentServerMemoryMs
        && servers.removeOne(m_silentServer))
        servers.append(m_silentServer);
    return servers;
}

void Connection::connectHandle()
{
    dropHandle();
    m_clusterNode = false;
    const QList<ServerAddress> servers = serversInOrder();
    for (qsizetype index = 0;; ++index) {
        const ServerAddress &server = servers[index];
        const QString name = server.host + QLatin1Char(':') + QString::number(server.port);
        m_lastServerTried = server;
        try {
            m_mysql = connectTo(server);
        } catch (const Error &error) {
            // Abandoned: the program leaves, no further server is tried.
            if (m_abandoned || index + 1 == servers.size() || !error.worthTryingNextServer())
                throw;
            if (m_onFailover)
                m_onFailover(name, &error);
            continue;
        }
        m_serverInUse = server;
        if (index > 0 && m_onFailover)
            m_onFailover(name, nullptr);
        break;
    }
    m_inTransaction = false;
    m_sinceLastUse.start();
}

void Connection::openWithAfterConnect()
{
    // The login worked when the hook runs, so a connection lost inside the
    // hook is worth one more opening.
    for (int attempt = 1;; ++attempt) {
        connectHandle();
        // connectTo left the handle's socket where abandon() finds it; an
        // abandon() that came during the login, before that, is seen here.
        if (m_abandoned) {
            dropHandle();
            throw abandonedError();
        }
        m_opening = true;
        try {
            if (m_afterConnect)
                m_afterConnect();
            // A hook that swallowed the loss must not leave an opening without a handle.
            if (!m_mysql)
                throw Error(ErrorCode::LostEarlier, QStringLiteral("A conexão caiu enquanto era aberta"),
                            Error::Outcome::NotSent);
        } catch (const Error &error) {
            m_opening = false;
            dropHandle();
            if (m_abandoned)
                throw abandonedError();
            if (error.connectionLost() && attempt == 1)
                continue;
            throw;
        } catch (...) {
            m_opening = false;
            dropHandle();
            throw;
        }
        m_opening = false;
        return;
    }
}

void Connection::confirmInPrimaryComponent(st_mysql *handle)
{
    // A node whose process stopped for a while and runs again still says
    // Synced, ready and the old cluster size for seconds after the others
    // left it behind. A read that waits for the cluster goes round the
    // group, so it completes only on a node of the primary component.
    try {
        firstValue(handle, "SET STATEMENT wsrep_sync_wait=1 FOR SELECT 1");
    } catch (const Error &failure) {
        // Whatever the node answered, it did not show it is in the cluster.
        unsigned number = failure.number();
        if (number == ErrorCode::LockWaitTimeout)
            number = ErrorCode::ClusterWaitTimeout;
        else if (!failure.connectionLost())
            number = ErrorCode::NodeNotReady;
        throw Error(number, failure.text(), Error::Outcome::NotSent, failure.statement());
    }
}

void Connection::armAnswerDeadline(int milliseconds)
{
    if (!m_watchdog)
        m_watchdog = std::make_unique<AnswerWatchdog>([this] { shutDownSocket(); });
    m_watchdog->arm(std::chrono::milliseconds(milliseconds));
}

bool Connection::disarmAnswerDeadline()
{
    return m_watchdog && m_watchdog->disarm();
}

void Connection::forgetLinkSocket()
{
    // Under the lock that shutDownSocket takes: it never shuts down a
    // number being given back to the system.
    const std::lock_guard lock(m_socketMutex);
    if (m_linkSocket >= 0)
        closeSocketCopy(m_linkSocket);
    m_linkSocket = -1;
}

Error Connection::abandonedError()
{
    return Error(ErrorCode::NotConnected, QStringLiteral("A conexão com o banco de dados não está aberta"),
                 Error::Outcome::NotSent);
}

void Connection::dropHandle()
{
    forgetLinkSocket();
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
    m_linkCut = false;
    // m_inTransaction stays: until transaction() ends, no statement may
    // reopen the connection and run outside the transaction.
}

void Connection::shutDownSocket()
{
    const std::lock_guard lock(m_socketMutex);
    if (m_linkSocket < 0)
        return;
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(m_linkSocket), SD_BOTH);
#else
    ::shutdown(static_cast<int>(m_linkSocket), SHUT_RDWR);
#endif
}

void Connection::abandon()
{
    m_abandoned = true;
    shutDownSocket();
}

bool Connection::withinDeadline(std::chrono::milliseconds deadline, const std::function<void()> &call)
{
    // Connector/C sets a handle's read timeout once, at connect: a shorter
    // wait for one answer needs the call on a thread of its own, and a
    // shut-down socket to end it when the deadline passes.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool late = false;
    std::thread caller([&] {
        call();
        const std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, deadline, [&done] { return done; })) {
            // Decided here, once: an answer that comes after this point
            // arrives on a socket being shut down, and counts for nothing.
            late = true;
            lock.unlock();
            shutDownSocket();
        }
    }
    caller.join();
    return !late;
}

bool Connection::pingWithinDeadline()
{
    int result = 1;
    const bool answered
        = withinDeadline(std::chrono::milliseconds(m_pingDeadlineMs), [&] { result = mysql_ping(m_mysql); });
    return answered && result == 0;
}

void Connection::open()
{
    m_abandoned = false;
    if (isOpen())
        return;
    openWithAfterConnect();
    m_wanted = true;
}

void Connection::close()
{
    m_wanted = false;
    dropHandle();
}

void Connection::reconnect()
{
    if (m_abandoned)
        throw abandonedError();
    ++m_reconnects;
    openWithAfterConnect();
    if (m_onReconnect)
        m_onReconnect(m_reconnects);
}

void Connection::ensureUsable(bool mayReconnect)
{
    if (m_opening) {
        // The after-connect hook runs on the handle being opened.
        if (!m_mysql)
            throw Error(ErrorCode::LostEarlier, QStringLiteral("A conexão caiu enquanto era aberta"),
                        Error::Outcome::NotSent);
        return;
    }
    if (!m_wanted)
        throw Error(ErrorCode::NotConnected, QStringLiteral("A conexão com o banco de dados não está aberta"),
                    Error::Outcome::NotSent);
    if (m_linkCut) {
        // The answer deadline shut the link down after its answer came.
        dropHandle();
    }
    if (!m_mysql) {
        // Lost earlier: open again before this statement.
        if (!mayReconnect)
            throw Error(ErrorCode::LostEarlier, QStringLiteral("A conexão foi perdida durante a transação"),
                        Error::Outcome::NotSent);
        reconnect();
        return;
    }
    if (m_inTransaction || m_sinceLastUse.elapsed() < m_pingAfterIdleMs)
        return;
    if (!pingWithinDeadline()) {
        dropHandle();
        reconnect();
        return;
    }
    // An answered ping is use: the statements that follow at once (a save's
    // quoted values, its read before the write) do not ping again.
    m_sinceLastUse.start();
}

unsigned long Connection::threadId() const
{
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

st_mysql *Connection::handle(const QString &sql) const
{
    if (!m_mysql)
        throw Error(ErrorCode::LostEarlier, QStringLiteral("A conexão com o banco de dados foi perdida"),
                    Error::Outcome::NotSent, sql);
    return m_mysql;
}

QString Connection::quote(const QString &text)
{
    ensureUsable(!m_inTransaction);
    const QByteArray source = text.toUtf8();
    QByteArray target(source.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long length
        = mysql_real_escape_string(handle(), target.data(), source.constData(), static_cast<unsigned long>(source.size()));
    target.truncate(static_cast<qsizetype>(length));
    return QLatin1Char('\'') + QString::fromUtf8(target) + QLatin1Char('\'');
}

bool Connection::noBackslashEscapes()
{
    ensureUsable(!m_inTransaction);
    handle();
    return lastKnownNoBackslashEscapes();
}

bool Connection::lastKnownNoBackslashEscapes() const
{
    if (!m_mysql)
        return false;
    unsigned int status = 0;
    mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

bool Connection::serverInTransaction()
{
    if (!m_mysql)
        return false;
    static constexpr char Empty[] = "DO 0";
    QElapsedTimer asked;
    asked.start();
    if (mysql_real_query(m_mysql, Empty, sizeof Empty - 1) != 0)
        throwCurrentError(QString::fromLatin1(Empty), StatementKind::Read, asked);
    unsigned int status = 0;
    mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &status);
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

void Connection::throwCurrentError(const QString &sql, StatementKind kind, const QElapsedTimer &sent)
{
    unsigned number = mysql_errno(m_mysql);
    QString text = QString::fromUtf8(mysql_error(m_mysql));
    if (Error::isConnectionLost(number)) {
        if (m_linkCut) {
            // The server held the statement past the answer deadline: it is
            // tried last by the next openings.
            number = ErrorCode::NoAnswerInTime;
            text = QStringLiteral("o servidor não respondeu em %1 s (%2)").arg(m_answerDeadlineMs / 1000.0).arg(text);
            m_silentServer = m_serverInUse;
            m_silentSince.start();
        } else if (number == ErrorCode::ServerLost && sent.elapsed() >= qint64(m_readTimeout) * 1000) {
            // The client library says "lost connection" also when the server
            // did not answer within the read timeout: sending it again would
            // only double the wait.
            number = ErrorCode::ReadTimeout;
        }
        dropHandle();
        throw Error(number, text, kind == StatementKind::Write ? Error::Outcome::Unknown : Error::Outcome::NoAnswer,
                    sql);
    }
    m_sinceLastUse.start();
    if (number == ErrorCode::LockWaitTimeout && sql.startsWith(CausalPrefix)) {
        // A read that waits for the cluster waits for no row lock: the node
        // could not catch up with its cluster in time (wsrep-lib answers a
        // failed causal wait with this number), whatever held it.
        number = ErrorCode::ClusterWaitTimeout;
    }
    if (number == ErrorCode::NodeNotReady || number == ErrorCode::ClusterWaitTimeout) {
        // Every later statement would be refused too: the next one opens
        // the connection again, on the first server that is ready.
        dropHandle();
    }
    // A write outside a transaction is committed by the server on its own:
    // some refusals come from that commit and promise nothing.
    const Error::Outcome outcome = kind == StatementKind::Write && !m_inTransaction && !m_opening
        ? commitOutcome(number, CommitPoint::Autocommit)
        : Error::Outcome::Refused;
    throw Error(number, text, outcome, sql);
}

st_mysql_res *Connection::storeOnce(const QString &built, StatementKind kind, ResultSet &status)
{
    MYSQL *mysql = handle(built);
    // Decided now, on the server this statement reaches.
    const QString sql = asSent(built, m_clusterNode);
    if (kind == StatementKind::Write && m_inTransaction)
        m_wroteInTransaction = true;
    const QByteArray statement = sql.toUtf8();
    QElapsedTimer sent;
    sent.start();
    const bool bounded = m_answerDeadlineMs > 0;
    if (bounded)
        armAnswerDeadline(m_answerDeadlineMs);
    const bool failed = mysql_real_query(mysql, statement.constData(), static_cast<unsigned long>(statement.size())) != 0;
    MYSQL_RES *res = failed ? nullptr : mysql_store_result(mysql);
    // An answer that came just as the link was cut is whole and stands; the
    // link does not, and the next statement opens a new one.
    m_linkCut = bounded && disarmAnswerDeadline();
    if (failed)
        throwCurrentError(sql, kind, sent);
    if (!res) {
        // No result is also what a connection lost while the rows arrived
        // gives (the library then resets the field count): only an error
        // number tells the two apart.
        if (mysql_errno(mysql) != 0 || mysql_field_count(mysql) != 0)
            throwCurrentError(sql, kind, sent);
        status.affectedRows = mysql_affected_rows(mysql);
        status.insertId = mysql_insert_id(mysql);
    }
    m_sinceLastUse.start();
    return res;
}

ResultSet Connection::runOnce(const QString &sql, StatementKind kind)
{
    ResultSet result;
    MYSQL_RES *res = storeOnce(sql, kind, result);
    if (!res)
        return result;

    const unsigned columns = mysql_num_fields(res);
    const MYSQL_FIELD *fields = mysql_fetch_fields(res);
    result.names.reserve(columns);
    result.kinds.reserve(columns);
    for (unsigned c = 0; c < columns; ++c) {
        result.names.push_back(QString::fromUtf8(fields[c].name, static_cast<qsizetype>(fields[c].name_length)));
        result.kinds.push_back(kindOf(fields[c]));
    }
    result.rows.reserve(static_cast<size_t>(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long *lengths = mysql_fetch_lengths(res);
        Row values;
        values.reserve(columns);
        for (unsigned c = 0; c < columns; ++c) {
            if (!row[c])
                values.emplace_back(std::nullopt);
            else if (result.kinds[c] == ColumnKind::Binary)
                values.emplace_back(QString::fromLatin1(row[c], static_cast<qsizetype>(lengths[c])));
            else
                values.emplace_back(QString::fromUtf8(row[c], static_cast<qsizetype>(lengths[c])));
        }
        result.rows.push_back(std::move(values));
    }
    mysql_free_result(res);
    result.affectedRows = result.rows.size();
    return result;
}

RawRows Connection::runRawOnce(const QString &sql)
{
    ResultSet status;
    MYSQL_RES *res = storeOnce(sql, StatementKind::Read, status);
    if (!res)
        return {};
    return RawRows(res);
}

ResultSet Connection::run(const QString &sql, StatementKind kind)
{
    const bool mayRetry = kind == StatementKind::Read && !m_inTransaction && !m_opening;
    ensureUsable(!m_inTransaction);
    try {
        return runOnce(sql, kind);
    } catch (const Error &error) {
        if (!(error.connectionLost() || error.nodeNotReady()) || !mayRetry || error.number() == ErrorCode::ReadTimeout)
            throw;
    }
    // A read changes nothing, so it is safe to send it again on a new connection.
    reconnect();
    return runOnce(sql, kind);
}

RawRows Connection::runRaw(const QString &sql)
{
    const bool mayRetry = !m_inTransaction && !m_opening;
    ensureUsable(!m_inTransaction);
    try {
        return runRawOnce(sql);
    } catch (const Error &error) {
        if (!(error.connectionLost() || error.nodeNotReady()) || !mayRetry || error.number() == ErrorCode::ReadTimeout)
            throw;
    }
    reconnect();
    return runRawOnce(sql);
}

RawRows::RawRows(MYSQL_RES *result)
    : m_result(result)
{
    const unsigned columns = mysql_num_fields(result);
    const MYSQL_FIELD *fields = mysql_fetch_fields(result);
    m_names.reserve(columns);
    for (unsigned c = 0; c < columns; ++c)
        m_names.push_back(QString::fromUtf8(fields[c].name, static_cast<qsizetype>(fields[c].name_length)));
}

RawRows::~RawRows()
{
    if (m_result)
        mysql_free_result(m_result);
}

RawRows::RawRows(RawRows &&other) noexcept
    : m_result(std::exchange(other.m_result, nullptr))
    , m_row(std::exchange(other.m_row, nullptr))
    , m_lengths(std::exchange(other.m_lengths, nullptr))
    , m_names(std::move(other.m_names))
{
}

RawRows &RawRows::operator=(RawRows &&other) noexcept
{
    if (this != &other) {
        if (m_result)
            mysql_free_result(m_result);
        m_result = std::exchange(other.m_result, nullptr);
        m_row = std::exchange(other.m_row, nullptr);
        m_lengths = std::exchange(other.m_lengths, nullptr);
        m_names = std::move(other.m_names);
    }
    return *this;
}

int RawRows::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

qsizetype RawRows::rowCount() const
{
    return m_result ? static_cast<qsizetype>(mysql_num_rows(m_result)) : 0;
}

bool RawRows::next()
{
    if (!m_result)
        return false;
    m_row = mysql_fetch_row(m_result);
    m_lengths = m_row ? mysql_fetch_lengths(m_result) : nullptr;
    return m_row != nullptr;
}

bool RawRows::isNull(int column) const
{
    return !m_row || !m_row[column];
}

QByteArrayView RawRows::value(int column) const
{
    if (isNull(column))
        return {};
    return QByteArrayView(m_row[column], static_cast<qsizetype>(m_lengths[column]));
}

void Connection::transaction(const std::function<void()> &body)
{
    runTransaction(QStringLiteral("START TRANSACTION"), body);
}

void Connection::causalTransaction(const std::function<void()> &body)
{
    // Asked at the start: a reconnection on the way may reach another kind of server.
    if (m_inTransaction)
        throw Error(ErrorCode::NestedTransaction, QStringLiteral("Transação já aberta nesta conexão"),
                    Error::Outcome::NotSent);
    ensureUsable(true);
    runTransaction(causalRead(QStringLiteral("START TRANSACTION")), body);
}

void Connection::runTransaction(const QString &start, const std::function<void()> &body)
{
    if (m_inTransaction)
        throw Error(ErrorCode::NestedTransaction, QStringLiteral("Transação já aberta nesta conexão"),
                    Error::Outcome::NotSent);
    // Nothing is written yet, so a broken connection may be retried here.
    run(start, StatementKind::Read);
    m_inTransaction = true;
    m_wroteInTransaction = false;
    try {
        body();
    } catch (const Error &error) {
        const bool wrote = m_wroteInTransaction;
        rollBack();
        // The server rolls back what a lost connection left open, but on a
        // table without transactions a write sent before stays: unknown.
        if (error.connectionLost() && wrote && error.outcome() != Error::Outcome::Unknown)
            throw Error(error.number(), error.text(), Error::Outcome::Unknown, error.statement());
        throw;
    } catch (...) {
        rollBack();
        throw;
    }
    if (!m_mysql) {
        // The body went on after losing the connection: the server has
        // rolled back what it had.
        const bool wrote = m_wroteInTransaction;
        m_inTransaction = false;
        throw Error(ErrorCode::LostEarlier, QStringLiteral("A conexão foi perdida durante a transação"),
                    wrote ? Error::Outcome::Unknown : Error::Outcome::NotSent, QStringLiteral("COMMIT"));
    }
    try {
        runOnce(QStringLiteral("COMMIT"), StatementKind::Write);
    } catch (const Error &error) {
        const Error::Outcome outcome = commitOutcome(error.number(), CommitPoint::Commit);
        if (error.connectionLost()) {
            m_inTransaction = false;
            if (outcome == Error::Outcome::NotSent)
                throw Error(error.number(), error.text(), outcome, QStringLiteral("COMMIT"));
            // A hung server keeps its own number: the link did not break.
            throw Error(error.number() == ErrorCode::NoAnswerInTime ? error.number() : ErrorCode::CommitUnknown,
                        error.text(), Error::Outcome::Unknown, QStringLiteral("COMMIT"));
        }
        // The server answered: whatever it could not promise, its session
        // must not keep the transaction.
        rollBack();
        throw Error(error.number(), error.text(), outcome, error.statement());
    }
    m_inTransaction = false;
}

void Connection::rollBack()
{
    m_inTransaction = false;
    if (!m_mysql)
        return;
    const auto rollBackOnce = [this] {
        const bool bounded = m_answerDeadlineMs > 0;
        if (bounded)
            armAnswerDeadline(m_answerDeadlineMs);
        const bool done = mysql_real_query(m_mysql, "ROLLBACK", 8) == 0;
        if (bounded && disarmAnswerDeadline())
            m_linkCut = true;
        return done;
    };
    if (rollBackOnce())
        return;
    // A server that answered is alive: a refusal such as Galera's 1213 for
    // a transaction that a replicated one aborted meanwhile tells what ended
    // it, and a second ROLLBACK that succeeds proves that none is left. A
    // session that may still hold the transaction, or a link that broke, is
    // dropped, and the next statement starts on a new one.
    if (m_linkCut || Error::isConnectionLost(mysql_errno(m_mysql)) || !rollBackOnce())
        dropHandle();
}

} // namespace db
