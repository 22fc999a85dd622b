#include "support/FaultProxy.h"

#include "support/TestDatabase.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <list>

namespace {

// Indices into the per-direction arrays of Pair.
constexpr int ToServer = 0;
constexpr int ToClient = 1;
// At most 120 bytes of each command are kept in the record, and at most 5000 exchanges per
// conversation.
constexpr qint64 RecordedCommandBytes = 120;
constexpr int MaxRecordedExchanges = 5000;
// MaxOpenConnections limits the pairs open at once; FaultProxy::MaxConnections limits the
// connections accepted over the proxy's whole life.
constexpr int MaxOpenConnections = 64;
constexpr char ComQuit = 0x01;

} // namespace

// Lives on the proxy's thread: every socket is created, read and written there.
class FaultProxyWorker : public QObject
{
public:
    FaultProxyWorker(std::shared_ptr<FaultProxy::State> state, unsigned serverPort)
        : m_state(std::move(state))
        , m_serverPort(static_cast<quint16>(serverPort))
    {
    }

    // After MaxLifetimeMs the proxy stops on its own: no new connection is taken and every pair is
    // aborted.
    unsigned listen()
    {
        m_listener = new QTcpServer(this);
        if (!m_listener->listen(QHostAddress::LocalHost, 0))
            qFatal("the fault proxy cannot listen on 127.0.0.1");
        QObject::connect(m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
        QTimer::singleShot(FaultProxy::MaxLifetimeMs, this, [this] {
            qWarning("the fault proxy stops: it ran for its longest time");
            stop();
        });
        return m_listener->serverPort();
    }

    // The pairs stay in m_pairs with aborted sockets; those sockets are children of the worker and
    // are deleted with it.
    void stop()
    {
        if (m_listener)
            m_listener->close();
        // No socket may call back into a pair once the pairs are gone.
        for (Pair &pair : m_pairs) {
            for (QTcpSocket *side : {pair.client, pair.server}) {
                QObject::disconnect(side, nullptr, this, nullptr);
                side->abort();
            }
        }
    }

private:
    // Pairs are kept in a std::list so the Pair pointers captured by the socket lambdas stay valid
    // while other pairs are added and erased.
    struct Pair
    {
        QTcpSocket *client = nullptr;
        QTcpSocket *server = nullptr;
        // Until the server side connects, client bytes wait in pending[ToServer].
        bool serverReady = false;
        // Set by close(): nothing more is pumped for this pair, and delayed replies for it are
        // dropped.
        bool cut = false;
        bool muted = false; // silent from its first command on (silenceAfterLogin)
        // An id that is never reused, so a delayed reply can tell whether its pair still exists.
        quint64 id = 0;
        QByteArray pending[2];
        qint64 packetLeft[2] = {0, 0}; // bytes of the current packet not yet let through
        qint64 counted[2] = {0, 0};    // bytes let through since this pair's current command began
        bool dropping[2] = {false, false}; // the current packet is swallowed (an error answers instead)
        int command = 0;               // the conversation's number of this pair's current command
        // The conversation generation in force when the current command began; it is -1 until the
        // first command.
        int generation = -1;
    };

    void accept()
    {
        while (QTcpSocket *client = m_listener->nextPendingConnection()) {
            client->setParent(this);
            // Over either limit, the client is aborted at once and never reaches the server.
            if (m_pairs.size() >= MaxOpenConnections || m_accepted >= FaultProxy::MaxConnections) {
                qWarning("the fault proxy refuses a connection: too many");
                client->abort();
                client->deleteLater();
                continue;
            }
            ++m_accepted;
            m_pairs.emplace_back();
            Pair *pair = &m_pairs.back();
            pair->id = ++m_lastPairId;
            pair->client = client;
            pair->server = new QTcpSocket(this);
            // Client bytes are queued and pumped even before the server connects; pump holds them
            // until serverReady is set.
            QObject::connect(client, &QTcpSocket::readyRead, this, [this, pair] {
                pair->pending[ToServer] += pair->client->readAll();
                pump(*pair, ToServer);
            });
            QObject::connect(pair->server, &QTcpSocket::connected, this, [this, pair] {
                pair->serverReady = true;
                pump(*pair, ToServer);
            });
            QObject::connect(pair->server, &QTcpSocket::readyRead, this, [this, pair] {
                const QByteArray reply = pair->server->readAll();
                // The delay is read for each chunk of reply, so delayReplies takes effect on the
                // next bytes read from the server.
                const int delay = replyDelayMs();
                if (delay <= 0) {
                    pair->pending[ToClient] += reply;
                    pump(*pair, ToClient);
                    return;
                }
                // Later, in the order it came; not at all when the pair has gone meanwhile.
                QTimer::singleShot(std::chrono::milliseconds(delay), Qt::PreciseTimer, this,
                                   [this, id = pair->id, reply] {
                                       // The timer finds the pair by id, not by pointer, since the
                                       // pair may have been erased and its memory reused while the
                                       // timer waited.
                                       const auto it = std::find_if(m_pairs.begin(), m_pairs.end(),
                                                                    [id](const Pair &p) { return p.id == id; });
                                       if (it == m_pairs.end() || it->cut)
                                           return;
                                       it->pending[ToClient] += reply;
                                       pump(*it, ToClient);
                                   });
            });
            // One side gone: the other follows, as through a real network.
            for (QTcpSocket *side : {pair->client, pair->server}) {
                // Both disconnected and errorOccurred lead to close, so it may run several times
                // for one pair. Each later call either returns early or schedules an erase that
                // finds the pair already gone.
                QObject::connect(side, &QTcpSocket::disconnected, this, [this, pair] { close(*pair); });
                QObject::connect(side, &QTcpSocket::errorOccurred, this, [this, pair] { close(*pair); });
            }
            pair->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        }
    }

    // The first call starts closing both sockets. The pair is erased only once both sockets report
    // unconnected, which may need a later call from the other side's disconnected signal.
    void close(Pair &pair)
    {
        pair.cut = true;
        pair.client->disconnectFromHost();
        pair.server->disconnectFromHost();
        if (pair.client->state() != QAbstractSocket::UnconnectedState
            || pair.server->state() != QAbstractSocket::UnconnectedState)
            return;
        // Both closed: the pair goes once control is back in the event loop.
        Pair *gone = &pair;
        QTimer::singleShot(0, this, [this, gone] {
            const auto it = std::find_if(m_pairs.begin(), m_pairs.end(), [gone](const Pair &p) { return &p == gone; });
            if (it == m_pairs.end())
                return;
            // Signals are disconnected before deleteLater, so the sockets' last signals cannot
            // reach a pair that no longer exists.
            QObject::disconnect(it->client, nullptr, this, nullptr);
            QObject::disconnect(it->server, nullptr, this, nullptr);
            it->client->deleteLater();
            it->server->deleteLater();
            m_pairs.erase(it);
        });
    }

    // Lets the pending bytes of one direction through, frame by frame,
    // until a cut says stop.
    void pump(Pair &pair, int direction)
    {
        // While silent, bytes are thrown away, not held, so the other side never hears an answer.
        if (silent() || pair.muted) {
            pair.pending[direction].clear();
            return;
        }
        if (direction == ToServer && !pair.serverReady)
            return;
        QTcpSocket *to = direction == ToServer ? pair.server : pair.client;
        QByteArray &in = pair.pending[direction];
        while (!pair.cut && !in.isEmpty()) {
            if (pair.packetLeft[direction] == 0) {
                if (in.size() < 4)
                    return; // the rest of the header is on its way
                const auto byte = [&in](int i) { return static_cast<qint64>(static_cast<unsigned char>(in.at(i))); };
                // The size counts the 4-byte header too: the header 05 00 00 00 announces a 9-byte
                // packet with sequence 0.
                const qint64 size = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
                if (direction == ToServer && size > 4 && in.size() < 5)
                    return; // a command is told by its first byte
                pair.packetLeft[direction] = size;
                packetStarts(pair, direction, size, static_cast<int>(byte(3)), in);
                // The client's login packets carry nonzero sequence numbers, so its first
                // sequence-0 packet is the first command after login. From there this pair drops
                // all its traffic, although packetStarts has already recorded that command.
                if (direction == ToServer && byte(3) == 0 && silentAfterLogin()) {
                    pair.muted = true;
                    in.clear();
                    return;
                }
                // This is decided once per packet. dropping stays set until the whole packet,
                // possibly spread over several reads, has been swallowed.
                pair.dropping[direction] = answerWithError(pair, direction, static_cast<int>(byte(3)));
            }
            if (pair.dropping[direction]) {
                const qint64 swallowed = std::min<qint64>(in.size(), pair.packetLeft[direction]);
                in.remove(0, swallowed);
                pair.packetLeft[direction] -= swallowed;
                pair.dropping[direction] = pair.packetLeft[direction] > 0;
                continue;
            }
            const qint64 available = std::min<qint64>(in.size(), pair.packetLeft[direction]);
            int cutIndex = -1;
            const qint64 allowed = allowance(pair, direction, cutIndex);
            // With no cut armed, the allowance is ignored and all available bytes of the packet
            // pass. Example: a cut at offset 10 towards the client, with 6 reply bytes counted and
            // 9 available, gives allowed 4 and passing 4; since 4 < 9, the cut fires. If passing
            // used up the allowance exactly, the cut fires when the next byte arrives, because
            // allowed is then 0.
            const qint64 passing = cutIndex >= 0 ? std::min(allowed, available) : available;
            to->write(in.constData(), passing);
            in.remove(0, passing);
            pair.packetLeft[direction] -= passing;
            pair.counted[direction] += passing;
            if (cutIndex >= 0 && passing < available) {
                makeCut(pair, cutIndex);
                return;
            }
        }
    }

    bool silent() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->silent;
    }

