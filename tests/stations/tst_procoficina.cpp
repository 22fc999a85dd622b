/*
 * Tests the workshop lookup window TfrmProcOficina against a fresh station database for each test.
 * init builds the StationSession, adds three suppliers, and sets the globals OficinaSelecionada
 * and CodOficina. Each test then opens the window through openLookup, drives Edit1 and DBGrid1
 * with simulated keys and mouse clicks, and reads the grid through listed. The window's choice is
 * read back only from those two globals after the window hides, so a case passes only if the
 * window writes them itself. cleanup destroys the window before the session that holds its
 * database.
 */
#include "StationSession.h"

#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/QueryTableModel.h"
#include "stations/UEncaminhamento.h"
#include "stations/UProcOficina.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Registers the action type so that whatTheLookupHandsBack_data can store one std::function per
// row and QFETCH can read it back.
Q_DECLARE_METATYPE(std::function<void(TfrmProcOficina *)>)

// The workshop lookup: the search as the operator types, and the choice
// it hands back to the routing window.
class TestProcOficina : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init for every test function and every data row, and reset in cleanup only after
    // m_lookup.
    std::unique_ptr<StationSession> m_session;
    // Owns the window; resetting it destroys the previous one.
    std::unique_ptr<TfrmProcOficina> m_lookup;

    // Shortcut to the fixture inside the session, used by init to seed suppliers.
    StationFixture &fx() { return m_session->fx; }

    TfrmProcOficina *openLookup()
    {
        // Any window opened earlier in the same test is destroyed here before the new one takes
        // its place.
        m_lookup.reset(criaTela<TfrmProcOficina>(nullptr));
        // The global frmProcOficina points at the same window, while ownership stays with
        // m_lookup.
        frmProcOficina = m_lookup.get();
        // Shown as the active window before any check of focus, keys or visibility.
        StationSession::showActive(m_lookup.get());
        return m_lookup.get();
    }

    // Collects the fornecedor value of every row the grid's model holds now, in row order, so
    // tests compare both which names are listed and their order.
    QStringList listed()
    {
        QStringList names;
        widgets::QueryTableModel *model = m_lookup->DBGrid1->tableModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->value(row, u"fornecedor"_s).asString());
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"oficina"_s);
        fx().db().exec(u"INSERT INTO cadfornec (codfornec, fornecedor, TipoFornec) VALUES "
                       "(15, 'BANHOS SÃO JOSÉ', 'O'), (16, 'OURO 100% \\\\ CIA', 'O'), (17, NULL, 'O')"_s);
        // Starting values that the Esc and Sair cases must see overwritten, with
        // OficinaSelecionada going from true to false.
        OficinaSelecionada = true;
        CodOficina = u"0"_s;
    }

    void cleanup()
    {
        m_lookup.reset();
        m_session.reset();
    }

    void theWindowOpensWithEveryWorkshopByName()
    {
        TfrmProcOficina *lookup = openLookup();
        QCOMPARE(lookup->windowTitle(), u"LOCALIZAR A OFICINA"_s);
        // Not the supplier that is no workshop, nor the workshop without a name.
        QCOMPARE(listed(), (QStringList{u"BANHOS SÃO JOSÉ"_s, u"GALVANOTEC BANHOS"_s, u"OFICINA D'OURO"_s,
                                        u"OURO 100% \\ CIA"_s}));
        // The search box has focus on opening, so typing reaches the search straight away.
        QVERIFY(lookup->Edit1->hasFocus());
        widgets::QueryTableModel *model = lookup->DBGrid1->tableModel();
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles.append(model->headerData(column, Qt::Horizontal).toString());
        // Five titles, in column order, with the code column first.
        QCOMPARE(titles, (QStringList{u"CÓDIGO"_s, u"NOME"_s, u"TEL 1"_s, u"TEL 2"_s, u"TEL 3"_s}));
    }

    void theSearchAsTheOperatorTypes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the search box, capitals
        QTest::addColumn<QStringList>("names");
        QTest::newRow("part of a name") << "OUR" << "OUR" << QStringList{u"OFICINA D'OURO"_s, u"OURO 100% \\ CIA"_s};
        QTest::newRow("small letters become capitals") << "galv" << "GALV" << QStringList{u"GALVANOTEC BANHOS"_s};
        QTest::newRow("apostrophe") << "D'O" << "D'O" << QStringList{u"OFICINA D'OURO"_s};
        QTest::newRow("accents") << "são" << "SÃO" << QStringList{u"BANHOS SÃO JOSÉ"_s};
        // A lone backslash matches only the stored backslash.
        QTest::newRow("backslash") << "\\" << "\\" << QStringList{u"OURO 100% \\ CIA"_s};
        // Both % and _ act as wildcards here. D%O and D_O each match OFICINA D'OURO through its
        // apostrophe, and they match no other name.
        QTest::newRow("percent is a wildcard") << "D%O" << "D%O" << QStringList{u"OFICINA D'OURO"_s};
        QTest::newRow("underscore is a wildcard") << "D_O" << "D_O" << QStringList{u"OFICINA D'OURO"_s};
        // These three searches, an emoji, a supplier that is not a workshop, and 300 letters, must
        // list nothing.
        QTest::newRow("emoji") << "OURO 😀" << "OURO 😀" << QStringList();
        QTest::newRow("not a workshop") << "SANTOS" << "SANTOS" << QStringList();
        QTest::newRow("long text") << QString(300, u'A') << QString(300, u'A') << QStringList();
    }

    void theSearchAsTheOperatorTypes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, names);
        TfrmProcOficina *lookup = openLookup();
        StationSession::type(lookup->Edit1, typed);
        QCOMPARE(lookup->Edit1->text(), shown);
        QCOMPARE(listed(), names);
        // No search, however odd, may raise a message to the operator.
        QCOMPARE(m_session->takeMessages(), QStringList());
    }

    void whatTheLookupHandsBack_data()
    {
        QTest::addColumn<std::function<void(TfrmProcOficina *)>>("act");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("code");
        // Down in the search box is expected to move to the grid's first row, each further Down
        // moves one row, and Return picks that row. For BANHOS the rows are BANHOS SÃO JOSÉ (15)
        // and then GALVANOTEC BANHOS (13), so 0 downs gives 15 and 1 down gives 13.
        const auto toGridAndEnter = [](const QString &typed, int downs) {
            return std::function<void(TfrmProcOficina *)>([typed, downs](TfrmProcOficina *lookup) {
                StationSession::type(lookup->Edit1, typed);
                QTest::keyClick(lookup->Edit1, Qt::Key_Down);
                for (int i = 0; i < downs; ++i)
                    QTest::keyClick(lookup->DBGrid1, Qt::Key_Down);
                QTest::keyClick(lookup->DBGrid1, Qt::Key_Return);
            });
        };
        QTest::newRow("Down to the grid, Enter") << toGridAndEnter(u"BANHOS"_s, 0) << true << "15";
        QTest::newRow("the second row") << toGridAndEnter(u"BANHOS"_s, 1) << true << "13";
        // With no row, or with a row whose code is NULL, the code comes back as 00000000000 and
        // the choice still counts as made.
        QTest::newRow("an empty list") << toGridAndEnter(u"XYZ"_s, 0) << true << "00000000000";
        QTest::newRow("a row without a code")
            << std::function<void(TfrmProcOficina *)>([](TfrmProcOficina *lookup) {
                   // Swaps the grid's query for one with a single row whose code is NULL.
                   lookup->qryLista->close();
                   lookup->qryLista->setSql(u"select NULL as codfornec, 'X' as fornecedor"_s);
                   lookup->qryLista->open();
                   lookup->DBGrid1->setFocus();
                   QTest::keyClick(lookup->DBGrid1, Qt::Key_Return);
               })
            << true << "00000000000";
        QTest::newRow("double click")
            << std::function<void(TfrmProcOficina *)>([](TfrmProcOficina *lookup) {
                   StationSession::type(lookup->Edit1, u"GALV"_s);
                   lookup->DBGrid1->setFocus();
                   // Double-clicks the centre of row 0's name cell. GALV leaves only GALVANOTEC
                   // BANHOS, whose code is 13.
                   QTest::mouseDClick(lookup->DBGrid1->viewport(), Qt::LeftButton, {},
                                      lookup->DBGrid1->visualRect(lookup->DBGrid1->model()->index(0, 1)).center());
               })
            << true << "13";
        QTest::newRow("Esc")
            << std::function<void(TfrmProcOficina *)>(
                   [](TfrmProcOficina *lookup) { QTest::keyClick(lookup->Edit1, Qt::Key_Escape); })
            << false << "0";
        QTest::newRow("Sair [ESC]")
            << std::function<void(TfrmProcOficina *)>(
                   [](TfrmProcOficina *lookup) { QTest::mouseClick(lookup->btnSair, Qt::LeftButton); })
            << false << "0";
    }

    void whatTheLookupHandsBack()
    {
        QFETCH(std::function<void(TfrmProcOficina *)>, act);
        QFETCH(bool, selected);
        QFETCH(QString, code);
        // 99 differs from every expected code, so each case shows that the window wrote CodOficina
        // itself.
        CodOficina = u"99"_s;
        TfrmProcOficina *lookup = openLookup();
        act(lookup);
        // Every way out of the window, with or without a choice, hides it.
        QVERIFY(!lookup->isVisible());
        QCOMPARE(OficinaSelecionada, selected);
        QCOMPARE(CodOficina, code);
    }
};

// The widget tests need the full application object that QTEST_MAIN creates.
QTEST_MAIN(TestProcOficina)
#include "tst_procoficina.moc"
