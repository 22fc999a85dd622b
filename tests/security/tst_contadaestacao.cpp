/*
 * Proves on a live database that the restricted stations' account, connected over verified TLS,
 * can do every save and every read the office screens perform. StationAccountFixture is rebuilt
 * for each test row by init and torn down by cleanup. It seeds data through the administrator's
 * connection, creates the account with a script, and opens the station connection that every
 * screen it opens uses. save and read drive screens by a path name taken from the data rows.
 * Results are checked against rows read back on the administrator's connection and against every
 * dialog text the TestSeam captured.
 */
#include "support/TableText.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DateField.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StringGrid.h"
#include "registers/products/UCadProd.h"
#include "registers/products/UComposicao.h"
#include "registers/workshops/UCadOficina.h"
#include "reports/UHistoricoItem.h"
#include "reports/UPerdasTempos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Types text as a keyboard would, one key per character.
void typeText(QWidget *widget, const QString &text)
{
    // Iterating UCS-4 code points keeps a surrogate pair together as one key event carrying both
    // halves as its text.
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        // Qt letter keys use the upper-case code, so 'a' is sent as key 0x41 with text "a";
        // non-ASCII characters go with key 0 and only their text.
        const int key = code < 128 ? QChar(code).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // Selecting all before Delete clears the old content, so the typed text replaces it instead of
    // being added to it.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
}

void showActive(QWidget *screen)
{
    screen->show();
    QApplication::setActiveWindow(screen);
    // Activation is waited for but not required: a screen that never becomes active only logs a
    // warning, and the test goes on.
    if (!QTest::qWaitForWindowActive(screen))
        qWarning("%s did not become active", qPrintable(screen->objectName()));
}

} // namespace

