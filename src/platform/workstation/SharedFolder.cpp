#include "platform/workstation/SharedFolder.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <QDir>

#include <qt_windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <memory>
#include <string>
#include <vector>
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

#elif defined(Q_OS_WIN)

namespace {

struct HandleCloser
{
    HANDLE handle;
    ~HandleCloser()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// The user this process runs as.
std::vector<unsigned char> currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const HandleCloser closer{token};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid;
    const auto *bytes = static_cast<const unsigned char *>(sid);
    return {bytes, bytes + GetLengthSid(sid)};
}

// Who besides the user may write a file of theirs without making it
// someone else's: the system and the computer's administrators, who can
// take any file anyway, and the owner as such.
bool trustedWriter(PSID sid, PSID user)
{
    return EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) || IsWellKnownSid(sid, WinBuiltinAdministratorsSid)
        || IsWellKnownSid(sid, WinCreatorOwnerSid);
}

// Why an opened file is not the user's own; empty when it is. A file is the
// user's when it is a plain file on disk, owned by the user, and no entry of
// its access list lets anybody else change it.
QString whyNotOwn(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information))
        return QStringLiteral("não é um arquivo comum");
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return QStringLiteral("é um link");
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return QStringLiteral("não é um arquivo comum");
    std::vector<unsigned char> user = currentUserSid();
    PSID owner = nullptr;
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user.empty()
        || GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                           nullptr, &access, nullptr, &descriptor)
            != ERROR_SUCCESS)
        return QStringLiteral("não pôde ser examinado");
    const std::unique_ptr<void, decltype(&LocalFree)> freeDescriptor(descriptor, &LocalFree);
    const PSID me = user.data();
    if (!owner || !EqualSid(owner, me))
        return QStringLiteral("pertence a outro usuário");
    // No access list at all lets everybody do everything.
    if (!access)
        return QStringLiteral("outros usuários podem alterá-lo");
    constexpr ACCESS_MASK changes = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | DELETE
        | GENERIC_WRITE | GENERIC_ALL;
    for (DWORD index = 0; index < access->AceCount; ++index) {
        void *entry = nullptr;
        if (!GetAce(access, index, &entry))
            return QStringLiteral("não pôde ser examinado");
        const auto *header = static_cast<ACE_HEADER *>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0)
            continue;
        const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        const PSID who = const_cast<DWORD *>(&allowed->SidStart);
        if ((allowed->Mask & changes) != 0 && !trustedWriter(who, me))
            return QStringLiteral("outros usuários podem alterá-lo");
    }
    return {};
}

// Opens the path itself, a link included (not what it points to).
HANDLE openWithoutFollowing(const QString &path, DWORD access, DWORD disposition)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    return CreateFileW(name.c_str(), access | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Hands an opened handle to a QFile, which closes it from then on.
bool adopt(QFile &file, HANDLE handle, QIODevice::OpenMode mode)
{
    const int flags = (mode & QIODevice::WriteOnly) ? (_O_WRONLY | _O_APPEND) : _O_RDONLY;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return false;
    }
    return true;
}

} // namespace

OwnFileContents readOwnFile(const QString &path, qint64 limit)
{
    OwnFileContents result;
    const HANDLE handle = openWithoutFollowing(path, GENERIC_READ, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        result.outcome = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            ? OwnFileContents::Outcome::Missing
            : OwnFileContents::Outcome::Unreadable;
        return result;
    }
    result.why = whyNotOwn(handle);
    if (!result.why.isEmpty()) {
        CloseHandle(handle);
        result.outcome = OwnFileContents::Outcome::Refused;
        return result;
    }
    QFile file;
    if (!adopt(file, handle, QIODevice::ReadOnly)) {
        result.outcome = OwnFileContents::Outcome::Unreadable;
        return result;
    }
    return readBoundedFile(file, limit);
}

bool openForAppendingWithoutLinks(QFile &file, const QString &path)
{
    const HANDLE handle = openWithoutFollowing(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A link, or a second name of the same file, is never written through.
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0
        || information.nNumberOfLinks != 1) {
        CloseHandle(handle);
        return false;
    }
    return adopt(file, handle, QIODevice::WriteOnly | QIODevice::Append);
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
