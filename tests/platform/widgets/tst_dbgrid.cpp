/*
 * Exercises widgets::DbGrid over a db::Query and over a db::DataSet on a fresh test database. It
 * checks the rows and headers the grid shows, the row height and marker width taken from its font,
 * and the two-way link between the grid's current row and the source's record number. Helpers read
 * the grid back as text: shown joins cells with '|' and rows with '/', and indicator joins the row
 * marks with ','. A data-set grid also colours rows through a callback on its QueryTableModel, and
 * a refused post keeps both the grid and the data set on the edited row.
 */
#include "support/TestDatabase.h"

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/QueryTableModel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using State = db::DataSet::State;

// The registers' lists: a read-only grid over a query or a data set whose
// selection and source cursor follow each other.
class TestDbGrid : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    static void click(widgets::DbGrid *grid, int row)
    {
        // Clicks the centre of the row's column-1 cell inside the viewport, as a mouse would.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QString shown(widgets::DbGrid *grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                cells << grid->model()->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('/'));
    }

    static QString indicator(widgets::DbGrid *grid)
    {
        QStringList marks;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            marks << grid->model()->headerData(row, Qt::Vertical).toString();
        return marks.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("dbgrid"));
        m_db->exec(data::schema::AddTipoFornec);
        m_db->exec(QStringLiteral(
            "insert into cadfornec (codfornec, fornecedor, tel1, TipoFornec) values "
            "(7, 'BANHO BRILHO', '(19)98888-7777', 'O'), (9, 'CRAVACAO SILVA', NULL, 'O'), "
            "(11, 'BANHO D''OURO', NULL, 'O')"));
        // Excluido covers 'N', 'S' and NULL, and estoqueminimo holds a fraction, for the colouring
        // and number format checks.
        m_db->exec(QStringLiteral(
            "insert into cadprod (codprod, descricao, Excluido, estoqueminimo) values "
            "(57, 'ANEL', 'N', 1), (58, 'BRINCO', 'S', 0), (59, 'COLAR', NULL, 2.5)"));
        m_connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_connection, m_db->name());
        m_connection->open();
    }

    void cleanup()
    {
        m_connection.reset();
        m_db.reset();
    }

    // A form builds a tab page on its own and puts it on the screen
    // afterwards: the grid on it is made in the program's font and takes the
    // screen's only then. Its rows and its row marker follow that font.
    void rowsAndMarkerFollowTheScreensFont()
    {
        QTabWidget tela;
        QFont fonte = tela.font();
        // pointSize() is -1 for a pixel-sized font, so 30 points is used then; either way the font
        // grows enough to change the row height.
        fonte.setPointSize(fonte.pointSize() > 0 ? fonte.pointSize() * 3 : 30);
        tela.setFont(fonte);
        auto *pagina = new QWidget;
        auto *grid = new widgets::DbGrid(pagina);
        // Height taken before the page joins tela, used to show that the later value really grew.
        const int alturaAntes = grid->verticalHeader()->defaultSectionSize();
        tela.addTab(pagina, QStringLiteral("LISTAGEM"));

        QCOMPARE(grid->font(), fonte);
        QVERIFY(grid->fontMetrics().height() + 6 > alturaAntes);
        // Row height is the font's line height plus 6, and the marker column is the width of "►"
        // plus 8.
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), grid->fontMetrics().height() + 6);
        QCOMPARE(grid->verticalHeader()->minimumWidth(), grid->fontMetrics().horizontalAdvance(QStringLiteral("►")) + 8);
    }

    void gridAndQueryFollowEachOther()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *qryLista = new db::Query(*m_connection, &window);
        auto *grid = new widgets::DbGrid(&window);
        layout->addWidget(grid);
        grid->setSource(new db::Query(*m_connection, &window));
        // The second source replaces the first.
        grid->setSource(qryLista);
        grid->addColumn(QStringLiteral("codfornec"), QStringLiteral("CÓDIGO"));
        grid->addColumn(QStringLiteral("fornecedor"), QStringLiteral("NOME"), 263);
        grid->addColumn(QStringLiteral("tel1"), QStringLiteral("TEL 1"), 78);
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto search = [&](const QString &text) {
            qryLista->setSql(QStringLiteral("select * from cadfornec  where fornecedor like ")
                             + data::likeContains(*m_connection, text) + QStringLiteral(" order by fornecedor"));
            qryLista->open();
        };

        search(QString());
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
        QCOMPARE(shown(grid), QStringLiteral("7|BANHO BRILHO|(19)98888-7777/11|BANHO D'OURO|/9|CRAVACAO SILVA|"));
        QCOMPARE(grid->columnWidth(1), 263);
        QCOMPARE(grid->columnWidth(2), 78);
        // The current row, 0 after open, carries the marker.
        QCOMPARE(indicator(grid), QStringLiteral("►,,"));

        // Picking a row moves the query; moving the query moves the selection.
        click(grid, 2);
        QCOMPARE(qryLista->recNo(), 2);
        QCOMPARE(indicator(grid), QStringLiteral(",,►"));
        // locate moves the query to code 11, which is row 1, and the selection follows.
        QVERIFY(qryLista->locate(QStringLiteral("codfornec"), QStringLiteral("11")));
        QCOMPARE(grid->currentIndex().row(), 1);

        // A width the user dragged, like those the screen chose, survives the next search.
        grid->horizontalHeader()->resizeSection(1, 300);
        // The search text, apostrophe included, goes through likeContains; only workshop 11
        // matches.
        search(QStringLiteral("D'OU"));
        QCOMPARE(shown(grid), QStringLiteral("11|BANHO D'OURO|"));
        QCOMPARE(grid->columnWidth(1), 300);
        QCOMPARE(grid->columnWidth(2), 78);
        // A new search leaves the selection on the first row.
        QCOMPARE(grid->currentIndex().row(), 0);

        // A double click is reported on an empty list too; Enter is not one.
        QSignalSpy doubleClicks(grid, &widgets::DbGrid::dblClick);
        int keys = 0;
        connect(grid, &widgets::DbGrid::keyPressed, this, [&] { ++keys; });
        search(QStringLiteral("NINGUÉM"));
        QCOMPARE(grid->model()->rowCount(), 0);
        // A point with no row under it: the double click is still reported.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(doubleClicks.count(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(doubleClicks.count(), 1);
        QCOMPARE(keys, 1);

        qryLista->close();
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void gridOverADataSetShowsEditsAndColoursRows()
    {
        dialogs::TestSeam seam;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tblPreco = new db::DataSet(*m_connection, &window, QStringLiteral("tblPreco"));
        tblPreco->setUpdateTable(QStringLiteral("cadprod"), QStringLiteral("codprod"));
        // Ordered by description (ANEL, BRINCO, COLAR), so the excluded product 58 is row 1.
        tblPreco->setSql(QStringLiteral("select * from cadprod order by descricao"));
        auto *grid = new widgets::DbGrid(&window);
        layout->addWidget(grid);
        grid->setSource(tblPreco);
        grid->addColumn(QStringLiteral("codprod"), QStringLiteral("CÓDIGO"));
        grid->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"));
        grid->addColumn(QStringLiteral("estoqueminimo"), QStringLiteral("MÍNIMO"));
        widgets::QueryTableModel *model = grid->tableModel();
        const QColor silver(192, 192, 192);
        model->setRowColours([model, silver](int row) -> std::optional<widgets::QueryTableModel::Colours> {
            // Reads Excluido under an upper-case name. Rows holding 'S', spaces trimmed, get white
            // text on silver; every other row keeps the default colours.
            if (model->value(row, QStringLiteral("EXCLUIDO")).asString().trimmed() == QLatin1String("S"))
                return widgets::QueryTableModel::Colours{Qt::white, silver};
            return std::nullopt;
        });
        window.resize(600, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        tblPreco->open();
        // estoqueminimo is shown with three decimals.
        QCOMPARE(shown(grid), QStringLiteral("57|ANEL|1.000/58|BRINCO|0.000/59|COLAR|2.500"));

        // The excluded product, white on silver in every column; the others as usual.
        for (int column = 0; column < 3; ++column) {
            QCOMPARE(model->index(1, column).data(Qt::BackgroundRole).value<QBrush>().color(), silver);
            QCOMPARE(model->index(1, column).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
            QVERIFY(!model->index(0, column).data(Qt::BackgroundRole).isValid());
            QVERIFY(!model->index(2, column).data(Qt::BackgroundRole).isValid());
        }
        QCOMPARE(model->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

        // Picking a row moves the data set; a new row shows, marked, with what is typed in it.
        QSignalSpy moves(tblPreco, &db::DataSet::dataChanged);
        // One dataChanged for the move to row 1.
        click(grid, 1);
        QCOMPARE(tblPreco->recNo(), 1);
        QCOMPARE(moves.count(), 1);
        tblPreco->append();
        tblPreco->setValue(QStringLiteral("codprod"), QStringLiteral("60"));
        tblPreco->setValue(QStringLiteral("descricao"), QStringLiteral("PULSEIRA <B>"));
        // The appended row shows '*' instead of '►' and becomes current.
        QCOMPARE(indicator(grid), QStringLiteral(",,,*"));
        QCOMPARE(shown(grid), QStringLiteral("57|ANEL|1.000/58|BRINCO|0.000/59|COLAR|2.500/60|PULSEIRA <B>|"));
        QCOMPARE(grid->currentIndex().row(), 3);
        // Cancel drops the new row and puts the selection back on row 1, where it was before
        // append.
        tblPreco->cancel();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(indicator(grid), QStringLiteral(",►,"));

        // Leaving a row whose value is refused: the message, and the grid stays on the row.
        tblPreco->edit();
        // Text that is not a number, put into a numeric column.
        tblPreco->setValue(QStringLiteral("estoqueminimo"), QStringLiteral("MUITO"));
        click(grid, 2);
        QCOMPARE(seam.shown.size(), 1);
        // The message names the refused column in capitals.
        QVERIFY(seam.shown.first().text.contains(QStringLiteral("ESTOQUEMINIMO")));
        QCOMPARE(tblPreco->state(), State::Edit);
        QCOMPARE(tblPreco->recNo(), 1);
        QCOMPARE(grid->currentIndex().row(), 1);
        // The refused text stays in the cell.
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("MUITO"));
        // A comma as decimal separator is accepted; the table later holds 3.500.
        tblPreco->setValue(QStringLiteral("estoqueminimo"), QStringLiteral("3,5"));
        click(grid, 2);
        // With a valid value, the move posts the edit and goes to row 2.
        QCOMPARE(tblPreco->state(), State::Browse);
        QCOMPARE(tblPreco->recNo(), 2);
        tblPreco->applyUpdates();
        QCOMPARE(m_db->scalar(QStringLiteral("select estoqueminimo from cadprod where codprod=58")), QStringLiteral("3.500"));
    }
};

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
