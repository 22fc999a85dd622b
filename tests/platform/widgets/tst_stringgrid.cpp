/*
 * Checks widgets::StringGrid, whose cells are addressed as (column, row), with row 0 and column 0
 * as fixed headers. The model holds only the other cells, so grid cell (c, r) is model index (r -
 * 1, c - 1), and the fixed row and column show as header data. Also covered: resizing that keeps
 * the surviving cells and sizes, row heights, and an Update guard that batches change signals.
 */
#include "platform/widgets/StringGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

// The grid of texts addressed as (column, row) with a fixed header row and
// a fixed first column.
class TestStringGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAreAddressedByColumnThenRow()
    {
        widgets::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(4);
        QCOMPARE(grid.colCount(), 3);
        QCOMPARE(grid.rowCount(), 4);
        // The fixed row and column are not part of the model's cells.
        QCOMPARE(grid.model()->columnCount(), 2);
        QCOMPARE(grid.model()->rowCount(), 3);

        // Row 0 is the fixed header row, so this text shows as the header of model column 1.
        grid.setCell(2, 0, QStringLiteral("  LIMPEZA"));
        // Stored as given, carriage return included.
        grid.setCell(2, 3, QStringLiteral("linha 1\rlinha 2"));
        grid.setCell(0, 1, QStringLiteral("fixa"));
        QCOMPARE(grid.cell(2, 3), QStringLiteral("linha 1\rlinha 2"));
        QCOMPARE(grid.model()->index(2, 1).data().toString(), QStringLiteral("linha 1\rlinha 2"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("  LIMPEZA"));
        QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("fixa"));

        // Outside the grid nothing is read or written.
        grid.setCell(3, 1, QStringLiteral("fora"));
        grid.setCell(1, 4, QStringLiteral("fora"));
        QCOMPARE(grid.cell(3, 1), QString());
        // A negative index reads as empty.
        QCOMPARE(grid.cell(-1, 0), QString());
    }

    void shrinkingAndGrowingKeepsTheRest()
    {
        widgets::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(5);
        grid.setColWidth(1, 185);
        grid.setColWidth(2, 185);
        grid.setCell(1, 1, QStringLiteral("fica"));
        grid.setCell(2, 4, QStringLiteral("sai"));
        grid.setRowHeight(1, 200);

        // Row 4 and column 2 go, taking the text "sai" with them.
        grid.setRowCount(2);
        grid.setColCount(2);
        QCOMPARE(grid.cell(1, 1), QStringLiteral("fica"));
        QCOMPARE(grid.colWidth(1), 185);
        QCOMPARE(grid.rowHeight(1), 200);

        grid.setRowCount(5);
        grid.setColCount(3);
        QCOMPARE(grid.cell(2, 4), QString()); // rows and columns come back empty
        // A row that comes back takes the default height, not its old one.
        QCOMPARE(grid.rowHeight(4), grid.defaultRowHeight());

        grid.setRowCount(0);
        grid.setColCount(0);
        // Counts never go below 1, which keeps the fixed row and column.
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(grid.colCount(), 1);
    }

    void hiddenFixedColumnAndRowHeights()
    {
        widgets::StringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(3);
        QCOMPARE(grid.rowHeight(0), widgets::StringGrid::DefaultRowHeight);
        QCOMPARE(grid.rowHeight(1), widgets::StringGrid::DefaultRowHeight);
        grid.setColWidth(0, 0);
        QCOMPARE(grid.colWidth(0), 0);
        // A fixed column of width 0 hides the vertical header, which is where that column shows.
        QVERIFY(grid.verticalHeader()->isHidden());
        grid.setRowHeight(0, 30);
        QCOMPARE(grid.rowHeight(0), 30);
        grid.setDefaultRowHeight(200);
        // Rows with no height of their own follow the new default.
        QCOMPARE(grid.rowHeight(2), 200);
        grid.setRowHeight(2, 24);
        QCOMPARE(grid.rowHeight(2), 24);
        QCOMPARE(grid.rowHeight(1), 200);
    }

    void anUpdateIsAnnouncedOnce()
    {
        widgets::StringGrid grid;
        grid.setColCount(4);
        grid.setRowCount(50);
        QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
        {
            // Until update is destroyed, the 147 writes (3 columns by 49 rows) announce nothing;
            // then a single dataChanged covers them all.
            widgets::StringGrid::Update update(grid);
            for (int c = 1; c < 4; ++c) {
                for (int r = 1; r < 50; ++r)
                    grid.setCell(c, r, QString::number(c * 100 + r));
            }
            QCOMPARE(changes.count(), 0);
        }
        QCOMPARE(changes.count(), 1);
        // Column 3, row 49 holds 3 * 100 + 49.
        QCOMPARE(grid.cell(3, 49), QStringLiteral("349"));

        grid.setCell(1, 1, QStringLiteral("um"));
        // Outside an Update, each write is announced at once.
        QCOMPARE(changes.count(), 2);
    }

    void currentCellInGridCoordinates()
    {
        widgets::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(3);
        QCOMPARE(grid.col(), -1);
        // Model index (1, 0) is grid row 2, column 1, because the fixed row and column are not in
        // the model.
        grid.setCurrentIndex(grid.model()->index(1, 0));
        QCOMPARE(grid.col(), 1);
        QCOMPARE(grid.row(), 2);
    }
};

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
