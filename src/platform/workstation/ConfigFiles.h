#pragma once

#include <QString>
#include <QStringList>

// The suite's one-line configuration files ("sys.txt": the database server;
// "banco.txt": the database name).
namespace workstation {

// The file beside the program when it exists there, otherwise the one in the
// workstation's "C:\bkp\" folder (which may not exist either).
QString configFilePath(const QString &fileName);

// The places a configuration file is looked for, in order, as a user reads
// them (native separators; a link beside the program names its target too),
// for a message that tells where to put it.
QStringList configFilePlaces(const QString &fileName);

// The first line of an 8-bit text file, without its line break; blanks stay.
// Empty when the file cannot be read.
QString firstLine(const QString &path);

} // namespace workstation
