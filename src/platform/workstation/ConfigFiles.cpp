#include "platform/workstation/ConfigFiles.h"

#include "platform/workstation/Workstation.h"

#include <QFile>
#include <QFileInfo>

namespace workstation {

QString configFilePath(const QString &fileName)
{
    const QString beside = programDir() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    return localPath(QStringLiteral("C:\\bkp\\") + fileName);
}

QString firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray line = file.readLine(64 * 1024);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

} // namespace workstation