// A database after the administrator's work (schema additions, then the
// stations' account from scripts/station-account.sql, required to use TLS),
// and the stations' connection on that account. The data:
//   departments 1 RECEPÇÃO, 2 BANHO EXTERNO (external), 3 LIMPEZA;
//   workshop 12 OFICINA D'OURO, supplier 14 AUTO PECAS SANTOS;
//   customer 42, order 317, items 1001 and 1002 of product 1;
//   products 1, 10 ANEL PARAFUSO (composed of 30 x 1.5 and 40 x 0.25),
//   20 BRINCO, 30 CORRENTE, 40 COLAR DOURADO; sections 1 GERAL, 2 ANEIS;
//   item 1001 closed at the reception and at OFICINA D'OURO in November
//   2026, open at the cleaning.
class StationAccountFixture
{
public:
    // Order matters: data is seeded first, then the account is created, and the station connection
    // opens last. User and password carry the process id, so concurrent runs on one server, where
    // accounts are server-wide, do not collide.
    StationAccountFixture()
        : db(u"contaestacao"_s)
        , user(u"estacao_%1"_s.arg(QCoreApplication::applicationPid()))
        , password(u"Est-%1-conta"_s.arg(QCoreApplication::applicationPid()))
    {
        // A Brazilian workstation: the reports show decimal commas.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        workstation.writeSettings();
        TestDatabase::runAsAdministrator(TestDatabase::scriptFile(u"schema-additions.sql"_s), db.name());
        db.exec(u"insert into cadparametos (codparametro) values (1)"_s);
        // Department 2 is the external one, with a NULL iniciofim; the status board and reports
        // below list all three.
        db.exec(u"insert into cadreparticao (codreparticao, reparticao, iniciofim, Externo) values "
                "(1, 'RECEPÇÃO', 'I', 'N'), (2, 'BANHO EXTERNO', NULL, 'S'), (3, 'LIMPEZA', 'F', 'N')"_s);
        // A doubled quote is SQL's escape for one quote, giving OFICINA D'OURO.
        db.exec(u"insert into cadfornec (codfornec, fornecedor, TipoFornec) values "
                "(12, 'OFICINA D''OURO', 'O'), (14, 'AUTO PECAS SANTOS', 'M')"_s);
        db.exec(u"insert into cadcliente (codcli, nome) values (42, 'OURIVESARIA SÃO JORGE')"_s);
        db.exec(u"insert into pedido (numped, codcli, dtpedido, dtprevisao) values (317, 42, '2024-03-05', '2024-03-20')"_s);
        db.exec(u"insert into cadsecao (codsecao, secao) values (1, 'GERAL'), (2, 'ANEIS')"_s);
        db.exec(u"insert into cadprod (codprod, descricao, Referencia, und, codsecao, revenda, Excluido) values "
                "(1, 'ANEL SOLITÁRIO FOLHEADO', 'AN-100', 'UN', 2, 'S', 'N'), "
                "(10, 'ANEL PARAFUSO', 'AN-10', 'UN', 2, 'S', 'N'), (20, 'BRINCO', 'BR-20', 'PR', 2, 'S', 'N'), "
                "(30, 'CORRENTE', 'CR-30', 'UN', 1, 'S', 'N'), (40, 'COLAR DOURADO', 'CO-40', 'UN', 1, 'S', 'N')"_s);
        db.exec(u"insert into cadcomposicao (codcompo, codprodvenda, codproduso, qtde) values "
                "(1, 10, 30, 1.5), (2, 10, 40, 0.25)"_s);
        for (const int item : {1001, 1002})
            db.exec(u"insert into pedidoitens (coditem, numped, codcli, codprod, dtpedido, tiposervico, kgentrada) "
                    "values (%1, 317, 42, 1, '2024-03-05', 'BANHO OURO 18K', 1500)"_s.arg(item));
        // Item 1001's route: reception closed with no weight change, the external bath at supplier
        // 12 closed with 1.500 in and 1.475 out, and cleaning still open with NULL end, user and
        // weights. The 50:00:00 stay spans two days and two hours.
        db.exec(u"insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, codReparticao, "
                "reparticao, codfornec, DataHoraInicio, pesoEntrada, DataHoraFim, usuariofinalizacao, pesoSaida, "
                "permanencia) values "
                "(1001, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 1, 'RECEPÇÃO', 0, '2026-11-02 08:00:00', 1.500, "
                "'2026-11-02 08:30:00', 'OPERADOR', 1.500, '00:30:00'), "
                "(1001, 317, 42, 1, 'OPERADOR', 'FINALIZADO', 2, 'BANHO EXTERNO', 12, '2026-11-02 08:30:00', 1.500, "
                "'2026-11-04 10:30:00', 'OPERADOR', 1.475, '50:00:00'), "
                "(1001, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 3, 'LIMPEZA', 0, '2026-11-04 10:30:00', 1.475, "
                "NULL, NULL, NULL, NULL)"_s);

        // A SET line, with values quoted by the administrator's connection, is prepended to the
        // script's bytes, handing it the user, any host ('%'), the password and the SSL
        // requirement.
        TestDatabase::runAsAdministrator(u"SET @station_user = %1, @station_host = '%', @station_password = %2, "
                           "@station_require = 'SSL';\n"_s
                               .arg(db.admin().quote(user), db.admin().quote(password))
                               .toUtf8()
                               + TestDatabase::scriptFile(u"station-account.sql"_s),
                           db.name());

        // Credentials are set after configure, so the connection logs in as the new account rather
        // than as the administrator.
        TestDatabase::configure(station, db.name());
        station.setUserName(user);
        station.setPassword(password);
        db::TlsOptions tls;
        // VerifyIdentity asks for the server certificate to chain to the test CA and to match the
        // host name.
        tls.mode = db::TlsOptions::Mode::VerifyIdentity;
        tls.caFile = TestDatabase::serverDir() + u"/tls/ca.pem"_s;
        station.setTls(tls);
        station.open();
    }

    ~StationAccountFixture()
    {
        // Screens go in reverse order of opening, so a composition goes before its product
        // register; QPointer turns a screen already deleted with its owner into null, and deleting
        // null does nothing.
        for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen)
            delete screen->data();
        // The connection closes only once no screen is left to use it.
        station.close();
        QLocale::setDefault(QLocale::c());
        // Errors are caught and logged, because an exception leaving a destructor would end the
        // program.
        try {
            // Accounts belong to the server, not to one database, so the user is dropped
            // explicitly through the administrator's connection.
            db.exec(u"DROP USER IF EXISTS %1@'%'"_s.arg(db.admin().quote(user)));
        } catch (const db::Error &error) {
            qWarning("could not drop %s: %s", qPrintable(user), error.what());
        }
    }

    // A screen on the stations' connection, deleted with the fixture.
    template<typename Screen>
    Screen *open(QWidget *owner = nullptr)
    {
        auto *screen = criaTela<Screen>(owner, &station);
        screens.append(screen);
        return screen;
    }

    TestDatabase db;
    TestWorkstation workstation;
    const QString user;
    const QString password;
    db::Connection station;
    // Collects every dialog text shown and hands out queued answers, as the removal path of save
    // sets below.
    dialogs::TestSeam seam;
    QList<QPointer<QWidget>> screens;
};

// The stations' database account (scripts/station-account.sql) has every
// right the office screens use: each register saves, and the status board
// and the reports read, on that account alone, with nothing refused.
class TestContaDaEstacao : public QObject
{
    Q_OBJECT

private:
    // A fresh fixture for each row: init creates it, and cleanup resets it, which also drops the
    // account.
    std::unique_ptr<StationAccountFixture> m_fx;

