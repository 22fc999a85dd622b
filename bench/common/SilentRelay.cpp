/*
 * Relays TCP bytes between local clients and a server port, and can be told to drop all traffic
 * without closing anything. RelayWorker owns a listener and every socket pair, and runs on a
 * thread that SilentRelay starts. The only state shared with the caller is an atomic flag. Each
 * forwarding, flush and close propagation checks that flag on every event. The constructor blocks
 * until the listener's port is known.
 */
#include "common/SilentRelay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace bench {

namespace {

// Lives on the relay's thread: every socket is made, read and written there.
class RelayWorker : public QObject
{
public:
    RelayWorker(std::shared_ptr<std::atomic<bool>> silent, quint16 serverPort)
        : m_silent(std::move(silent))
        , m_serverPort(serverPort)
    { }

    unsigned listen()
    {
        // Parented to the worker, so it lives on the relay thread and goes with it. Port 0 lets
        // the system choose a free port, which the return reads back.
        auto *listener = new QTcpServer(this);
        if (!listener->listen(QHostAddress::LocalHost, 0))
            qFatal("the relay cannot listen on 127.0.0.1");
        QObject::connect(listener, &QTcpServer::newConnection, this, [this, listener] {
            // One newConnection signal can stand for several waiting clients, so the loop takes
            // them until none is left.
            while (QTcpSocket *client = listener->nextPendingConnection())
                pair(client);
        });
        return listener->serverPort();
    }

private:
    void pair(QTcpSocket *client)
    {
        client->setParent(this);
        // One upstream socket per accepted client, so each client gets its own link to the server.
        auto *server = new QTcpSocket(this);
        // Bytes the client sends before the server's side is up wait for it.
        auto pending = std::make_shared<QByteArray>();
        // The source is always read empty, even when silent, so dropped bytes are discarded rather
        // than left to pile up in the socket.
        const auto forward = [this](QTcpSocket *from, QTcpSocket *to, const std::shared_ptr<QByteArray> &wait) {
            const QByteArray bytes = from->readAll();
            if (*m_silent)
                return;
            // Bytes the client sends before the server socket is connected go into the wait
            // buffer; bytes sent after that are forwarded directly.
            if (to->state() == QAbstractSocket::ConnectedState)
                to->write(bytes);
            else if (wait)
                wait->append(bytes);
        };
        QObject::connect(client, &QTcpSocket::readyRead, this, [=, this] { forward(client, server, pending); });
        // The client is already connected when it is paired, so server bytes never need a wait
        // buffer.
        QObject::connect(server, &QTcpSocket::readyRead, this, [=, this] { forward(server, client, nullptr); });
        QObject::connect(server, &QTcpSocket::connected, this, [=, this] {
            if (!*m_silent)
                server->write(*pending);
            // Cleared even when silent, so bytes queued before silence() are dropped and never
            // delivered later.
            pending->clear();
        });
        // One side closed while the link is sound: the other follows.
        QObject::connect(client, &QTcpSocket::disconnected, this, [=, this] {
            // Skipped when silent, so the other side's connection stays open and hears nothing, as
            // with a cut cable.
            if (!*m_silent)
                server->disconnectFromHost();
        });
        QObject::connect(server, &QTcpSocket::disconnected, this, [=, this] {
            if (!*m_silent)
                client->disconnectFromHost();
        });
        // Connects asynchronously; the connected handler flushes whatever the client sent
        // meanwhile.
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }

    std::shared_ptr<std::atomic<bool>> m_silent;
    quint16 m_serverPort;
};

} // namespace

SilentRelay::SilentRelay(unsigned serverPort)
    : m_thread(std::make_unique<QThread>())
    , m_silent(std::make_shared<std::atomic<bool>>(false))
{
    auto *worker = new RelayWorker(m_silent, static_cast<quint16>(serverPort));
    m_worker = worker;
    worker->moveToThread(m_thread.get());
    // The worker is deleted through the thread's finished signal, which the destructor triggers
    // with quit.
    QObject::connect(m_thread.get(), &QThread::finished, worker, &QObject::deleteLater);
    m_thread->start();
    // BlockingQueuedConnection runs listen() on the relay thread and waits for it, so m_port is
    // set before the constructor returns.
    QMetaObject::invokeMethod(
        worker, [this, worker] { m_port = worker->listen(); }, Qt::BlockingQueuedConnection);
}

SilentRelay::~SilentRelay()
{
    // quit() ends the thread's event loop, and wait() returns only once the thread has stopped.
    m_thread->quit();
    m_thread->wait();
}

} // namespace bench
