/*
 * Implements the desktop shell that screens reach through shell(). A maximised request on Windows
 * goes to ShellExecuteW. Otherwise an executable file, or a bare name found among installed
 * programs, is started detached with the parameters split as a command line, and any other
 * existing file goes to the desktop's default handler. setShell installs a replacement that
 * shell() returns until nullptr brings back the static desktop shell.
 */
#include "platform/workstation/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <shellapi.h>

#include <string>
#endif

namespace workstation {

namespace {

#ifdef Q_OS_WIN
// The shell's default action in a maximised window, without a working
// folder, as the suite started its tools.
bool openMaximized(const QString &file, const QString &parameters)
{
    const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    const std::wstring arguments = parameters.toStdWString();
    const HINSTANCE result = ShellExecuteW(nullptr, nullptr, path.c_str(),
        arguments.empty() ? nullptr : arguments.c_str(), nullptr, SW_SHOWMAXIMIZED);
    // Values above 32 mean success.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
#endif

class DesktopShell final : public Shell
{
public:
    bool open(const QString &file, const QString &parameters, Window window) override
    {
#ifdef Q_OS_WIN
        if (window == Window::Maximized)
            return openMaximized(file, parameters);
#else
        // No portable way to ask another program for a maximised window.
        Q_UNUSED(window);
#endif
        const QFileInfo info(file);
        QString program;
        // An executable file starts directly; a name without a separator, such as "notepad", is
        // searched for; a path with a separator that is not executable is never searched.
        if (info.isFile() && info.isExecutable())
            program = info.absoluteFilePath();
        else if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')))
            program = QStandardPaths::findExecutable(file);
        if (!program.isEmpty())
            return QProcess::startDetached(program, QProcess::splitCommand(parameters));
        if (info.exists())
            return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        return false;
    }
};

Shell *g_replacement = nullptr;

} // namespace

Shell &shell()
{
    static DesktopShell desktop;
    // The replacement is not owned, so it must outlive its use here.
    return g_replacement ? *g_replacement : desktop;
}

void setShell(Shell *replacement)
{
    g_replacement = replacement;
}

} // namespace workstation