    int replyDelayMs() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->replyDelayMs;
    }

    bool silentAfterLogin() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->silentAfterLogin;
    }

    void packetStarts(Pair &pair, int direction, qint64 size, int sequence, const QByteArray &in)
    {
        QMutexLocker lock(&m_state->mutex);
        // A quit command resets command to 0, so nothing after it on this pair is recorded, cut or
        // answered with an error.
        if (direction == ToServer && sequence == 0 && size > 4 && in.at(4) == ComQuit) {
            // Goodbye: no reply, nothing to cut, and it may still be on its
            // way when the next conversation starts.
            pair.command = 0;
            return;
        }
        if (direction == ToServer && sequence == 0) {
            // A new exchange: the client speaks first with sequence number 0.
            pair.command = ++m_state->commands;
            pair.generation = m_state->generation;
            pair.counted[ToServer] = pair.counted[ToClient] = 0;
            // Beyond the cap a command still gets a number but no record, and its replies are then
            // not recorded either.
            if (m_state->exchanges.size() < MaxRecordedExchanges)
                m_state->exchanges.append({in.mid(4, RecordedCommandBytes), size, {}});
            return;
        }
        // Reply sizes, header included, go to the exchange of this pair's command, and only while
        // that command belongs to the current conversation.
        if (direction == ToClient && pair.command > 0 && pair.generation == m_state->generation
            && pair.command <= m_state->exchanges.size())
            m_state->exchanges[pair.command - 1].replyPackets.append(size);
    }

    // Whether the packet starting now is replaced by an armed error answer;
    // the error is then written to the client.
    bool answerWithError(Pair &pair, int direction, int sequence)
    {
        QByteArray packet;
        {
            QMutexLocker lock(&m_state->mutex);
            if (pair.command == 0 || pair.generation != m_state->generation)
                return false;
            for (int i = 0; i < m_state->errors.size(); ++i) {
                const FaultProxy::ErrorAnswer &answer = m_state->errors.at(i);
                // Each error answer is used at most once, and errorsGiven marks it.
                if (m_state->errorsGiven.at(i) || answer.command != pair.command)
                    continue;
                // Not forwarded: the command itself is swallowed; forwarded:
                // the first packet of its reply.
                const bool here = answer.forwarded ? direction == ToClient && pair.counted[ToClient] == 0
                                                   : direction == ToServer && sequence == 0;
                if (!here)
                    continue;
                m_state->errorsGiven[i] = true;
                QByteArray body;
                body.append(char(0xff));
                body.append(char(answer.number & 0xff));
                body.append(char((answer.number >> 8) & 0xff));
                body.append("#HY000");
                body.append(answer.message);
                packet.append(char(body.size() & 0xff));
                packet.append(char((body.size() >> 8) & 0xff));
                packet.append(char((body.size() >> 16) & 0xff));
                // A swallowed command gets sequence 1, which a server's first reply to it would
                // carry. A replaced reply keeps the sequence of the packet it stands in for.
                packet.append(char(direction == ToServer ? 1 : sequence));
                packet.append(body);
                break;
            }
        }
        if (packet.isEmpty())
            return false;
        // The error is written outside the lock, and always to the client, whichever direction was
        // being pumped.
        pair.client->write(packet);
        return true;
    }

    // How many more bytes of this direction may pass; cutIndex -1 when no cut
    // is armed for them.
    qint64 allowance(const Pair &pair, int direction, int &cutIndex)
    {
        QMutexLocker lock(&m_state->mutex);
        // Returns 0 with cutIndex left at -1, which pump reads as no cut.
        if (pair.command == 0 || pair.generation != m_state->generation)
            return 0;
        for (int i = 0; i < m_state->cuts.size(); ++i) {
            const FaultProxy::Cut &cut = m_state->cuts.at(i);
            const int cutDirection = cut.direction == FaultProxy::Direction::ToServer ? ToServer : ToClient;
            // The first unfired cut for this command and direction wins. The allowance is its
            // offset minus the bytes already counted, never below 0.
            if (!m_state->fired.at(i) && cut.command == pair.command && cutDirection == direction) {
                cutIndex = i;
                return std::max<qint64>(0, cut.offset - pair.counted[direction]);
            }
        }
        return 0;
    }

    void makeCut(Pair &pair, int cutIndex)
    {
        {
            QMutexLocker lock(&m_state->mutex);
            // The cut is marked fired so allowance never finds it again.
            m_state->fired[cutIndex] = true;
            ++m_state->cutsMade;
            // silentAfterCut silences the whole proxy, so every pair is affected, not only this
            // one.
            if (m_state->silentAfterCut)
                m_state->silent = true;
        }
        // Bytes already let through are pushed out before the close.
        pair.client->flush();
        pair.server->flush();
        close(pair);
    }

    std::shared_ptr<FaultProxy::State> m_state;
    quint16 m_serverPort;
    QTcpServer *m_listener = nullptr;
    std::list<Pair> m_pairs;
    int m_accepted = 0;
    quint64 m_lastPairId = 0;
};