    TfrmCadOficina *openWorkshops()
    {
        auto *tela = m_fx->open<TfrmCadOficina>();
        showActive(tela);
        return tela;
    }

    TfrmCadProd *openProducts()
    {
        auto *tela = m_fx->open<TfrmCadProd>();
        frmCadProd = tela;
        showActive(tela);
        return tela;
    }

    // The composition of the register's current product, as "Composição" opens it.
    TfrmComposicao *openComposition(TfrmCadProd *cadastro)
    {
        auto *tela = m_fx->open<TfrmComposicao>(cadastro);
        frmComposicao = tela;
        tela->show();
        return tela;
    }

    static void addComponent(TfrmComposicao *tela, const QString &description, const QString &quantity)
    {
        const int index = tela->DBLookupComboBox1->findText(description);
        QVERIFY2(index >= 0, qPrintable(description));
        tela->DBLookupComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so it
        // is emitted by hand to run the screen's handling of the pick.
        Q_EMIT tela->DBLookupComboBox1->activated(index);
        // Selecting the quantity first makes the typed value replace the old one.
        tela->edtQt->selectAll();
        typeText(tela->edtQt, quantity);
        tela->AdvGlowButton1->click();
    }

    // One register's save, by name.
    void save(const QString &path)
    {
        // Each branch drives one screen as a user would; the outcome is judged afterwards only by
        // the stored rows and the dialog texts.
        if (path == "new workshop"_L1) {
            TfrmCadOficina *tela = openWorkshops();
            tela->btnNovo->click();
            // Typed in lower case; the expected rows hold it upper-cased, so the screen's own case
            // rule is covered too.
            typeText(tela->DBEdit1, u"oficina nova"_s);
            tela->btnSalvar->click();
        } else if (path == "edited workshop"_L1) {
            TfrmCadOficina *tela = openWorkshops();
            // On tab 1, double-clicking the grid's row 0, column 1 picks the first listed
            // workshop, which the expected rows show is code 12.
            tela->PageControl1->setCurrentIndex(1);
            const QRect cell = tela->DBGrid1->visualRect(tela->DBGrid1->model()->index(0, 1));
            QTest::mouseDClick(tela->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
            tela->btnAlterar->click();
            retype(tela->DBEdit1, u"oficina do ouro"_s);
            tela->btnSalvar->click();
        } else if (path == "new product"_L1) {
            TfrmCadProd *tela = openProducts();
            tela->btnNovo->click();
            typeText(tela->DBEdit1, u"anel novo"_s);
            tela->btnSalvar->click();
        } else if (path == "edited product"_L1) {
            TfrmCadProd *tela = openProducts();
            // Product 20 is made current before DBEdit4 is retyped; the check reads its
            // Referencia.
            QVERIFY(tela->tblPreco->locate(u"codprod"_s, u"20"_s));
            retype(tela->DBEdit4, u"br-21"_s);
            tela->btnSalvar->click();
        } else if (path == "renumbered product"_L1) {
            TfrmCadProd *tela = openProducts();
            // A new product takes 41, one past the highest seeded code, and its composition is
            // entered under 41.
            tela->btnNovo->click();
            typeText(tela->DBEdit1, u"anel composto"_s);
            TfrmComposicao *composicao = openComposition(tela);
            addComponent(composicao, u"ANEL PARAFUSO"_s, u"2"_s);
            composicao->btnSair->click();
            // Another workstation takes code 41 meanwhile: the save renumbers
            // the product and moves its components along.
            m_fx->db.exec(u"insert into cadprod (codprod, descricao) values (41, 'DA OUTRA ESTACAO')"_s);
            // The first save finds 41 taken, renumbers to 42 and keeps the product on screen with
            // the message the data row expects; the second save stores it with its component under
            // 42.
            tela->btnSalvar->click();
            tela->btnSalvar->click();
        } else if (path == "new section"_L1) {
            TfrmCadProd *tela = openProducts();
            tela->btnN->click();
            typeText(tela->edtSecao, u"brincos"_s);
            tela->btnS->click();
        } else if (path == "renamed section"_L1) {
            // Typing over the current section (ANEIS, first by name) edits it.
            TfrmCadProd *tela = openProducts();
            retype(tela->edtSecao, u"aneis finos"_s);
            tela->btnS->click();
        } else if (path == "component inserted"_L1 || path == "component removed"_L1) {
            TfrmCadProd *tela = openProducts();
            // Product 10 is seeded with components 30 and 40.
            QVERIFY(tela->tblPreco->locate(u"codprod"_s, u"10"_s));
            TfrmComposicao *composicao = openComposition(tela);
            if (path == "component inserted"_L1) {
                // Inserted with quantity 2, the new component comes third by codcompo, after 30
                // and 40.
                addComponent(composicao, u"BRINCO"_s, u"2"_s);
            } else {
                // codcompo 1 is component 30, CORRENTE; the Yes queued on the seam answers the
                // confirmation that names it.
                QVERIFY(composicao->qryComposicao->locate(u"codcompo"_s, u"1"_s));
                m_fx->seam.answers = {dialogs::Answer::Yes};
                composicao->EXCLUIRPRODUTO1->trigger();
            }
        } else {
            // An unknown path fails the row rather than passing with nothing saved.
            QFAIL(qPrintable(path));
        }
    }

    // What one reading screen shows, by name.
    QStringList read(const QString &path)
    {
        QStringList shown;
        if (path == "status board refreshed"_L1) {
            auto *tela = m_fx->open<TfrmStatusGeral>();
            // Opened before the second item arrived: only a refresh shows it.
            m_fx->db.exec(u"insert into situacao (coditem, numped, codcli, status, codReparticao, reparticao, "
                          "codfornec, DataHoraInicio, pesoEntrada) values "
                          "(1002, 317, 42, 'INICIADO', 1, 'RECEPÇÃO', 0, now(), 1.000)"_s);
            tela->btnAtualizar->click();
            // Columns from 1 are departments: row 0 holds the name, and each non-empty cell below
            // counts as a card, so the reception, with item 1002 newly started there, gives
            // RECEPÇÃO=1.
            for (int c = 1; c < tela->Planilha->colCount(); ++c) {
                int cards = 0;
                for (int r = 1; r < tela->Planilha->rowCount(); ++r)
                    cards += tela->Planilha->cell(c, r).isEmpty() ? 0 : 1;
                shown << tela->Planilha->cell(c, 0).trimmed() + u'=' + QString::number(cards);
            }
        } else if (path == "item history"_L1) {
            auto *tela = m_fx->open<TfrmHistoricoItem>();
            showActive(tela);
            tela->edtCodigo->setFocus();
            tela->edtCodigo->setText(u"1001"_s);
            // The lookup is run by the Return key, as a user confirms the code.
            QTest::keyClick(tela->edtCodigo, Qt::Key_Return);
            shown << tela->Label1->text()
                  << tableRows(*tela->grdVisitas, {TfrmHistoricoItem::ColSetor, TfrmHistoricoItem::ColVariacao,
                                                   TfrmHistoricoItem::ColOficina});
        } else if (path == "loss report"_L1) {
            auto *tela = m_fx->open<TfrmPerdasTempos>();
            // The range spans the seeded visits; the open cleaning visit has no end, and the
            // expected rows leave it out.
            tela->edtInicio->setDate(QDate(2026, 11, 1));
            tela->edtFim->setDate(QDate(2026, 11, 30));
            tela->cmbSetor->setCurrentIndex(tela->cmbSetor->findText(u"TODOS"_s));
            tela->btnGerar->click();
            shown << tableRows(*tela->grdSetores, {0, 1, 3, 4, 5});
        } else {
            // An unknown path returns an empty list, which fails the comparison with the row's
            // expected text.
            qWarning("no such reading screen: %s", qPrintable(path));
        }
        return shown;
    }

private Q_SLOTS:
    void init() { m_fx = std::make_unique<StationAccountFixture>(); }

    // Resetting deletes the screens, closes the connection and drops the account before the next
    // row.
    void cleanup() { m_fx.reset(); }

    void theAccountIsTheStationsOverTls()
    {
        // current_user() gives user@host; substring_index keeps the part before the '@', which
        // must be the fixture's per-process account name.
        QCOMPARE(m_fx->station.run(u"select substring_index(current_user(), '@', 1)"_s,
                                   db::Connection::StatementKind::Read)
                     .rows.at(0)
                     .at(0)
                     .value_or(QString()),
                 m_fx->user);
        // A non-empty cipher means the session is encrypted.
        QVERIFY(!m_fx->station.tlsCipher().isEmpty());
    }

    void eachRegisterSaves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("rows");

        // Each row names a save path, the dialog texts it must show, a query and the rows that
        // query must return, fields joined by '|'.
        QTest::newRow("workshops: a new one") << u"new workshop"_s << QStringList{}
                                              << u"select fornecedor, TipoFornec from cadfornec order by codfornec"_s
                                              << QStringList{u"OFICINA D'OURO|O"_s, u"AUTO PECAS SANTOS|M"_s,
                                                             u"OFICINA NOVA|O"_s};
        QTest::newRow("workshops: a picked one edited")
            << u"edited workshop"_s << QStringList{} << u"select fornecedor from cadfornec order by codfornec"_s
            << QStringList{u"OFICINA DO OURO"_s, u"AUTO PECAS SANTOS"_s};
        QTest::newRow("products: a new one") << u"new product"_s << QStringList{}
                                             << u"select codprod, descricao from cadprod where codprod > 40"_s
                                             << QStringList{u"41|ANEL NOVO"_s};
        QTest::newRow("products: a stored one edited")
            << u"edited product"_s << QStringList{} << u"select Referencia from cadprod where codprod = 20"_s
            << QStringList{u"BR-21"_s};
        // Product 41 stays the other station's, with no component, and the new product is 42 with
        // component 10 at quantity 2.
        QTest::newRow("products: renumbered on a clash, its components following")
            << u"renumbered product"_s
            << QStringList{u"O código 41 já foi usado por outro produto, gravado em outra estação.\r"
                           "O produto não foi gravado: ele recebeu o código 42 e continua na tela.\r"
                           "A composição lançada com o código 41 (1 componente(s)) passa para o código 42 quando o "
                           "produto for gravado.\rPressione Salvar para gravá-lo ou Cancelar para desistir."_s}
            << u"select p.codprod, p.descricao, c.codproduso, c.qtde from cadprod p "
               "left join cadcomposicao c on c.codprodvenda = p.codprod where p.codprod > 40 order by p.codprod"_s
            << QStringList{u"41|DA OUTRA ESTACAO|NULL|NULL"_s, u"42|ANEL COMPOSTO|10|2.00000"_s};
        QTest::newRow("products: a new section") << u"new section"_s << QStringList{}
                                                 << u"select secao from cadsecao order by codsecao"_s
                                                 << QStringList{u"GERAL"_s, u"ANEIS"_s, u"BRINCOS"_s};
        QTest::newRow("products: a section renamed") << u"renamed section"_s << QStringList{}
                                                     << u"select secao from cadsecao order by codsecao"_s
                                                     << QStringList{u"GERAL"_s, u"ANEIS FINOS"_s};
        QTest::newRow("composition: a component inserted")
            << u"component inserted"_s << QStringList{}
            << u"select codproduso, qtde from cadcomposicao where codprodvenda = 10 order by codcompo"_s
            << QStringList{u"30|1.50000"_s, u"40|0.25000"_s, u"20|2.00000"_s};
        QTest::newRow("composition: a component removed")
            << u"component removed"_s << QStringList{u"Excluir CORRENTE da composição deste produto?"_s}
            << u"select codproduso, qtde from cadcomposicao where codprodvenda = 10 order by codcompo"_s
            << QStringList{u"40|0.25000"_s};
    }

