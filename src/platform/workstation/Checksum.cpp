/*
 * Hashes a file's content with SHA-256 and compares the result with an expected hexadecimal
 * digest.
 */
#include "platform/workstation/Checksum.h"

#include <QCryptographicHash>
#include <QFile>

namespace workstation {

QString sha256OfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool matchesSha256(const QString &path, const QString &expected)
{
    // toHex gives lower-case digits, so the expected value is trimmed and lowered to compare as
    // plain text.
    const QString wanted = expected.trimmed().toLower();
    if (wanted.isEmpty())
        return false;
    const QString actual = sha256OfFile(path);
    // An unreadable file gives an empty hash, which never matches.
    return !actual.isEmpty() && actual == wanted;
}

} // namespace workstation
