/*
 * Keeps the rows a Query read on a Connection as an editable cache, and turns the rows changed in
 * it into insert and update statements. open() copies the query's result into cached rows that
 * each hold their values, their original values, the columns assigned and their change; edit() and
 * append() fill a buffer that post() checks and folds back into the current row. applyUpdates()
 * sends the changed rows one by one, or all in one transaction with the caller's own work. Before
 * each write send() records the session, the server and the largest key, so that when the reply is
 * lost settle() can look for the row where the statement ran. A row still of unknown outcome is
 * looked for again at the start of the next applyUpdates(), before anything else is sent.
 */
#include "platform/db/DataSet.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/TextValues.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>
#include <QScopeGuard>

namespace db {

namespace {

// Number kinds take an unquoted literal and read a blank text as NULL (sqlValue, checkValues);
// every other kind is quoted as text.
bool isNumeric(ColumnKind kind)
{
    return kind == ColumnKind::Integer || kind == ColumnKind::Decimal || kind == ColumnKind::Float;
}

// A typed number as it goes into a statement; empty when it is not a number.
QString numberLiteral(ColumnKind kind, const QString &typed)
{
    // Integer: an optional sign and digits only, so "+42" matches and "4.0" or "12a" do not.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    // Decimal: digits with an optional point, or a leading point, then an optional exponent:
    // "-.5e3" and "7." match, "1.2.3" does not.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // Decimal and Float text goes through commaToFullStop first; the literal returned is this
    // trimmed text, not the text as typed, so "  7 " in an Integer column gives "7".
    const QString text = kind == ColumnKind::Integer ? typed.trimmed() : commaToFullStop(typed.trimmed());
    return (kind == ColumnKind::Integer ? integer : decimal).match(text).hasMatch() ? text : QString();
}

// NotSent: each of these refusals comes before any statement for the row, so the caller knows
// nothing was written.
[[noreturn]] void refuse(unsigned number, const QString &text)
{
    throw Error(number, text, Error::Outcome::NotSent);
}

} // namespace

// The Query is a QObject child of this data set and is deleted with it; its closed signal lets a
// close of the query from elsewhere close the data set too.
DataSet::DataSet(Connection &connection, QObject *parent, const QString &name)
    : QObject(parent)
    , m_connection(connection)
    , m_query(new Query(connection, this, name))
{
    setObjectName(name);
    connect(m_query, &Query::closed, this, &DataSet::queryClosed);
}

DataSet::~DataSet()
{
    // The query is a child: it must not report its end to a half-destroyed data set.
    disconnect(m_query, nullptr, this, nullptr);
}

void DataSet::clear()
{
    m_query->clear();
}

void DataSet::add(const QString &line)
{
    m_query->add(line);
}

void DataSet::setSql(const QString &text)
{
    m_query->setSql(text);
}

QString DataSet::sql() const
{
    return m_query->sql();
}

void DataSet::setUpdateTable(const QString &table, const QString &keyField)
{
    m_table = table;
    m_keyField = keyField;
}

// Closing first drops the rows of the previous opening and its pending changes without a check.
// The flag tells queryClosed to ignore a closed signal the query emits while it opens, and the
// guard clears it even when the query throws, which leaves the data set Inactive.
void DataSet::open()
{
    close();
    m_runningQuery = true;
    const auto done = qScopeGuard([this] { m_runningQuery = false; });
    m_query->open();

    const ResultSet &result = m_query->result();
    Q_EMIT rowsAboutToBeReset();
    m_names = result.names;
    m_kinds = result.kinds;
    m_rows.clear();
    m_rows.reserve(result.rows.size());
    // Each row starts with its values equal to its originals, no column assigned and no change, so
    // updatesPending() is false right after opening.
    for (const Row &values : result.rows)
        m_rows.push_back(CachedRow{values, values, std::vector<bool>(values.size(), false), Change::None});
    // The cursor starts at 0 even without rows; readers guard on m_rows being empty before
    // indexing.
    m_row = 0;
    m_eof = false;
    m_state = State::Browse;
    Q_EMIT rowsReset();
    Q_EMIT afterOpen();
    Q_EMIT stateChanged(m_state);
    Q_EMIT dataChanged({});
}

// Returning when already Inactive ends any chain of close and queryClosed calls.
void DataSet::close()
{
    if (m_state == State::Inactive)
        return;
    Q_EMIT rowsAboutToBeReset();
    m_rows.clear();
    m_names.clear();
    m_kinds.clear();
    m_buffer.clear();
    m_bufferAssigned.clear();
    m_row = 0;
    m_eof = false;
    // The state is Inactive before the query is closed, so a re-entrant close() returns at the
    // first check.
    m_state = State::Inactive;
    Q_EMIT rowsReset();
    // Skipped when close() is reached from open(), which opens the query itself next; the flag
    // around m_query->close() makes its closed signal be ignored by queryClosed.
    if (!m_runningQuery) {
        m_runningQuery = true;
        const auto done = qScopeGuard([this] { m_runningQuery = false; });
        m_query->close();
    }
    Q_EMIT stateChanged(m_state);
}

// A query closed from outside takes the data set to Inactive with it; a close this data set
// started is ignored.
void DataSet::queryClosed()
{
    if (!m_runningQuery)
        close();
}

// The message names the data set by its object name, or by its SQL when it has none.
void DataSet::requireOpen() const
{
    if (m_state == State::Inactive)
        refuse(ErrorCode::DataSetState,
               QStringLiteral("Os dados de %1 não estão abertos.").arg(objectName().isEmpty() ? sql() : objectName()));
}

// A linear, case-insensitive search: with duplicate column names the first wins, and -1 means
// absent, which locate() and send() accept without throwing.
int DataSet::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int DataSet::requireField(const QString &name) const
{
    const int column = fieldIndex(name);
    if (column < 0)
        throw Error(ErrorCode::NoSuchField, QStringLiteral("Campo '%1' não encontrado").arg(name),
                    Error::Outcome::NotSent, sql());
    return column;
}

QStringList DataSet::fieldNames() const
{
    return QStringList(m_names.begin(), m_names.end());
}

// Without rows it gives a null value of the column's kind rather than indexing an empty cache.
Field DataSet::fieldByName(const QString &name) const
{
    const int column = requireField(name);
    if (m_rows.empty())
        return Field(m_names[static_cast<size_t>(column)], m_kinds[static_cast<size_t>(column)], std::nullopt);
    return field(m_row, column);
}

// While editing, the current row is read from the buffer, so bound controls see values not yet
// posted. Neither row nor column is range-checked: the caller must pass valid ones.
Field DataSet::field(int row, int column) const
{
    const auto c = static_cast<size_t>(column);
    const bool editedRow = isEditing() && row == m_row;
    const Row &values = editedRow ? m_buffer : m_rows[static_cast<size_t>(row)].values;
    return Field(m_names[c], m_kinds[c], values[c]);
}

void DataSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

// Moving posts an edit in progress, which may throw from checkValues and leave the cursor where it
// was. The clamp keeps the row in range: with 5 rows, 9 gives 4 and -1 gives 0; without rows,
// max(-1, 0) gives 0. dataChanged is sent only when the row really changes.
void DataSet::moveTo(int row)
{
    requireOpen();
    if (isEditing())
        post();
    row = std::clamp(row, 0, std::max(recordCount() - 1, 0));
    m_eof = false;
    if (row == m_row)
        return;
    m_row = row;
    Q_EMIT dataChanged({});
}

void DataSet::setRecNo(int row)
{
    moveTo(row);
}

void DataSet::first()
{
    moveTo(0);
}

// At the last row the cursor stays and m_eof is set after moveTo, which clears it: with 3 rows at
// row 2, next() keeps row 2 with eof true. Without rows, 1 >= 0 gives eof at once.
void DataSet::next()
{
    if (m_row + 1 >= recordCount()) {
        moveTo(m_row);
        m_eof = true;
        return;
    }
    moveTo(m_row + 1);
}

// At row 0 the clamp keeps row 0, and eof is cleared.
void DataSet::prior()
{
    moveTo(m_row - 1);
}

void DataSet::last()
{
    moveTo(recordCount() - 1);
}

// Compares each row's asString text exactly and moves to the first match; an unknown field gives
// false rather than an error.
bool DataSet::locate(const QString &fieldName, const QString &value)
{
    const int column = fieldIndex(fieldName);
    if (column < 0)
        return false;
    for (int row = 0; row < recordCount(); ++row) {
        if (field(row, column).asString() == value) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

// Marking the column assigned decides, for a new row, which columns checkValues checks and which
// ones the insert statement sets.
void DataSet::setValue(const QString &fieldName, const Value &value)
{
    requireOpen();
    const int column = requireField(fieldName);
    if (!isEditing())
        refuse(ErrorCode::DataSetState,
               QStringLiteral("O registro não está em edição: use Novo ou Editar antes de alterar %1.")
                   .arg(displayLabel(m_names[static_cast<size_t>(column)])));
    m_buffer[static_cast<size_t>(column)] = value;
    m_bufferAssigned[static_cast<size_t>(column)] = true;
    Q_EMIT rowChanged(m_row);
    Q_EMIT dataChanged(m_names[static_cast<size_t>(column)]);
}

void DataSet::setEditMask(const QString &fieldName, const QString &mask)
{
    // Bound controls take it up at the next data event (set it in the
    // after-open hook, which comes before the first one).
    m_masks.insert(fieldName.toLower(), EditMask(mask));
}

// Masks and labels are keyed by the lower-case name, so field names match them in any case, as
// fieldIndex does.
EditMask DataSet::editMask(const QString &fieldName) const
{
    return m_masks.value(fieldName.toLower());
}

void DataSet::setDisplayLabel(const QString &fieldName, const QString &label)
{
    m_labels.insert(fieldName.toLower(), label);
}

QString DataSet::displayLabel(const QString &fieldName) const
{
    // Without a label set, the field name in upper case is shown.
    return m_labels.value(fieldName.toLower(), fieldName.toUpper());
}

// The new row enters the cache at once and counts in recordCount(), but stays Change::None until
// post(), so cancel() can remove it. The row it left is remembered so that cancel() can return
// there.
void DataSet::append()
{
    requireOpen();
    if (isEditing())
        post();
    const size_t columns = m_names.size();
    Q_EMIT rowsAboutToBeReset();
    m_rowBeforeInsert = m_row;
    m_rows.push_back(CachedRow{Row(columns), Row(columns), std::vector<bool>(columns, false), Change::None});
    m_row = recordCount() - 1;
    m_eof = false;
    m_buffer = Row(columns);
    m_bufferAssigned.assign(columns, false);
    m_state = State::Insert;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT dataChanged({});
}

// Already editing: nothing happens and the buffer keeps its values. Without rows an edit starts an
// insert instead.
void DataSet::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        append();
        return;
    }
    const CachedRow &row = m_rows[static_cast<size_t>(m_row)];
    m_buffer = row.values;
    // Copying the assigned flags lets a posted but unsent new row be edited again without losing
    // the columns it already sets.
    m_bufferAssigned = row.assigned;
    setState(State::Edit);
    Q_EMIT dataChanged({});
}

// Checks a new row's assigned columns, or the columns whose buffered value differs from the cached
// one; null values are skipped. It throws at the first bad column with the buffer and state
// unchanged, so the user can correct it: "12,5" in an Integer column fails the integer pattern,
// while a blank Decimal passes and is sent as NULL.
void DataSet::checkValues(const CachedRow &row) const
{
    for (size_t c = 0; c < m_names.size(); ++c) {
        const bool changed = m_state == State::Insert ? m_bufferAssigned[c] : m_buffer[c] != row.values[c];
        if (!changed || !m_buffer[c].has_value())
            continue;
        const QString &value = *m_buffer[c];
        const QString name = displayLabel(m_names[c]);
        // The suite's tables are latin1: a server in strict mode refuses such
        // a text, any other stores '?' in place of what was typed.
        if (m_kinds[c] == ColumnKind::Text && !fitsLatin1(value))
            refuse(ErrorCode::InvalidValue,
                   QStringLiteral("O campo %1 tem caracteres que o banco de dados não guarda: %2\r"
                                  "Apague-os e pressione Salvar novamente.")
                       .arg(name, outsideLatin1(value)));
        if (isNumeric(m_kinds[c]) && !value.trimmed().isEmpty() && numberLiteral(m_kinds[c], value).isEmpty())
            refuse(ErrorCode::InvalidValue, QStringLiteral("O valor \"%1\" do campo %2 não é um número.").arg(value, name));
        const EditMask mask = editMask(m_names[c]);
        if (!mask.isEmpty() && !mask.isComplete(value))
            refuse(ErrorCode::InvalidValue,
                   QStringLiteral("O campo %1 está incompleto: \"%2\".\rPreencha todas as posições de %3 ou apague o campo.")
                       .arg(name, value, mask.emptyDisplay()));
    }
}

// updatingRecord comes while the row is still being edited, so a handler can still set values
// before they are checked; a failed check leaves the edit open.
void DataSet::post()
{
    if (!isEditing())
        return;
    Q_EMIT updatingRecord();
    CachedRow &row = m_rows[static_cast<size_t>(m_row)];
    checkValues(row);
    row.values = m_buffer;
    // A new row becomes Inserted. An Inserted row edited again stays Inserted with its new
    // assigned columns. Any other row is Modified unless its values are back to the originals, so
    // editing and restoring leaves nothing to send.
    if (m_state == State::Insert) {
        row.assigned = m_bufferAssigned;
        row.change = Change::Inserted;
    } else if (row.change == Change::Inserted) {
        row.assigned = m_bufferAssigned;
    } else {
        row.change = row.values == row.original ? Change::None : Change::Modified;
    }
    m_buffer.clear();
    m_bufferAssigned.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(m_row);
    Q_EMIT dataChanged({});
}

// Cancelling an insert removes the appended row and returns to the row before it (clamped);
// cancelling an edit only drops the buffer, the cached row being untouched.
void DataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_bufferAssigned.clear();
    if (m_state == State::Insert) {
        Q_EMIT rowsAboutToBeReset();
        m_rows.erase(m_rows.begin() + m_row);
        m_row = std::clamp(m_rowBeforeInsert, 0, std::max(recordCount() - 1, 0));
        m_state = State::Browse;
        Q_EMIT rowsReset();
        Q_EMIT stateChanged(m_state);
    } else {
        setState(State::Browse);
        Q_EMIT rowChanged(m_row);
    }
    Q_EMIT dataChanged({});
}

