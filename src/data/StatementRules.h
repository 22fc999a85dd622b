#pragma once

#include <QString>

namespace db {
class Connection;
}

// How values enter the SQL text of a statement. No other way of putting a
// value into a statement exists in the program.
namespace data {

// The digits of a code, in order; "00000000000" when it has none, so that a
// code without digits still makes a well-formed statement that finds nothing.
QString somenteNumeros(const QString &text);

// Typed decimals use a comma; statements need a full stop.
QString trocaVirgulaPorPonto(const QString &text);

// A text value as a complete SQL string literal, escaped by the connection.
QString literal(db::Connection &connection, const QString &text);

// What follows "column LIKE " to match '%text%': the text is found where it
// stands inside the column. Percent and underscore typed by the user keep
// their wildcard meaning; a backslash is matched as a backslash.
QString likeContains(db::Connection &connection, const QString &text);

// Whether the suite's latin1 columns (the server's latin1 is Windows-1252)
// can hold every character of the text. A text that cannot be stored there
// cannot be found there either: the server refuses to compare it.
bool cabeNoLatin1(const QString &text);
// The characters of the text that latin1 cannot hold, each once, in order.
QString foraDoLatin1(const QString &text);

} // namespace data
