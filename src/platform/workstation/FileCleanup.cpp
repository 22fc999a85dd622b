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
#ifdef Q_OS_WIN
    // Windows' names are the same in any letter case.
    return canonicalFolder.startsWith(root, Qt::CaseInsensitive);
#else
    return canonicalFolder.startsWith(root);
#endif
}

// A read-only file is one its owner may not write (on Windows: the
// read-only attribute). It is skipped, as the suite's clean-up skipped the
// files it could not delete, and its bit is never cleared. Checked by the
// bits, not by access(): an administrator may write anything. A link is
// removed as it is; its target's permissions say nothing about the link.
bool readOnly(const QFileInfo &entry)
{
    return !entry.isSymLink() && !entry.permissions().testFlag(QFileDevice::WriteOwner);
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
        if (!readOnly(entry) && QFile::remove(entry.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

} // namespace workstation
