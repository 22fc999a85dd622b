/*
 * Runs a pretend MariaDB server on a thread of its own. The FakeMysqlServer object lives on the
 * test's thread: it creates the worker, moves it to that thread and blocks until the worker
 * listens. Each accepted connection reads the Answer from the shared State at that moment. The
 * connection is then either piped to the test database or handled by a small state machine. That
 * machine sends a greeting, then an OK, an auth switch or an error, depending on how many client
 * packets have arrived. The shared State, guarded by its mutex, carries the chosen answer to the
 * worker and the recorded bytes and login count back to the test.
 */
#include "support/FakeMysqlServer.h"

#include "support/TestDatabase.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

constexpr quint32 ClientProtocol41 = 0x200;
constexpr quint32 ClientSsl = 0x800;
constexpr quint32 ClientSecureConnection = 0x8000;
constexpr quint32 ClientPluginAuth = 1u << 19;
// What a MariaDB server offers, TLS left out: long passwords, found rows,
// long flags, a database at connect, protocol 4.1, transactions, secure
// connection, multiple statements and results, plugin authentication.
constexpr quint32 Capabilities = 0x1 | 0x2 | 0x4 | 0x8 | ClientProtocol41 | 0x2000 | ClientSecureConnection
    | (1u << 16) | (1u << 17) | ClientPluginAuth;

// Writes the lowest byte first, for the protocol's fixed-width integers. For example,
// littleEndian(0x010203, 3) gives the bytes 03 02 01, and any bytes of value beyond the width are
// dropped.
QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Frames a payload as a three-byte little-endian length, then the sequence number as one byte,
// then the payload; a 7-byte payload with sequence 2 gets the header 07 00 00 02.
QByteArray packet(const QByteArray &payload, int sequence)
{
    return littleEndian(static_cast<quint32>(payload.size()), 3) + static_cast<char>(sequence) + payload;
}

// An empty plugin: a greeting without plugin authentication.
QByteArray greeting(const QByteArray &plugin)
{
    // Clearing ClientPluginAuth and leaving out the plugin name together make the greeting look
    // like one from a server without plugin authentication.
    const quint32 capabilities = plugin.isEmpty() ? Capabilities & ~ClientPluginAuth : Capabilities;
    // The 20-byte scramble is sent in two parts: its first 8 bytes here and the other 12 after the
    // reserved zeros. Its length byte below says 21, the scramble plus its terminating zero.
    const QByteArray scramble("abcdefgh12345678ijkl");
    QByteArray payload;
    payload += '\x0a';
    payload += QByteArray("5.5.5-10.11.0-MariaDB");
    payload += '\0';
    payload += littleEndian(7, 4);
    payload += scramble.left(8);
    payload += '\0';
    // The 32 capability bits go out in two 16-bit halves: the low half here, the high half after
    // the character set and status.
    payload += littleEndian(capabilities & 0xFFFF, 2);
    payload += '\x2d'; // utf8mb4
    payload += littleEndian(2, 2);
    payload += littleEndian(capabilities >> 16, 2);
    payload += static_cast<char>(scramble.size() + 1);
    payload += QByteArray(10, '\0');
    payload += scramble.mid(8);
    payload += '\0';
    if (!plugin.isEmpty())
        payload += plugin + '\0';
    return packet(payload, 0);
}

// Builds an auth switch request: a 0xfe byte, the new plugin's name and the same scramble as the
// greeting, the name and the scramble each ended by a zero byte.
QByteArray authSwitch(const QByteArray &plugin, int sequence)
{
    return packet('\xfe' + plugin + '\0' + QByteArray("abcdefgh12345678ijkl") + '\0', sequence);
}

QByteArray okPacket(int sequence)
{
    return packet(QByteArray("\x00\x00\x00\x02\x00\x00\x00", 7), sequence);
}

QByteArray errorPacket(int sequence)
{
    return packet(QByteArray("\xff\x15\x04#28000Access denied"), sequence);
}

} // namespace

