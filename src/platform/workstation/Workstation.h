#pragma once

#include "platform/workstation/ProgramFile.h"
#include "platform/workstation/Settings.h"

#include <QString>

// Where this workstation keeps its files. The suite's fixed Windows paths
// ("C:\bkp\sys.txt", "c:\temp\") live under the workstation root, which is
// C:\ on Windows and a folder of the user's data directory elsewhere, so
// that nothing outside it is ever read, written or deleted.
namespace workstation {

// programDir() and programFile() are in ProgramFile.h; rootPath(), the
// folder that stands for drive C:, comes with the settings (Settings.h),
// since the settings name it and the settings file may lie under it.

// A path of the suite's Windows layout ("C:\bkp\banco.txt", "c:\temp\*.*"
// without the pattern) as a local path under the workstation root.
QString localPath(const QString &windowsPath);

// The drive of the Windows folder with its backslash (C:\). Elsewhere the
// workstation root stands for that drive, so it is C:\ too.
QString windowsDrive();

} // namespace workstation
