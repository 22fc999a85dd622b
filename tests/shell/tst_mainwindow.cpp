/*
 * Qt Test suite for the production-order main window and for program start through login or the
 * wall-display board. init gives each test a new database with two users, workstation settings
 * pointing at that database, and a dialog seam. cleanup deletes any windows still held by the
 * global pointers, then tears the fixtures down in reverse order. Every modal dialog goes to
 * m_seam->onModal instead of running its own loop. Tests answer logins there by typing, record
 * which screens open, or inspect the board. m_seam->shown collects the messages shown, and most
 * tests require it to be empty at the end.
 */
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "monitoring/UStatusGeral.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/StringGrid.h"
#include "platform/widgets/StatusBar.h"
#include "platform/workstation/SupportLog.h"
#include "shell/Programa.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UPontoPartida.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <stdexcept>

// The main window: its buttons and status bar, the logoff, the keys that end
// the program, and how it opens the working screens; and the program's start
// through the login.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Database created per test under the name "principal". It is destroyed last in cleanup, after
    // the windows that may hold connections to it.
    std::unique_ptr<TestDatabase> m_db;
    // Workstation settings written in init and pointed at m_db. Tests can rewrite them to point
    // somewhere else.
    std::unique_ptr<TestWorkstation> m_station;
    // Dialog seam. Its onModal callback stands in for each modal run, and the int it returns
    // becomes the dialog's result.
    std::unique_ptr<dialogs::TestSeam> m_seam;

    // Answers the next login window with a name and password (Enter after
    // each), or with Esc when name is empty.
    void respondeLogin(const QString &nome, const QString &senha)
    {
        // Replaces any earlier callback. Tests that need more wrap it by copying m_seam->onModal
        // first. Dialogs other than TLogin get 0, which is QDialog::Rejected.
        m_seam->onModal = [nome, senha](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            if (!login)
                return 0;
            // Shown and activated so the key clicks below act on a live, focused window. If
            // activation fails, the helper only warns and does not fail the test.
            login->show();
            login->activateWindow();
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            if (nome.isEmpty()) {
                // An empty name stands for cancelling. The result returned is whatever the dialog
                // recorded after Esc.
                QTest::keyClick(login->ValorNome, Qt::Key_Escape);
                return login->result();
            }
            // Each key sequence goes directly to its field, so the result does not depend on where
            // Enter moves the focus.
            QTest::keyClicks(login->ValorNome, nome);
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            QTest::keyClicks(login->ValorSenha, senha);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            return login->result();
        };
    }

    // The wall display connects once its window shows: shows it and waits
    // until that first refresh is over (the board or the outage line).
    static bool primeiraAtualizacao(TfrmStatusGeral *quadro)
    {
        quadro->show();
        // Polls until the connection label is hidden (board shown) or its text no longer starts
        // with "conectando" (outage line). Returns false if neither happens within 20000 ms.
        return QTest::qWaitFor(
            [quadro] {
                return quadro->lblConexao->isHidden()
                    || !quadro->lblConexao->text().startsWith(QStringLiteral("conectando"));
            },
            20000);
    }

    void abreJanelaPrincipal()
    {
        // Stored in the global pointer that the program code and cleanup both use. A QVERIFY
        // failure here returns only from this helper, so callers keep running.
        frmOrdemProducao = new TfrmOrdemProducao;
        QVERIFY(frmOrdemProducao->FormCreate());
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("principal"));
        // Profile 1 is shared by both users inserted below.
        m_db->exec(QStringLiteral("insert into cadperfil (codperfil, nomeperfil) values (1, 'PRODUCAO')"));
        // OPERADOR's password is stored through AES_ENCRYPT and MARIA's as plain text. User code
        // 42 is the one checked later as "00042".
        m_db->exec(QStringLiteral("insert into cadusuario (codusur, login, senha, perfil, status) values "
                                  "(1, 'OPERADOR', AES_ENCRYPT('123', 9416), 1, 'S'), (42, 'MARIA', 'abc', 1, 'S')"));
        m_station = std::make_unique<TestWorkstation>();
        m_station->writeSettings();
        m_station->pointAt(m_db->name());
        m_seam = std::make_unique<dialogs::TestSeam>();
        // Globals from the program code are cleared so a user logged in by an earlier test does
        // not carry over.
        LoginUsuario.clear();
        CodUsuario.clear();
    }

    void cleanup()
    {
        // Deleting through data() is a no-op when the QPointer is already null, which happens when
        // the program code has already deleted the window.
        delete frmPontoPartida.data();
        delete frmOrdemProducao.data();
        m_seam.reset();
        m_station.reset();
        m_db.reset();
    }

    void theDesignedWindowBeforeAnyLogin()
    {
        abreJanelaPrincipal();
        TfrmOrdemProducao &janela = *frmOrdemProducao;
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        // Fixed designed sizes. Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(janela.centralWidget()->size(), QSize(577, 114));
        QCOMPARE(janela.minimumSize(), janela.maximumSize());
        QVERIFY(!(janela.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(janela.Logoff1->text(), QStringLiteral("Logoff:"));
        QCOMPARE(janela.btnLogoff->text(), QStringLiteral("Logoff"));
        QVERIFY(!janela.AdvGlowButton4->isVisible());
        for (QToolButton *botao :
            {janela.btnLogoff, janela.AdvGlowButton5, janela.AdvGlowButton3, janela.AdvGlowButton1, janela.btnSair}) {
            QVERIFY(botao->isVisible());
            QCOMPARE(botao->size(), QSize(102, 89));
            QVERIFY(!botao->icon().isNull());
        }

        struct Painel
        {
            int largura;
            QString texto;
            bool imagem;
        };
        // Fourteen status panels in display order, each with width, text and whether it is an
        // image panel. The row index matches panelWidth/panelText/panelKind(i).
        const QList<Painel> desenhados {{70, QStringLiteral("Orvane"), false}, {25, {}, true},
            {45, QStringLiteral("000000"), false}, {100, QStringLiteral("USUÁRIO"), false}, {25, {}, true},
            {120, QStringLiteral("nome_computador"), false}, {25, {}, true},
            {100, QStringLiteral("192.168.255.255"), false}, {23, {}, true}, {30, QStringLiteral("---"), false},
            {80, QStringLiteral("Ult.Backup:"), false}, {80, {}, false},
            {160, QStringLiteral("Data do Sistema :"), false}, {1524, QStringLiteral("Servidor :"), false}};
        // The panel count must match first; otherwise the loop below would compare panels that are
        // not there.
        QCOMPARE(janela.pstatus->panelCount(), desenhados.size());
        for (int i = 0; i < desenhados.size(); ++i) {
            QCOMPARE(janela.pstatus->panelWidth(i), desenhados[i].largura);
            QCOMPARE(janela.pstatus->panelText(i), desenhados[i].texto);
            QCOMPARE(janela.pstatus->panelKind(i) == widgets::StatusBar::PanelKind::Image, desenhados[i].imagem);
        }
        QCOMPARE(janela.pstatus->height(), 19);

        // Tab goes from Logoff to SAIR, then along the row.
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Focus is set explicitly so the Tab walk starts from Logoff whatever the window gave
        // focus to.
        janela.btnLogoff->setFocus(Qt::OtherFocusReason);
        // Five Tabs visit all five visible buttons and come back to Logoff. This shows the tab
        // chain is closed and skips the hidden AdvGlowButton4.
        const QList<QToolButton *> ordem {
            janela.btnSair, janela.AdvGlowButton5, janela.AdvGlowButton3, janela.AdvGlowButton1, janela.btnLogoff};
        for (QToolButton *proximo : ordem) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), proximo);
        }
    }

    // The floor works from the keyboard: F2 opens the station wherever the
    // focus is; the space bar opens the button in focus (the window opens
    // with Logoff in focus; Tab goes to SAIR, then along the row). Enter
    // opens nothing: a stray one must not log the operator off.
    void theKeyboardOpensTheScreens_data()
    {
        QTest::addColumn<QList<int>>("teclas");
        QTest::addColumn<QString>("tela");
        // The two F2 rows check that F2 opens the station from Logoff and from SAIR alike.
        QTest::newRow("F2: SERVIÇOS") << QList<int>{Qt::Key_F2} << QStringLiteral("frmPontoPartida");
        QTest::newRow("F2 after Tab: SERVIÇOS") << QList<int>{Qt::Key_Tab, Qt::Key_F2} << QStringLiteral("frmPontoPartida");
        // Logoff→SAIR→AdvGlowButton5. Space on that button opens frmPontoPartida.
        QTest::newRow("Tab twice, space: SERVIÇOS")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << QStringLiteral("frmPontoPartida");
        // Logoff→SAIR→5→3→1. Space on AdvGlowButton1 opens frmCadOficina.
        QTest::newRow("Tab four times, space: OFICINAS")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}
            << QStringLiteral("frmCadOficina");
        // An empty screen name means no dialog may open at all.
        QTest::newRow("Enter on Logoff: nothing") << QList<int>{Qt::Key_Return} << QString();
    }

    void theKeyboardOpensTheScreens()
    {
        QFETCH(QList<int>, teclas);
        QFETCH(QString, tela);
        abreJanelaPrincipal();
        TfrmOrdemProducao &janela = *frmOrdemProducao;
        janela.show();
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Guards the Tab counts in the data rows, which all assume Logoff starts with focus.
        QCOMPARE(QApplication::focusWidget(), janela.btnLogoff);
        QStringList abertas;
        // Records each dialog's objectName and rejects it at once, so no screen stays open and the
        // main window gets control back.
        m_seam->onModal = [&](QDialog *aberta) -> int {
            abertas << aberta->objectName();
            return QDialog::Rejected;
        };
        for (const int tecla : teclas)
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla));
        QCOMPARE(abertas, tela.isEmpty() ? QStringList() : QStringList{tela});
        // Checks that the main window is still up after every row, including the Enter row on
        // Logoff.
        QVERIFY(janela.isVisible());
    }

    void escAndSairCloseTheWindowAndEndTheProgram_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc on the window") << "esc-janela";
        QTest::newRow("Esc on a focused button") << "esc-botao";
        QTest::newRow("SAIR [ESC]") << "sair";
    }

    void escAndSairCloseTheWindowAndEndTheProgram()
    {
        QFETCH(QString, como);
        abreJanelaPrincipal();
        frmOrdemProducao->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmOrdemProducao));
        // Esc is sent either to the window itself or to a button inside it. SAIR is clicked with
        // the mouse.
        if (como == QStringLiteral("esc-janela"))
            QTest::keyClick(frmOrdemProducao, Qt::Key_Escape);
        else if (como == QStringLiteral("esc-botao"))
            QTest::keyClick(frmOrdemProducao->AdvGlowButton3, Qt::Key_Escape);
        else
            QTest::mouseClick(frmOrdemProducao->btnSair, Qt::LeftButton);
        // Closing must hide the window, mark the program as ended and close its database
        // connection without showing any message.
        QVERIFY(!frmOrdemProducao->isVisible());
        QVERIFY(frmOrdemProducao->programaEncerrado());
        QVERIFY(!frmOrdemProducao->UniConnection1.isOpen());
        QVERIFY(m_seam->shown.isEmpty());
    }

    void logoffThenAnotherUserShowsTheNewUser_data()
    {
        QTest::addColumn<bool>("peloMenu");
        QTest::newRow("Logoff button") << false;
        QTest::newRow("menu item") << true;
    }

    void logoffThenAnotherUserShowsTheNewUser()
    {
        QFETCH(bool, peloMenu);
        abreJanelaPrincipal();
        respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
        // First login as OPERADOR, so the logoff below starts with a user shown.
        abreLogin(frmOrdemProducao);
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario), QStringLiteral("OPERADOR"));

        // The logoff forgets the last user's row before the login opens, and
        // the last user stays current while it is open.
        respondeLogin(QStringLiteral("MARIA"), QStringLiteral("abc"));
        // Copy of MARIA's responder, called from the wrapper after the checks made while the login
        // is open.
        const auto respondeMaria = m_seam->onModal;
        bool consultaVazia = false;
        QString usuarioDurante;
        m_seam->onModal = [&](QDialog *janela) {
            // At the moment the logoff's login opens, QueryLogin must have no SQL and be closed.
            consultaVazia = frmOrdemProducao->QueryLogin->sql().isEmpty() && !frmOrdemProducao->QueryLogin->isOpen();
            // LoginUsuario is read while the login is open; the checks below expect it to still be
            // OPERADOR.
            usuarioDurante = LoginUsuario;
            return respondeMaria(janela);
        };
        // The menu action and the button must behave the same, as the two data rows check.
        if (peloMenu)
            frmOrdemProducao->Logoff1->trigger();
        else
            QTest::mouseClick(frmOrdemProducao->btnLogoff, Qt::LeftButton);

        QVERIFY(consultaVazia);
        QCOMPARE(usuarioDurante, QStringLiteral("OPERADOR"));
        QVERIFY(m_seam->shown.isEmpty());
        // MARIA's user code 42 is shown zero-padded to five digits.
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelCodigoUsuario), QStringLiteral("00042"));
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario), QStringLiteral("MARIA"));
        // Both the menu item and the button show the new user's name after the logoff.
        QCOMPARE(frmOrdemProducao->Logoff1->text(), QStringLiteral("Logoff de: MARIA"));
        QCOMPARE(frmOrdemProducao->btnLogoff->text(), QStringLiteral("Logoff de: MARIA"));
        QCOMPARE(LoginUsuario, QStringLiteral("MARIA"));
        QVERIFY(!frmOrdemProducao->programaEncerrado());
    }

    void aWorkingScreenLivesOnlyWhileShown_data()
    {
        QTest::addColumn<bool>("comErro");
        QTest::newRow("closed normally") << false;
        QTest::newRow("an error escapes the showing") << true;
    }

    void aWorkingScreenLivesOnlyWhileShown()
    {
        QFETCH(bool, comErro);
        abreJanelaPrincipal();
        // A QPointer becomes null when the dialog is deleted, so it shows whether abreTela
        // disposed of it.
        QPointer<QDialog> mostrada;
        bool instanciaDurante = false;
        m_seam->onModal = [&](QDialog *janela) -> int {
            mostrada = janela;
            // While shown, the global frmPontoPartida must be this very dialog, and its parent
            // must be the main window.
            instanciaDurante = frmPontoPartida == janela && janela->parent() == frmOrdemProducao;
            if (comErro)
                throw std::runtime_error("falha ao mostrar");
            return QDialog::Accepted;
        };
        bool escapou = false;
        try {
            // With comErro the exception comes out of the seam. It is caught here so the test can
            // check that cleanup happened anyway.
            abreTela(frmPontoPartida, frmOrdemProducao);
        } catch (const std::runtime_error &) {
            escapou = true;
        }
        QCOMPARE(escapou, comErro);
        QVERIFY(instanciaDurante);
        // In both rows the dialog is deleted and the global is null once abreTela returns or
        // throws.
        QVERIFY(mostrada.isNull());
        QVERIFY(frmPontoPartida.isNull());
    }

    // With the station closed, a logoff's login is no longer over a station:
    // cancelling it ends the program, even with a user shown.
    void cancellingALogoffAfterTheStationClosedEndsTheProgram()
    {
        abreJanelaPrincipal();
        respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
        abreLogin(frmOrdemProducao);
        // Rejecting closes the station screen straight away, so it is already closed before the
        // logoff.
        m_seam->onModal = [](QDialog *) { return int(QDialog::Rejected); };
        abreTela(frmPontoPartida, frmOrdemProducao);

        // Empty name makes the next login press Esc.
        respondeLogin(QString(), QString());
        QTest::mouseClick(frmOrdemProducao->btnLogoff, Qt::LeftButton);
        QVERIFY(frmOrdemProducao->programaEncerrado());
        QVERIFY(!frmOrdemProducao->UniConnection1.isOpen());
        // The cancelled logoff leaves OPERADOR in the status bar, yet the program still ends.
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario), QStringLiteral("OPERADOR"));
    }

    void theProgramStartsWithTheLogin_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("mostraJanela");
        QTest::newRow("user found") << "OPERADOR"
                                    << "123" << true;
        QTest::newRow("login cancelled") << ""
                                         << "" << false;
    }

    void theProgramStartsWithTheLogin()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(bool, mostraJanela);
        respondeLogin(nome, senha);
        // The row's login responder, wrapped so the main window can be read after an accepted
        // login.
        const auto responde = m_seam->onModal;
        bool janelaMostrada = false;
        QString usuarioNaBarra;
        m_seam->onModal = [&](QDialog *login) {
            const int resultado = responde(login);
            if (resultado != QDialog::Accepted)
                return resultado;
            // Runs once the event loop runs, that is with the main window
            // shown: read it, then close it as the user would.
            QTimer::singleShot(0, [&] {
                janelaMostrada = frmOrdemProducao && frmOrdemProducao->isVisible();
                if (frmOrdemProducao) {
                    usuarioNaBarra = frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario);
                    // Esc closes the main window, which ends executaPrograma so the test can go
                    // on.
                    QTest::keyClick(frmOrdemProducao, Qt::Key_Escape);
                }
            });
            return resultado;
        };
        // The exit code is 0 both after a normal close and after a cancelled login.
        QCOMPARE(executaPrograma(), 0);
        // The program deletes its main window before returning.
        QVERIFY(frmOrdemProducao.isNull());
        QCOMPARE(janelaMostrada, mostraJanela);
        QCOMPARE(usuarioNaBarra, mostraJanela ? nome : QString());
    }

    void wallDisplayShowsTheBoardAloneWithoutLogin()
    {
        // One department and one started item with coditem 7, so the board has a card to show.
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, 'VERNIZ')"));
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, status, DataHoraInicio) "
                                  "values (1, 7, 10, 42, 'INICIADO', current_timestamp)"));
        QStringList modais;
        bool painel = false;
        bool telaCheia = false;
        bool instancia = false;
        bool principalVisivel = true;
        bool atualizou = false;
        QString cartao;
        m_seam->onModal = [&](QDialog *janela) {
            // Class names of every modal are recorded; the board must be the only one.
            modais.append(QString::fromLatin1(janela->metaObject()->className()));
            if (auto *quadro = qobject_cast<TfrmStatusGeral *>(janela)) {
                atualizou = primeiraAtualizacao(quadro);
                painel = quadro->painelDeParede();
                telaCheia = quadro->windowState().testFlag(Qt::WindowFullScreen);
                instancia = frmStatusGeral == quadro;
                principalVisivel = frmOrdemProducao && frmOrdemProducao->isVisible();
                // Text of the first data cell of the board's grid, read while the board is still
                // open.
                cartao = quadro->Planilha->cell(1, 1);
            } else {
                // Anything else (a login) is wrong here: end the program
                // once its loop runs rather than wait in it.
                QTimer::singleShot(0, [] {
                    if (frmOrdemProducao)
                        frmOrdemProducao->close();
                });
            }
            return int(QDialog::Rejected);
        };
        // Program name followed by "--painel" starts the wall display instead of the login.
        QCOMPARE(executaPrograma({QStringLiteral("ordem-producao"), QStringLiteral("--painel")}), 0);
        QCOMPARE(modais, QStringList{QStringLiteral("TfrmStatusGeral")});
        QVERIFY(atualizou);
        QVERIFY(painel);
        QVERIFY(telaCheia);
        QVERIFY(instancia);
        QVERIFY(!principalVisivel);
        // coditem 7 appears zero-padded as "000007" on the card's BARRAS line.
        QVERIFY2(cartao.contains(QStringLiteral(" BARRAS....: 000007\r")), qPrintable(cartao));
        // No login ran, so no user was set.
        QVERIFY(LoginUsuario.isEmpty());
        QVERIFY(frmOrdemProducao.isNull());
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'|')));
    }

    // The television's PC boots before the server: no message waits for a
    // key, the board opens with its outage line and shows the items as soon
    // as a refresh finds the server.
    void wallDisplayStartedBeforeTheServerWaitsForIt()
    {
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, 'VERNIZ')"));
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, status, DataHoraInicio) "
                                  "values (1, 7, 10, 42, 'INICIADO', current_timestamp)"));
        bool parado = true;
        // The server is stopped before the program starts, so the board's first connection fails.
        TestDatabase::stopServer();
        // Restarts the server if the test leaves before the callback does it, for example on a
        // failed check. Later tests then find it running.
        const auto religa = qScopeGuard([&parado] {
            if (parado)
                TestDatabase::startServer();
        });
        QStringList modais;
        QString linhaAoAbrir;
        QStringList avisosAoAbrir;
        QString cartao;
        bool linhaDepois = true;
        m_seam->onModal = [&](QDialog *janela) {
            modais.append(QString::fromLatin1(janela->metaObject()->className()));
            if (auto *quadro = qobject_cast<TfrmStatusGeral *>(janela)) {
                // Waits for the first refresh to end on the outage line; the result is read from
                // the label below.
                primeiraAtualizacao(quadro);
                // Messages already shown when the board opens; none may be waiting for a key.
                avisosAoAbrir = m_seam->texts();
                linhaAoAbrir = quadro->lblConexao->isHidden() ? QString() : quadro->lblConexao->text();
                // Starts the server, then calls the timer slot directly so the next refresh
                // happens now rather than after the board's interval.
                TestDatabase::startServer();
                parado = false;
                quadro->tmrAtualizacaoTimer();
                cartao = quadro->Planilha->cell(1, 1);
                // A refresh that reaches the server must hide the outage line.
                linhaDepois = !quadro->lblConexao->isHidden();
                quadro->close();
            }
            return int(QDialog::Rejected);
        };
        QCOMPARE(executaPrograma({QStringLiteral("ordem-producao"), QStringLiteral("--painel")}), 0);
        QCOMPARE(modais, QStringList{QStringLiteral("TfrmStatusGeral")});
        QVERIFY2(avisosAoAbrir.isEmpty(), qPrintable(avisosAoAbrir.join(u'|')));
        QVERIFY2(linhaAoAbrir.startsWith(QStringLiteral("sem conexão desde ")), qPrintable(linhaAoAbrir));
        QVERIFY2(cartao.contains(QStringLiteral(" BARRAS....: 000007\r")), qPrintable(cartao));
        QVERIFY(!linhaDepois);
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'|')));
    }

    // Support reads why each password's try failed: the second one's
    // refusal must not hide the first one's reason.
    void wallDisplayLogsTheReasonOfEachTry()
    {
        // Points the station at a database that does not exist, so every connection try fails.
        m_station->pointAt(QStringLiteral("nao_existe_este_banco"));
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});
        QString linha;
        m_seam->onModal = [&](QDialog *janela) {
            if (auto *quadro = qobject_cast<TfrmStatusGeral *>(janela)) {
                primeiraAtualizacao(quadro);
                linha = quadro->lblConexao->text();
                // A second outage refresh logs nothing more.
                quadro->tmrAtualizacaoTimer();
                quadro->close();
            }
            return int(QDialog::Rejected);
        };
        QCOMPARE(executaPrograma({QStringLiteral("ordem-producao"), QStringLiteral("--painel")}), 0);
        QVERIFY2(linha.startsWith(QStringLiteral("sem conexão desde ")), qPrintable(linha));
        QFile arquivo(workstation::SupportLog::defaultFilePath());
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QString registrado = QString::fromUtf8(arquivo.readAll());
        // The line for the first try must carry the CONEXAO tag and the missing database's name.
        const QRegularExpression primeira(QStringLiteral("CONEXAO.*senha 1\\): .*nao_existe_este_banco"));
        QVERIFY2(registrado.contains(primeira), qPrintable(registrado));
        // Exactly one "senha 1)" line, even after two refreshes.
        QCOMPARE(registrado.count(QStringLiteral("senha 1)")), 1);
        // The second try's line is logged as well, so it does not replace the first one's reason.
        QVERIFY2(registrado.contains(QStringLiteral("senha 2)")), qPrintable(registrado));
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'|')));
    }

    void wallDisplayWithAWrongBoardSettingSaysItAndEnds_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        // Each row puts one unusable value under one board setting.
        QTest::newRow("zoom not a number") << QStringLiteral("board/zoom") << QStringLiteral("grande");
        QTest::newRow("zoom too large") << QStringLiteral("board/zoom") << QStringLiteral("9");
        QTest::newRow("refresh beyond a day") << QStringLiteral("board/refreshSeconds") << QStringLiteral("4294967");
        QTest::newRow("zoom nan") << QStringLiteral("board/zoom") << QStringLiteral("nan");
        QTest::newRow("refresh negative") << QStringLiteral("board/refreshSeconds") << QStringLiteral("-1");
    }

    void wallDisplayWithAWrongBoardSettingSaysItAndEnds()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        // Settings are rewritten with the row's entry, then pointed at the test database again.
        m_station->writeSettings({{chave, valor}});
        m_station->pointAt(m_db->name());
        QStringList modais;
        m_seam->onModal = [&](QDialog *janela) {
            modais.append(QString::fromLatin1(janela->metaObject()->className()));
            return int(QDialog::Rejected);
        };
        // A wrong board setting makes the program return 1.
        QCOMPARE(executaPrograma({QStringLiteral("ordem-producao"), QStringLiteral("--painel")}), 1);
        // The board never opens.
        QVERIFY2(modais.isEmpty(), qPrintable(modais.join(u',')));
        // Exactly one message is shown.
        QCOMPARE(m_seam->shown.size(), 1);
        // The message must name the setting without its group, e.g. "board/zoom" gives "zoom".
        QVERIFY2(m_seam->texts().join(u'|').contains(chave.section(u'/', 1)), qPrintable(m_seam->texts().join(u'|')));
        QVERIFY(frmOrdemProducao.isNull());
    }
};

// Builds main, which creates the QApplication the widget tests need and runs every slot of
// TestMainWindow.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
