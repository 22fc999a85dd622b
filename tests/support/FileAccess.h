#pragma once

#include <QString>

// What a test does to a file to make it another user's business: writable
// by others, a link, a second name, another owner, closed to this user. On
// Linux by the file's mode and owner; on Windows by its access list and
// owner, as the program judges them there. Each returns false when this
// system (or wine) cannot do it; `why` then says so for the test's skip.
namespace fileaccess {

enum class Others { Group, Everyone };

// Lets a group of users (Linux: the file's group; Windows: Users) or
// everyone write the file, on top of what it already allows.
bool letWrite(const QString &path, Others who, QString &why);
// A symbolic link at `link` to `target` (which need not exist).
bool makeSymbolicLink(const QString &target, const QString &link, QString &why);
// A second name of the same file.
bool makeHardLink(const QString &target, const QString &link, QString &why);
// A named pipe at `path`.
bool makePipe(const QString &path, QString &why);
// Gives the file to someone else (Linux: nobody, as root; Windows: the
// Administrators group).
bool giveAway(const QString &path, QString &why);
// Leaves the file readable by its owner alone (Linux; the test then reads it
// as another user), or unreadable by this user (Windows: a denial for them).
bool closeToOthers(const QString &path, QString &why);

} // namespace fileaccess
