/*
 * Builds a statement from lines, runs it through the Connection and keeps the answer as a
 * ResultSet with a row cursor that grids follow through the signals. open() runs it as a read and
 * puts the cursor on row 0; execSql() runs it as a write whose counts stay in the result. The
 * cursor runs from 0 to recordCount(), where the value past the last row means end of data, and
 * moveTo signals cursorMoved only when the row really changes.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <algorithm>

namespace db {

Query::Query(Connection &connection, QObject *parent, const QString &name)
    : QObject(parent)
    , m_connection(connection)
{
    setObjectName(name);
}

void Query::clear()
{
    m_statement = LoggableSql();
    m_hasLines = false;
}

void Query::add(const QString &line)
{
    add(LoggableSql(line));
}

void Query::add(const LoggableSql &line)
{
    // The flag, not whether the text is empty, decides the separator, so add("") then add("x")
    // gives "\nx".
    if (m_hasLines)
        m_statement += QStringLiteral("\n");
    m_statement += line;
    m_hasLines = true;
}

void Query::setSql(const QString &text)
{
    clear();
    add(text);
}

QString Query::sql() const
{
    return m_statement.sql();
}

QString Query::loggableSql() const
{
    return m_statement.loggable();
}

ResultSet Query::run(bool writes)
{
    const Connection::StatementKind kind = writes ? Connection::StatementKind::Write : Connection::StatementKind::Read;
    if (!m_statement.hasSecret())
        return m_connection.run(sql(), kind);
    try {
        return m_connection.run(sql(), kind);
    } catch (const Error &error) {
        // The rebuilt error keeps its number and outcome, but the secret is masked in its text and
        // it carries the loggable statement.
        throw Error(error.number(), m_statement.maskedIn(error.text()), error.outcome(), loggableSql());
    }
}

void Query::open()
{
    close();
    m_result = run(false);
    m_open = true;
    m_row = 0;
    Q_EMIT opened();
}

void Query::execSql()
{
    close();
    // m_open stays false, so a later close() returns early and the command's rowsAffected and
    // lastInsertId survive until the next open or execSql.
    m_result = run(true);
}

void Query::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_result = ResultSet{};
    m_row = 0;
    Q_EMIT closed();
}

void Query::refresh()
{
    // Example: on row 7, with 3 rows after reopening, setRecNo clamps to row 2, and cursorMoved
    // fires only because that differs from 0.
    const int row = m_row;
    open();
    setRecNo(row);
}

void Query::moveTo(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    Q_EMIT cursorMoved(row);
}

void Query::first()
{
    moveTo(0);
}

void Query::next()
{
    // The cursor may reach recordCount(), one past the last row, which is what makes eof() true
    // and ends a read loop.
    if (m_row < recordCount())
        moveTo(m_row + 1);
}

void Query::prior()
{
    if (m_row > 0)
        moveTo(m_row - 1);
}

void Query::last()
{
    moveTo(recordCount() > 0 ? recordCount() - 1 : 0);
}

void Query::setRecNo(int row)
{
    // With no rows the range is 0..0; with 5 rows, setRecNo(9) lands on 4 and setRecNo(-1) on 0.
    moveTo(std::clamp(row, 0, recordCount() > 0 ? recordCount() - 1 : 0));
}

bool Query::locate(const QString &fieldName, const QString &value)
{
    const int column = m_result.columnIndex(fieldName);
    if (column < 0)
        return false;
    for (int row = 0; row < recordCount(); ++row) {
        // A NULL cell reads as a null QString, which Qt counts equal to an empty one, so locating
        // an empty value also finds NULLs.
        if (m_result.rows[static_cast<size_t>(row)][static_cast<size_t>(column)].value_or(QString()) == value) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

QStringList Query::fieldNames() const
{
    return QStringList(m_result.names.begin(), m_result.names.end());
}

Field Query::fieldByName(const QString &name) const
{
    const int column = m_result.columnIndex(name);
    if (column < 0)
        throw Error(ErrorCode::NoSuchField, QStringLiteral("Campo '%1' não encontrado").arg(name),
                    Error::Outcome::NotSent, loggableSql());
    // Also reached when next() has left the cursor one past the last row.
    if (m_row >= recordCount()) {
        // Reading a column of an empty answer gives an empty value, not a crash.
        return Field(m_result.names[static_cast<size_t>(column)], m_result.kinds[static_cast<size_t>(column)],
                     std::nullopt);
    }
    return field(m_row, column);
}

Field Query::field(int row, int column) const
{
    const auto c = static_cast<size_t>(column);
    return Field(m_result.names[c], m_result.kinds[c], m_result.rows[static_cast<size_t>(row)][c]);
}

} // namespace db
