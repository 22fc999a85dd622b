#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <atomic>
#include <thread>

class TestDatabase;

// Makes the program's next write on a table lose its reply, in one of the two
// ways a workstation meets: the statement is stopped before it writes
// anything, or it is written after the client gave up waiting.
//
//   NotWritten: a BEFORE INSERT/UPDATE trigger sleeps and a second
//               connection KILLs the sleeping session: the autocommit
//               statement is rolled back and the client sees 2013.
//   WrittenLate: an AFTER trigger sleeps 2 s; the program's connection must
//               have a read timeout of 1 s (Connection::setTimeouts): the
//               client gives up, the server commits afterwards.
//
// The triggers stay until disarm() or the end of the object.
class LostReply
{
public:
    enum class Kind { NotWritten, WrittenLate };

    LostReply(TestDatabase &db, const QString &table, Kind kind, const QString &event = QStringLiteral("insert"));
    ~LostReply();
    LostReply(const LostReply &) = delete;
    LostReply &operator=(const LostReply &) = delete;

    // Drops the trigger (and stops waiting to kill): the next write goes through.
    void disarm();
    // Sessions killed so far.
    int killed() const { return m_killed; }

private:
    void killSleeper();

    TestDatabase &m_db;
    QString m_trigger;
    std::atomic_bool m_stop = false;
    std::atomic_int m_killed = 0;
    std::thread m_killer;
};
