/*
 * Switches a Windows console's output code page to UTF-8 while the object lives and puts the old
 * one back afterwards. It also tells whether standard output is open at all.
 */
#include "platform/workstation/ConsoleOutput.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#elif defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace workstation {

ConsoleOutput::ConsoleOutput()
{
#ifdef Q_OS_WIN
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console, so output sent to a file or a pipe is left alone
    // and m_previousCodePage stays 0.
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        m_previousCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
#endif
}

ConsoleOutput::~ConsoleOutput()
{
#ifdef Q_OS_WIN
    // 0 means nothing was changed, so there is nothing to restore.
    if (m_previousCodePage != 0)
        SetConsoleOutputCP(m_previousCodePage);
#endif
}

bool ConsoleOutput::isOpen()
{
#ifdef Q_OS_WIN
    // A windowed program started from a prompt has no output either.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != nullptr && output != INVALID_HANDLE_VALUE;
#elif defined(Q_OS_UNIX)
    // F_GETFD returns -1 when descriptor 1 is closed.
    return fcntl(STDOUT_FILENO, F_GETFD) != -1;
#else
    return true;
#endif
}

} // namespace workstation
