/*
 * Maps Windows-style paths onto the workstation root and reports the Windows drive.
 */
#include "platform/workstation/Workstation.h"

#include "platform/workstation/Settings.h" // rootPath

#include <QDir>

namespace workstation {

QString localPath(const QString &windowsPath)
{
    QString relative = windowsPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Drop the drive ("C:" or "c:") and the separators after it.
    if (relative.size() >= 2 && relative.at(1) == QLatin1Char(':'))
        relative.remove(0, 2);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const bool folder = relative.endsWith(QLatin1Char('/'));
    // For example "C:\bkp\" becomes "bkp/" and is joined to the root; cleanPath drops the trailing
    // slash, which the next line puts back.
    QString path = QDir::cleanPath(rootPath() + QLatin1Char('/') + relative);
    if (folder && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString windowsDrive()
{
#ifdef Q_OS_WIN
    // SystemRoot is tried first, then windir; "C:\Windows" gives "C:\", while anything without a
    // drive letter falls back to "C:\".
    const QString windows = qEnvironmentVariable("SystemRoot", qEnvironmentVariable("windir"));
    if (windows.size() >= 3 && windows.at(1) == QLatin1Char(':'))
        return QDir::toNativeSeparators(windows.left(3));
#endif
    return QStringLiteral("C:\\");
}

} // namespace workstation
