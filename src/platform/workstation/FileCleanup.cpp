#include "platform/workstation/FileCleanup.h"

#include "platform/workstation/Workstation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace workstation {

namespace {

bool insideRoot(const QString &canonicalFolder)
{
    QString root = QFileInfo(rootPath()).canonicalFilePath();
    if (root.isEmpty())
        return false;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return canonicalFolder.startsWith(root);
}

bool removeFile(const QFileInfo &entry)
{
    QFile file(entry.absoluteFilePath());
    if (file.remove())
        return true;
    // Read-only files refuse deletion on Windows; a link is removed as it
    // is, and its target's permissions are never touched.
    if (entry.isSymLink())
        return false;
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return file.remove();
}

} // namespace

int deleteFilesInFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || !insideRoot(canonical))
        return 0;
    const QFileInfoList entries
        = QDir(canonical).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int deleted = 0;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        if (removeFile(entry))
            ++deleted;
    }
    return deleted;
}

} // namespace workstation
