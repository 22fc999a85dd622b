#pragma once

#include <QDateTime>

namespace workstation {

// The workstation's clock. The login sets it from the database server so that
// every workstation agrees with the server; tests put a stand-in in its place,
// so that no test ever changes the machine's clock.
class Clock
{
public:
    virtual ~Clock() = default;

    // Sets the workstation's local date and time. The operating
    // system's refusal (no permission) is not an error: nothing happens.
    virtual void setLocalDateTime(const QDateTime &local) = 0;

    // The clock in force: the system's, unless one was put in its place.
    static Clock &current();
    // Puts a clock in place of the system's; nullptr gives the system's back.
    // The caller keeps ownership.
    static void replace(Clock *clock);
};

// The operating system's clock.
class SystemClock : public Clock
{
public:
    void setLocalDateTime(const QDateTime &local) override;
};

} // namespace workstation
