#include "platform/workstation/SharedFolder.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace workstation {

OwnFileContents readBoundedFile(QFile &file, qint64 limit)
{
    OwnFileContents result;
    // One byte past the limit tells a larger file, whatever size it claims.
    result.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        result.outcome = OwnFileContents::Outcome::Unreadable;
        result.bytes.clear();
    } else if (result.bytes.size() > limit) {
        result.outcome = OwnFileContents::Outcome::Refused;
        result.why = QStringLiteral("tem mais de %1 KiB").arg(limit / 1024);
        result.bytes.clear();
    } else {
        result.outcome = OwnFileContents::Outcome::Read;
    }
    return result;
}

#ifdef Q_OS_UNIX

namespace {

// Why a file opened from a shared folder is not the user's own; empty when it is.
QString whyNotOwn(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("não é um arquivo comum");
    if (info.st_uid != geteuid())
        return QStringLiteral("pertence a outro usuário");
    // The group too: on many systems every user shares one.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("outros usuários podem alterá-lo");
    return {};
}

} // namespace

OwnFileContents readOwnFile(const QString &path, qint64 limit)
{
    OwnFileContents result;
    // O_NONBLOCK: a pipe planted under the name must not hold the start.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.outcome = OwnFileContents::Outcome::Missing;
        } else if (errno == ELOOP) {
            result.outcome = OwnFileContents::Outcome::Refused;
            result.why = QStringLiteral("é um link");
        } else {
            result.outcome = OwnFileContents::Outcome::Unreadable;
        }
        return result;
    }
    struct stat info{};
    result.why = fstat(descriptor, &info) == 0 ? whyNotOwn(info) : QStringLiteral("não pôde ser examinado");
    if (!result.why.isEmpty()) {
        ::close(descriptor);
        result.outcome = OwnFileContents::Outcome::Refused;
        return result;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        result.outcome = OwnFileContents::Outcome::Unreadable;
        return result;
    }
    return readBoundedFile(file, limit);
}

bool openForAppendingWithoutLinks(QFile &file, const QString &path)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path; a
    // hard link is seen by its count of names once the file is open.
    const int descriptor = ::open(QFile::encodeName(path).constData(),
                                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    struct stat info{};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
        || !file.open(descriptor, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

#else

OwnFileContents readOwnFile(const QString &path, qint64 limit)
{
    OwnFileContents result;
    QFile file(path);
    if (!file.exists())
        return result;
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = OwnFileContents::Outcome::Unreadable;
        return result;
    }
    return readBoundedFile(file, limit);
}

bool openForAppendingWithoutLinks(QFile &file, const QString &path)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

#endif

} // namespace workstation
