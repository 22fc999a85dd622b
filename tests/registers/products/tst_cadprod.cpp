/*
 * Tests the product register screen. Each test function, and each of its data rows, gets a fresh
 * ProductFixture, opens the register through openRegister, drives it with simulated keys, clicks
 * or direct slot calls, and then checks three things: the widgets on screen, the messages the
 * fixture's seam caught, and the rows read back from the test database. Helpers turn a grid or the
 * set of enabled controls into a QStringList, so that one QCOMPARE checks a whole state. Browsing
 * and Editing are the two sets of enabled controls that the browse state and the edit or insert
 * states must show.
 */
#include "registers/products/ProductFixture.h"

#include "support/LostReply.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DbRadioGroup.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/QueryTableModel.h"
#include "shell/UOrdemProducao.h"

#include <QBrush>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QLocale>

using State = db::DataSet::State;

// LostReply::Kind is a data column read with QFETCH, so it must be a registered metatype.
Q_DECLARE_METATYPE(LostReply::Kind)

namespace {

// Every row of a grid, its shown columns joined by '|'.
QStringList shownRows(widgets::DbGrid *grid)
{
    // Reads the display text of every cell, so a composition row shows as "COLAR D'OURO|0.25000".
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The descriptions the product list shows, in order.
QStringList listedProducts(TfrmCadProd *tela)
{
    QStringList descriptions;
    // Column 2 holds the description. The search and ordering tests compare these texts with
    // product names.
    const QAbstractItemModel *model = tela->DBGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        descriptions << model->index(row, 2).data().toString();
    return descriptions;
}

// Which of the screen's controls are enabled, by name, for one comparison.
QStringList enabledControls(TfrmCadProd *tela)
{
    // The order of this list fixes the order of the result, which must match Browsing and Editing.
    // Each object name must equal the member's name.
    QStringList enabled;
    const QList<QWidget *> controls{tela->btnNovo, tela->btnSalvar, tela->btnCancelar, tela->btnSair, tela->Edit1,
                                    tela->DBGrid1};
    for (QWidget *control : controls) {
        if (control->isEnabled())
            enabled << control->objectName();
    }
    return enabled;
}

// Browse state: Novo, Sair, the search box and the list are usable, and Salvar and Cancelar are
// not.
const QStringList Browsing{QStringLiteral("btnNovo"), QStringLiteral("btnSair"), QStringLiteral("Edit1"),
                           QStringLiteral("DBGrid1")};
// Edit or insert state: only Salvar and Cancelar are usable. The list, the search box and Novo
// stay locked until the change is saved or cancelled.
const QStringList Editing{QStringLiteral("btnSalvar"), QStringLiteral("btnCancelar")};

void writePicture(const QString &path, Qt::GlobalColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Writes a 60×40 picture in one solid colour. JPEG compression can shift the colour a little,
    // so the tests check that one channel is above 200 and not for an exact value.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path, "JPG"));
}

QColor shownColour(const QLabel *label)
{
    const QImage picture = label->pixmap().toImage();
    // Samples the centre pixel of the picture the label shows.
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

// The product register: search, picture, new products with their code and
// defaults, the states of the buttons, the composition list, excluded
// products, sections, and what reaches the table on "Salvar".
class TestCadProd : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test function and data row.
    std::unique_ptr<ProductFixture> m_fixture;

private Q_SLOTS:
    // init and cleanup run around every function and every data row. Each row starts from the six
    // products in the fixture, and reset deletes the register that the row opened.
    void init() { m_fixture = std::make_unique<ProductFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void searchFindsDescriptionOrReferenceAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        // An empty search lists all six products, the excluded one too, in order of description.
        QTest::newRow("nothing typed: every product by description")
            << QString() << QStringList{QStringLiteral("ANEL PARAFUSO"), QStringLiteral("BRINCO"),
                                        QStringLiteral("COLAR D'OURO"), QStringLiteral("CORRENTE"),
                                        QStringLiteral("FIO C:\\PRATA"), QStringLiteral("PULSEIRA ANTIGA")};
        // "par" finds ANEL PARAFUSO by its description and BRINCO by its reference PAR-20.
        QTest::newRow("par: in a description and in a reference")
            << QStringLiteral("par") << QStringList{QStringLiteral("ANEL PARAFUSO"), QStringLiteral("BRINCO")};
        // The quote and the backslashes must be matched as plain characters, not as SQL quoting or
        // escapes.
        QTest::newRow("a quote") << QStringLiteral("D'O") << QStringList{QStringLiteral("COLAR D'OURO")};
        QTest::newRow("a backslash") << QStringLiteral("\\") << QStringList{QStringLiteral("FIO C:\\PRATA")};
        // "I\5" lies inside the reference FI\50, not inside the description.
        QTest::newRow("a backslash in a reference") << QStringLiteral("I\\5") << QStringList{QStringLiteral("FIO C:\\PRATA")};
        QTest::newRow("nothing matches") << QStringLiteral("XYZ") << QStringList{};
        // A character the database cannot hold makes the search find nothing, without showing a
        // dialog.
        QTest::newRow("an emoji finds nothing") << QStringLiteral("AN😀") << QStringList{};
    }

    void searchFindsDescriptionOrReferenceAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TfrmCadProd *tela = m_fixture->openRegister();
        typeText(tela->Edit1, typed);

        // The search box shows what was typed in capitals.
        QCOMPARE(tela->Edit1->text(), typed.toUpper());
        QCOMPARE(listedProducts(tela), listed);
        // No dialog is shown for any search.
        QCOMPARE(m_fixture->seam.texts(), QStringList());
        // The first product found is the current one.
        QCOMPARE(tela->DBEdit1->text(), listed.value(0));
        QCOMPARE(tela->tblPreco->recNo(), 0);
    }

    void pictureIsThatOfTheProductCurrentAfterTheSearch_data()
    {
        QTest::addColumn<QString>("fotos");
        QTest::addColumn<QString>("folder");
        // "<temp>" and "<root>" are markers replaced in the test, because those folders exist only
        // at run time.
        QTest::newRow("a folder of this machine") << QStringLiteral("<temp>/fotos/") << QStringLiteral("<temp>/fotos/");
        // A Windows-style folder in the parameters is looked for under the workstation's root with
        // forward slashes.
        QTest::newRow("a Windows folder under the workstation root")
            << QStringLiteral("C:\\Fotos Produtos\\") << QStringLiteral("<root>/Fotos Produtos/");
    }

    void pictureIsThatOfTheProductCurrentAfterTheSearch()
    {
        QFETCH(QString, fotos);
        QFETCH(QString, folder);
        // The parent of the program's folder, so the pictures are written outside the workstation
        // root.
        const QString temp = m_fixture->station.programDir() + QStringLiteral("/..");
        fotos.replace(QStringLiteral("<temp>"), temp);
        folder.replace(QStringLiteral("<temp>"), temp).replace(QStringLiteral("<root>"), m_fixture->station.rootDir());
        // Each picture is named by a product's reference plus ".jpg": red for ANEL PARAFUSO
        // (AN-10), blue for COLAR D'OURO (CO-40).
        writePicture(folder + QStringLiteral("AN-10.jpg"), Qt::red);
        writePicture(folder + QStringLiteral("CO-40.jpg"), Qt::blue);
        // The folder goes through connection.quote, so its backslashes and blanks reach the table
        // as written.
        m_fixture->db.exec(QStringLiteral("update cadparametos set fotos=") + m_fixture->connection.quote(fotos));

        TfrmCadProd *tela = m_fixture->openRegister();
        // ANEL PARAFUSO is first by description, so opening the register shows its red picture.
        QVERIFY(!tela->Image4->pixmap().isNull());
        QVERIFY(shownColour(tela->Image4).red() > 200);

        // Moving through the list leaves the picture of the search.
        tela->tblPreco->next();
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("BRINCO"));
        // After moving to BRINCO, the picture is still AN-10's red one.
        QVERIFY(shownColour(tela->Image4).red() > 200);

        typeText(tela->Edit1, QStringLiteral("BRINCO"));
        // A search that makes BRINCO current clears the picture, because no PAR-20.jpg exists.
        QVERIFY(tela->Image4->pixmap().isNull());

        // typeText appends to what is already in the box, so the box is cleared before the next
        // search.
        tela->Edit1->clear();
        typeText(tela->Edit1, QStringLiteral("COLAR"));
        QVERIFY(shownColour(tela->Image4).blue() > 200);
        QCOMPARE(m_fixture->seam.texts(), QStringList());
    }