    void eachRegisterSaves()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, messages);
        QFETCH(QString, check);
        QFETCH(QStringList, rows);
        save(path);
        // Every dialog text shown during the save must match, so an unexpected refusal or error
        // box makes the row fail.
        QCOMPARE(m_fx->seam.texts(), messages);
        // Rows are read back on the administrator's connection, so they show what was stored, not
        // what the screen holds.
        QCOMPARE(m_fx->db.rows(check), rows);
    }

    void eachReadingScreenReads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("status board: a refresh")
            << u"status board refreshed"_s
            << QStringList{u"RECEPÇÃO=1"_s, u"BANHO EXTERNO=0"_s, u"LIMPEZA=1"_s};
        QTest::newRow("item history")
            << u"item history"_s
            << QStringList{u"CLIENTE: 00042 | O.S: 000317 | DT: 05/03/2024"_s, u"RECEPÇÃO|0,000|"_s,
                           u"BANHO EXTERNO|-0,025|OFICINA D'OURO"_s, u"LIMPEZA||"_s};
        QTest::newRow("loss report") << u"loss report"_s
                                     << QStringList{u"RECEPÇÃO|1|1,500|1,500|0,000"_s,
                                                    u"BANHO EXTERNO|1|1,500|1,475|-0,025"_s};
    }

    void eachReadingScreenReads()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, shown);
        const QStringList read = this->read(path);
        // An empty list: no message of any kind, refusals included, may be shown while reading.
        QCOMPARE(m_fx->seam.texts(), QStringList{});
        QCOMPARE(read, shown);
    }
};

// QTEST_MAIN creates the QApplication the screens need to be shown and activated.
QTEST_MAIN(TestContaDaEstacao)
#include "tst_contadaestacao.moc"
