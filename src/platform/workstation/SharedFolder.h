#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files in a folder that other users of the computer may write to: the
// workstation root may be one (C:\bkp on Windows is shared by every user of
// the PC; on Linux workstation/root may name a shared folder). Another user
// can plant a file or a link there, so a file read from it must be the
// user's own, and a file written there must never be reached through a link.
//
// On Windows the same rules hold by the file's owner and its access list: a
// file is the user's own when the user owns it and no entry of its list lets
// anybody but the user, the system or the administrators change it.
namespace workstation {

struct OwnFileContents
{
    enum class Outcome {
        Read,       // bytes holds the file
        Missing,    // no file of that name
        Unreadable, // the user may not read it
        Refused,    // not the user's own: why says why
    };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    QString why; // Portuguese, for the support log
};

// The file's contents when it is a regular file (not a link, not a device or
// a pipe) owned by this user that nobody else may write to, of at most
// `limit` bytes (a larger one is refused unread). The checks and the reading
// are made on the same opened file, so it cannot be swapped in between.
OwnFileContents readOwnFile(const QString &path, qint64 limit);

// The contents of a file of at most `limit` bytes; a larger one is refused
// without being read whole.
OwnFileContents readBoundedFile(QFile &file, qint64 limit);

// Opens `file` on `path` for appending, creating it when missing, but never
// through a link (to a file elsewhere, or a hard link to another name of the
// same file): the opening fails instead.
bool openForAppendingWithoutLinks(QFile &file, const QString &path);

} // namespace workstation