// Also true for a new row posted but not yet written.
bool DataSet::currentRowIsNew() const
{
    if (m_state == State::Insert)
        return true;
    return m_state != State::Inactive && !m_rows.empty()
        && m_rows[static_cast<size_t>(m_row)].change == Change::Inserted;
}

// The value as last read from or written to the table; null during an insert or without rows.
Field DataSet::originalValue(const QString &fieldName) const
{
    const int column = requireField(fieldName);
    const auto c = static_cast<size_t>(column);
    const bool none = m_rows.empty() || m_state == State::Insert;
    return Field(m_names[c], m_kinds[c], none ? Value() : m_rows[static_cast<size_t>(m_row)].original[c]);
}

bool DataSet::updatesPending() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const CachedRow &row) { return row.change != Change::None; });
}

// New rows are dropped and every other row gets its originals back. The cursor stays on the same
// row: with rows 0-4, current 3 and rows 1 and 4 new, one removed row lies before it, so the
// cursor goes to 2, the old row 3. Were the current row 4 itself, 4 - 1 = 3 is clamped to 2, the
// last of the 3 kept rows.
void DataSet::cancelUpdates()
{
    if (m_state == State::Inactive)
        return;
    cancel();
    if (!updatesPending())
        return;
    Q_EMIT rowsAboutToBeReset();
    const int current = m_row;
    int removedBefore = 0;
    std::vector<CachedRow> kept;
    kept.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CachedRow &row = m_rows[i];
        if (row.change == Change::Inserted) {
            removedBefore += static_cast<int>(i) < current;
            continue;
        }
        row.values = row.original;
        row.change = Change::None;
        kept.push_back(std::move(row));
    }
    m_rows = std::move(kept);
    m_row = std::clamp(current - removedBefore, 0, std::max(recordCount() - 1, 0));
    m_eof = false;
    Q_EMIT rowsReset();
    Q_EMIT dataChanged({});
}

