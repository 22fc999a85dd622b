/*
 * Finds the suite's one-line configuration files, first beside the program and then in the bkp
 * folder mapped through localPath, and reads their first line.
 */
#include "platform/workstation/ConfigFiles.h"

#include "platform/workstation/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace workstation {

namespace {

QString besideProgram(const QString &fileName)
{
    return programDir() + QLatin1Char('/') + fileName;
}

QString inBkp(const QString &fileName)
{
    return localPath(QStringLiteral("C:\\bkp\\") + fileName);
}

} // namespace

QString configFilePath(const QString &fileName)
{
    const QString beside = besideProgram(fileName);
    // Only existence is checked here; a file that exists but cannot be read is still chosen.
    if (QFileInfo::exists(beside))
        return beside;
    return inBkp(fileName);
}

QStringList configFilePlaces(const QString &fileName)
{
    const QFileInfo beside(besideProgram(fileName));
    QString first = QDir::toNativeSeparators(beside.filePath());
    // The link's target is named so that the message shows where the file really has to be.
    if (beside.isSymLink())
        first += QStringLiteral(" (que aponta para ") + QDir::toNativeSeparators(beside.symLinkTarget())
            + QLatin1Char(')');
    return {first, QDir::toNativeSeparators(inBkp(fileName))};
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The read stops at 64 KiB, so a file without a line break is never loaded whole. CR and LF at
    // the end are stripped, so both line endings give the same text.
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

} // namespace workstation