    void novoGivesTheNextCodeAndTheDefaultsOfTheTable_data()
    {
        QTest::addColumn<bool>("emptyTable");
        QTest::addColumn<QString>("code");
        // The next code is the largest one plus one. The largest, 57, belongs to an excluded
        // product, and it still counts.
        QTest::newRow("largest code 57") << false << QStringLiteral("58");
        // With no product at all, numbering starts at 1.
        QTest::newRow("no product yet") << true << QStringLiteral("1");
    }

    void novoGivesTheNextCodeAndTheDefaultsOfTheTable()
    {
        QFETCH(bool, emptyTable);
        QFETCH(QString, code);
        if (emptyTable)
            m_fixture->db.exec(QStringLiteral("delete from cadprod"));
        TfrmCadProd *tela = m_fixture->openRegister();
        const int before = tela->tblPreco->recordCount();

        tela->btnNovo->click();
        QCOMPARE(tela->tblPreco->state(), State::Insert);
        // Novo appends one record to the list, and it stays in insert state until Salvar or
        // Cancelar.
        QCOMPARE(tela->tblPreco->recordCount(), before + 1);
        QCOMPARE(tela->DBText1->text(), code);
        QCOMPARE(tela->DBEdit1->text(), QString());
        // The defaults of a new product: unit UN, section GERAL (code 1), minimum stock 0, type
        // PRODUTO, PRODUTO FINAL, not excluded, and no composition.
        QCOMPARE(tela->DBEdit2->text(), QStringLiteral("UN"));
        QCOMPARE(tela->DBLookupComboBox1->currentText(), QStringLiteral("GERAL"));
        QCOMPARE(tela->DBEdit3->text(), QStringLiteral("0"));
        QCOMPARE(tela->DBRadioGroup1->itemIndex(), 0); // PRODUTO
        QCOMPARE(tela->rgMateria->itemIndex(), 1);     // PRODUTO FINAL
        QVERIFY(!tela->DBCheckBox1->isChecked());
        QCOMPARE(tela->DBGrid2->model()->rowCount(), 0);

        // Typed in lower case, stored in capitals, as the expected row below shows.
        typeText(tela->DBEdit1, QStringLiteral("anel novo"));
        typeText(tela->DBEdit4, QStringLiteral("an-58"));
        tela->btnSalvar->click();

        QCOMPARE(m_fixture->seam.texts(), QStringList());
        QCOMPARE(tela->tblPreco->state(), State::Browse);
        QVERIFY(!tela->tblPreco->updatesPending());
        QCOMPARE(enabledControls(tela), Browsing);
        // Every column not typed is checked as well: section 1, zero prices with two decimals,
        // revenda S, not excluded, a stock of 0.000 and materiaprima N.
        QCOMPARE(m_fixture->db.rows(QStringLiteral(
                     "select descricao, Referencia, und, codsecao, pizza, punit, punitp, punitm, punitg, punitgg, "
                     "revenda, Excluido, estoqueminimo, materiaprima from cadprod where codprod=")
                     + code),
                 QStringList{QStringLiteral("ANEL NOVO|AN-58|UN|1|N|0.00|0.00|0.00|0.00|0.00|S|N|0.000|N")});
    }

