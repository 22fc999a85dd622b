#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

struct st_mysql_res;

namespace db {

// The buffered answer to one statement as the server's own bytes (UTF-8
// text), read row by row. For lists of thousands of rows whose reader parses
// the values itself: a ResultSet turns every value into a QString first,
// which costs more than the statement when the rows are many.
class RawRows
{
public:
    RawRows() = default;
    ~RawRows();
    RawRows(RawRows &&other) noexcept;
    RawRows &operator=(RawRows &&other) noexcept;
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;

    // Index of a column regardless of letter case; -1 when absent.
    int columnIndex(const QString &name) const;
    int columnCount() const { return static_cast<int>(m_names.size()); }
    qsizetype rowCount() const;

    // Moves to the next row (the first one at the first call); false after the last.
    bool next();
    bool isNull(int column) const;
    // The current row's value; empty for NULL.
    QByteArrayView value(int column) const;

private:
    friend class Connection;
    explicit RawRows(st_mysql_res *result);

    st_mysql_res *m_result = nullptr;
    char **m_row = nullptr;
    const unsigned long *m_lengths = nullptr;
    std::vector<QString> m_names;
};

} // namespace db
