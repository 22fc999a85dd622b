#pragma once

#include <QByteArray>
#include <QMutex>

#include <memory>

class QThread;
class FakeMysqlServerWorker;

// A server on 127.0.0.1 that speaks the start of the MariaDB protocol the
// way a machine placed between a workstation and its server could: it hands
// the connection on to the private test server unchanged, or it answers the
// login itself, without TLS, to get the account's password. Everything the
// client sends on a connection it answers itself is kept for the test.
//
// It runs on its own thread (the client library blocks the test's thread)
// and stops by itself after MaxLifetimeMs.
class FakeMysqlServer
{
public:
    enum class Answer {
        Relay,              // byte for byte to the private test server (TLS included)
        GreetingWithoutTls, // a greeting that offers no TLS, then lets the login in
        OldGreeting,        // the same as an older server greets: no TLS, no login method named
        GreetingClearText,  // a greeting without TLS that names mysql_clear_password
        SwitchToClearText,  // a greeting without TLS, then an auth switch to mysql_clear_password
        SwitchToSha256,     // a greeting without TLS, then an auth switch to sha256_password
    };

    static constexpr int MaxLifetimeMs = 10 * 60 * 1000;

    explicit FakeMysqlServer(Answer answer);
    ~FakeMysqlServer();
    FakeMysqlServer(const FakeMysqlServer &) = delete;
    FakeMysqlServer &operator=(const FakeMysqlServer &) = delete;

    unsigned port() const { return m_port; }

    // New connections get this answer; the open ones are cut, as a network
    // failing would cut them, so that the client connects again.
    void cutAndAnswer(Answer answer);

    // What clients sent on the connections answered by the fake itself.
    QByteArray received() const;
    // How many login packets (the client's answer to a greeting) it got.
    int loginPackets() const;

    struct State
    {
        mutable QMutex mutex;
        Answer answer = Answer::Relay;
        QByteArray received;
        int loginPackets = 0;
    };

private:
    std::unique_ptr<QThread> m_thread;
    FakeMysqlServerWorker *m_worker = nullptr;
    std::shared_ptr<State> m_state;
    unsigned m_port = 0;
};
