#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

class QThread;
class QObject;

namespace bench {

// A TCP relay on 127.0.0.1 in front of the private server that can go
// silent as a pulled cable or a dead switch does: from silence() on it
// drops every byte both ways and closes nothing; new connections are taken
// and hear nothing either. Runs on a thread of its own, since the client
// library blocks the caller's.
class SilentRelay
{
public:
    explicit SilentRelay(unsigned serverPort);
    ~SilentRelay();
    SilentRelay(const SilentRelay &) = delete;
    SilentRelay &operator=(const SilentRelay &) = delete;

    unsigned port() const { return m_port; }
    void silence() { *m_silent = true; }

private:
    std::unique_ptr<QThread> m_thread;
    QObject *m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_silent;
    unsigned m_port = 0;
};

} // namespace bench
