#include "platform/workstation/Clock.h"

#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_UNIX)
#include <ctime>
#endif

namespace workstation {

namespace {

Clock *g_replacement = nullptr;

#ifdef Q_OS_WIN
// Asks for the right to change the system time in this process's token;
// nothing happens when the user does not hold it.
void enableSystemTimePrivilege()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return;
    TOKEN_PRIVILEGES privileges {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
}
#endif

} // namespace

Clock &Clock::current()
{
    static SystemClock system;
    return g_replacement ? *g_replacement : system;
}

void Clock::replace(Clock *clock)
{
    g_replacement = clock;
}

void SystemClock::setLocalDateTime(const QDateTime &local)
{
    if (!local.isValid())
        return;
    // The server gives whole seconds: a clock already within that second of
    // it is left alone rather than pulled back by its milliseconds.
    if (std::llabs(QDateTime::currentDateTime().msecsTo(local)) < 1000)
        return;
#ifdef Q_OS_WIN
    // Setting the clock needs the right to change the system time, which
    // the Administrators hold (disabled until asked for) and ordinary users
    // do not, unless the administrator granted it ("Change the system time"
    // in the local security policy). Without it the call fails and the
    // clock stays as it is, as the login expects.
    enableSystemTimePrivilege();
    SYSTEMTIME time {};
    time.wYear = static_cast<WORD>(local.date().year());
    time.wMonth = static_cast<WORD>(local.date().month());
    time.wDay = static_cast<WORD>(local.date().day());
    time.wHour = static_cast<WORD>(local.time().hour());
    time.wMinute = static_cast<WORD>(local.time().minute());
    time.wSecond = static_cast<WORD>(local.time().second());
    time.wMilliseconds = static_cast<WORD>(local.time().msec());
    SetLocalTime(&time);
#elif defined(Q_OS_UNIX)
    const qint64 milliseconds = local.toMSecsSinceEpoch();
    timespec wanted {};
    wanted.tv_sec = static_cast<time_t>(milliseconds / 1000);
    wanted.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    // Without the permission (CAP_SYS_TIME) the call fails with EPERM: the
    // clock stays as it is, as the login expects.
    (void)clock_settime(CLOCK_REALTIME, &wanted);
#endif
}

} // namespace workstation