    // A stock of ten read as "10.000" is ten thousand to a Brazilian: the
    // box shows the workstation's separator, and what is typed back with it
    // reaches the table as the number meant.
    void decimalsShowAndAreTypedWithTheWorkstationsSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // On pt_BR the stock of 10 shows as "10,000", and "2,5" typed back is stored as 2.5.
        QTest::newRow("Brazilian workstation") << QStringLiteral("pt_BR") << QStringLiteral("10,000")
                                               << QStringLiteral("2,5") << QStringLiteral("2.500");
        // A full stop typed on a pt_BR workstation is still taken as the decimal point, so
        // "1234.5" becomes 1234.5, not 12345.
        QTest::newRow("a full stop typed there too") << QStringLiteral("pt_BR") << QStringLiteral("10,000")
                                                     << QStringLiteral("1234.5") << QStringLiteral("1234.500");
        QTest::newRow("workstation with a full stop") << QStringLiteral("C") << QStringLiteral("10.000")
                                                      << QStringLiteral("2.5") << QStringLiteral("2.500");
    }

    void decimalsShowAndAreTypedWithTheWorkstationsSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // The guard puts the C locale back even when a QCOMPARE leaves the function early, so the
        // next row or test does not inherit pt_BR.
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        // Changed before openRegister, so the screen loads 10 as product 10's stock.
        m_fixture->db.exec(QStringLiteral("update cadprod set estoqueminimo=10 where codprod=10"));
        TfrmCadProd *tela = m_fixture->openRegister();
        QVERIFY(tela->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("10")));
        QCOMPARE(tela->DBEdit3->text(), shown);

        // selectAll makes the typed text replace the shown value instead of being added to it.
        tela->DBEdit3->selectAll();
        typeText(tela->DBEdit3, typed);
        tela->btnSalvar->click();

        QCOMPARE(m_fixture->seam.texts(), QStringList());
        QCOMPARE(m_fixture->db.rows(QStringLiteral("select estoqueminimo from cadprod where codprod=10")),
                 QStringList{stored});
    }

    void editingOrInsertingLocksTheListUntilCancelar_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<State>("state");
        QTest::newRow("Novo") << QStringLiteral("novo") << State::Insert;
        // All the "Edit" rows change BRINCO (code 20), the second product by description.
        QTest::newRow("double click on the list") << QStringLiteral("double click") << State::Edit;
        QTest::newRow("Enter on the list") << QStringLiteral("enter") << State::Edit;
        QTest::newRow("typing into a field") << QStringLiteral("typing") << State::Edit;
    }

    void editingOrInsertingLocksTheListUntilCancelar()
    {
        QFETCH(QString, how);
        QFETCH(State, state);
        TfrmCadProd *tela = m_fixture->openRegister();
        QCOMPARE(enabledControls(tela), Browsing);

        if (how == QLatin1String("novo")) {
            tela->btnNovo->click();
        } else if (how == QLatin1String("double click")) {
            // Row 1 of the list is BRINCO. The single click makes it current before the double
            // click opens it for editing.
            const QModelIndex brinco = tela->DBGrid1->model()->index(1, 2);
            QTest::mouseClick(tela->DBGrid1->viewport(), Qt::LeftButton, {}, tela->DBGrid1->visualRect(brinco).center());
            QTest::mouseDClick(tela->DBGrid1->viewport(), Qt::LeftButton, {}, tela->DBGrid1->visualRect(brinco).center());
        } else if (how == QLatin1String("enter")) {
            tela->DBGrid1->setFocus();
            // Down moves from ANEL PARAFUSO to BRINCO, and Return opens it.
            QTest::keyClick(tela->DBGrid1, Qt::Key_Down);
            QTest::keyClick(tela->DBGrid1, Qt::Key_Return);
        } else {
            // Typing into a field is enough to begin editing, with no button pressed first.
            tela->tblPreco->next();
            tela->DBEdit1->setFocus();
            typeText(tela->DBEdit1, QStringLiteral(" DE OURO"));
            QCOMPARE(tela->DBEdit1->text(), QStringLiteral("BRINCO DE OURO"));
        }
        QCOMPARE(tela->tblPreco->state(), state);
        if (state == State::Edit)
            QCOMPARE(tela->tblPreco->fieldByName(QStringLiteral("codprod")).asString(), QStringLiteral("20"));
        QCOMPARE(enabledControls(tela), Editing);

        // Esc does not close the screen while a change is in progress.
        QTest::keyClick(tela->DBEdit1, Qt::Key_Escape);
        QVERIFY(tela->isVisible());

        // Cancelar drops the inserted record or the change. Six products remain, BRINCO is back in
        // row 1 with its name, and nothing reached the table.
        tela->btnCancelar->click();
        QCOMPARE(tela->tblPreco->state(), State::Browse);
        QCOMPARE(enabledControls(tela), Browsing);
        QCOMPARE(tela->tblPreco->recordCount(), 6);
        QCOMPARE(listedProducts(tela).value(1), QStringLiteral("BRINCO"));
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select count(*) from cadprod")), QStringLiteral("6"));

        // Back in browse state, Esc closes it.
        QTest::keyClick(tela->DBGrid1, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(m_fixture->seam.texts(), QStringList());
    }

    void composicaoFollowsRevendaInEveryState_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("PRODUTO (S)") << QStringLiteral("10") << true;
        // Only the value "S" enables the composition button.
        QTest::newRow("SERVIÇO (N)") << QStringLiteral("30") << false;
        // Products 60 and 61 are inserted by the test itself. Lower-case "s" does not count as
        // "S".
        QTest::newRow("lower-case s") << QStringLiteral("60") << false;
        QTest::newRow("no value") << QStringLiteral("61") << false;
    }

    void composicaoFollowsRevendaInEveryState()
    {
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        // Only code, description and revenda are given, so 61's revenda is NULL.
        m_fixture->db.exec(QStringLiteral("insert into cadprod (codprod, descricao, revenda) values "
                                          "(60, 'BROCHE MINUSCULO', 's'), (61, 'BROCHE SEM TIPO', NULL)"));
        TfrmCadProd *tela = m_fixture->openRegister();
        QVERIFY(tela->tblPreco->locate(QStringLiteral("codprod"), code));
        QCOMPARE(tela->btnComposicao->isEnabled(), enabled);

        // Calls the list's double-click handler directly to begin editing the current product.
        tela->DBGrid1DblClick();
        QCOMPARE(tela->tblPreco->state(), State::Edit);
        QCOMPARE(tela->btnComposicao->isEnabled(), enabled);

        // Choosing the type while editing decides at once.
        tela->DBRadioGroup1->button(1)->click(); // SERVIÇO
        QVERIFY(!tela->btnComposicao->isEnabled());
        tela->DBRadioGroup1->button(0)->click(); // PRODUTO
        QVERIFY(tela->btnComposicao->isEnabled());
        // Cancelar brings back the stored revenda, so the button follows the stored value again.
        tela->btnCancelar->click();
        QCOMPARE(tela->btnComposicao->isEnabled(), enabled);

        tela->btnNovo->click();
        // A new product starts as PRODUTO, so composition is enabled whatever the current product
        // was.
        QVERIFY(tela->btnComposicao->isEnabled());
    }

    void compositionListFollowsTheCurrentProduct()
    {
        TfrmCadProd *tela = m_fixture->openRegister();
        // ANEL PARAFUSO's composition. COLAR D'OURO is listed before CORRENTE, although CORRENTE's
        // composition row comes first, and the quantities show five decimals.
        const QStringList anel{QStringLiteral("COLAR D'OURO|0.25000"), QStringLiteral("CORRENTE|1.50000")};
        QCOMPARE(shownRows(tela->DBGrid2), anel);

        tela->DBGrid1->setFocus();
        QTest::keyClick(tela->DBGrid1, Qt::Key_Down);
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("BRINCO"));
        // BRINCO has no composition, so moving to it empties the list.
        QCOMPARE(shownRows(tela->DBGrid2), QStringList());

        QTest::keyClick(tela->DBGrid1, Qt::Key_Up);
        QCOMPARE(shownRows(tela->DBGrid2), anel);

        // A search without results leaves no composition either.
        typeText(tela->Edit1, QStringLiteral("XYZ"));
        QCOMPARE(shownRows(tela->DBGrid2), QStringList());
        // With no product current, the composition button is disabled.
        QVERIFY(!tela->btnComposicao->isEnabled());
    }

    void excludedProductsAreWhiteOnSilverInEveryColumn()
    {
        TfrmCadProd *tela = m_fixture->openRegister();
        // Returns 1 when every cell of the row is white on silver (192, 192, 192), 0 when none is,
        // and -1 when only some are. A half-coloured row therefore fails both expected values.
        const auto excluded = [tela](int row) {
            const QAbstractItemModel *model = tela->DBGrid1->model();
            int coloured = 0;
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                const QVariant background = cell.data(Qt::BackgroundRole);
                const QVariant text = cell.data(Qt::ForegroundRole);
                if (background.isValid() && background.value<QBrush>().color() == QColor(192, 192, 192)
                    && text.value<QBrush>().color() == QColor(Qt::white))
                    ++coloured;
            }
            return coloured == model->columnCount() ? 1 : coloured == 0 ? 0 : -1;
        };
        // Four columns, so a row marked in three of them would give -1.
        QCOMPARE(tela->DBGrid1->model()->columnCount(), 4);
        for (int row = 0; row < 6; ++row)
            QCOMPARE(excluded(row), listedProducts(tela).at(row) == QLatin1String("PULSEIRA ANTIGA") ? 1 : 0);

        // Marking a product shows at once, before it is saved.
        tela->tblPreco->next(); // BRINCO
        // Ticking the box alone sets Excluido to "S" and begins editing BRINCO.
        tela->DBCheckBox1->click();
        QCOMPARE(tela->tblPreco->fieldByName(QStringLiteral("Excluido")).asString(), QStringLiteral("S"));
        QCOMPARE(excluded(1), 1);
        tela->btnSalvar->click();
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select Excluido from cadprod where codprod=20")), QStringLiteral("S"));
        // The row stays coloured after it is saved and reloaded.
        QCOMPARE(excluded(1), 1);
    }

    void sectionsAreAddedAndSaved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("refusal");
        // Quotes, the ampersand, the backslash and the percent sign are stored as typed, only in
        // capitals.
        QTest::newRow("a name with signs") << QStringLiteral("brincos & cia's \\ 100%")
                                           << QStringLiteral("BRINCOS & CIA'S \\ 100%") << QString();
        QTest::newRow("accents") << QStringLiteral("Matéria-prima à vista") << QStringLiteral("MATÉRIA-PRIMA À VISTA")
                                 << QString();
        // An empty name is refused before anything is sent, with its own message.
        QTest::newRow("no name") << QString() << QString() << QStringLiteral("Informe o nome da SEÇÃO.");
        // The refusal names each character the database cannot store. "\r" separates the lines of
        // the message box.
        QTest::newRow("an emoji") << QStringLiteral("JOIAS 💍") << QString()
                                  << QStringLiteral("O campo SEÇÃO tem caracteres que o banco de dados não guarda: 💍\r"
                                                    "Apague-os e pressione Salvar novamente.");
    }

    void sectionsAreAddedAndSaved()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, refusal);
        TfrmCadProd *tela = m_fixture->openRegister();
        // With no section being added, only btnN is enabled.
        QVERIFY(tela->btnN->isEnabled() && !tela->btnS->isEnabled() && !tela->btnC->isEnabled());

        tela->btnN->click();
        QCOMPARE(tela->qrySecao->state(), State::Insert);
        QVERIFY(!tela->btnN->isEnabled() && tela->btnS->isEnabled() && tela->btnC->isEnabled());
        typeText(tela->edtSecao, typed);
        tela->btnS->click();

        const QString count = m_fixture->db.scalar(QStringLiteral("select count(*) from cadsecao"));
        if (refusal.isEmpty()) {
            QCOMPARE(m_fixture->seam.texts(), QStringList());
            // Two sections came from the fixture, so three means exactly one was added.
            QCOMPARE(count, QStringLiteral("3"));
            // The saved name goes through connection.quote, so the quotes, backslash and percent
            // sign in it are matched as plain text.
            const QString code = m_fixture->db.scalar(QStringLiteral("select codsecao from cadsecao where secao=")
                                                      + m_fixture->connection.quote(saved));
            QVERIFY(!code.isEmpty());
            // The new section becomes the current one, and the section box of the product offers
            // it.
            QCOMPARE(tela->qrySecao->fieldByName(QStringLiteral("codsecao")).asString(), code);
            QVERIFY(tela->DBLookupComboBox1->findText(saved) >= 0);
            QVERIFY(tela->btnN->isEnabled() && !tela->btnS->isEnabled() && !tela->btnC->isEnabled());
            return;
        }
        QCOMPARE(m_fixture->seam.texts(), QStringList{refusal});
        // Every refusal is shown with the caption "Atenção".
        QCOMPARE(m_fixture->seam.shown.first().caption, QStringLiteral("Atenção"));
        QCOMPARE(count, QStringLiteral("2"));
        // What was typed stays, to be mended or cancelled.
        QVERIFY(!tela->btnN->isEnabled() && tela->btnS->isEnabled());
        // The field keeps the refused text in capitals, so it can be corrected without retyping.
        QCOMPARE(tela->edtSecao->text(), typed.toUpper());
        tela->btnC->click();
        // Cancelar drops the unsaved section, and the query is back to the two stored ones.
        QCOMPARE(tela->qrySecao->recordCount(), 2);
        QVERIFY(tela->btnN->isEnabled() && !tela->btnS->isEnabled() && !tela->btnC->isEnabled());
    }

    void productTextsAreStoredAsTypedOrRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: stored as typed (in capitals)
        QTest::newRow("quotes, backslash, percent, underscore")
            << QStringLiteral("D'AGUA \"FINA\" 100% \\N _X") << QString();
        QTest::newRow("accents") << QStringLiteral("Coração de São João") << QString();
        // 100 characters are accepted. The next test shows that 101 are refused by the table.
        QTest::newRow("100 characters") << QString(100, QLatin1Char('X')) << QString();
        // The refusal lists each character the database cannot hold once, in order of first
        // appearance: "ANEL 😀 ✓ 😀" gives "😀✓".
        QTest::newRow("an emoji")
            << QStringLiteral("ANEL 😀 ✓ 😀")
            << QStringLiteral("O campo DESCRIÇÃO tem caracteres que o banco de dados não guarda: 😀✓\r"
                              "Apague-os e pressione Salvar novamente.");
        // Blanks alone count as no description and are refused before sending.
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Informe a DESCRIÇÃO do produto.");
    }

    void productTextsAreStoredAsTypedOrRefusedBeforeSending()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        TfrmCadProd *tela = m_fixture->openRegister();
        // The description of the current product, ANEL PARAFUSO (code 10), is replaced.
        tela->DBEdit1->setFocus();
        tela->DBEdit1->selectAll();
        typeText(tela->DBEdit1, typed);
        tela->btnSalvar->click();

        const QString stored = m_fixture->db.scalar(QStringLiteral("select descricao from cadprod where codprod=10"));
        if (refusal.isEmpty()) {
            QCOMPARE(m_fixture->seam.texts(), QStringList());
            QCOMPARE(stored, typed.toUpper());
            QCOMPARE(enabledControls(tela), Browsing);
            return;
        }
        QCOMPARE(m_fixture->seam.texts(), QStringList{refusal});
        // A refused text never reaches the table.
        QCOMPARE(stored, QStringLiteral("ANEL PARAFUSO"));
        // The change stays until it is mended and saved, or cancelled.
        QCOMPARE(enabledControls(tela), Editing);
        QCOMPARE(tela->DBEdit1->text(), typed.toUpper());
        // Correcting the text and pressing Salvar again writes it and returns to browsing.
        tela->DBEdit1->setFocus();
        tela->DBEdit1->selectAll();
        typeText(tela->DBEdit1, QStringLiteral("ANEL CORRIGIDO"));
        tela->btnSalvar->click();
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select descricao from cadprod where codprod=10")),
                 QStringLiteral("ANEL CORRIGIDO"));
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void aTooLongTextIsRefusedByTheTableAndKept()
    {
        TfrmCadProd *tela = m_fixture->openRegister();
        tela->DBEdit1->setFocus();
        tela->DBEdit1->selectAll();
        typeText(tela->DBEdit1, QString(101, QLatin1Char('Y')));
        // Unlike the refusals above, this length reaches the database, which refuses it. The
        // single message says the text is too long ("longo demais").
        tela->btnSalvar->click();

        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QVERIFY(m_fixture->seam.shown.first().text.contains(QStringLiteral("longo demais")));
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select descricao from cadprod where codprod=10")),
                 QStringLiteral("ANEL PARAFUSO"));
        QCOMPARE(enabledControls(tela), Editing);
        tela->btnCancelar->click();
        // Cancelar brings back the stored description.
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("ANEL PARAFUSO"));
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void aCodeTakenMeanwhileByAnotherWorkstationIsRefusedAndNothingIsLost()
    {
        TfrmCadProd *tela = m_fixture->openRegister();
        tela->btnNovo->click();
        QCOMPARE(tela->DBText1->text(), QStringLiteral("58"));
        typeText(tela->DBEdit1, QStringLiteral("ANEL DESTA ESTACAO"));
        // Another workstation takes code 58 after Novo gave it to this screen.
        m_fixture->db.exec(QStringLiteral("insert into cadprod (codprod, descricao) values (58, 'DA OUTRA ESTACAO')"));

        tela->btnSalvar->click();
        // The message names the taken code and the new one.
        QCOMPARE(m_fixture->seam.texts(),
                 QStringList{QStringLiteral("O código 58 já foi usado por outro produto, gravado em outra estação.\r"
                                            "O produto não foi gravado: ele recebeu o código 59 e continua na tela.\r"
                                            "Pressione Salvar para gravá-lo ou Cancelar para desistir.")});
        // The product is renumbered to 59 and stays on screen with what was typed, still being
        // edited.
        QCOMPARE(tela->DBText1->text(), QStringLiteral("59"));
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("ANEL DESTA ESTACAO"));
        QCOMPARE(enabledControls(tela), Editing);
        // The renumbered product is not written until Salvar is pressed again.
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select count(*) from cadprod where codprod=59")), QStringLiteral("0"));

        // The second Salvar writes 59 with no new message, and the other workstation's 58 stays as
        // it was.
        tela->btnSalvar->click();
        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QCOMPARE(m_fixture->db.rows(QStringLiteral("select codprod, descricao from cadprod where codprod>=58 order by codprod")),
                 (QStringList{QStringLiteral("58|DA OUTRA ESTACAO"), QStringLiteral("59|ANEL DESTA ESTACAO")}));
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void typingIntoAnEmptyListBeginsAProductWithItsCode()
    {
        // With an empty table, typing into the description begins a new product by itself.
        m_fixture->db.exec(QStringLiteral("delete from cadprod"));
        TfrmCadProd *tela = m_fixture->openRegister();
        QVERIFY(tela->btnNovo->isEnabled());
        tela->DBEdit1->setFocus();
        typeText(tela->DBEdit1, QStringLiteral("PRIMEIRO PRODUTO"));
        QCOMPARE(tela->tblPreco->state(), State::Insert);
        QCOMPARE(tela->DBText1->text(), QStringLiteral("1"));
        tela->btnSalvar->click();
        QCOMPARE(m_fixture->seam.texts(), QStringList());
        // The new product gets code 1 and the defaults UN and revenda S.
        QCOMPARE(m_fixture->db.rows(QStringLiteral("select codprod, descricao, und, revenda from cadprod")),
                 QStringList{QStringLiteral("1|PRIMEIRO PRODUTO|UN|S")});
    }

    void aDuplicateOfAnotherKeyIsRefusedWithoutRenumbering_data()
    {
        QTest::addColumn<bool>("novo"); // a new product, else BRINCO (20) edited
        QTest::addColumn<QString>("code");
        QTest::newRow("an edited product") << false << QStringLiteral("20");
        QTest::newRow("a new product") << true << QStringLiteral("58");
    }

    void aDuplicateOfAnotherKeyIsRefusedWithoutRenumbering()
    {
        QFETCH(bool, novo);
        QFETCH(QString, code);
        // A suite's database may keep references unique.
        m_fixture->db.exec(QStringLiteral("alter table cadprod add unique key uk_cadprod_referencia (Referencia)"));
        // A copy of every row, to show that the refused save changed nothing.
        const QStringList before = m_fixture->db.rows(QStringLiteral("select * from cadprod order by codprod"));
        TfrmCadProd *tela = m_fixture->openRegister();
        if (novo) {
            tela->btnNovo->click();
            typeText(tela->DBEdit1, QStringLiteral("BRINCO NOVO"));
        } else {
            QVERIFY(tela->tblPreco->locate(QStringLiteral("codprod"), code));
        }
        tela->DBEdit4->setFocus();
        tela->DBEdit4->selectAll();
        // "AN-10" is ANEL PARAFUSO's reference, so the unique key added above refuses it.
        typeText(tela->DBEdit4, QStringLiteral("AN-10"));
        tela->btnSalvar->click();

        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QVERIFY2(m_fixture->seam.shown.first().text.startsWith(QStringLiteral("Já existe um registro com esta chave")),
                 qPrintable(m_fixture->seam.shown.first().text));
        // Unlike a taken code, a duplicate reference keeps the product's own code: 20, or 58 for a
        // new product.
        QCOMPARE(tela->DBText1->text(), code);
        QCOMPARE(m_fixture->db.rows(QStringLiteral("select * from cadprod order by codprod")), before);
        QCOMPARE(enabledControls(tela), Editing);

        // Mended, it is saved under its own code.
        tela->DBEdit4->setFocus();
        tela->DBEdit4->selectAll();
        typeText(tela->DBEdit4, QStringLiteral("BR-NOVO"));
        tela->btnSalvar->click();
        // The corrected save adds no message to the one already shown.
        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select Referencia from cadprod where codprod=") + code),
                 QStringLiteral("BR-NOVO"));
        // Seven rows when a new product was added, six when BRINCO was only changed.
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select count(*) from cadprod")), novo ? QStringLiteral("7")
                                                                                          : QStringLiteral("6"));
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void aSaveWhoseReplyIsLostIsLookedForAndNeverRenumbered_data()
    {
        QTest::addColumn<LostReply::Kind>("loss");
        QTest::addColumn<QString>("message");
        // NotWritten: the connection drops before the insert, so nothing is written.
        QTest::newRow("killed before the insert")
            << LostReply::Kind::NotWritten
            << QStringLiteral("A conexão com o banco de dados caiu durante a gravação e o produto não foi gravado.\r"
                              "Ele continua na tela: pressione Salvar para gravá-lo novamente ou Cancelar para "
                              "desistir.");
        // WrittenLate: the row is written after the client has stopped waiting for the reply.
        QTest::newRow("written after the client gave up")
            << LostReply::Kind::WrittenLate
            << QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas o produto 58 foi gravado.");
    }

    void aSaveWhoseReplyIsLostIsLookedForAndNeverRenumbered()
    {
        QFETCH(LostReply::Kind, loss);
        QFETCH(QString, message);
        // The client gives up after a second; the server may still be at work.
        m_fixture->connection.close();
        m_fixture->connection.setTimeouts(10, 1, 10);
        m_fixture->connection.open();
        TfrmCadProd *tela = m_fixture->openRegister();
        tela->btnNovo->click();
        typeText(tela->DBEdit1, QStringLiteral("ANEL SEM RESPOSTA"));
        // The trap is armed only around this one Salvar and disarmed right after, so the later
        // save in this test reaches the database normally.
        LostReply trap(m_fixture->db, QStringLiteral("cadprod"), loss);
        tela->btnSalvar->click();
        trap.disarm();

        QCOMPARE(m_fixture->seam.texts(), QStringList{message});
        const QString saved = QStringLiteral("select codprod, descricao from cadprod where codprod>57");
        if (loss == LostReply::Kind::WrittenLate) {
            // For WrittenLate, the screen looks for the row, finds 58 written, and counts the save
            // as done. Nothing is left pending, and the screen is back to browsing.
            QCOMPARE(m_fixture->db.rows(saved), QStringList{QStringLiteral("58|ANEL SEM RESPOSTA")});
            QVERIFY(!tela->tblPreco->updatesPending());
            QCOMPARE(enabledControls(tela), Browsing);
            return;
        }
        // For NotWritten, nothing was written and the product stays in edit.
        QCOMPARE(m_fixture->db.rows(saved), QStringList());
        QCOMPARE(enabledControls(tela), Editing);
        // The next "Salvar" writes it once, under its own code.
        tela->btnSalvar->click();
        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QCOMPARE(m_fixture->db.rows(saved), QStringList{QStringLiteral("58|ANEL SEM RESPOSTA")});
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void pendingSectionChangesKeepTheScreenOpen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved"); // "Salvar" pressed, and refused by the table
        QTest::newRow("a section being typed") << QStringLiteral("BRINCOS") << false;
        // 41 characters are refused by the table after Salvar. "BRINCOS" is never sent.
        QTest::newRow("a section the database refused") << QString(41, QLatin1Char('S')) << true;
    }

    void pendingSectionChangesKeepTheScreenOpen()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        TfrmCadProd *tela = m_fixture->openRegister();
        tela->btnN->click();
        typeText(tela->edtSecao, typed);
        if (saved) {
            tela->btnS->click();
            QCOMPARE(m_fixture->seam.shown.size(), 1);
            // After the refusal the section query is back in browse state but still holds its
            // unsent change, and that also keeps the screen open.
            QCOMPARE(tela->qrySecao->state(), State::Browse);
            QVERIFY(tela->qrySecao->updatesPending());
        }
        // While a section change is pending, Sair is disabled and Esc does not close the screen.
        // What was typed stays.
        QVERIFY(!tela->btnSair->isEnabled());
        QTest::keyClick(tela->DBGrid1, Qt::Key_Escape);
        QVERIFY(tela->isVisible());
        QCOMPARE(tela->edtSecao->text(), typed);

        // Only after btnC drops the change do Sair and Esc close the screen, with the two stored
        // sections left as they were.
        tela->btnC->click();
        QVERIFY(tela->btnSair->isEnabled());
        QTest::keyClick(tela->DBGrid1, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select count(*) from cadsecao")), QStringLiteral("2"));
    }

    void aStoredProductWithABlankDescriptionCanBeEdited_data()
    {
        QTest::addColumn<QString>("stored"); // as SQL
        // The rows store an empty, a blank and a NULL description.
        QTest::newRow("empty") << QStringLiteral("''");
        QTest::newRow("blanks") << QStringLiteral("'   '");
        QTest::newRow("null") << QStringLiteral("NULL");
    }

    void aStoredProductWithABlankDescriptionCanBeEdited()
    {
        QFETCH(QString, stored);
        // Product 60 is stored with a blank description. Changing only its reference must still
        // save with no message, although a typed blank description is refused (row "blank" above).
        m_fixture->db.exec(QStringLiteral("insert into cadprod (codprod, descricao, Referencia) values (60, ") + stored
                           + QStringLiteral(", 'SEM-DESC')"));
        TfrmCadProd *tela = m_fixture->openRegister();
        QVERIFY(tela->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("60")));
        tela->DBEdit4->setFocus();
        tela->DBEdit4->selectAll();
        typeText(tela->DBEdit4, QStringLiteral("COM-REF"));
        tela->btnSalvar->click();

        QCOMPARE(m_fixture->seam.texts(), QStringList());
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select Referencia from cadprod where codprod=60")),
                 QStringLiteral("COM-REF"));
        QCOMPARE(enabledControls(tela), Browsing);
    }

    void theMainWindowShowsProductsOnlyWhenTheSettingsAsk_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("shown");
        QTest::newRow("not set") << QString() << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
        QTest::newRow("true") << QStringLiteral("true") << true;
    }

    void theMainWindowShowsProductsOnlyWhenTheSettingsAsk()
    {
        QFETCH(QString, setting);
        QFETCH(bool, shown);
        // The setting is written before the main window reads it. The "not set" row passes an
        // empty value.
        m_fixture->station.writeSettings({{QStringLiteral("workstation/showProducts"), setting}});
        // Points the workstation's settings at the test database, so the main window opens on it.
        m_fixture->station.pointAt(m_fixture->db.name());
        // frmOrdemProducao keeps the new window, and the unique_ptr deletes it when the test ends.
        frmOrdemProducao = new TfrmOrdemProducao;
        const std::unique_ptr<TfrmOrdemProducao> janela(frmOrdemProducao.data());
        // FormCreate must succeed before the buttons are checked.
        QVERIFY(janela->FormCreate());
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela.get()));

        QCOMPARE(janela->AdvGlowButton4->isVisible(), shown);
        if (!shown) {
            // With the products button hidden, the central area keeps a width of 577.
            QCOMPARE(janela->centralWidget()->width(), 577);
            return;
        }
        // In the row, inside the window, clear of the other buttons.
        const QRect area = janela->centralWidget()->rect();
        // The button must lie wholly inside the window's central area and overlap neither
        // AdvGlowButton1 nor btnSair.
        QVERIFY(area.contains(janela->AdvGlowButton4->geometry()));
        for (QWidget *outro : {static_cast<QWidget *>(janela->AdvGlowButton1), static_cast<QWidget *>(janela->btnSair)})
            QVERIFY(!outro->geometry().intersects(janela->AdvGlowButton4->geometry()));

        QString aberta;
        // Stands in for the modal run. It records the title and adds a note unless the dialog is
        // the register (frmCadProd) with all six products loaded. Returning 0 ends the modal
        // without waiting for a user.
        m_fixture->seam.onModal = [&](QDialog *tela) {
            aberta = tela->windowTitle();
            if (frmCadProd != tela || frmCadProd->tblPreco->recordCount() != 6)
                aberta += QStringLiteral(" (not as the register)");
            return 0;
        };
        QTest::mouseClick(janela->AdvGlowButton4, Qt::LeftButton);
        QCOMPARE(aberta, QStringLiteral("PRODUTOS"));
        // frmCadProd is empty again after the modal returns, so the register was deleted when it
        // closed.
        QVERIFY(!frmCadProd);
        QCOMPARE(m_fixture->seam.texts(), QStringList());
    }
};

// Creates the application that the screens need and runs every slot above.
QTEST_MAIN(TestCadProd)
#include "tst_cadprod.moc"
