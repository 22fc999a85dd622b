/*
 * Gives the executable's path and its folder, or the path a test set in its place; an empty
 * override means the real executable.
 */
#include "platform/workstation/ProgramFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace workstation {

namespace {

QString &programFileOverride()
{
    static QString path;
    return path;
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
    // The folder comes back without a trailing separator, so callers add '/' themselves.
    return QFileInfo(programFile()).absolutePath();
}

void overrideProgramFile(const QString &path)
{
    programFileOverride() = path;
}

} // namespace workstation
