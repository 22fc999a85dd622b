#pragma once

#include <QString>

namespace workstation {

// The folder that holds the program's executable, and the executable itself.
QString programDir();
QString programFile();
// Tests run from another executable: they name the program file to stand for.
void overrideProgramFile(const QString &path);

} // namespace workstation
