/*
 * Shows a grid of texts on a QTableView whose model holds every text, the fixed row and column
 * included, column by column. Only the inner cells become table items: grid row 0 feeds the
 * horizontal header and grid column 0 the vertical one, so grid (c, r) is model index (r-1, c-1).
 * The widget's accessors turn grid coordinates into view sections and pass every text and shape
 * change on to the model. An Update raises the model's batch depth while it lives, so setText only
 * notes a change, and the outermost end sends one refresh.
 */
#include "platform/widgets/StringGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <vector>

namespace widgets {

// The texts, column by column, fixed row and column included.
class StringGridModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The grid's counts, which are always one more than the model's rowCount and columnCount.
    int gridRows() const { return m_rows; }
    int gridColumns() const { return static_cast<int>(m_cells.size()); }

    // Shape changes reach the views at once, even inside an update, so that
    // they never see counts that the texts do not have; the header sections
    // that stay keep their sizes.
    void resize(int columns, int rows)
    {
        // Counts below 1 become 1, so the fixed row and column always exist and the model's counts
        // never go below 0.
        columns = std::max(columns, 1);
        rows = std::max(rows, 1);
        if (rows < m_rows) {
            // Model rows are grid rows less one, so shrinking from 5 grid rows to 3 removes model
            // rows 2 to 3.
            beginRemoveRows({}, rows - 1, m_rows - 2);
            for (std::vector<QString> &column : m_cells)
                column.resize(static_cast<size_t>(rows));
            m_rows = rows;
            endRemoveRows();
        } else if (rows > m_rows) {
            // Growing from 3 grid rows to 5 inserts model rows 2 to 3.
            beginInsertRows({}, m_rows - 1, rows - 2);
            for (std::vector<QString> &column : m_cells)
                column.resize(static_cast<size_t>(rows));
            m_rows = rows;
            endInsertRows();
        }
        // Columns are handled after rows, so any new columns are built with the row count that is
        // already updated.
        if (columns < gridColumns()) {
            beginRemoveColumns({}, columns - 1, gridColumns() - 2);
            m_cells.resize(static_cast<size_t>(columns));
            endRemoveColumns();
        } else if (columns > gridColumns()) {
            beginInsertColumns({}, gridColumns() - 1, columns - 2);
            // Each new column gets m_rows empty texts, which keeps every column the same length.
            m_cells.resize(static_cast<size_t>(columns), std::vector<QString>(static_cast<size_t>(m_rows)));
            endInsertColumns();
        }
    }

    QString text(int column, int row) const
    {
        if (column < 0 || column >= gridColumns() || row < 0 || row >= m_rows)
            return {};
        return m_cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
    }

    void setText(int column, int row, const QString &text)
    {
        // Writes outside the grid are dropped without a signal.
        if (column < 0 || column >= gridColumns() || row < 0 || row >= m_rows)
            return;
        m_cells[static_cast<size_t>(column)][static_cast<size_t>(row)] = text;
        // Inside an Update, a write only raises the flag; endBatch sends one refresh for all of
        // them.
        if (m_batchDepth > 0) {
            m_batchChanged = true;
        } else if (row == 0 && column > 0) {
            Q_EMIT headerDataChanged(Qt::Horizontal, column - 1, column - 1);
        } else if (column == 0 && row > 0) {
            Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
        } else if (row > 0 && column > 0) {
            const QModelIndex at = index(row - 1, column - 1);
            Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
        }
    }

    void beginBatch()
    {
        // Only the outermost begin clears the flag, so nested Updates share one flag.
        if (m_batchDepth++ == 0)
            m_batchChanged = false;
    }

    void endBatch()
    {
        // Inner ends return at once; only the outermost end signals.
        if (--m_batchDepth > 0)
            return;
        if (m_batchChanged) {
            // One dataChanged covers every item, and each header is refreshed whole. The guards
            // skip empty ranges: a 1x1 grid has no items.
            if (rowCount() > 0 && columnCount() > 0)
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
            if (columnCount() > 0)
                Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            if (rowCount() > 0)
                Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        }
    }

    // The fixed row lives in the horizontal header, so 5 grid rows give 4 table rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows - 1; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : gridColumns() - 1;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Display and edit roles both read the text one row and one column further in.
        return text(index.column() + 1, index.row() + 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Horizontal section s reads grid (s+1, 0); vertical section s reads grid (0, s+1).
        return orientation == Qt::Horizontal ? text(section + 1, 0) : text(0, section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Items are not editable, which matches the NoEditTriggers set on the view.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // The grid starts at 1x1: one column holding one empty text, which matches m_rows.
    std::vector<std::vector<QString>> m_cells{std::vector<QString>(1)};
    int m_rows = 1;
    int m_batchDepth = 0;
    bool m_batchChanged = false;
};

StringGrid::StringGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new StringGridModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    // A minimum of 1 lets setRowHeight make rows smaller than the style's usual minimum.
    verticalHeader()->setMinimumSectionSize(1);
    // The suite's grids draw every row, the fixed one included, 24 pixels high.
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    // The horizontal header is the fixed row 0, so its height is that row's height.
    horizontalHeader()->setFixedHeight(DefaultRowHeight);
}

StringGrid::~StringGrid() = default;

int StringGrid::rowCount() const
{
    return m_model->gridRows();
}

void StringGrid::setRowCount(int rows)
{
    m_model->resize(colCount(), rows);
}

int StringGrid::colCount() const
{
    return m_model->gridColumns();
}

void StringGrid::setColCount(int columns)
{
    m_model->resize(columns, rowCount());
}

QString StringGrid::cell(int column, int row) const
{
    return m_model->text(column, row);
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    m_model->setText(column, row, text);
}

int StringGrid::colWidth(int column) const
{
    if (column == 0)
        return verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
    return columnWidth(column - 1);
}

void StringGrid::setColWidth(int column, int width)
{
    if (column == 0) {
        // A width of 0 or less hides the vertical header, and colWidth then reports 0 for column
        // 0.
        verticalHeader()->setVisible(width > 0);
        if (width > 0)
            verticalHeader()->setFixedWidth(width);
        return;
    }
    setColumnWidth(column - 1, width);
}

int StringGrid::rowHeight(int row) const
{
    if (row == 0)
        return horizontalHeader()->height();
    return QTableView::rowHeight(row - 1);
}

void StringGrid::setRowHeight(int row, int height)
{
    if (row == 0) {
        horizontalHeader()->setFixedHeight(height);
        return;
    }
    QTableView::setRowHeight(row - 1, height);
}

int StringGrid::defaultRowHeight() const
{
    // This applies only to rows 1 and on; row 0 keeps the header's fixed height.
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
}

int StringGrid::col() const
{
    const QModelIndex current = currentIndex();
    // Header sections can never be current, so the result is -1 or at least 1.
    return current.isValid() ? current.column() + 1 : -1;
}

int StringGrid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

StringGrid::Update::Update(StringGrid &grid)
    : m_grid(grid)
{
    // Each Update begins one batch and ends it in its destructor. Copying is deleted, so each
    // begin meets exactly one end.
    m_grid.m_model->beginBatch();
}

StringGrid::Update::~Update()
{
    m_grid.m_model->endBatch();
}

} // namespace widgets
