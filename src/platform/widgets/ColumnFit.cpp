#include "platform/widgets/ColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <vector>

namespace widgets {

namespace {

// Room a cell leaves around its text (margins and the grid line).
constexpr int CellPadding = 12;

// The widest word of a text: a column narrower than that would cut it.
int widestWord(const QFontMetrics &metrics, const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int widest = 0;
    for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

int narrowestWidth(const QTableView &grid, int column)
{
    const QAbstractItemModel *model = grid.model();
    const QFontMetrics headerMetrics(grid.horizontalHeader()->font());
    int narrowest = widestWord(headerMetrics, model->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid.font());
        narrowest = std::max(narrowest, widestWord(metrics, index.data().toString()));
    }
    return narrowest + CellPadding;
}

// The widths a screen gave its columns, kept for each fit to start from.
using Widths = std::vector<int>;

void fit(QTableView &grid, ColumnFit how, Widths &designed)
{
    QAbstractItemModel *model = grid.model();
    if (!model || model->columnCount() == 0 || !grid.isVisible())
        return;
    if (how == ColumnFit::ToContents) {
        grid.resizeColumnsToContents();
    } else {
        if (designed.size() != size_t(model->columnCount())) {
            designed.clear();
            for (int column = 0; column < model->columnCount(); ++column)
                designed.push_back(grid.columnWidth(column));
        }
        for (size_t column = 0; column < designed.size(); ++column)
            grid.setColumnWidth(static_cast<int>(column), designed[column]);
    }
    int room = grid.maximumViewportSize().width();
    if (grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= grid.verticalScrollBar()->sizeHint().width();
    if (grid.verticalHeader()->isVisible())
        room -= grid.verticalHeader()->width();
    std::vector<int> widths;
    std::vector<int> narrowest;
    int total = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        const int width = grid.isColumnHidden(column) ? 0 : grid.columnWidth(column);
        widths.push_back(width);
        narrowest.push_back(width == 0 ? 0 : std::min(width, narrowestWidth(grid, column)));
        total += width;
    }
    // The widest column that can still give way gives one pixel at a time,
    // so that the columns end up as even as their words allow.
    while (total > room) {
        int widest = -1;
        for (size_t column = 0; column < widths.size(); ++column) {
            if (widths[column] > narrowest[column] && (widest < 0 || widths[column] > widths[size_t(widest)]))
                widest = static_cast<int>(column);
        }
        if (widest < 0)
            break; // not even word by word: the grid scrolls sideways
        --widths[size_t(widest)];
        --total;
    }
    for (size_t column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            grid.setColumnWidth(static_cast<int>(column), widths[column]);
    }
    // Titles wrap at their blanks too, in a header as tall as the tallest.
    QHeaderView *header = grid.horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    const QFontMetrics headerMetrics(header->font());
    int headerHeight = 0;
    for (size_t column = 0; column < widths.size(); ++column) {
        const QString title = model->headerData(static_cast<int>(column), Qt::Horizontal).toString();
        const QRect area(0, 0, std::max(1, widths[column] - CellPadding), 100000);
        headerHeight = std::max(headerHeight, headerMetrics.boundingRect(area, Qt::TextWordWrap, title).height());
    }
    header->setMinimumHeight(headerHeight + 8);
    grid.setWordWrap(true);
    grid.resizeRowsToContents();
}

// Fits its grid again when the grid's width changes or its rows are
// replaced (a grid on a query sets its designed widths again then).
class Refitter : public QObject
{
public:
    static inline const QString Name = QStringLiteral("columnFit");

    Refitter(QTableView &grid, ColumnFit how)
        : QObject(&grid)
        , m_grid(grid)
        , m_how(how)
    {
        setObjectName(Name);
        grid.installEventFilter(this);
        if (grid.model())
            connect(grid.model(), &QAbstractItemModel::modelReset, this, &Refitter::refit, Qt::QueuedConnection);
    }

    void refit() { fit(m_grid, m_how, m_designed); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            refit();
        return false;
    }

private:
    QTableView &m_grid;
    ColumnFit m_how;
    Widths m_designed;
};

} // namespace

void fitColumnsToWidth(QTableView &grid, ColumnFit how)
{
    // Refitter declares no meta-object of its own: found by name.
    auto *refitter = dynamic_cast<Refitter *>(grid.findChild<QObject *>(Refitter::Name, Qt::FindDirectChildrenOnly));
    if (!refitter)
        refitter = new Refitter(grid, how);
    refitter->refit();
}

} // namespace widgets
