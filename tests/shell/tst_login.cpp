/*
 * Tests the login window over a fresh database filled in init, driving it as the program opens it.
 * abreJanelaPrincipal builds the main window; entra then installs a hook on the dialogs seam so
 * that, when abreLogin runs the login modally, the hook shows it, types a name and password
 * through digita, leaves the password box in one of the Saida ways, and records the window's state
 * in a Tentativa. Each test then checks the login globals (LoginUsuario, CodUsuario, SegueOperacao
 * and the rest), the main window's status panels and logoff labels, and the messages the seam
 * recorded. init rebuilds the database, workstation, seam and globals before each test, and
 * cleanup removes the windows before the seam, workstation and database.
 */
#include "support/TestDatabase.h"
#include "support/TestDesktop.h"
#include "support/TestWorkstation.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/StatusBar.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The one warning a refused name and password pair must show; tests compare the seam's recorded
// messages with it.
const QString SenhaErrada = QStringLiteral("Senha ou login errado. Solicite a chave de desbloqueio do sistema.");

// How the typing leaves the password box; entra maps each value to one key press or click. Every
// value but Esc is expected to run the check, and Esc cancels the window.
enum class Saida { Enter, Tab, VoltaComShiftTab, CliqueNoNome, Esc };

// Types text as keys; letters beyond ASCII (accents, emoji) come as the
// text of a key the keyboard map does not name, as an input method sends them.
void digita(QWidget *caixa, const QString &texto)
{
    // Walks by index rather than by character, so a surrogate pair can be consumed as a single
    // key.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Plain ASCII goes as a real key click, so Return, Tab and the box's own key handling see
        // it as typed.
        if (c.unicode() < 0x80) {
            QTest::keyClick(caixa, c.toLatin1());
            continue;
        }
        // A character outside the basic plane, such as the emoji row, takes two QChars. mid(i, 2)
        // sends the pair as one text, and i skips the low half so it is never sent alone. For
        // "JOSÉ", J, O and S are clicked and É goes as text on Key_unknown.
        const qsizetype tamanho = c.isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, caixa, Qt::Key_unknown, texto.mid(i, tamanho), Qt::NoModifier);
        i += tamanho - 1;
    }
}

// What the login window looked like when the typing was done.
struct Tentativa
{
    // Set from abreLogin's return in entra, which gives back the value the hook returned.
    int resultado = -1;
    // Whether the window was still visible after the exit step; a failed check is expected to
    // leave it open.
    bool continuaAberta = false;
    // Password box text after the exit step; a refused login is expected to have emptied it.
    QString senhaNaCaixa;
    // A refused login is expected to put the focus back in the name box.
    bool focoNoNome = false;
    // Sampled when the window appears, before any typing. It is set only when a station window
    // exists, so it stays false at start-up.
    bool relogioDaEstacaoParado = false;
};

} // namespace

// Lets Saida serve as a QTest data column, as addColumn and QFETCH need.
Q_DECLARE_METATYPE(Saida)

