#include "platform/workstation/Workstation.h"

#include "platform/workstation/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace workstation {

namespace {

QString &programFileOverride()
{
    static QString path;
    return path;
}

QString &rootOverride()
{
    static QString path;
    return path;
}

QString defaultRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/ordem-producao/C");
#endif
}

} // namespace

QString programFile()
{
    if (!programFileOverride().isEmpty())
        return programFileOverride();
    return QCoreApplication::applicationFilePath();
}

QString programDir()
{
    return QFileInfo(programFile()).absolutePath();
}

void overrideProgramFile(const QString &path)
{
    programFileOverride() = path;
}

QString rootPath()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORDEM_PRODUCAO_ROOT");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    const QString fromSettings = Settings::besideProgram().workstationRoot();
    if (!fromSettings.isEmpty())
        return QDir::cleanPath(fromSettings);
    return QDir::cleanPath(defaultRoot());
}

void overrideRootPath(const QString &path)
{
    rootOverride() = path;
}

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
    QString path = QDir::cleanPath(rootPath() + QLatin1Char('/') + relative);
    if (folder && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString windowsDrive()
{
#ifdef Q_OS_WIN
    const QString windows = qEnvironmentVariable("SystemRoot", qEnvironmentVariable("windir"));
    if (windows.size() >= 3 && windows.at(1) == QLatin1Char(':'))
        return QDir::toNativeSeparators(windows.left(3));
#endif
    return QStringLiteral("C:\\");
}

} // namespace workstation
