#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace db {

// What the server knows of a column's type; values always arrive as text.
enum class ColumnKind { Text, Integer, Decimal, Float, Date, Time, DateTime, Binary };

using Value = std::optional<QString>; // empty optional = SQL NULL
using Row = std::vector<Value>;

// The buffered answer to one statement.
struct ResultSet
{
    std::vector<QString> names;
    std::vector<ColumnKind> kinds;
    std::vector<Row> rows;
    unsigned long long affectedRows = 0;
    unsigned long long insertId = 0;

    // Index of a column, regardless of letter case; -1 when absent.
    int columnIndex(const QString &name) const;
};

} // namespace db