// Backquotes inside the name are doubled: a`b becomes `a``b`.
QString DataSet::columnName(int column) const
{
    QString name = m_names[static_cast<size_t>(column)];
    name.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// Null, or a blank in a number column, gives NULL; text is quoted by the connection's own rules; a
// number is its normalized literal, and anything else is refused before sending.
QString DataSet::sqlValue(int column, const Value &value, Connection &connection) const
{
    const ColumnKind kind = m_kinds[static_cast<size_t>(column)];
    if (!value.has_value() || (isNumeric(kind) && value->trimmed().isEmpty()))
        return QStringLiteral("NULL");
    if (!isNumeric(kind))
        return connection.quote(*value);
    const QString number = numberLiteral(kind, *value);
    if (number.isEmpty())
        refuse(ErrorCode::InvalidValue, QStringLiteral("O valor \"%1\" do campo %2 não é um número.")
                                            .arg(*value, displayLabel(m_names[static_cast<size_t>(column)])));
    return number;
}

// Only the assigned columns are set, so the others get the table's defaults; with none assigned,
// "() values ()" inserts a row of defaults.
QString DataSet::insertStatement(const CachedRow &row) const
{
    QStringList assignments;
    for (size_t c = 0; c < m_names.size(); ++c) {
        if (row.assigned[c])
            assignments << columnName(static_cast<int>(c)) + QLatin1Char('=') + sqlValue(static_cast<int>(c), row.values[c]);
    }
    if (assignments.isEmpty())
        return QStringLiteral("insert into ") + m_table + QStringLiteral(" () values ()");
    return QStringLiteral("insert into ") + m_table + QStringLiteral(" set ") + assignments.join(QStringLiteral(", "));
}

// Only columns whose value differs from the original are set; nothing changed gives an empty
// statement, which send() skips. The row is found by its original key, so an update that changes
// the key still reaches it; a row whose original key is null is refused.
QString DataSet::updateStatement(const CachedRow &row) const
{
    QStringList assignments;
    for (size_t c = 0; c < m_names.size(); ++c) {
        if (row.values[c] != row.original[c])
            assignments << columnName(static_cast<int>(c)) + QLatin1Char('=') + sqlValue(static_cast<int>(c), row.values[c]);
    }
    if (assignments.isEmpty())
        return {};
    const int key = requireField(m_keyField);
    if (!row.original[static_cast<size_t>(key)].has_value())
        refuse(ErrorCode::DataSetState,
               QStringLiteral("O registro alterado não tem %1: não é possível gravá-lo.").arg(m_keyField.toUpper()));
    return QStringLiteral("update ") + m_table + QStringLiteral(" set ") + assignments.join(QStringLiteral(", "))
        + QStringLiteral(" where ") + columnName(key) + QLatin1Char('=') + sqlValue(key, row.original[static_cast<size_t>(key)]);
}

// Returns the insert id for a new row and 0 otherwise. The session id, the largest key and the
// server name read here, with the address in use, are what settle() later uses to find the row
// after a lost reply.
unsigned long long DataSet::send(CachedRow &row)
{
    const int key = fieldIndex(m_keyField);
    const QString statement = row.change == Change::Inserted ? insertStatement(row) : updateStatement(row);
    if (statement.isEmpty())
        return 0;
    // The session that will send the statement, and the largest key before
    // it: what finds the row again when the reply is lost. The write follows
    // at once, so it goes on this same session.
    const QString largest
        = key >= 0 ? QStringLiteral("max(") + columnName(key) + QLatin1Char(')') : QStringLiteral("null");
    // Session numbers belong to one server: the server is named with them.
    const ResultSet before = m_connection.run(QStringLiteral("select connection_id(), ") + largest
                                                  + QStringLiteral(", concat(@@hostname, ':', @@port) from ") + m_table,
                                              Connection::StatementKind::Read);
    row.sentBySession = before.rows.empty() ? 0 : before.rows[0][0].value_or(QString()).toULong();
    row.largestKeyBefore = before.rows.empty() ? Value() : before.rows[0][1];
    row.sentToServer = before.rows.empty() ? QString() : before.rows[0][2].value_or(QString());
    row.sentVia = m_connection.addressInUse();

    ResultSet result;
    try {
        result = m_connection.run(statement, Connection::StatementKind::Write);
    } catch (const Error &error) {
        // Only an unknown outcome marks the row; a refusal or a statement not sent leaves it
        // pending, to be sent anew at the next save.
        row.outcomeUnknown = error.outcome() == Error::Outcome::Unknown;
        throw;
    }
    if (row.change == Change::Inserted)
        return result.insertId;
    // The server counts only rows it changed: none may also mean that
    // another workstation wrote the same values first.
    if (result.affectedRows == 0) {
        // No row changed: when the key still exists the write counts as done (the values were
        // already those); when it does not, nothing was written and the row is refused.
        const QString exists = QStringLiteral("select 1 from ") + m_table + QStringLiteral(" where ") + columnName(key)
            + QLatin1Char('=') + sqlValue(key, row.original[static_cast<size_t>(key)]);
        if (m_connection.run(exists, Connection::StatementKind::Read).rows.empty())
            throw Error(ErrorCode::RowNotFound,
                        QStringLiteral("O registro com %1 %2 não existe mais (foi excluído em outra estação?). "
                                       "Nada foi gravado: cancele a alteração.")
                            .arg(m_keyField.toUpper(), row.original[static_cast<size_t>(key)].value_or(QString())),
                        Error::Outcome::Refused, statement);
    }
    return 0;
}

// The generated key is filled in only when the key column was null and the server gave an id. Then
// the values become the originals and no column counts as assigned, so the row reads as if just
// loaded.
void DataSet::markWritten(CachedRow &row, unsigned long long insertId)
{
    const int key = fieldIndex(m_keyField);
    if (row.change == Change::Inserted && key >= 0 && !row.values[static_cast<size_t>(key)].has_value()
        && insertId != 0)
        row.values[static_cast<size_t>(key)] = QString::number(insertId);
    row.original = row.values;
    row.assigned.assign(row.values.size(), false);
    row.change = Change::None;
    row.outcomeUnknown = false;
}

// Builds a select that finds the sent row with null-safe equality (<=>), so null values match too.
// For an update, the key it now has and its changed columns; for an insert, its assigned columns.
// Ordering by key with limit 1 takes the smallest match: with largest key 41 before the sending
// and only `name` set to 'A', it asks for `name` <=> 'A' and `id` > 41.
QString DataSet::sentRowStatement(const CachedRow &row, Connection &connection) const
{
    // The row as it was sent: the values an insert set, or the new values of
    // an update at the row's key, compared as the server compares them.
    const int key = requireField(m_keyField);
    const auto k = static_cast<size_t>(key);
    QStringList conditions;
    const auto same = [&](size_t c) {
        conditions << columnName(static_cast<int>(c)) + QStringLiteral(" <=> ")
                + sqlValue(static_cast<int>(c), row.values[c], connection);
    };
    if (row.change == Change::Inserted) {
        for (size_t c = 0; c < m_names.size(); ++c) {
            if (row.assigned[c])
                same(c);
        }
        // A generated key: only rows added after the sending can be this one.
        if (!row.assigned[k] && row.largestKeyBefore.has_value())
            conditions << columnName(key) + QStringLiteral(" > ") + sqlValue(key, row.largestKeyBefore, connection);
    } else {
        same(k);
        for (size_t c = 0; c < m_names.size(); ++c) {
            if (c != k && row.values[c] != row.original[c])
                same(c);
        }
    }
    if (conditions.isEmpty())
        conditions << QStringLiteral("true");
    return QStringLiteral("select ") + columnName(key) + QStringLiteral(" from ") + m_table + QStringLiteral(" where ")
        + conditions.join(QStringLiteral(" and ")) + QStringLiteral(" order by ") + columnName(key)
        + QStringLiteral(" limit 1");
}

// While the sending session runs, its statement may still commit, so this polls the process list
// every 100 ms until the session is gone; a session of 0 means none was recorded, and there is no
// wait.
void DataSet::waitForSession(Connection &connection, unsigned long session)
{
    if (session == 0)
        return;
    QElapsedTimer waiting;
    waiting.start();
    for (;;) {
        // Asked before threadId() is read: this read may open the connection again, and the check
        // below needs the session now in use.
        const ResultSet found = connection.run(
            QStringLiteral("select count(*) from information_schema.processlist where id=") + QString::number(session),
            Connection::StatementKind::Read);
        // Session numbers only grow while a server runs: on the sender's
        // server, a number not above the sender's means it started again,
        // and the sender's session ended with it.
        if (connection.threadId() <= session)
            return;
        if (found.rows.empty() || found.rows[0][0].value_or(QString()) == QLatin1String("0"))
            return;
        // Waiting longer than m_lostWriteWaitMs leaves the outcome unknown; nothing is sent again.
        if (waiting.elapsed() >= m_lostWriteWaitMs)
            throw Error(ErrorCode::LostSaveUnknown,
                        QStringLiteral("A conexão com o banco de dados caiu durante a gravação e o servidor ainda "
                                       "não terminou de gravar. Nada foi enviado de novo: aguarde um pouco e "
                                       "pressione Salvar para conferir se foi gravado."),
                        Error::Outcome::Unknown);
        QThread::msleep(100);
    }
}

namespace {

// The name a server gives itself, as send() records it with a session.
QString serverName(Connection &connection)
{
    const ResultSet name
        = connection.run(QStringLiteral("select concat(@@hostname, ':', @@port)"), Connection::StatementKind::Read);
    return name.rows.empty() ? QString() : name.rows[0][0].value_or(QString());
}

// The cause's number and text are appended to the message, and its statement is kept in the error.
[[noreturn]] void cannotCheck(const Error *cause)
{
    QString text = QStringLiteral("A conexão com o banco de dados caiu durante a gravação e ainda não foi possível "
                                  "conferir se ela foi concluída. Nada foi enviado de novo: pressione Salvar para "
                                  "conferir quando a conexão voltar.");
    if (cause)
        text += QStringLiteral("\n\n(") + QString::number(cause->number()) + QStringLiteral(": ") + cause->text()
            + QLatin1Char(')');
    throw Error(ErrorCode::LostSaveUnknown, text, Error::Outcome::Unknown, cause ? cause->statement() : QString());
}

} // namespace

// The answer counts only after the sending session has ended, since before that the statement may
// still be running.
ResultSet DataSet::lookOnSender(const CachedRow &row, Connection &connection)
{
    waitForSession(connection, row.sentBySession);
    return connection.run(connection.causalRead(sentRowStatement(row, connection)), Connection::StatementKind::Read);
}

// True when the row is found, and then marked written; false when the server that ran the
// statement shows it absent; throws LostSaveUnknown when no server can tell. outcomeUnknown is set
// first, so a throw leaves the row to be looked for again at the next save.
bool DataSet::settle(CachedRow &row)
{
    row.outcomeUnknown = true;
    // Only what can prove it decides: the server that ran the sending
    // session, once that session has ended (found there or not, the answer
    // holds); else, on a cluster, the row found on this node once it has
    // applied everything the cluster committed. Not found on another node
    // proves nothing: the sender may still be running the statement.
    ResultSet found;
    try {
        // Asked first: it opens the connection again when the loss dropped it.
        const QString here = serverName(m_connection);
        // The current link is used only when it runs to the same address and that server gives the
        // recorded name.
        if (m_connection.addressInUse() == row.sentVia && here == row.sentToServer) {
            found = lookOnSender(row, m_connection);
        } else {
            bool asked = false;
            try {
                // Otherwise a separate session to the address the row was sent through; the name
                // check keeps an address that now reaches another server from answering.
                const std::unique_ptr<Connection> sender = m_connection.sibling(row.sentVia);
                sender->open();
                if (serverName(*sender) == row.sentToServer) {
                    found = lookOnSender(row, *sender);
                    asked = true;
                }
            } catch (const Error &error) {
                // A wait that timed out is passed on; any other failure here falls through to the
                // cluster check.
                if (error.number() == ErrorCode::LostSaveUnknown)
                    throw;
                // Unreachable or refusing: the cluster may still know.
            }
            // On a cluster node a row found after a causal read proves the write; not found proves
            // nothing, so it ends in cannotCheck below.
            if (!asked && m_connection.isClusterNode())
                found = m_connection.run(m_connection.causalRead(sentRowStatement(row, m_connection)),
                                         Connection::StatementKind::Read);
            if (!asked && found.rows.empty())
                cannotCheck(nullptr);
        }
    } catch (const Error &error) {
        if (error.number() == ErrorCode::LostSaveUnknown)
            throw;
        cannotCheck(&error);
    }
    row.outcomeUnknown = false;
    if (found.rows.empty())
        return false;
    const int key = fieldIndex(m_keyField);
    // A new row without a key takes the key found by the select, which returns only the key
    // column.
    if (row.change == Change::Inserted && key >= 0 && !row.values[static_cast<size_t>(key)].has_value())
        row.values[static_cast<size_t>(key)] = found.rows[0][0];
    markWritten(row, 0);
    ++m_foundWrittenAfterLoss;
    return true;
}

namespace {

// Refused: the row is provably not in the table, and it keeps its change, so the next save sends
// it again.
[[noreturn]] void notWritten(const QString &statement)
{
    throw Error(ErrorCode::LostSaveNotWritten,
                QStringLiteral("A conexão com o banco de dados caiu durante a gravação e o registro não foi gravado. "
                               "Ele continua na tela: pressione Salvar para gravá-lo novamente ou Cancelar para "
                               "desistir."),
                Error::Outcome::Refused, statement);
}

} // namespace

// Each row goes in a statement of its own, outside any transaction: rows written before a failure
// stay written while the later ones remain pending. A lost reply is settled at once; found, the
// loop goes on as if written; not found, it stops with notWritten.
void DataSet::writeEach()
{
    bool written = false;
    try {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            CachedRow &row = m_rows[i];
            if (row.change == Change::None)
                continue;
            try {
                markWritten(row, send(row));
            } catch (const Error &error) {
                // Inside a caller's transaction nobody can look now: the
                // next applyUpdates() looks before it sends.
                if (!row.outcomeUnknown || m_connection.inTransaction())
                    throw;
                if (!settle(row))
                    notWritten(error.statement());
            }
            written = true;
            Q_EMIT rowChanged(static_cast<int>(i));
        }
    } catch (...) {
        // Rows written before the refusal may have received their keys.
        if (written)
            Q_EMIT dataChanged({});
        // Rows written before the failure may have received keys, so listeners hear of them before
        // the error is passed on.
        throw;
    }
}