// Lives on the fake's thread: every socket is created, read and written there.
class FakeMysqlServerWorker : public QObject
{
public:
    explicit FakeMysqlServerWorker(std::shared_ptr<FakeMysqlServer::State> state)
        : m_state(std::move(state))
    {
    }

    // Port 0 lets the system pick a free port, which is returned so the owner can publish it.
    // After MaxLifetimeMs every open socket is cut, but the listener stays open.
    unsigned listen()
    {
        m_listener = new QTcpServer(this);
        if (!m_listener->listen(QHostAddress::LocalHost, 0))
            qFatal("the fake server cannot listen on 127.0.0.1");
        QObject::connect(m_listener, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting clients, so the whole queue
            // is drained.
            while (QTcpSocket *client = m_listener->nextPendingConnection())
                accept(client);
        });
        QTimer::singleShot(FakeMysqlServer::MaxLifetimeMs, this, [this] { cutAll(); });
        return m_listener->serverPort();
    }

    // findChildren finds client sockets and the relay's server sockets alike, because accept and
    // relay parent both to the worker; the listener is not a QTcpSocket and stays. Signals to the
    // worker are disconnected first, so aborting does not run the relay's or the login reader's
    // handlers during teardown.
    void cutAll()
    {
        const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets) {
            QObject::disconnect(socket, nullptr, this, nullptr);
            socket->abort();
            socket->deleteLater();
        }
    }

    void stop()
    {
        if (m_listener)
            m_listener->close();
        cutAll();
    }

