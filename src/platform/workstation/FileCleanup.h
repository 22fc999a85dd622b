#pragma once

#include <QString>

namespace workstation {

// Deletes the files directly inside a folder under the workstation root,
// hidden, system and read-only ones included, and leaves its sub-folders and
// everything in them. A file that cannot be deleted is skipped. A folder that
// lies outside the workstation root, also one reached through a link, is
// left alone, so that nothing outside the root is ever deleted.
// Returns how many files were deleted.
int deleteFilesInFolder(const QString &folder);

} // namespace workstation
