#pragma once

#include <QString>

// Rules for typed text on its way into a statement that need no connection:
// the decimal separator and what the suite's latin1 columns can hold. The
// data layer's statement rules and the data set share them.
namespace db {

// Typed decimals use a comma; statements need a full stop.
QString commaToFullStop(const QString &text);

// Whether the suite's latin1 columns (the server's latin1 is Windows-1252)
// can hold every character of the text.
bool fitsLatin1(const QString &text);
// The characters of the text that latin1 cannot hold, each once, in order.
QString outsideLatin1(const QString &text);

} // namespace db
