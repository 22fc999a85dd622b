/*
 * Drives the workshop register screen against a live test database through simulated keys and
 * mouse clicks. It checks the search as the user types, picking and showing a workshop, entering
 * and editing one, the button states after each action, Esc, and saves that are refused or lose
 * their reply. Each test function gets its own database seeded by init, a connection and a dialog
 * seam that records every message box. Helpers such as digita, redigita, escolhe and age turn user
 * actions into events, and listados and botoes read back what the screen shows. cleanup tears
 * everything down in the reverse order of init.
 */
#include "support/LostReply.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "registers/workshops/UCadOficina.h"
#include "shell/UOrdemProducao.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using State = db::DataSet::State;

// Needed so LostReply::Kind can be a QTest data column and read back with QFETCH in the lost-reply
// test.
Q_DECLARE_METATYPE(LostReply::Kind)

namespace {

// The workshops of every test, by name, and two suppliers of other kinds
// whose names match the same searches.
const QStringList OficinasPorNome {
    QStringLiteral("100% PRATA"),
    QStringLiteral("BANHO BRILHO"),
    QStringLiteral("C:\\OFICINAS\\POLIMENTO"),
    QStringLiteral("CRAVAÇÃO SILVA"),
    QStringLiteral("LIGA 1000"),
    QStringLiteral("OURIVES D'OURO"),
    QStringLiteral("OURO FINO"),
};

// Types text as a keyboard would: one key event per character, accented
// letters and emoji included.
void digita(QWidget *controle, const QString &texto)
{
    // Walks code points rather than UTF-16 units, so an emoji such as 🙂, two units in a QString,
    // goes out as one key event carrying both.
    for (const char32_t letra : texto.toUcs4()) {
        const QString caractere = QString::fromUcs4(&letra, 1);
        // For ASCII the key code is the uppercase letter, so 'a' becomes 'A'. Anything beyond
        // ASCII gets key 0 and relies on the event text alone.
        const int tecla = letra < 128 ? QChar(letra).toUpper().unicode() : 0;
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(controle, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(controle, &solta);
    }
}

// Replaces what a box holds by typing, as a user who selects it all first.
void redigita(QLineEdit *caixa, const QString &texto)
{
    // Focus first, because the key events below go to the box directly but the screen's own focus
    // handling expects a user in that box.
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    // After Delete a masked box, such as the telephones, still shows its placeholders. Moving to
    // the start without selecting makes typing begin at the first position.
    caixa->home(false);
    digita(caixa, texto);
}

} // namespace

// The workshop register on the real server: the search as the user types,
// picking, entering and editing a workshop, the buttons and Esc in each
// state, and what a refused save leaves.
class TestCadOficina : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<dialogs::TestSeam> m_seam;

    // The screen on the test database, shown and active so that the focus
    // and the keys behave as at a workstation.
    std::unique_ptr<TfrmCadOficina> abre()
    {
        // Built with no parent on the test connection. The unique_ptr owns it, so the window is
        // destroyed when the test function returns.
        std::unique_ptr<TfrmCadOficina> tela(criaTela<TfrmCadOficina>(nullptr, m_conexao.get()));
        tela->show();
        tela->activateWindow();
        // A screen that never becomes active only logs a warning; any assertion on focus further
        // on is what then fails.
        if (!QTest::qWaitForWindowActive(tela.get()))
            qWarning("the screen did not become active");
        return tela;
    }

    // The names the list shows, top to bottom.
    static QStringList listados(TfrmCadOficina &tela)
    {
        QStringList nomes;
        // Reads the grid's own model, so it reflects the current search rather than the table.
        const QAbstractItemModel *modelo = tela.DBGrid1->model();
        // Column 1 holds the workshop name.
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            nomes << modelo->index(linha, 1).data().toString();
        return nomes;
    }

    // "Novo", "Editar" ... "Sair [ESC]" as 1 (enabled) and 0.
    static QString botoes(const TfrmCadOficina &tela)
    {
        QString estado;
        // Positions follow this order, so "11001" means Novo and Editar on, Salvar and Cancelar
        // off, Sair on.
        for (const QToolButton *botao : {tela.btnNovo, tela.btnAlterar, tela.btnSalvar, tela.btnCancelar, tela.btnSair})
            estado += botao->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return estado;
    }