// Produces text such as "command 3, towards the client after 42 bytes", for test messages.
QString FaultProxy::Cut::describe() const
{
    return QStringLiteral("command %1, %2 after %3 bytes")
        .arg(command)
        .arg(direction == Direction::ToServer ? QStringLiteral("towards the server") : QStringLiteral("towards the client"))
        .arg(offset);
}

// Shows the first 60 command bytes as Latin-1 with whitespace runs collapsed, then the reply
// packet sizes, header included, separated by commas.
QString FaultProxy::Exchange::describe() const
{
    QStringList sizes;
    for (const qint64 size : replyPackets)
        sizes << QString::number(size);
    return QString::fromLatin1(command.left(60)).simplified() + QStringLiteral(" -> [") + sizes.join(u',')
        + QLatin1Char(']');
}

// Points at the test database by default.
FaultProxy::FaultProxy()
    : FaultProxy(TestDatabase::port())
{
}

FaultProxy::FaultProxy(unsigned serverPort)
    : m_thread(std::make_unique<QThread>())
    , m_state(std::make_shared<State>())
{
    m_thread->setObjectName(QStringLiteral("FaultProxy"));
    m_worker = new FaultProxyWorker(m_state, serverPort);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // The blocking call waits for listen(), so port() is valid once the constructor returns.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

FaultProxy::~FaultProxy()
{
    // stop() runs on the proxy's thread before the thread quits; finishing the thread then deletes
    // the worker and its sockets.
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->stop(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// Bumping the generation detaches open connections from the old plan. Their current command keeps
// its old generation, so no new cut or error applies to it until they send a new command. Command
// numbering restarts at 1.
void FaultProxy::startConversation(const QList<Cut> &cuts, const QList<ErrorAnswer> &errors)
{
    QMutexLocker lock(&m_state->mutex);
    ++m_state->generation;
    m_state->commands = 0;
    m_state->exchanges.clear();
    m_state->cuts = cuts;
    m_state->fired = QList<bool>(cuts.size(), false);
    m_state->cutsMade = 0;
    m_state->errors = errors;
    m_state->errorsGiven = QList<bool>(errors.size(), false);
}

// While set, every pair drops its bytes in both directions.
void FaultProxy::silence(bool silent)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->silent = silent;
}

// Zero or less lets replies through at once.
void FaultProxy::delayReplies(int milliseconds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replyDelayMs = milliseconds;
}

// Once set, the first cut also silences the whole proxy.
void FaultProxy::silenceAfterCut()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->silentAfterCut = true;
}

// Once set, each connection goes silent at its first command.
void FaultProxy::silenceAfterLogin()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->silentAfterLogin = true;
}

QList<FaultProxy::Exchange> FaultProxy::conversation() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->exchanges;
}

int FaultProxy::cutsMade() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->cutsMade;
}

// For each command, makes cuts towards the server at its first byte and halfway through it, then
// towards the client at the start and middle of every reply packet. Example: a 9-byte command
// answered by packets of 5 and 27 bytes gives offsets 0 and 4 towards the server, and 0, 2, 5 and
// 18 towards the client.
QList<FaultProxy::Cut> FaultProxy::everyCutPoint(const QList<Exchange> &conversation)
{
    QList<Cut> cuts;
    for (int i = 0; i < conversation.size(); ++i) {
        const Exchange &exchange = conversation.at(i);
        // Commands are numbered from 1, as packetStarts numbers them.
        const int command = i + 1;
        cuts.append({command, Direction::ToServer, 0});
        cuts.append({command, Direction::ToServer, exchange.commandSize / 2});
        qint64 start = 0;
        for (const qint64 size : exchange.replyPackets) {
            cuts.append({command, Direction::ToClient, start});
            cuts.append({command, Direction::ToClient, start + size / 2});
            start += size;
        }
    }
    return cuts;
}
