#pragma once

#include <QString>

namespace workstation {

// Deletes the files directly inside a folder under the workstation root,
// hidden and system ones included, and leaves its sub-folders and
// everything in them. A read-only file, or one that cannot be deleted, is
// skipped and left as it is. A folder that
// lies outside the workstation root, also one reached through a link, is
// left alone, so that nothing outside the root is ever deleted.
// Returns how many files were deleted.
int deleteFilesInFolder(const QString &folder);

} // namespace workstation
