#pragma once

#include <QString>

// The suite's one-line configuration files ("sys.txt": the database server;
// "banco.txt": the database name).
namespace workstation {

// The file beside the program when it exists there, otherwise the one in the
// workstation's "C:\bkp\" folder (which may not exist either).
QString configFilePath(const QString &fileName);

// The first line of an 8-bit text file, without its line break; blanks stay.
// Empty when the file cannot be read.
QString firstLine(const QString &path);

} // namespace workstation