// The login window over the suite's user tables: who it lets in, what it
// shows in the main window, and what cancelling it does.
class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Each of these three is rebuilt in init and reset in cleanup, so no test sees another's rows,
    // files or recorded messages.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_station;
    // Runs onModal in place of showing a modal dialog, and records the message boxes in shown;
    // texts() lists their texts.
    std::unique_ptr<dialogs::TestSeam> m_seam;

    // Replaces any main window with a new one that reads the given server name.
    void abreJanelaPrincipal(const QString &servidor = QStringLiteral("127.0.0.1"))
    {
        // frmOrdemProducao is empty on the first call, and deleting a null pointer does nothing.
        delete frmOrdemProducao.data();
        // The file is written before the window is built, so the clock test's server name is what
        // the new window and its logins see.
        m_station->writeBesideProgram(QStringLiteral("sys.txt"), servidor.toUtf8() + '\n');
        frmOrdemProducao = new TfrmOrdemProducao;
        // FormCreate must succeed before any login is opened over the window.
        QVERIFY(frmOrdemProducao->FormCreate());
    }

    // Opens the login as the program does, types a name, Enter, a password,
    // and leaves the password box the given way.
    Tentativa entra(const QString &nome, const QString &senha, Saida saida = Saida::Enter, QWidget *dono = nullptr)
    {
        // The hook captures this Tentativa by reference. That holds only because abreLogin runs
        // the hook before entra returns, and onModal is emptied right after, so a later dialog
        // cannot reach the dead local.
        Tentativa tentativa;
        m_seam->onModal = [&](QDialog *janela) {
            // The seam may hand over any modal dialog; entra assumes the one opened is the login
            // window.
            auto *login = qobject_cast<TLogin *>(janela);
            login->show();
            login->activateWindow();
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            // frmPontoPartida is set only after abreEstacao, so the station timer is sampled only
            // for tests that opened a station.
            if (frmPontoPartida)
                tentativa.relogioDaEstacaoParado = !frmPontoPartida->Timer1->isActive();
            digita(login->ValorNome, nome);
            // Return in the name box moves the focus to the password box, so the password is typed
            // where the window expects it.
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            digita(login->ValorSenha, senha);
            switch (saida) {
            case Saida::Enter:
                QTest::keyClick(login->ValorSenha, Qt::Key_Return);
                break;
            case Saida::Tab:
                QTest::keyClick(login->ValorSenha, Qt::Key_Tab);
                break;
            case Saida::VoltaComShiftTab:
                QTest::keyClick(login->ValorSenha, Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case Saida::CliqueNoNome:
                QTest::mouseClick(login->ValorNome, Qt::LeftButton);
                break;
            case Saida::Esc:
                QTest::keyClick(login->ValorSenha, Qt::Key_Escape);
                break;
            }
            // Read after the exit step, so these fields show the window after any check that step
            // ran.
            tentativa.continuaAberta = login->isVisible();
            tentativa.senhaNaCaixa = login->ValorSenha->text();
            tentativa.focoNoNome = login->ValorNome->hasFocus();
            // The window's own result goes back as the modal result: 0 after a refused check,
            // Accepted or Rejected once it is closed.
            return login->result();
        };
        // The main window is the default owner; the station tests pass the station so the login is
        // opened over it.
        tentativa.resultado = abreLogin(dono ? dono : frmOrdemProducao.data());
        m_seam->onModal = nullptr;
        return tentativa;
    }

    // Text of the main window's status bar panel at the given index.
    QString painel(int indice) const { return frmOrdemProducao->pstatus->panelText(indice); }

    // A station and its routing window, open as the program opens them.
    void abreEstacao(bool comEncaminhamento)
    {
        // The station is a child of the main window, and the routing window a child of the
        // station, as the program nests them.
        frmPontoPartida = new TfrmPontoPartida(frmOrdemProducao);
        frmPontoPartida->show();
        if (comEncaminhamento) {
            frmEncaminhamento = new TfrmEncaminhamento(frmPontoPartida);
            frmEncaminhamento->show();
        }
    }

private Q_SLOTS:
    // Each test gets its own database named "login" with the rows below.
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("login"));
        // Profile 1 allows interest, order deletion and no purchase changes; profile 2 allows
        // none. No profile 9 exists, which SEMPERFIL relies on.
        m_db->exec(
            QStringLiteral("insert into cadperfil (codperfil, nomeperfil, AlteraJuros, AlteraCompra, EXCLUIPEDIDO) "
                           "values (1, 'ADMINISTRADOR', 'S', 'N', 'S'), (2, 'PRODUCAO', 'N', 'N', 'N')"));
        // Company code 7 is what CodEmpresa is expected to become after a login.
        m_db->exec(QStringLiteral("insert into cadempresa (codempresa, razaosocial) values (7, 'ARTE FINA')"));
        // Enciphered passwords as the suite stores them: the key as a number.
        m_db->exec(QStringLiteral(
            "insert into cadusuario (codusur, login, senha, perfil, status, codcaixa, codfunc, mensagensfinanc) values "
            "(1, 'OPERADOR', AES_ENCRYPT('123', 9416), 2, 'S', 3, 10, 'N'), "
            "(2, 'MARIA', 'abc', 1, 'S', 4, 11, 'S'), "
            "(3, 'BLOQUEADO', AES_ENCRYPT('123', 9416), 2, 'N', 0, 12, 'N'), "
            "(4, 'MINUSCULA', 'xyz', 2, 'n', 0, 13, 'N'), "
            "(5, 'SEMPERFIL', '123', 9, 'S', 0, 14, 'N'), "
            "(6, 'D''ANGELO', AES_ENCRYPT('456', 9416), 2, 'S', 0, 15, 'N'), "
            "(7, 'ESPACO', AES_ENCRYPT(' 7 ', 9416), 2, 'S', 0, 16, 'N'), "
            "(0, 'ZERO', 'zz', 2, 'S', 0, 17, 'N'), "
            "(123456, 'GRANDE', 'g', 2, 'S', 0, 18, 'N')"));
        // The workstation settings give the maker's web address and telephone that the login
        // window's labels show.
        m_station = std::make_unique<TestWorkstation>();
        m_station->writeSettings({{QStringLiteral("maker/webAddress"), QStringLiteral("www.exemplo.com.br")},
            {QStringLiteral("maker/telephone"), QStringLiteral("(19) 3451-0000")}});
        m_station->pointAt(m_db->name());
        m_seam = std::make_unique<dialogs::TestSeam>();
        // These globals outlive each test, so a previous test's login would leak into the next one
        // without this reset.
        LoginUsuario.clear();
        CodUsuario.clear();
        CodEmpresa.clear();
        SegueOperacao = 0;
        // The fake clock and browser keep their records across tests, so they are emptied for
        // counts to start at zero.
        TestDesktop::clock().settings.clear();
        TestDesktop::browser().opened.clear();
        // The main window comes last, after the settings and the database it reads are in place.
        abreJanelaPrincipal();
    }

    // Windows go first, in reverse of how they nest, while the seam, workstation and database they
    // were built over still exist.
    void cleanup()
    {
        delete frmEncaminhamento.data();
        delete frmPontoPartida.data();
        delete frmOrdemProducao.data();
        m_seam.reset();
        m_station.reset();
        m_db.reset();
    }

    // painelCodigo is the code padded to five digits (1 becomes 00001), while 123456 stays whole.
    // A name with digits is read as a code ("joao1" finds user 1), and a name without digits as
    // code 0.
    void findsTheUserByNameOrCode_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("painelCodigo");
        QTest::newRow("login, enciphered password") << "OPERADOR"
                                                    << "123"
                                                    << "OPERADOR"
                                                    << "1"
                                                    << "00001";
        QTest::newRow("user code instead of the login") << "1"
                                                        << "123"
                                                        << "OPERADOR"
                                                        << "1"
                                                        << "00001";
        QTest::newRow("the digits of the name are a code") << "joao1"
                                                           << "123"
                                                           << "OPERADOR"
                                                           << "1"
                                                           << "00001";
        QTest::newRow("plain-text password") << "MARIA"
                                             << "abc"
                                             << "MARIA"
                                             << "2"
                                             << "00002";
        QTest::newRow("typed in the other letter case") << "maria"
                                                        << "ABC"
                                                        << "MARIA"
                                                        << "2"
                                                        << "00002";
        QTest::newRow("plain password typed with blanks") << "MARIA"
                                                          << " abc  "
                                                          << "MARIA"
                                                          << "2"
                                                          << "00002";
        QTest::newRow("enciphered password with blanks") << "ESPACO"
                                                         << " 7 "
                                                         << "ESPACO"
                                                         << "7"
                                                         << "00007";
        QTest::newRow("apostrophe in the login") << "D'ANGELO"
                                                 << "456"
                                                 << "D'ANGELO"
                                                 << "6"
                                                 << "00006";
        QTest::newRow("a name without digits is code 0") << "NINGUEM"
                                                         << "zz"
                                                         << "ZERO"
                                                         << "0"
                                                         << "00000";
        QTest::newRow("code longer than five digits") << "GRANDE"
                                                      << "g"
                                                      << "GRANDE"
                                                      << "123456"
                                                      << "123456";
        QTest::newRow("status n is not N") << "MINUSCULA"
                                           << "xyz"
                                           << "MINUSCULA"
                                           << "4"
                                           << "00004";
    }

    // A good login shows no message, closes with Accepted and sets SegueOperacao to 1. The user's
    // login appears in the status panel, the logoff menu item, its tooltip and the logoff button.
    void findsTheUserByNameOrCode()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(QString, login);
        QFETCH(QString, codigo);
        QFETCH(QString, painelCodigo);

        const Tentativa tentativa = entra(nome, senha);
        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(tentativa.resultado, int(QDialog::Accepted));
        QVERIFY(!tentativa.continuaAberta);
        QCOMPARE(LoginUsuario, login);
        QCOMPARE(CodUsuario, codigo);
        QCOMPARE(SegueOperacao, 1);
        QCOMPARE(painel(TfrmOrdemProducao::PainelUsuario), login);
        QCOMPARE(painel(TfrmOrdemProducao::PainelCodigoUsuario), painelCodigo);
        QCOMPARE(frmOrdemProducao->Logoff1->text(), QStringLiteral("Logoff de: ") + login);
        QCOMPARE(frmOrdemProducao->Logoff1->toolTip(), QStringLiteral("Logoff de: ") + login);
        QCOMPARE(frmOrdemProducao->btnLogoff->text(), QStringLiteral("Logoff de: ") + login);
        QVERIFY(!frmOrdemProducao->programaEncerrado());
        // The main window keeps the user's row.
        QCOMPARE(frmOrdemProducao->QueryLogin->fieldByName(QStringLiteral("login")).asString(), login);
    }

    void theUsersColumnsAndTheCompanyBecomeCurrent_data()
    {
        QTest::addColumn<bool>("temEmpresa");
        QTest::newRow("with the company row") << true;
        QTest::newRow("without a company row") << false;
    }

    // Without a company row the login is expected to empty CodEmpresa; the earlier "antes" shows
    // it is overwritten and not kept. The other values come from MARIA's row and profile 1.
    void theUsersColumnsAndTheCompanyBecomeCurrent()
    {
        QFETCH(bool, temEmpresa);
        if (!temEmpresa)
            m_db->exec(QStringLiteral("delete from cadempresa"));
        CodEmpresa = QStringLiteral("antes");
        entra(QStringLiteral("MARIA"), QStringLiteral("abc"));
        QCOMPARE(CodEmpresa, temEmpresa ? QStringLiteral("7") : QString());
        QCOMPARE(CodCaixa, QStringLiteral("4"));
        QCOMPARE(CodFunc, QStringLiteral("11"));
        QCOMPARE(MensagensFinanc, QStringLiteral("S"));
        QCOMPARE(AlteraJuros, QStringLiteral("S"));
        QCOMPARE(AlteraCompra, QStringLiteral("N"));
        QCOMPARE(ExcluiPedido, QStringLiteral("S"));
    }

    // Every row here must be refused, the injection and wildcard ones included. The 2000-character
    // row relies on the boxes keeping only 15 and 7 characters.
    void wrongLoginsLetNobodyIn_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::newRow("wrong password") << "OPERADOR"
                                        << "124";
        QTest::newRow("unknown login") << "FULANO"
                                       << "123";
        QTest::newRow("both boxes empty") << ""
                                          << "";
        QTest::newRow("password of another user") << "OPERADOR"
                                                  << "abc";
        QTest::newRow("user without a profile row") << "SEMPERFIL"
                                                    << "123";
        QTest::newRow("injection in the name") << "\\' OR 1=1 -- "
                                               << "123";
        QTest::newRow("quote in the name") << "' OR ''='"
                                           << "x";
        QTest::newRow("injection in the password") << "OPERADOR"
                                                   << "'or 1--";
        QTest::newRow("backslash quote in the password") << "OPERADOR"
                                                         << "\\'or 1#";
        QTest::newRow("percent signs") << "%"
                                       << "%";
        QTest::newRow("emoji") << QStringLiteral("😀") << QStringLiteral("😀");
        QTest::newRow("accents") << QStringLiteral("JOSÉ") << QStringLiteral("ção");
        QTest::newRow("underscore and euro") << QStringLiteral("_€_") << QStringLiteral("€_");
        QTest::newRow("2000 characters (the boxes keep 15 and 7)") << QString(2000, QLatin1Char('A'))
                                                                   << QString(2000, QLatin1Char('a'));
    }

    // MARIA logs in first and the seam is emptied, so only the failed try's message is counted.
    void wrongLoginsLetNobodyIn()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        // A user is current already: a failed login changes nothing.
        entra(QStringLiteral("MARIA"), QStringLiteral("abc"));
        m_seam->shown.clear();

        const Tentativa tentativa = entra(nome, senha);
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown[0].text, SenhaErrada);
        QCOMPARE(m_seam->shown[0].caption, QStringLiteral("Informação"));
        QCOMPARE(m_seam->shown[0].icon, dialogs::Icon::Warning);
        QVERIFY(tentativa.continuaAberta);
        QCOMPARE(tentativa.resultado, 0);
        QCOMPARE(tentativa.senhaNaCaixa, QString());
        // After the warning, the empty password box and the focus back in the name box let the
        // user type again.
        QVERIFY(tentativa.focoNoNome);
        QCOMPARE(LoginUsuario, QStringLiteral("MARIA"));
        QCOMPARE(CodUsuario, QStringLiteral("2"));
        QCOMPARE(painel(TfrmOrdemProducao::PainelUsuario), QStringLiteral("MARIA"));
        QCOMPARE(frmOrdemProducao->Logoff1->text(), QStringLiteral("Logoff de: MARIA"));
    }

    // Each row damages the schema after MARIA's login, so the check of the next login fails
    // partway through.
    void aFailedCheckKeepsTheWindowOpen_data()
    {
        QTest::addColumn<QString>("estrago");
        QTest::newRow("user row without codcaixa") << "alter table cadusuario drop column codcaixa";
        QTest::newRow("no company table") << "drop table cadempresa";
    }

    // A database error in the middle of the check is reported; nobody has
    // logged in, so the window stays for another try or Esc.
    void aFailedCheckKeepsTheWindowOpen()
    {
        // The damage comes after the first login, which needs the intact tables to make MARIA
        // current.
        QFETCH(QString, estrago);
        entra(QStringLiteral("MARIA"), QStringLiteral("abc"));
        m_db->exec(estrago);
        m_seam->shown.clear();

        const Tentativa tentativa = entra(QStringLiteral("OPERADOR"), QStringLiteral("123"));
        QCOMPARE(m_seam->shown.size(), 1);
        // A database error shows as an error box under the application's title, not as the
        // wrong-password warning.
        QCOMPARE(m_seam->shown[0].icon, dialogs::Icon::Error);
        QCOMPARE(m_seam->shown[0].caption, dialogs::applicationTitle());
        QVERIFY(tentativa.continuaAberta);
        QCOMPARE(tentativa.resultado, 0);
        QCOMPARE(LoginUsuario, QStringLiteral("MARIA"));
        QCOMPARE(CodUsuario, QStringLiteral("2"));
        QCOMPARE(painel(TfrmOrdemProducao::PainelCodigoUsuario), QStringLiteral("00002"));
        QCOMPARE(frmOrdemProducao->btnLogoff->text(), QStringLiteral("Logoff de: MARIA"));
    }

    // Tab, Shift+Tab and a click in the name box run the same check as Enter. With an empty
    // password the check still runs and shows the wrong-password warning.
    void leavingThePasswordBoxRunsTheCheck_data()
    {
        QTest::addColumn<Saida>("saida");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("entrou");
        QTest::newRow("Enter") << Saida::Enter << "123" << true;
        QTest::newRow("Tab") << Saida::Tab << "123" << true;
        QTest::newRow("Shift+Tab") << Saida::VoltaComShiftTab << "123" << true;
        QTest::newRow("click in the name box") << Saida::CliqueNoNome << "123" << true;
        QTest::newRow("Tab, empty password") << Saida::Tab << "" << false;
        QTest::newRow("click, empty password") << Saida::CliqueNoNome << "" << false;
    }

    void leavingThePasswordBoxRunsTheCheck()
    {
        QFETCH(Saida, saida);
        QFETCH(QString, senha);
        QFETCH(bool, entrou);
        const Tentativa tentativa = entra(QStringLiteral("OPERADOR"), senha, saida);
        QCOMPARE(LoginUsuario, entrou ? QStringLiteral("OPERADOR") : QString());
        QCOMPARE(m_seam->texts(), entrou ? QStringList() : QStringList {SenhaErrada});
        QCOMPARE(tentativa.continuaAberta, !entrou);
    }

    void statusNRefusesTheUserAndEndsTheProgram_data()
    {
        QTest::addColumn<bool>("sobreEstacao");
        QTest::newRow("at start-up") << false;
        QTest::newRow("over a station") << true;
    }

    // A user with status N is refused with its own message, and the whole program ends with its
    // connection closed.
    void statusNRefusesTheUserAndEndsTheProgram()
    {
        QFETCH(bool, sobreEstacao);
        // Opened over a station, the station's timer is expected back on once the login is
        // refused.
        if (sobreEstacao)
            abreEstacao(false);
        const Tentativa tentativa = entra(QStringLiteral("BLOQUEADO"), QStringLiteral("123"), Saida::Enter,
            sobreEstacao ? frmPontoPartida.data() : nullptr);
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown[0].text,
            QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para usá-lo neste "
                           "momento. \r\rConsulte o administrador do sistema."));
        QCOMPARE(m_seam->shown[0].caption, QStringLiteral("Login não autorizado"));
        QCOMPARE(m_seam->shown[0].icon, dialogs::Icon::Error);
        QVERIFY(!tentativa.continuaAberta);
        QVERIFY(frmOrdemProducao->programaEncerrado());
        QVERIFY(!frmOrdemProducao->UniConnection1.isOpen());
        // The values were set before the refusal, but nothing may go on.
        QCOMPARE(LoginUsuario, QStringLiteral("BLOQUEADO"));
        // LoginUsuario already holds BLOQUEADO, but SegueOperacao stays 0 and the logoff items
        // keep their bare text.
        QCOMPARE(SegueOperacao, 0);
        QVERIFY(frmOrdemProducao->Logoff1->text() == QStringLiteral("Logoff:"));
        if (sobreEstacao)
            QVERIFY(frmPontoPartida->Timer1->isActive());
    }

    // Esc with no station open ends the program and closes the connection, with no message shown.
    void cancelWithoutAStationEndsTheProgram()
    {
        entra(QStringLiteral("MARIA"), QStringLiteral("abc"));
        const Tentativa tentativa = entra(QStringLiteral("OPERADOR"), QStringLiteral("123"), Saida::Esc);
        QCOMPARE(tentativa.resultado, int(QDialog::Rejected));
        QVERIFY(!tentativa.continuaAberta);
        QVERIFY(m_seam->shown.isEmpty());
        QVERIFY(frmOrdemProducao->programaEncerrado());
        QVERIFY(!frmOrdemProducao->UniConnection1.isOpen());
        // Esc ran no check, and the previous user is not emptied.
        QCOMPARE(LoginUsuario, QStringLiteral("MARIA"));
    }

    // Esc over a station hides the station and its routing window and leaves its timer off. The
    // program goes on with an open connection, and LoginUsuario is emptied, unlike the no-station
    // case.
    void cancelOverAStationClosesItAndTheRoutingWindow()
    {
        abreEstacao(true);
        const Tentativa tentativa
            = entra(QStringLiteral("OPERADOR"), QStringLiteral("123"), Saida::Esc, frmPontoPartida.data());
        QCOMPARE(tentativa.resultado, int(QDialog::Rejected));
        QVERIFY(tentativa.relogioDaEstacaoParado);
        QCOMPARE(SegueOperacao, 0);
        QVERIFY(!frmEncaminhamento->isVisible());
        QVERIFY(!frmPontoPartida->isVisible());
        QVERIFY(!frmPontoPartida->Timer1->isActive());
        QVERIFY(!frmOrdemProducao->programaEncerrado());
        QVERIFY(frmOrdemProducao->UniConnection1.isOpen());
        QCOMPARE(LoginUsuario, QString());
    }

    void theStationsIdleTimerIsOffUntilAUserIsFound_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("ligado");
        QTest::newRow("user found") << "123" << true;
        QTest::newRow("wrong password") << "999" << false;
    }

    // The station's timer is off while the login is shown, and only a found user turns it back on.
    // The routing window is closed and SegueOperacao set to 1 even for a wrong password.
    void theStationsIdleTimerIsOffUntilAUserIsFound()
    {
        QFETCH(QString, senha);
        QFETCH(bool, ligado);
        abreEstacao(true);
        const Tentativa tentativa = entra(QStringLiteral("OPERADOR"), senha, Saida::Enter, frmPontoPartida.data());
        QVERIFY(tentativa.relogioDaEstacaoParado);
        QCOMPARE(frmPontoPartida->Timer1->isActive(), ligado);
        // Every check closes the routing window; the station stays.
        QVERIFY(!frmEncaminhamento->isVisible());
        QVERIFY(frmPontoPartida->isVisible());
        QCOMPARE(SegueOperacao, 1);
    }

    void theClockFollowsTheServerUnlessItIsLocalhost_data()
    {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<bool>("acerta");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("LOCALHOST") << "LOCALHOST" << true;
        QTest::newRow("localhost") << "localhost" << false;
    }

    void theClockFollowsTheServerUnlessItIsLocalhost()
    {
        QFETCH(QString, servidor);
        QFETCH(bool, acerta);
        // The socket setting goes to the suite server's socket before abreJanelaPrincipal builds
        // the window.
        m_station->writeSettings(
            {{QStringLiteral("database/socket"), TestDatabase::serverDir() + QStringLiteral("/mysqld.sock")}});
        abreJanelaPrincipal(servidor);
        // The server's now() is read before and after the login window is built, so the time it
        // sets must fall between them; with 10:00:00 and 10:00:01, either second passes.
        const QDateTime antes = QDateTime::fromString(
            m_db->scalar(QStringLiteral("select now()")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Emptied after the main window is built, so only a setting made by the login window
        // counts.
        TestDesktop::clock().settings.clear();

        TLogin login(frmOrdemProducao);
        const QDateTime depois = QDateTime::fromString(
            m_db->scalar(QStringLiteral("select now()")), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(m_seam->shown.isEmpty());
        QCOMPARE(TestDesktop::clock().settings.size(), acerta ? 1 : 0);
        if (acerta) {
            const QDateTime acertado = TestDesktop::clock().settings.first();
            QVERIFY(acertado >= antes);
            QVERIFY(acertado <= depois);
            // The time set is expected to have no milliseconds, as a time read to the second from
            // the server would have.
            QCOMPARE(acertado.time().msec(), 0);
        }
    }

    void theMakersAddressOpensInTheBrowser()
    {
        TLogin login(frmOrdemProducao);
        QCOMPARE(login.Label1->text(), QStringLiteral("www.exemplo.com.br"));
        QCOMPARE(login.Label5->text(), QStringLiteral("(19) 3451-0000"));

        // Any point inside the label serves; the window only needs the enter event itself.
        QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(login.Label1, &entra);
        QCOMPARE(login.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(login.Label1->font().underline());
        QEvent sai(QEvent::Leave);
        QApplication::sendEvent(login.Label1, &sai);
        QCOMPARE(login.Label1->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(!login.Label1->font().underline());

        QTest::mouseClick(login.Label1, Qt::LeftButton);
        QCOMPARE(TestDesktop::browser().opened, QList<QUrl> {QUrl(QStringLiteral("http://www.exemplo.com.br"))});
    }

    // The focused box has a yellow background and the other a white one, checked as Return moves
    // the focus from name to password.
    void theBoxesTurnYellowWhileFocused()
    {
        m_seam->onModal = [](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            login->show();
            login->activateWindow();
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            const auto fundo = [](QLineEdit *caixa) { return caixa->palette().color(QPalette::Base); };
            // QVERIFY and QCOMPARE return from their function on failure, and the hook must return
            // an int, so they run in this void lambda invoked in place.
            [&] {
                QVERIFY(login->ValorNome->hasFocus());
                QCOMPARE(fundo(login->ValorNome), QColor(Qt::yellow));
                QTest::keyClick(login->ValorNome, Qt::Key_Return);
                QVERIFY(login->ValorSenha->hasFocus());
                QCOMPARE(fundo(login->ValorNome), QColor(Qt::white));
                QCOMPARE(fundo(login->ValorSenha), QColor(Qt::yellow));
            }();
            // The hook returns 0 without closing the window, and the test checks nothing after
            // abreLogin returns.
            return 0;
        };
        abreLogin(frmOrdemProducao);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
