#include "platform/workstation/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace workstation {

namespace {

class DesktopShell final : public Shell
{
public:
    bool open(const QString &file, const QString &parameters) override
    {
        const QFileInfo info(file);
        QString program;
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
    return g_replacement ? *g_replacement : desktop;
}

void setShell(Shell *replacement)
{
    g_replacement = replacement;
}

} // namespace workstation
