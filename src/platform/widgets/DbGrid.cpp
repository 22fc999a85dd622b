/*
 * Shows a QueryTableModel in a read-only, row-selecting table and keeps the view's current row and
 * the model's current row in step. followSource moves the selection to the model's row, and
 * currentChanged moves the model to a row the user picked. m_following marks the view's own moves,
 * so neither direction feeds back into the other. Widths live in m_widths, one per column added,
 * filled by addColumn and by user drags, and they are applied again on every model reset.
 */
#include "platform/widgets/DbGrid.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/QueryTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace widgets {

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as in the rest of the screen.
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont();
    // Records widths the user drags, only for columns added through addColumn; resizes made while
    // m_following is set are not recorded.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!m_following && column >= 0 && column < static_cast<int>(m_widths.size()))
            m_widths[static_cast<size_t>(column)] = size;
    });
}

void DbGrid::fitRowsToFont()
{
    // Row height is the font's line height plus padding, recomputed on each font change.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("►")) + 8);
}

void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // A grid made before it is put on its screen (a form's tab page is built
    // on its own first) takes the screen's font only then.
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
}

void DbGrid::setSource(db::Query *query)
{
    useModel(new QueryTableModel(query, this));
}

void DbGrid::setSource(db::DataSet *dataSet)
{
    useModel(new QueryTableModel(dataSet, this));
}

void DbGrid::useModel(QueryTableModel *model)
{
    QueryTableModel *previous = m_model;
    QItemSelectionModel *previousSelection = selectionModel();
    m_model = model;
    // The recorded widths belonged to the previous model's columns; addColumn fills the list
    // again.
    m_widths.clear();
    setModel(model);
    // setModel gives the view a new selection model but does not delete the old one, so it is
    // deleted here, and the old model after it, once the view no longer uses either.
    delete previousSelection;
    delete previous;
    // A reset rebuilds the header sections, so the widths are applied again before the selection
    // follows the source.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        followSource();
    });
    connect(model, &QueryTableModel::currentRowChanged, this, &DbGrid::followSource);
    followSource();
}

void DbGrid::addColumn(const QString &fieldName, const QString &title, int width)
{
    // Columns can only be added after setSource; before it the call does nothing.
    if (!m_model)
        return;
    m_widths.push_back(width);
    m_model->addColumn(fieldName, title, width);
}

void DbGrid::applyWidths()
{
    const QScopedValueRollback following(m_following, true);
    for (size_t column = 0; column < m_widths.size(); ++column) {
        // A width of -1, the default of addColumn, leaves that column at the header's own size.
        if (m_widths[column] >= 0)
            setColumnWidth(static_cast<int>(column), m_widths[column]);
    }
}

void DbGrid::followSource()
{
    if (!m_model)
        return;
    const QScopedValueRollback following(m_following, true);
    const int row = m_model->currentRow();
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    // Keeps the user's column; with no current index column() is -1, so column 0 is used.
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex target = m_model->index(row, column);
    // Moves the selection only when it is not already on the row, so a repeated signal does not
    // reset it.
    if (currentIndex().row() != row || !selectionModel()->isRowSelected(row, {}))
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Ignores the moves followSource makes, invalid indexes, and the row that is already current.
    if (m_following || !m_model || !current.isValid() || current.row() == m_model->currentRow())
        return;
    // Moving a data set posts the row being edited; when that is refused the
    // error is shown and the grid goes back to the row the source stayed on.
    dialogs::guard(this, [&] { m_model->setCurrentRow(current.row()); });
    // Example: when the source stays on row 3 after a click on row 5, the grid goes back to row 3.
    if (m_model->currentRow() != current.row())
        followSource();
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Double clicks with other buttons emit nothing.
    if (event->button() == Qt::LeftButton)
        Q_EMIT dblClick();
}

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyPressed(event);
    QTableView::keyPressEvent(event);
}

} // namespace widgets
