#pragma once

#include <QString>

// Where this workstation keeps its files. The suite's fixed Windows paths
// ("C:\bkp\sys.txt", "c:\temp\") live under the workstation root, which is
// C:\ on Windows and a folder of the user's data directory elsewhere, so
// that nothing outside it is ever read, written or deleted.
namespace workstation {

// The folder that holds the program's executable, and the executable itself.
QString programDir();
QString programFile();
// Tests run from another executable: they name the program file to stand for.
void overrideProgramFile(const QString &path);

// The folder that stands for drive C:. Chosen, in this order, by the
// environment variable ORDEM_PRODUCAO_ROOT, the settings file's
// workstation/root, and the platform's default.
QString rootPath();
void overrideRootPath(const QString &path);

// A path of the suite's Windows layout ("C:\bkp\banco.txt", "c:\temp\*.*"
// without the pattern) as a local path under the workstation root.
QString localPath(const QString &windowsPath);

// The drive of the Windows folder with its backslash (C:\). Elsewhere the
// workstation root stands for that drive, so it is C:\ too.
QString windowsDrive();

} // namespace workstation