    // Double-clicks a workshop in the list, going to the list page first.
    static void escolhe(TfrmCadOficina &tela, const QString &nome)
    {
        tela.PageControl1->setCurrentIndex(1);
        const int linha = listados(tela).indexOf(nome);
        // A failed QVERIFY2 marks the test failed and returns from this helper only, so the caller
        // keeps running.
        QVERIFY2(linha >= 0, qPrintable(nome));
        const QRect celula = tela.DBGrid1->visualRect(tela.DBGrid1->model()->index(linha, 1));
        // Double-clicks the centre of the name cell, which is how a user picks. Return does not
        // pick, as downGoesToTheListAndOnlyADoubleClickPicks shows.
        QTest::mouseDClick(tela.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    }

    // Clicks a toolbar button after first requiring it to be enabled, so a test cannot pass by
    // clicking a button the user could not.
    static void clica(QToolButton *botao)
    {
        QVERIFY(botao->isEnabled());
        QTest::mouseClick(botao, Qt::LeftButton);
    }

    // One user action by name: novo, editar, salvar, cancelar, escolhe (the
    // list's BANHO BRILHO), digita (into CIDADE).
    void age(TfrmCadOficina &tela, const QString &acao)
    {
        // The names are the strings used in the _data tables. Any other name fails the test
        // through the final QFAIL.
        if (acao == QLatin1String("novo"))
            clica(tela.btnNovo);
        else if (acao == QLatin1String("editar"))
            clica(tela.btnAlterar);
        else if (acao == QLatin1String("salvar"))
            clica(tela.btnSalvar);
        else if (acao == QLatin1String("cancelar"))
            clica(tela.btnCancelar);
        else if (acao == QLatin1String("escolhe"))
            escolhe(tela, QStringLiteral("BANHO BRILHO"));
        else if (acao == QLatin1String("digita"))
            redigita(tela.DBEdit3, QStringLiteral("franca"));
        else
            QFAIL(qPrintable(acao));
    }

    // Counts every row of cadfornec, whatever its TipoFornec, so the seed alone gives 9.
    QString contaOficinas() { return m_db->scalar(QStringLiteral("select count(*) from cadfornec")); }

private Q_SLOTS:
    void init()
    {
        // init runs before each test function, so every test starts from the same fresh rows and
        // none sees another's writes.
        m_db = std::make_unique<TestDatabase>(QStringLiteral("cadoficina"));
        // The schema addition runs before the inserts because they fill TipoFornec.
        m_db->exec(data::schema::AddTipoFornec);
        // Seven rows of kind 'O' are the workshops in OficinasPorNome. OURO METAIS is kind 'M' and
        // matches "OURO" and "metais" without ever being listed. The C++ "\\\\" becomes two
        // backslashes in the SQL literal, which the server reads as one, giving
        // C:\OFICINAS\POLIMENTO.
        m_db->exec(QStringLiteral(
            "insert into cadfornec (codfornec, fornecedor, endereco, numero, cidade, uf, tel1, TipoFornec) values "
            "(3, 'OURIVES D''OURO', 'RUA DO OURO', '10', 'LIMEIRA', 'SP', '(11)91111-1111', 'O'), "
            "(5, 'BANHO BRILHO', 'AV. BRASIL', '200', 'LIMEIRA', 'SP', '(19)98888-7777', 'O'), "
            "(8, 'CRAVAÇÃO SILVA', NULL, NULL, 'FRANCA', 'SP', NULL, 'O'), "
            "(11, 'C:\\\\OFICINAS\\\\POLIMENTO', NULL, NULL, NULL, NULL, NULL, 'O'), "
            "(14, '100% PRATA', NULL, NULL, NULL, NULL, NULL, 'O'), "
            "(17, 'LIGA 1000', NULL, NULL, NULL, NULL, NULL, 'O'), "
            "(20, 'OURO METAIS', NULL, NULL, NULL, NULL, NULL, 'M'), "
            "(22, 'OURO FINO', NULL, NULL, NULL, NULL, NULL, 'O')"));
        // A supplier of the suite that never had its kind set.
        m_db->exec(
            QStringLiteral("insert into cadfornec (codfornec, fornecedor) values (25, 'OURO BRUTO DISTRIBUIDORA')"));
        // Workstation settings are written before the connection is configured and opened.
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
        // The seam records each message box the screen shows. Most tests end by requiring it to be
        // empty, so an unexpected dialog fails them.
        m_seam = std::make_unique<dialogs::TestSeam>();
    }

    void cleanup()
    {
        // Deletes the main window left by oficinasInTheMainWindowOpensTheRegister. In the other
        // tests the pointer is null and the delete does nothing.
        delete frmOrdemProducao.data();
        // Reverse order of init: the seam, then the connection, then the workstation, and last the
        // database object.
        m_seam.reset();
        m_conexao.reset();
        m_estacao.reset();
        m_db.reset();
    }

    void openingListsEveryWorkshopByName()
    {
        auto tela = abre();
        QCOMPARE(tela->windowTitle(), QStringLiteral("CADASTRO DE OFICINA"));
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet2);
        // Only kind 'O' rows appear, sorted by name. OURO METAIS and OURO BRUTO DISTRIBUIDORA are
        // left out.
        QCOMPARE(listados(*tela), OficinasPorNome);
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));
        // The detail table is not opened until a workshop is picked or Novo is pressed.
        QVERIFY(!tela->tblFornec->isOpen());
        QCOMPARE(tela->DBEdit1->text(), QString());
        QVERIFY(m_seam->shown.isEmpty());
    }

    void typingNarrowsTheListAtOnce()
    {
        auto tela = abre();
        // The search box has the focus on opening, so typing needs no click first.
        QCOMPARE(QApplication::focusWidget(), tela->Edit1);
        // Each step adds one letter. "O" keeps every workshop with an O anywhere in its name,
        // dropping 100% PRATA and LIGA 1000, whose zeros are digits. "OURI" leaves only OURIVES
        // D'OURO.
        const QList<QPair<QString, QStringList>> passos {
            {QStringLiteral("O"),
                {QStringLiteral("BANHO BRILHO"), QStringLiteral("C:\\OFICINAS\\POLIMENTO"),
                    QStringLiteral("CRAVAÇÃO SILVA"), QStringLiteral("OURIVES D'OURO"), QStringLiteral("OURO FINO")}},
            {QStringLiteral("OU"), {QStringLiteral("OURIVES D'OURO"), QStringLiteral("OURO FINO")}},
            {QStringLiteral("OUR"), {QStringLiteral("OURIVES D'OURO"), QStringLiteral("OURO FINO")}},
            {QStringLiteral("OURI"), {QStringLiteral("OURIVES D'OURO")}},
        };
        for (const auto &[digitado, esperados] : passos) {
            // Sends the last letter in lower case. The next check proves the box turns it to upper
            // case and keeps the earlier letters.
            QTest::keyClick(tela->Edit1, digitado.back().toLower().toLatin1());
            QCOMPARE(tela->Edit1->text(), digitado);
            QCOMPARE(listados(*tela), esperados);
        }
        // The exact query text, double space included, shows the typed text goes inside a LIKE
        // with % on both sides and that only tipofornec 'O' is asked for.
        QCOMPARE(tela->qryLista->sql(),
            QStringLiteral(
                "select * from cadfornec  where fornecedor like '%OURI%' and tipofornec='O' order by fornecedor"));
        // Erasing widens it again.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(tela->Edit1, Qt::Key_Backspace);
        QCOMPARE(listados(*tela), OficinasPorNome);
        QVERIFY(m_seam->shown.isEmpty());
    }

    void searchFindsNamesAsTyped_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("semEscapeDeBarra"); // the session runs with NO_BACKSLASH_ESCAPES
        QTest::addColumn<QStringList>("esperados");

        // The quote must neither break the query nor raise a dialog, which searchFindsNamesAsTyped
        // checks through the seam.
        QTest::newRow("apostrophe") << QStringLiteral("d'ouro") << false
                                    << QStringList {QStringLiteral("OURIVES D'OURO")};
        QTest::newRow("apostrophe alone")
            << QStringLiteral("'") << false << QStringList {QStringLiteral("OURIVES D'OURO")};
        // Each backslash row runs twice, with the default session mode and with
        // NO_BACKSLASH_ESCAPES, and the result must not depend on it.
        for (const bool modo : {false, true}) {
            QTest::addRow("backslash%s", modo ? ", NO_BACKSLASH_ESCAPES" : "")
                << QStringLiteral("c:\\oficinas\\") << modo << QStringList {QStringLiteral("C:\\OFICINAS\\POLIMENTO")};
            // Backslash then quote gives nothing in either mode and must not open an error dialog.
            QTest::addRow("backslash before a quote%s", modo ? ", NO_BACKSLASH_ESCAPES" : "")
                << QStringLiteral("\\'") << modo << QStringList {};
        }
        // A percent sign keeps its meaning in the search: any text in its place.
        QTest::newRow("percent") << QStringLiteral("100%") << false
                                 << QStringList {QStringLiteral("100% PRATA"), QStringLiteral("LIGA 1000")};
        // Typed in lower case, "ção" is upper-cased to ÇÃO and still matches CRAVAÇÃO SILVA.
        QTest::newRow("accents") << QStringLiteral("ção") << false << QStringList {QStringLiteral("CRAVAÇÃO SILVA")};
        // "metais" matches only OURO METAIS, whose kind is 'M', so the list is empty.
        QTest::newRow("a supplier's name, never a workshop") << QStringLiteral("metais") << false << QStringList {};
        // Text the database may not compare against the names must give an empty list, not a
        // message box.
        QTest::newRow("emoji") << QStringLiteral("OURO 🙂") << false << QStringList {};
        QTest::newRow("Greek") << QStringLiteral("Ω") << false << QStringList {};
        // 300 letters, longer than any name, must still be accepted as a search and find nothing.
        QTest::newRow("longer than any name") << QString(300, QLatin1Char('O')) << false << QStringList {};
    }

    void searchFindsNamesAsTyped()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, semEscapeDeBarra);
        QFETCH(QStringList, esperados);
        // The mode is set on the same connection the screen is given, and before the screen opens,
        // so its queries run under it.
        if (semEscapeDeBarra) {
            db::Query modo(*m_conexao);
            modo.setSql(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES'"));
            modo.execSql();
        }
        auto tela = abre();
        digita(tela->Edit1, digitado);
        QCOMPARE(tela->Edit1->text(), digitado.toUpper());
        QCOMPARE(listados(*tela), esperados);
        // On failure the message lists the texts of any dialogs shown, to tell which error came
        // up.
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(QLatin1Char('\n'))));
    }

    void downGoesToTheListAndOnlyADoubleClickPicks()
    {
        auto tela = abre();
        digita(tela->Edit1, QStringLiteral("BANHO"));
        // Down in the search box moves the focus into the list.
        QTest::keyClick(tela->Edit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), tela->DBGrid1);
        // Return in the list must not pick: the page, the closed table and the buttons stay as on
        // opening.
        QTest::keyClick(tela->DBGrid1, Qt::Key_Return);
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet2);
        QVERIFY(!tela->tblFornec->isOpen());
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));

        escolhe(*tela, QStringLiteral("BANHO BRILHO"));
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        // The pick reopens the detail table on the chosen row's key, 5 for BANHO BRILHO.
        QCOMPARE(tela->tblFornec->sql(), QStringLiteral("select * from cadfornec where codfornec=5"));
        // Pairs each edit box with the field it shows, a guide to the box names. TEL 2 and TEL 3
        // are NULL in the seed and show only the mask placeholders.
        const QList<QPair<widgets::DbEdit *, QString>> mostrados {
            {tela->DBEdit1, QStringLiteral("BANHO BRILHO")},
            {tela->DBEdit2, QStringLiteral("AV. BRASIL")},
            {tela->DBEdit5, QStringLiteral("200")},
            {tela->DBEdit3, QStringLiteral("LIMEIRA")},
            {tela->DBEdit4, QStringLiteral("SP")},
            {tela->DBEdit6, QStringLiteral("(19)98888-7777")},
            {tela->DBEdit7, QStringLiteral("(__)_____-____")},
            {tela->DBEdit8, QStringLiteral("(__)_____-____")},
        };
        for (const auto &[caixa, texto] : mostrados)
            QCOMPARE(caixa->displayText(), texto);
        // After a pick Editar comes on and Salvar and Cancelar stay off until an edit starts.
        QCOMPARE(botoes(*tela), QStringLiteral("11001"));
        QVERIFY(m_seam->shown.isEmpty());
    }

    // From the keyboard alone: the search, Down into the list, the arrows to
    // the workshop, Space: DETALHES shows it, with the cursor in NOME and
    // "Editar" on, as after a double click. On an empty list Space says so.
    void spaceInTheListShowsTheWorkshopAsADoubleClickDoes_data()
    {
        QTest::addColumn<QString>("busca");
        // An empty value also tells the test to expect the "no workshop" message instead.
        QTest::addColumn<QString>("mostrada"); // empty: nothing to open
        QTest::newRow("the first listed") << QStringLiteral("BANHO") << QStringLiteral("BANHO BRILHO");
        // "ZZZ" matches no name, so Space lands on an empty list.
        QTest::newRow("nothing listed") << QStringLiteral("ZZZ") << QString();
    }

    void spaceInTheListShowsTheWorkshopAsADoubleClickDoes()
    {
        QFETCH(QString, busca);
        QFETCH(QString, mostrada);
        auto tela = abre();
        digita(tela->Edit1, busca);
        QTest::keyClick(tela->Edit1, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), tela->DBGrid1);
        QTest::keyClick(tela->DBGrid1, Qt::Key_Space);

        // With nothing listed, Space gives one message and leaves the list page and the closed
        // table as they were.
        if (mostrada.isEmpty()) {
            QCOMPARE(m_seam->shown.size(), 1);
            QVERIFY(m_seam->shown[0].text.startsWith(QStringLiteral("Não há oficina na lista")));
            QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet2);
            QVERIFY(!tela->tblFornec->isOpen());
            return;
        }
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(tela->DBEdit1->displayText(), mostrada);
        QCOMPARE(tela->DBEdit3->displayText(), QStringLiteral("LIMEIRA"));
        // Like a double click, Space leaves the cursor in the name box.
        QCOMPARE(QApplication::focusWidget(), tela->DBEdit1);
        QCOMPARE(botoes(*tela), QStringLiteral("11001"));
        QVERIFY(m_seam->shown.isEmpty());
    }

    void aNewWorkshopIsStoredAsAWorkshop_data()
    {
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<bool>("listado");

        // The search is typed before Novo, so after saving the list still holds that search. A
        // name outside it is stored but not listed.
        QTest::newRow("matching the search")
            << QStringLiteral("NOVA") << QStringLiteral("oficina nova") << QStringLiteral("OFICINA NOVA") << true;
        QTest::newRow("not matching the search") << QStringLiteral("OURO") << QStringLiteral("polimento rapido")
                                                 << QStringLiteral("POLIMENTO RAPIDO") << false;
        // An empty search sends no keys, so the list keeps every workshop and the new name, quotes
        // and all, must appear.
        QTest::newRow("quotes, backslash, percent, accents") << QString() << QStringLiteral("d'ouro \\ 100% são joão")
                                                             << QStringLiteral("D'OURO \\ 100% SÃO JOÃO") << true;
    }

    void aNewWorkshopIsStoredAsAWorkshop()
    {
        QFETCH(QString, busca);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        QFETCH(bool, listado);

        auto tela = abre();
        digita(tela->Edit1, busca);
        clica(tela->btnNovo);
        // While entering, only Salvar and Cancelar are enabled; Sair is off too.
        QCOMPARE(botoes(*tela), QStringLiteral("00110"));
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(QApplication::focusWidget(), tela->DBEdit1);
        // A new row shows the telephone mask in all three boxes before anything is typed.
        for (widgets::DbEdit *tel : {tela->DBEdit6, tela->DBEdit7, tela->DBEdit8})
            QCOMPARE(tel->displayText(), QStringLiteral("(__)_____-____"));

        digita(tela->DBEdit1, digitado);
        redigita(tela->DBEdit2, QStringLiteral("rua são bento"));
        redigita(tela->DBEdit5, QStringLiteral("12a"));
        redigita(tela->DBEdit3, QStringLiteral("limeira"));
        redigita(tela->DBEdit4, QStringLiteral("sp"));
        redigita(tela->DBEdit6, QStringLiteral("11912345678"));
        // Eleven digits fill the mask completely, giving (11)91234-5678.
        QCOMPARE(tela->DBEdit6->displayText(), QStringLiteral("(11)91234-5678"));
        // TEL 2 entered and left empty, TEL 3 never entered.
        tela->DBEdit7->setFocus();
        // Saved with TEL 2 holding the focus, to check an untouched masked box is stored as NULL
        // rather than as its placeholders.
        clica(tela->btnSalvar);

        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));
        // The seed's largest key is 25, so codfornec > 25 selects only the new row. It must be
        // upper-cased, "12a" included, and stored with kind 'O'.
        QCOMPARE(
            m_db->rows(QStringLiteral(
                "select fornecedor, endereco, numero, cidade, uf, tel1, ifnull(tel2, 'NULL'), ifnull(tel3, 'NULL'), "
                "tipofornec from cadfornec where codfornec > 25")),
            QStringList {gravado + QStringLiteral("|RUA SÃO BENTO|12A|LIMEIRA|SP|(11)91234-5678|NULL|NULL|O")});
        // listado says whether the name should pass the search still in the box, as set by each
        // data row.
        QCOMPARE(listados(*tela).contains(gravado), listado);
        // The new row knows its generated key.
        QCOMPARE(tela->tblFornec->fieldByName(QStringLiteral("codfornec")).asString(),
            m_db->scalar(QStringLiteral("select max(codfornec) from cadfornec")));
    }

    void aPickedWorkshopIsEditedAndSaved()
    {
        auto tela = abre();
        // Snapshot of every other row, to prove the save touched only row 5.
        const QStringList outras
            = m_db->rows(QStringLiteral("select * from cadfornec where codfornec <> 5 order by codfornec"));
        escolhe(*tela, QStringLiteral("BANHO BRILHO"));
        clica(tela->btnAlterar);
        QCOMPARE(botoes(*tela), QStringLiteral("00110"));
        // Editar puts the dataset into Edit state on the picked row.
        QCOMPARE(tela->tblFornec->state(), State::Edit);
        redigita(tela->DBEdit1, QStringLiteral("banho brilho d'água"));
        redigita(tela->DBEdit6, QStringLiteral("19977776666"));
        clica(tela->btnSalvar);

        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(m_db->rows(QStringLiteral(
                     "select fornecedor, endereco, cidade, tel1, tipofornec from cadfornec where codfornec=5")),
            QStringList {QStringLiteral("BANHO BRILHO D'ÁGUA|AV. BRASIL|LIMEIRA|(19)97777-6666|O")});
        // The other rows are unchanged, column for column.
        QCOMPARE(m_db->rows(QStringLiteral("select * from cadfornec where codfornec <> 5 order by codfornec")), outras);
        // The list is refreshed after the save and shows the new name.
        QVERIFY(listados(*tela).contains(QStringLiteral("BANHO BRILHO D'ÁGUA")));
        // Editing again takes a new pick.
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));
    }

    void buttonsFollowEachAction_data()
    {
        QTest::addColumn<QStringList>("acoes");
        // Each entry is the button string right after the action at the same position.
        QTest::addColumn<QStringList>("depois"); // "Novo" ... "Sair [ESC]" after each action

        QTest::newRow("Novo, Cancelar") << QStringList {u"novo"_s, u"cancelar"_s}
                                        << QStringList {u"00110"_s, u"10001"_s};
        QTest::newRow("Novo, Salvar") << QStringList {u"novo"_s, u"digita"_s, u"salvar"_s}
                                      << QStringList {u"00110"_s, u"00110"_s, u"10001"_s};
        QTest::newRow("pick, Editar, Salvar, pick") << QStringList {u"escolhe"_s, u"editar"_s, u"salvar"_s,
            u"escolhe"_s} << QStringList {u"11001"_s, u"00110"_s, u"10001"_s, u"11001"_s};
        QTest::newRow("pick, Editar, Cancelar") << QStringList {u"escolhe"_s, u"editar"_s, u"cancelar"_s}
                                                << QStringList {u"11001"_s, u"00110"_s, u"10001"_s};
        // A pick during an entry leaves Editar, Salvar and Cancelar on but Novo and Sair off, as
        // also seen in aPickWhileEnteringDiscardsTheEntry.
        QTest::newRow("Novo, then a pick")
            << QStringList {u"novo"_s, u"escolhe"_s} << QStringList {u"00110"_s, u"01110"_s};
        QTest::newRow("Novo, a pick, Editar")
            << QStringList {u"novo"_s, u"escolhe"_s, u"editar"_s} << QStringList {u"00110"_s, u"01110"_s, u"00110"_s};
        // Typing into a shown workshop begins an edit that can be saved or cancelled.
        QTest::newRow("pick, then typing") << QStringList {u"escolhe"_s, u"digita"_s, u"cancelar"_s}
                                           << QStringList {u"11001"_s, u"00110"_s, u"10001"_s};
    }

    void buttonsFollowEachAction()
    {
        QFETCH(QStringList, acoes);
        QFETCH(QStringList, depois);
        auto tela = abre();
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));
        for (int i = 0; i < acoes.size(); ++i) {
            age(*tela, acoes[i]);
            // The action name is appended to both sides, so a failure message shows at which step
            // the buttons went wrong.
            QCOMPARE(botoes(*tela) + QLatin1Char(' ') + acoes[i], depois[i] + QLatin1Char(' ') + acoes[i]);
        }
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(QLatin1Char('\n'))));
    }

    void escClosesOnlyWhileSairIsEnabled_data()
    {
        QTest::addColumn<QStringList>("acoes");
        QTest::addColumn<bool>("fecha");

        // Esc closes exactly where Sair is on: "1" in the last position of the button string in
        // buttonsFollowEachAction.
        QTest::newRow("freshly opened") << QStringList {} << true;
        QTest::newRow("entering a new workshop") << QStringList {u"novo"_s, u"digita"_s} << false;
        QTest::newRow("after Cancelar") << QStringList {u"novo"_s, u"cancelar"_s} << true;
        QTest::newRow("after a pick") << QStringList {u"escolhe"_s} << true;
        QTest::newRow("editing a picked workshop") << QStringList {u"escolhe"_s, u"editar"_s} << false;
        QTest::newRow("typing into a picked workshop") << QStringList {u"escolhe"_s, u"digita"_s} << false;
        QTest::newRow("after Salvar") << QStringList {u"escolhe"_s, u"editar"_s, u"digita"_s, u"salvar"_s} << true;
    }

    void escClosesOnlyWhileSairIsEnabled()
    {
        QFETCH(QStringList, acoes);
        QFETCH(bool, fecha);
        auto tela = abre();
        for (const QString &acao : acoes)
            age(*tela, acao);
        // The city text is kept to show that Esc, when refused, also leaves the typed text alone.
        const QString antes = tela->DBEdit3->text();
        QWidget *foco = QApplication::focusWidget();
        // The key goes to whatever widget holds the focus, which must belong to the screen, as a
        // user's Esc would.
        QVERIFY(foco && foco->window() == tela.get());
        QTest::keyClick(foco, Qt::Key_Escape);
        QCOMPARE(!tela->isVisible(), fecha);
        if (!fecha) {
            // Refused Esc leaves the dataset still editing, so the change can still be saved or
            // cancelled.
            QVERIFY(tela->tblFornec->isEditing());
            QCOMPARE(tela->DBEdit3->text(), antes);
        }
        QVERIFY(m_seam->shown.isEmpty());
    }

    void cancelarAbandonsTheEntryAndShowsTheFirstWorkshop()
    {
        auto tela = abre();
        const QString antes = contaOficinas();
        clica(tela->btnNovo);
        // Before any pick, "Novo" opens every workshop.
        QCOMPARE(tela->tblFornec->recordCount(), int(OficinasPorNome.size()) + 1);
        digita(tela->DBEdit1, QStringLiteral("oficina abandonada"));
        clica(tela->btnCancelar);
        // After Cancelar the screen shows OURIVES D'OURO, which holds the lowest key, 3, rather
        // than 100% PRATA, the first name in the list.
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("OURIVES D'OURO"));
        QCOMPARE(tela->tblFornec->state(), State::Browse);
        // No change is left pending, and the row count below shows nothing was written.
        QVERIFY(!tela->tblFornec->updatesPending());
        QCOMPARE(contaOficinas(), antes);
    }

    void aPickWhileEnteringDiscardsTheEntry()
    {
        auto tela = abre();
        const QString antes = contaOficinas();
        clica(tela->btnNovo);
        digita(tela->DBEdit1, QStringLiteral("oficina descartada"));
        // A pick while entering replaces the unsaved row with the picked workshop.
        escolhe(*tela, QStringLiteral("OURO FINO"));
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(tela->DBEdit1->text(), QStringLiteral("OURO FINO"));
        QCOMPARE(tela->tblFornec->state(), State::Browse);
        // The buttons stay as in "Novo, then a pick", with Salvar still on.
        QCOMPARE(botoes(*tela), QStringLiteral("01110"));
        // Saving now writes nothing: the entry is gone.
        clica(tela->btnSalvar);
        QCOMPARE(contaOficinas(), antes);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from cadfornec where fornecedor like '%DESCARTADA%'")),
            QStringLiteral("0"));
        QVERIFY(m_seam->shown.isEmpty());
    }

    void aDoubleClickOnAnEmptyListSaysSoAndChangesNothing_data()
    {
        QTest::addColumn<bool>("entrando");
        QTest::newRow("browsing") << false;
        QTest::newRow("entering a new workshop") << true;
    }

    void aDoubleClickOnAnEmptyListSaysSoAndChangesNothing()
    {
        QFETCH(bool, entrando);
        auto tela = abre();
        if (entrando) {
            clica(tela->btnNovo);
            digita(tela->DBEdit1, QStringLiteral("oficina em andamento"));
            // The entry stays in progress while the user goes to the list page to search.
            tela->PageControl1->setCurrentIndex(1);
        }
        // The button state and the table's query are taken before the double click, so the checks
        // below prove they did not change.
        const QString estado = botoes(*tela);
        const QString consulta = tela->tblFornec->sql();
        digita(tela->Edit1, QStringLiteral("ZZZ"));
        QVERIFY(listados(*tela).isEmpty());
        // Any point in the empty viewport; with no rows there is no cell to hit.
        QTest::mouseDClick(tela->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));

        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(m_seam->shown[0].icon, dialogs::Icon::Warning);
        QVERIFY(m_seam->shown[0].text.startsWith(QStringLiteral("Não há oficina na lista")));
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet2);
        QCOMPARE(botoes(*tela), estado);
        QCOMPARE(tela->tblFornec->sql(), consulta);
        // The table is open only when Novo opened it, and the entry survives the message with its
        // upper-cased name.
        QCOMPARE(tela->tblFornec->isOpen(), entrando);
        if (entrando) {
            QCOMPARE(tela->tblFornec->state(), State::Insert);
            QCOMPARE(tela->DBEdit1->text(), QStringLiteral("OFICINA EM ANDAMENTO"));
        }
    }

    void aRefusedSaveKeepsTheChangeForTheNextSave_data()
    {
        QTest::addColumn<bool>("nova"); // a new workshop, else the picked BANHO BRILHO edited
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem"); // how the message begins
        QTest::addColumn<QString>("corrigido");
        QTest::addColumn<QString>("gravado"); // fornecedor|tel1 in the end

        // 61 characters, which the data row expects the save to refuse with the "too long"
        // message.
        const QString longo = QString(61, QLatin1Char('X'));
        QTest::newRow("name too long for the database")
            << true << "DBEdit1" << longo << "O texto é longo demais para o campo."
            << "oficina curta"
            << "OFICINA CURTA|NULL";
        QTest::newRow("name too long, editing") << false << "DBEdit1" << longo << "O texto é longo demais para o campo."
                                                << "banho curto"
                                                << "BANHO CURTO|(19)98888-7777";
        QTest::newRow("emoji in the name") << true << "DBEdit1"
                                           << "oficina 🙂"
                                           << "O campo NOME tem caracteres que o banco de dados não guarda"
                                           << "oficina feliz"
                                           << "OFICINA FELIZ|NULL";
        // Seven digits leave the TEL 1 mask part empty, which the save refuses as incomplete.
        QTest::newRow("telephone partly typed") << false << "DBEdit6"
                                                << "1191234"
                                                << "O campo TEL 1 está incompleto"
                                                << "11912345678"
                                                << "BANHO BRILHO|(11)91234-5678";
    }

    void aRefusedSaveKeepsTheChangeForTheNextSave()
    {
        QFETCH(bool, nova);
        QFETCH(QString, caixa);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, corrigido);
        QFETCH(QString, gravado);

        auto tela = abre();
        const QStringList antes = m_db->rows(QStringLiteral("select * from cadfornec order by codfornec"));
        if (nova) {
            clica(tela->btnNovo);
        } else {
            escolhe(*tela, QStringLiteral("BANHO BRILHO"));
            clica(tela->btnAlterar);
        }
        // Finds the edit box by the object name given in the data row.
        auto *editada = tela->findChild<widgets::DbEdit *>(caixa);
        QVERIFY(editada);
        redigita(editada, digitado);
        // Taken before saving to prove the refused save leaves the box exactly as typed.
        const QString mostrado = editada->displayText();
        clica(tela->btnSalvar);

        QCOMPARE(m_seam->shown.size(), 1);
        QVERIFY2(m_seam->shown[0].text.startsWith(mensagem), qPrintable(m_seam->shown[0].text));
        // A refused save writes nothing: every row matches the earlier snapshot.
        QCOMPARE(m_db->rows(QStringLiteral("select * from cadfornec order by codfornec")), antes);
        // Still entering: nothing typed is lost, the screen cannot be left by mistake.
        QCOMPARE(botoes(*tela), QStringLiteral("00110"));
        QCOMPARE(editada->displayText(), mostrado);
        // Esc while still entering must not close the screen and lose the change.
        QTest::keyClick(editada, Qt::Key_Escape);
        QVERIFY(tela->isVisible());

        redigita(editada, corrigido);
        clica(tela->btnSalvar);
        // Still one message in total: the corrected save shows none.
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(botoes(*tela), QStringLiteral("10001"));
        // A new row is found by key past 25; the edited one is BANHO BRILHO, key 5. A new row gets
        // NULL in tel1 because no telephone was typed.
        const QString gravada = nova ? QStringLiteral("codfornec > 25") : QStringLiteral("codfornec = 5");
        QCOMPARE(m_db->rows(QStringLiteral("select fornecedor, ifnull(tel1, 'NULL') from cadfornec where ") + gravada),
            QStringList {gravado});
        // The count grows by one only for a new workshop.
        QCOMPARE(contaOficinas(), QString::number(antes.size() + (nova ? 1 : 0)));
    }

    void aWorkshopBegunByTypingIsStoredAsAWorkshop_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("typing into the empty register after Novo and Cancelar") << QStringLiteral("vazio");
        QTest::newRow("typing into a picked workshop deleted meanwhile") << QStringLiteral("excluida");
    }

    void aWorkshopBegunByTypingIsStoredAsAWorkshop()
    {
        QFETCH(QString, como);
        // Deletes every workshop before the screen opens, so Novo then Cancelar leaves the table
        // open but empty.
        if (como == QLatin1String("vazio"))
            m_db->exec(QStringLiteral("delete from cadfornec where tipofornec='O'"));
        auto tela = abre();
        if (como == QLatin1String("vazio")) {
            clica(tela->btnNovo);
            clica(tela->btnCancelar);
        } else {
            // Deletes row 5 after the list was loaded, so the pick of BANHO BRILHO opens an empty
            // table.
            m_db->exec(QStringLiteral("delete from cadfornec where codfornec=5"));
            escolhe(*tela, QStringLiteral("BANHO BRILHO"));
        }
        QVERIFY(tela->tblFornec->isOpen());
        QVERIFY(tela->tblFornec->isEmpty());

        redigita(tela->DBEdit1, QStringLiteral("oficina digitada"));
        // Typing into the empty table begins an insert without Novo, and the saved row must still
        // get kind 'O'.
        QCOMPARE(tela->tblFornec->state(), State::Insert);
        clica(tela->btnSalvar);

        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(m_db->rows(QStringLiteral("select tipofornec from cadfornec where fornecedor='OFICINA DIGITADA'")),
            QStringList {QStringLiteral("O")});
        QVERIFY(listados(*tela).contains(QStringLiteral("OFICINA DIGITADA")));
    }

    void aSaveWhoseReplyIsLostIsLookedForAndNeverSentTwice_data()
    {
        QTest::addColumn<bool>("nova"); // a new workshop, else the picked BANHO BRILHO edited
        QTest::addColumn<LostReply::Kind>("perda");
        QTest::addColumn<QString>("mensagem");

        // "\r" breaks the message into two lines in the dialog. The text must match exactly, since
        // the check compares whole strings.
        const QString naoGravada = QStringLiteral(
            "A conexão com o banco de dados caiu durante a gravação e a oficina não foi gravada.\r"
            "Ela continua na tela: pressione Salvar para gravá-la novamente ou Cancelar para desistir.");
        const QString gravada
            = QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a oficina foi gravada.");
        QTest::newRow("new, killed before the insert") << true << LostReply::Kind::NotWritten << naoGravada;
        QTest::newRow("new, written after the client gave up") << true << LostReply::Kind::WrittenLate << gravada;
        QTest::newRow("edited, killed before the update") << false << LostReply::Kind::NotWritten << naoGravada;
        QTest::newRow("edited, written after the client gave up") << false << LostReply::Kind::WrittenLate << gravada;
    }

    void aSaveWhoseReplyIsLostIsLookedForAndNeverSentTwice()
    {
        QFETCH(bool, nova);
        QFETCH(LostReply::Kind, perda);
        QFETCH(QString, mensagem);
        // The client gives up after a second; the server may still be at work.
        m_conexao->close();
        // Reopened with new timeouts, so the client stops waiting for the save's reply while the
        // server may still finish it.
        m_conexao->setTimeouts(10, 1, 10);
        m_conexao->open();
        // WrittenLate means the row reaches the database even though the client saw no reply.
        const bool gravou = perda == LostReply::Kind::WrittenLate;

        auto tela = abre();
        if (nova) {
            clica(tela->btnNovo);
        } else {
            escolhe(*tela, QStringLiteral("BANHO BRILHO"));
            clica(tela->btnAlterar);
        }
        redigita(tela->DBEdit1, QStringLiteral("oficina sem resposta"));
        // Armed just before Salvar for the insert or update the save sends, and disarmed right
        // after, so the second Salvar and the checks below run without it.
        LostReply armadilha(*m_db, QStringLiteral("cadfornec"), perda,
            nova ? QStringLiteral("insert") : QStringLiteral("update"));
        clica(tela->btnSalvar);
        armadilha.disarm();

        QCOMPARE(m_seam->texts(), QStringList {mensagem});
        // A save that did reach the database is reported with an information icon, a lost one with
        // a warning.
        QCOMPARE(m_seam->shown.first().icon, gravou ? dialogs::Icon::Information : dialogs::Icon::Warning);
        const QString onde = QStringLiteral(" from cadfornec where fornecedor='OFICINA SEM RESPOSTA'");
        const QString contagem = QStringLiteral("select count(*)") + onde;
        // Right after the lost reply, the row is there only when it was written late.
        QCOMPARE(m_db->scalar(contagem), gravou ? QStringLiteral("1") : QStringLiteral("0"));
        if (gravou) {
            // Done: the row knows its key and the list shows it.
            QCOMPARE(botoes(*tela), QStringLiteral("10001"));
            QCOMPARE(tela->tblFornec->fieldByName(QStringLiteral("codfornec")).asString(),
                m_db->scalar(QStringLiteral("select codfornec") + onde));
            QVERIFY(listados(*tela).contains(QStringLiteral("OFICINA SEM RESPOSTA")));
            // When the write did land, the screen adopts the stored row with its key and nothing
            // is left pending, so no later save can repeat it.
            QVERIFY(!tela->tblFornec->updatesPending());
        } else {
            // Kept for the next "Salvar", which writes it once.
            QCOMPARE(botoes(*tela), QStringLiteral("00110"));
            // The kept entry is sent again and succeeds with no further message.
            clica(tela->btnSalvar);
            QCOMPARE(m_seam->shown.size(), 1);
            QCOMPARE(botoes(*tela), QStringLiteral("10001"));
        }
        // Either way exactly one row carries the name at the end, so the save was never written
        // twice.
        QCOMPARE(m_db->scalar(contagem), QStringLiteral("1"));
        // The seed has 9 rows, 7 workshops plus OURO METAIS and the kindless supplier: 10 after a
        // new workshop, still 9 after an edit.
        QCOMPARE(contaOficinas(), nova ? QStringLiteral("10") : QStringLiteral("9"));
    }

    void oficinasInTheMainWindowOpensTheRegister()
    {
        // The main window is built without the test connection, so the workstation settings are
        // pointed at the test database instead.
        m_estacao->pointAt(m_db->name());
        frmOrdemProducao = new TfrmOrdemProducao;
        QVERIFY(frmOrdemProducao->FormCreate());
        bool instancia = false;
        QStringList listadosAoAbrir;
        // Stands in for the user at the modal dialog. It records whether the dialog is the global
        // frmCadOficina with the main window as parent, reads its list while open, and returns
        // Rejected to close it.
        m_seam->onModal = [&](QDialog *janela) {
            instancia = frmCadOficina == janela && janela->parent() == frmOrdemProducao;
            if (frmCadOficina)
                listadosAoAbrir = listados(*frmCadOficina);
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(frmOrdemProducao->AdvGlowButton1, Qt::LeftButton);
        QVERIFY(instancia);
        QCOMPARE(listadosAoAbrir, OficinasPorNome);
        // Once the dialog closes the global pointer is null, so the screen no longer exists after
        // use.
        QVERIFY(frmCadOficina.isNull());
        QVERIFY(m_seam->shown.isEmpty());
    }
};

// Creates the application object the widget tests need. The moc include supplies the meta-object
// code for a Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestCadOficina)
#include "tst_cadoficina.moc"