private:
    // Parenting the socket to the worker lets cutAll find it and lets it die with the worker. The
    // answer is read once, under the mutex, so a cutAndAnswer only changes connections accepted
    // after it.
    void accept(QTcpSocket *client)
    {
        client->setParent(this);
        FakeMysqlServer::Answer answer;
        {
            const QMutexLocker lock(&m_state->mutex);
            answer = m_state->answer;
        }
        if (answer == FakeMysqlServer::Answer::Relay)
            relay(client);
        else
            answerLogin(client, answer);
    }

    void relay(QTcpSocket *client)
    {
        // The server side is a fresh connection to the test database. The QPointer guards let each
        // side's handlers see when the other side has already been deleted; a late readyRead then
        // writes nowhere.
        auto *server = new QTcpSocket(this);
        const QPointer<QTcpSocket> clientSide(client);
        const QPointer<QTcpSocket> serverSide(server);
        const auto pump = [](QTcpSocket *from, const QPointer<QTcpSocket> &to) {
            const QByteArray bytes = from->readAll();
            if (to)
                to->write(bytes);
        };
        // Whichever side disconnects first closes both; the guards skip a side that is already
        // gone.
        const auto closeBoth = [clientSide, serverSide] {
            for (const QPointer<QTcpSocket> &side : {clientSide, serverSide}) {
                if (side) {
                    side->abort();
                    side->deleteLater();
                }
            }
        };
        QObject::connect(client, &QTcpSocket::readyRead, this, [=] { pump(client, serverSide); });
        QObject::connect(server, &QTcpSocket::readyRead, this, [=] { pump(server, clientSide); });
        QObject::connect(client, &QTcpSocket::disconnected, this, closeBoth);
        QObject::connect(server, &QTcpSocket::disconnected, this, closeBoth);
        server->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(TestDatabase::port()));
    }

    // Reads the client's packets and answers each by the login step it is.
    void answerLogin(QTcpSocket *client, FakeMysqlServer::Answer answer)
    {
        // The buffer and the step count are shared pointers, so every copy of the lambda below
        // sees the same per-connection state.
        auto buffer = std::make_shared<QByteArray>();
        auto step = std::make_shared<int>(0);
        QObject::connect(client, &QTcpSocket::readyRead, this, [=, this] {
            const QByteArray bytes = client->readAll();
            {
                const QMutexLocker lock(&m_state->mutex);
                // Every byte is recorded as it arrives, whole packets and partial ones alike,
                // before any framing.
                m_state->received += bytes;
            }
            buffer->append(bytes);
            // One read may hold several packets or only part of one. A packet is handled only once
            // its 4-byte header and its whole payload are in the buffer; for example, the header
            // 20 00 00 01 needs 36 bytes.
            while (buffer->size() >= 4) {
                const int length = static_cast<unsigned char>(buffer->at(0))
                    | static_cast<unsigned char>(buffer->at(1)) << 8 | static_cast<unsigned char>(buffer->at(2)) << 16;
                if (buffer->size() < 4 + length)
                    return;
                const int sequence = static_cast<unsigned char>(buffer->at(3));
                buffer->remove(0, 4 + length);
                // Each complete client packet advances the step. The reply uses the client's
                // sequence plus one, so a login packet with sequence 1 is answered with sequence
                // 2.
                answerPacket(client, answer, ++*step, sequence + 1);
            }
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QByteArray plugin("mysql_native_password");
        if (answer == FakeMysqlServer::Answer::GreetingClearText)
            plugin = "mysql_clear_password";
        else if (answer == FakeMysqlServer::Answer::OldGreeting)
            plugin.clear();
        // The server speaks first: the greeting goes out at once with sequence 0. It names
        // mysql_native_password unless the answer asks for the clear-text plugin or for no plugin
        // name.
        client->write(greeting(plugin));
    }

    void answerPacket(QTcpSocket *client, FakeMysqlServer::Answer answer, int step, int sequence)
    {
        // Step 1 is the client's answer to the greeting, the packet counted by loginPackets();
        // step 2 is its answer to an auth switch.
        if (step == 1) {
            const QMutexLocker lock(&m_state->mutex);
            ++m_state->loginPackets;
        }
        // Only the two plain greetings let the login in. Every other answer sends an auth switch
        // at step 1, then an error and a disconnect once the client replies to it. No packet after
        // a successful login is answered.
        const bool letsIn
            = answer == FakeMysqlServer::Answer::GreetingWithoutTls || answer == FakeMysqlServer::Answer::OldGreeting;
        if (step == 1 && letsIn)
            client->write(okPacket(sequence));
        else if (step == 1)
            client->write(authSwitch(answer == FakeMysqlServer::Answer::SwitchToSha256 ? "sha256_password"
                                                                                          : "mysql_clear_password",
                                     sequence));
        else if (step == 2 && !letsIn) {
            client->write(errorPacket(sequence));
            client->disconnectFromHost();
        }
    }

    std::shared_ptr<FakeMysqlServer::State> m_state;
    QTcpServer *m_listener = nullptr;
};

// The worker has no parent, so it can be moved to the thread; it is deleted there when the thread
// finishes. The blocking call makes the constructor wait for listen(), so m_port is set before it
// returns.
FakeMysqlServer::FakeMysqlServer(Answer answer)
    : m_thread(std::make_unique<QThread>())
    , m_state(std::make_shared<State>())
{
    m_state->answer = answer;
    m_thread->setObjectName(QStringLiteral("FakeMysqlServer"));
    m_worker = new FakeMysqlServerWorker(m_state);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

FakeMysqlServer::~FakeMysqlServer()
{
    // stop() runs on the worker's thread, where the sockets live. Only after it returns is the
    // thread quit and waited on, which deletes the worker and its sockets.
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// The answer changes before the cut, so a client that reconnects right away already gets the new
// one. The call returns only after every open socket has been aborted.
void FakeMysqlServer::cutAndAnswer(Answer answer)
{
    {
        const QMutexLocker lock(&m_state->mutex);
        m_state->answer = answer;
    }
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->cutAll(); }, Qt::BlockingQueuedConnection);
}

// Returns a copy taken under the mutex, since the worker thread appends to it.
QByteArray FakeMysqlServer::received() const
{
    const QMutexLocker lock(&m_state->mutex);
    return m_state->received;
}

int FakeMysqlServer::loginPackets() const
{
    const QMutexLocker lock(&m_state->mutex);
    return m_state->loginPackets;
}
