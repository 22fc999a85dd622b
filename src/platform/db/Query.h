#pragma once

#include "platform/db/Field.h"
#include "platform/db/LoggableSql.h"
#include "platform/db/ResultSet.h"

#include <QObject>
#include <QStringList>

namespace db {

class Connection;

// A statement on the shared connection and, once opened, its buffered rows
// with a current-row cursor. The statement text is kept as lines so that a
// screen can build it fragment by fragment, and shown as is for support.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(Connection &connection, QObject *parent = nullptr, const QString &name = {});

    Connection &connection() const { return m_connection; }

    // The statement text.
    void clear();
    void add(const QString &line);
    // A line that carries a secret: support sees the statement, and the
    // errors it meets, with the secret masked (LoggableSql::loggable()).
    void add(const LoggableSql &line);
    void setSql(const QString &text);
    QString sql() const;
    // The statement as support may read it.
    QString loggableSql() const;

    // Runs the statement and keeps its rows; the cursor goes to the first row.
    void open();
    // Runs the statement as a command (INSERT, UPDATE, ALTER ...).
    void execSql();
    void close();
    bool isOpen() const { return m_open; }
    // Runs the same statement again and keeps the cursor's row number where it can.
    void refresh();

    int recordCount() const { return static_cast<int>(m_result.rows.size()); }
    bool isEmpty() const { return m_result.rows.empty(); }
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_open ? m_row >= recordCount() : true; }
    bool bof() const { return m_row <= 0; }
    int recNo() const { return m_row; } // 0-based
    void setRecNo(int row);
    // Moves to the first row whose column equals value (exact text); false leaves the cursor.
    bool locate(const QString &fieldName, const QString &value);

    bool hasField(const QString &name) const { return m_result.columnIndex(name) >= 0; }
    int fieldCount() const { return static_cast<int>(m_result.names.size()); }
    QStringList fieldNames() const;
    // The current row's value; throws Error when there is no such column or no row.
    Field fieldByName(const QString &name) const;
    // Any row's value, for grids.
    Field field(int row, int column) const;

    unsigned long long rowsAffected() const { return m_result.affectedRows; }
    unsigned long long lastInsertId() const { return m_result.insertId; }
    const ResultSet &result() const { return m_result; }

Q_SIGNALS:
    void opened();
    void closed();
    // The current row moved (grids follow it).
    void cursorMoved(int row);

private:
    void moveTo(int row);

    Connection &m_connection;
    // Runs the statement; an error it meets names it as support may read it.
    ResultSet run(bool writes);

    LoggableSql m_statement; // its lines, joined by line breaks
    bool m_hasLines = false;
    ResultSet m_result;
    bool m_open = false;
    int m_row = 0;
};

} // namespace db
