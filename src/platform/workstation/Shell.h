#pragma once

#include <QString>

namespace workstation {

// The desktop shell: opens a document with its program or starts a program.
// Screens reach it only through shell(), so that tests put a fake in its
// place and never start anything.
class Shell
{
public:
    // How the started program's window is asked to appear.
    enum class Window { Normal, Maximized };

    virtual ~Shell() = default;

    // Opens the file with the desktop's default action: a program is
    // started with the parameters, a document opened by its program. A name
    // without a folder is looked up among the installed programs. False when
    // nothing could be started.
    //
    // Maximized is honoured on Windows (the shell's show-maximised flag).
    // Elsewhere a program's first window is placed by the program and the
    // window manager; no portable request for another program exists, so
    // the window opens as that program chooses.
    virtual bool open(const QString &file, const QString &parameters, Window window = Window::Normal) = 0;
};

// The shell in force: the desktop's, or the fake a test installed.
Shell &shell();
// Installs a replacement (not owned); nullptr restores the desktop's shell.
void setShell(Shell *replacement);

} // namespace workstation
