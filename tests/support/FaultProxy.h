#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

class QThread;
class FaultProxyWorker;

// A TCP proxy on 127.0.0.1 between the program and the private test server
// that cuts the connection where a test asks, as a network or a server
// failing mid-conversation would.
//
// It reads the MariaDB protocol's packet frames (no TLS, no compression) and
// counts the client's commands (the packets that start an exchange: sequence
// number 0) from startConversation() on, over every connection it carries;
// the login and the goodbye (COM_QUIT, which has no reply) are never
// counted nor cut. A cut names a command and a direction
// and lets through exactly `offset` bytes of that direction from the
// command's start (towards the server: the command's own bytes; towards the
// client: its reply), then closes both sides. Offset 0 towards the client
// is "right before the reply": the server has run the command, the client
// never hears of it.
//
// It runs on its own thread (the client library blocks the test's thread),
// carries at most MaxConnections connections and stops by itself after
// MaxLifetimeMs.
class FaultProxy
{
public:
    enum class Direction { ToServer, ToClient };

    struct Cut
    {
        int command = 0; // 1 = the first command after startConversation()
        Direction direction = Direction::ToClient;
        qint64 offset = 0;
        QString describe() const;
    };

    // The server's answer to one command replaced by an error, the
    // connection kept: as a server that answers an error after it ran the
    // command (forwarded), or without running it (not forwarded: the
    // command never reaches the server). For commands answered with one
    // packet (OK or an error), such as COMMIT, ROLLBACK or an INSERT.
    struct ErrorAnswer
    {
        int command = 0; // as Cut::command
        bool forwarded = true;
        unsigned number = 0;
        QByteArray message;
    };

    // One command and the reply it got, as the proxy saw them.
    struct Exchange
    {
        QByteArray command;           // its first bytes, for reading in a failure
        qint64 commandSize = 0;       // header included
        QList<qint64> replyPackets;   // the size of each reply packet, header included
        QString describe() const;
    };

    static constexpr int MaxConnections = 2000;
    static constexpr int MaxLifetimeMs = 15 * 60 * 1000;

    // Listens on 127.0.0.1, on a port of its own, for the private test server.
    FaultProxy();
    // The same in front of another server on 127.0.0.1 (a cluster's node).
    explicit FaultProxy(unsigned serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy &) = delete;
    FaultProxy &operator=(const FaultProxy &) = delete;

    unsigned port() const { return m_port; }

    // Counts commands from here on, records them, and arms the given cuts
    // (each fires once).
    void startConversation(const QList<Cut> &cuts = {}, const QList<ErrorAnswer> &errors = {});
    // What passed since startConversation().
    QList<Exchange> conversation() const;
    int cutsMade() const;
    // A silent link, as a pulled cable or a dead switch makes it: from here
    // on nothing passes either way (what arrives is dropped) and nothing is
    // closed; new connections are taken and hear nothing either.
    // silence(false): the link speaks again for connections made from then on.
    void silence(bool silent = true);
    // A server that stops answering right after the login: from here on
    // every connection lets its login through and then goes silent at its
    // first command (nothing passes either way, nothing is closed).
    void silenceAfterLogin();
    // A server that stops answering with the cut: once a cut has been made,
    // the proxy is silent as after silence() (a reconnection hears nothing).
    void silenceAfterCut();
    // A slow link: from here on what the server sends reaches the client
    // this much later (in order; 0: at once).
    void delayReplies(int milliseconds);

    // Every place of a recorded conversation where a connection can break:
    // before each command and in its middle, and before each packet of its
    // reply and in the packet's middle.
    static QList<Cut> everyCutPoint(const QList<Exchange> &conversation);

private:
    friend class FaultProxyWorker;

    struct State
    {
        mutable QMutex mutex;
        int generation = 0; // one per conversation
        int commands = 0;
        QList<Exchange> exchanges;
        QList<Cut> cuts;
        QList<bool> fired;
        QList<ErrorAnswer> errors;
        QList<bool> errorsGiven;
        int cutsMade = 0;
        bool silent = false;
        bool silentAfterLogin = false;
        bool silentAfterCut = false;
        int replyDelayMs = 0;
    };

    std::unique_ptr<QThread> m_thread;
    FaultProxyWorker *m_worker = nullptr;
    std::shared_ptr<State> m_state;
    unsigned m_port = 0;
};
