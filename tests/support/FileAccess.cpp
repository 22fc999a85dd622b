/*
 * Carries out the fileaccess operations with each platform's own calls, chosen at compile time: on
 * Windows they edit the file's access list or owner through the security API, elsewhere they
 * change mode bits, owner or links through Qt and POSIX calls. Each function returns true on
 * success; on failure it fills `why` with a short reason that names the failing call and, on
 * Windows, the error code.
 */
#include "support/FileAccess.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fileaccess {

#ifdef Q_OS_WIN

namespace {

// Windows calls want backslashes and wide characters, so every path passes through here before it
// reaches them.
std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Reads GetLastError at the moment it is called, so it must come straight after the failing call,
// before anything else can change the thread's last error.
QString lastError(const char *what)
{
    return QStringLiteral("%1 failed with Windows error %2").arg(QLatin1String(what)).arg(GetLastError());
}

// Adds an entry to the file's access list: `sid` (SDDL form) allowed or
// denied `mask`.
bool addEntry(const QString &path, const wchar_t *sid, ACCESS_MASK mask, ACCESS_MODE mode, QString &why)
{
    PSID who = nullptr;
    if (!ConvertStringSidToSidW(sid, &who)) {
        why = lastError("ConvertStringSidToSid");
        return false;
    }
    std::wstring name = nativeName(path);
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Fetches the current access list; a failure here leaves its code in `result`, which skips
    // both later steps and reaches the message below.
    DWORD result = GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                         &current, nullptr, &descriptor);
    EXPLICIT_ACCESSW entry {};
    entry.grfAccessPermissions = mask;
    entry.grfAccessMode = mode;
    // One explicit entry for the trustee; NO_INHERITANCE keeps it on this file only, so nothing
    // placed beneath a folder picks it up.
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.ptstrName = static_cast<LPWSTR>(who);
    PACL changed = nullptr;
    if (result == ERROR_SUCCESS)
        result = SetEntriesInAclW(1, &entry, current, &changed);
    if (result == ERROR_SUCCESS)
        result = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                       changed, nullptr);
    // Every buffer is released whichever step failed; a pointer that no call filled is still null
    // here.
    LocalFree(changed);
    LocalFree(descriptor);
    LocalFree(who);
    if (result != ERROR_SUCCESS)
        why = QStringLiteral("changing the access list failed with Windows error %1").arg(result);
    return result == ERROR_SUCCESS;
}

} // namespace

bool letWrite(const QString &path, Others who, QString &why)
{
    // BU: the Users group; WD: Everyone.
    return addEntry(path, who == Others::Group ? L"BU" : L"WD", FILE_GENERIC_WRITE, GRANT_ACCESS, why);
}

bool makeSymbolicLink(const QString &target, const QString &link, QString &why)
{
    // Without the right to make links (or Developer Mode) Windows refuses.
    if (!CreateSymbolicLinkW(nativeName(link).c_str(), nativeName(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        why = lastError("CreateSymbolicLink");
        return false;
    }
    // Wine 8 answers success and makes nothing.
    const DWORD attributes = GetFileAttributesW(nativeName(link).c_str());
    // A real symbolic link carries the reparse-point attribute; its absence, or a name that yields
    // no attributes at all, counts as failure.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        why = QStringLiteral("CreateSymbolicLink answered success but made no link (wine does so)");
        return false;
    }
    return true;
}

bool makeHardLink(const QString &target, const QString &link, QString &why)
{
    if (CreateHardLinkW(nativeName(link).c_str(), nativeName(target).c_str(), nullptr))
        return true;
    why = lastError("CreateHardLink");
    return false;
}

bool makePipe(const QString &, QString &why)
{
    why = QStringLiteral("Windows keeps its named pipes out of the folders");
    return false;
}

bool giveAway(const QString &path, QString &why)
{
    PSID administrators = nullptr;
    if (!ConvertStringSidToSidW(L"BA", &administrators)) {
        why = lastError("ConvertStringSidToSid");
        return false;
    }
    std::wstring name = nativeName(path);
    // The new owner is the group named by the SID string BA; only OWNER_SECURITY_INFORMATION is
    // set, so the access list is left as it was.
    const DWORD result = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                               administrators, nullptr, nullptr, nullptr);
    LocalFree(administrators);
    if (result != ERROR_SUCCESS)
        why = QStringLiteral("changing the owner failed with Windows error %1").arg(result);
    return result == ERROR_SUCCESS;
}

bool closeToOthers(const QString &path, QString &why)
{
    // The test reads it as itself: a denial of reading for this user.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        why = lastError("OpenProcessToken");
        return false;
    }
    DWORD size = 0;
    // The first call only learns the size of the TokenUser data; the second fills a buffer of that
    // size, and `known` is false if either finds nothing.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    const bool known = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    LPWSTR sid = nullptr;
    // The user's SID is turned back into string form because addEntry takes its trustee as an SDDL
    // string.
    if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &sid)) {
        why = lastError("reading this user's SID");
        return false;
    }
    // A deny entry for reading; SetEntriesInAcl places deny entries ahead of grants, so this
    // user's read is refused even where the list lets the owner read.
    const bool done = addEntry(path, sid, FILE_GENERIC_READ, DENY_ACCESS, why);
    LocalFree(sid);
    return done;
}

#else

bool letWrite(const QString &path, Others who, QString &why)
{
    // The mode is set whole rather than added to: owner read and write, read for group and others,
    // plus one write bit; Group gives 0664 and Everyone 0646.
    const QFileDevice::Permissions mine = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (QFile::setPermissions(path, mine | (who == Others::Group ? QFile::WriteGroup : QFile::WriteOther)))
        return true;
    why = QStringLiteral("chmod failed");
    return false;
}

bool makeSymbolicLink(const QString &target, const QString &link, QString &why)
{
    if (QFile::link(target, link))
        return true;
    why = QStringLiteral("symlink failed");
    return false;
}

bool makeHardLink(const QString &target, const QString &link, QString &why)
{
    // QFile has no call for a second name of a file, so the POSIX link call runs on the encoded
    // names; both must lie on one file system.
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0)
        return true;
    why = QStringLiteral("link failed");
    return false;
}

bool makePipe(const QString &path, QString &why)
{
    // A FIFO that only its owner may read and write.
    if (mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
        return true;
    why = QStringLiteral("mkfifo failed");
    return false;
}

bool giveAway(const QString &path, QString &why)
{
    // Changing a file's owner to another user needs root, so any other effective user is turned
    // away before chown is tried.
    if (geteuid() != 0) {
        why = QStringLiteral("giving a file to another user needs root");
        return false;
    }
    if (chown(QFile::encodeName(path).constData(), 65534, 65534) == 0)
        return true;
    why = QStringLiteral("chown failed");
    return false;
}

bool closeToOthers(const QString &path, QString &why)
{
    // First mode 0600: only the owner may read or write.
    if (QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        // Not root: the owner's own read is taken away too.
        if (geteuid() != 0 && !QFile::setPermissions(path, QFile::WriteOwner)) {
            why = QStringLiteral("chmod failed");
            return false;
        }
        return true;
    }
    why = QStringLiteral("chmod failed");
    return false;
}

#endif

} // namespace fileaccess