// All changed rows and the caller's work commit together or not at all. Keys and originals are
// recorded only after the commit, since a rollback would undo them.
void DataSet::writeInTransaction(const std::function<void()> &together)
{
    std::vector<std::pair<size_t, unsigned long long>> sent;
    try {
        m_connection.transaction([&] {
            // The list starts empty each time the body runs, so it holds only the rows sent in
            // that run.
            sent.clear();
            for (size_t i = 0; i < m_rows.size(); ++i) {
                if (m_rows[i].change != Change::None)
                    sent.emplace_back(i, send(m_rows[i]));
            }
            together();
        });
    } catch (const Error &error) {
        // Any other failure rolled the transaction back: the rows stay pending, unchanged.
        if (error.outcome() != Error::Outcome::Unknown)
            throw;
        // Lost during a statement (the server rolls back) or during COMMIT:
        // all of it or none of it is in the table.
        for (const auto &[i, id] : sent)
            m_rows[i].outcomeUnknown = true;
        bool allWritten = true;
        for (CachedRow &row : m_rows) {
            if (row.change != Change::None && row.outcomeUnknown)
                allWritten = settle(row) && allWritten;
        }
        Q_EMIT dataChanged({});
        if (!allWritten)
            notWritten(error.statement());
        return;
    }
    for (const auto &[i, id] : sent) {
        markWritten(m_rows[i], id);
        Q_EMIT rowChanged(static_cast<int>(i));
    }
}

// Posting first may throw from its checks. The count of rows found written after a loss is reset
// on each call.
void DataSet::applyUpdates(const std::function<void()> &together)
{
    requireOpen();
    post();
    m_foundWrittenAfterLoss = 0;
    if (!updatesPending())
        return;
    if (m_table.isEmpty() || m_keyField.isEmpty())
        refuse(ErrorCode::DataSetState,
               QStringLiteral("Os dados de %1 não dizem em que tabela gravar.").arg(objectName()));
    // A row whose last sending lost its reply is looked for before anything
    // is sent: found, it is written; not found, the user hears it first.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CachedRow &row = m_rows[i];
        if (row.change == Change::None || !row.outcomeUnknown)
            continue;
        const bool found = settle(row);
        Q_EMIT dataChanged({});
        if (!found)
            notWritten({});
    }
    // With work of the caller's, everything goes in one transaction; without, each row alone.
    if (together)
        writeInTransaction(together);
    else
        writeEach();
    Q_EMIT dataChanged({});
}

} // namespace db
