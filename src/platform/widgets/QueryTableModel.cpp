/*
 * Adapts either a db::Query or a db::DataSet to a read-only table model; each constructor sets
 * only one of m_query and m_dataSet, and the source accessors check m_query first. mapColumns
 * caches the source's field names and the mapping from shown columns to source columns, and runs
 * inside each model reset: a query opening or closing, a data set reset, or addColumn. Cell values
 * are read from the source on each call. cursorMoved keeps m_shownCurrentRow so that the vertical
 * header repaints both the old and the new current row.
 */
#include "platform/widgets/QueryTableModel.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/PlainText.h"

#include <QBrush>

namespace widgets {

namespace {

bool isNumeric(db::ColumnKind kind)
{
    return kind == db::ColumnKind::Integer || kind == db::ColumnKind::Decimal || kind == db::ColumnKind::Float;
}

// Column names are read regardless of letter case.
int indexOfName(const QStringList &names, const QString &name)
{
    // The first match wins, so a name that appears twice in the answer resolves to its earlier
    // column.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

QueryTableModel::QueryTableModel(db::Query *query, QObject *parent)
    : QAbstractTableModel(parent)
    , m_query(query)
{
    // A query reports only after its rows changed; every access below stays
    // within the rows it holds now.
    connect(query, &db::Query::closed, this, &QueryTableModel::sourceReset);
    // Opening or closing can change the columns, so it resets the whole model; a cursor move only
    // repaints row headers.
    connect(query, &db::Query::opened, this, &QueryTableModel::sourceReset);
    connect(query, &db::Query::cursorMoved, this, &QueryTableModel::cursorMoved);
}

QueryTableModel::QueryTableModel(db::DataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    // The data set brackets its reset, so the model's begin and end calls wrap the same change.
    connect(dataSet, &db::DataSet::rowsAboutToBeReset, this, &QueryTableModel::beginResetModel);
    connect(dataSet, &db::DataSet::rowsReset, this, [this] {
        // The columns are remapped before endResetModel, so views see the new layout when they
        // query after the reset.
        mapColumns();
        endResetModel();
        cursorMoved();
    });
    // All cells of the changed row are repainted; the range check drops rows past the current
    // count.
    connect(dataSet, &db::DataSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Only a change with no field name is acted on, handled like a cursor move that repaints the
    // indicator and re-emits currentRowChanged.
    connect(dataSet, &db::DataSet::dataChanged, this, [this](const QString &field) {
        if (field.isEmpty())
            cursorMoved();
    });
    // A state change can switch the indicator between ► and *, so every row header is refreshed.
    connect(dataSet, &db::DataSet::stateChanged, this, [this] {
        if (rowCount() > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    });
}

void QueryTableModel::sourceReset()
{
    // mapColumns runs between begin and end so that counts stay consistent; cursorMoved afterwards
    // places the indicator against the new rows.
    beginResetModel();
    mapColumns();
    endResetModel();
    cursorMoved();
}

void QueryTableModel::cursorMoved()
{
    // The previous row is repainted to clear its marker and the new one to draw it: a move from
    // row 3 to row 5 emits headerDataChanged for 3 and then 5. Rows out of range, such as -1, are
    // skipped.
    const int previous = m_shownCurrentRow;
    m_shownCurrentRow = currentRow();
    for (const int row : {previous, m_shownCurrentRow}) {
        if (row >= 0 && row < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }
    // Emitted even when the row has not changed, as after a reset.
    Q_EMIT currentRowChanged(m_shownCurrentRow);
}

void QueryTableModel::addColumn(const QString &fieldName, const QString &title, int width)
{
    // A new column changes the column count, which takes a full reset.
    beginResetModel();
    m_columns.push_back(Column{fieldName, title, width});
    mapColumns();
    endResetModel();
}

int QueryTableModel::columnWidth(int column) const
{
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        return -1;
    return m_columns[static_cast<size_t>(column)].width;
}

QString QueryTableModel::fieldName(int column) const
{
    // With chosen columns, the name comes from the column list even when the answer lacks that
    // field; otherwise it comes from the cached source names, empty past the end.
    if (!m_columns.empty())
        return column >= 0 && column < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(column)].field
                                                                            : QString();
    return m_sourceNames.value(column);
}

QStringList QueryTableModel::sourceNames() const
{
    // A closed query gives no names and no rows.
    if (m_query)
        return m_query->isOpen() ? m_query->fieldNames() : QStringList();
    return m_dataSet ? m_dataSet->fieldNames() : QStringList();
}

int QueryTableModel::sourceRows() const
{
    if (m_query)
        return m_query->isOpen() ? m_query->recordCount() : 0;
    return m_dataSet ? m_dataSet->recordCount() : 0;
}

void QueryTableModel::mapColumns()
{
    // Cells are drawn often; the answer's columns change only with a reset.
    m_sourceNames = sourceNames();
    m_map.clear();
    // With columns codprod and descricao chosen over an answer of descricao, codprod, preco, the
    // map is 1, 0; a chosen field the answer lacks maps to -1 and shows empty cells.
    const int columns = m_columns.empty() ? static_cast<int>(m_sourceNames.size()) : static_cast<int>(m_columns.size());
    for (int column = 0; column < columns; ++column) {
        m_map.push_back(m_columns.empty()
                            ? column
                            : indexOfName(m_sourceNames, m_columns[static_cast<size_t>(column)].field));
    }
}

int QueryTableModel::sourceColumnCount() const
{
    if (m_query)
        return m_query->isOpen() ? m_query->fieldCount() : 0;
    return m_dataSet ? m_dataSet->fieldCount() : 0;
}

int QueryTableModel::sourceColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(m_map.size()) ? m_map[static_cast<size_t>(column)] : -1;
}

db::Field QueryTableModel::sourceField(int row, int column) const
{
    if (m_query)
        return m_query->field(row, column);
    return m_dataSet->field(row, column);
}

db::Field QueryTableModel::value(int row, const QString &fieldName) const
{
    // The lookup uses the names cached at the last reset; an unknown name or row gives a null Text
    // field carrying the requested name.
    const int column = indexOfName(m_sourceNames, fieldName);
    if (row < 0 || row >= sourceRows() || column < 0 || column >= sourceColumnCount())
        return db::Field(fieldName, db::ColumnKind::Text, std::nullopt);
    return sourceField(row, column);
}

int QueryTableModel::rowOf(const QString &fieldName, const QString &text) const
{
    const int column = indexOfName(m_sourceNames, fieldName);
    if (column < 0 || column >= sourceColumnCount())
        return -1;
    for (int row = 0; row < sourceRows(); ++row) {
        const db::Field field = sourceField(row, column);
        // Null values never match, even an empty text; the comparison is exact and case-sensitive
        // against the field's string form.
        if (!field.isNull() && field.asString() == text)
            return row;
    }
    return -1;
}

void QueryTableModel::setRowColours(RowColours colours)
{
    // The colours depend on the new function, so every cell is repainted.
    m_rowColours = std::move(colours);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int QueryTableModel::currentRow() const
{
    const int rows = sourceRows();
    // recNo counts only below the row count: an empty source, or a cursor at or past the end,
    // gives -1.
    if (rows == 0)
        return -1;
    const int row = m_query ? m_query->recNo() : m_dataSet->recNo();
    return row < rows ? row : -1;
}

void QueryTableModel::setCurrentRow(int row)
{
    // A row out of range is ignored and the cursor stays where it is.
    if (row < 0 || row >= sourceRows())
        return;
    if (m_query)
        m_query->setRecNo(row);
    else
        m_dataSet->setRecNo(row);
}

int QueryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : sourceRows();
}

int QueryTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Counts mapped columns, so the count changes only when mapColumns runs.
    return static_cast<int>(m_map.size());
}

QVariant QueryTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the source's current count, and mapped columns past its field count, yield no
    // data.
    if (!index.isValid() || index.row() >= sourceRows() || sourceColumn(index.column()) >= sourceColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const int column = sourceColumn(index.column());
        return column < 0 ? QVariant() : QVariant(sourceField(index.row(), column).asDisplayText());
    }
    case Qt::ToolTipRole: {
        const int column = sourceColumn(index.column());
        return column < 0 ? QVariant() : QVariant(plainToolTip(sourceField(index.row(), column).asDisplayText()));
    }
    case Qt::TextAlignmentRole: {
        const int column = sourceColumn(index.column());
        // Alignment follows each cell's field kind: integer, decimal and float align right;
        // everything else, including an unmapped column, aligns left.
        if (column >= 0 && isNumeric(sourceField(index.row(), column).kind()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_rowColours)
            return {};
        // The callback is asked per cell and role with the model row; nullopt keeps the view's
        // default colours.
        const std::optional<Colours> colours = m_rowColours(index.row());
        if (!colours)
            return {};
        return QBrush(role == Qt::BackgroundRole ? colours->background : colours->text);
    }
    default:
        return {};
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (!m_columns.empty())
            return section >= 0 && section < static_cast<int>(m_columns.size())
                ? QVariant(m_columns[static_cast<size_t>(section)].title)
                : QVariant();
        return m_sourceNames.value(section);
    }
    // The row indicator: the current row, marked * while it is being inserted.
    if (section != currentRow())
        return QString();
    // Only a data set has an insert state, so a query's current row always shows ►.
    const bool inserting = m_dataSet && m_dataSet->state() == db::DataSet::State::Insert;
    return inserting ? QStringLiteral("*") : QStringLiteral("►");
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex &index) const
{
    // Without ItemIsEditable, views cannot edit cells.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace widgets
