#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"
#include "session/Sessao.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace db {
class Error;
}
namespace widgets {
class StatusBar;
}
namespace workstation {
class Settings;
}

// The program's home window: a row of picture buttons that open the working
// screens, the logoff, and a status bar that shows the current user. It owns
// the system's only database connection, opened at creation from "sys.txt"
// and "banco.txt" and closed with the window; closing it ends the program.
class TfrmOrdemProducao : public QMainWindow
{
    Q_OBJECT

public:
    // The status bar's panels that show the current user (from 0).
    static constexpr int PainelCodigoUsuario = 2;
    static constexpr int PainelUsuario = 3;

    explicit TfrmOrdemProducao(QWidget *parent = nullptr);
    ~TfrmOrdemProducao() override;

    // The creation steps: caption, configuration files, connection. False
    // when the program must end (the reason has been shown).
    bool FormCreate();
    // The wall display's creation steps: as FormCreate, but the connection
    // is not opened here and no failure to reach the server is shown (the
    // board opens it with abreConexaoSemAviso and shows its outage line).
    // False only for a wrong setting, which has been shown.
    bool FormCreatePainel();
    // Opens the connection with either of the suite's passwords; throws the
    // failure instead of showing it, and leaves each try's reason in the
    // support log when `registraFalhas` (once per outage, not per retry).
    void abreConexaoSemAviso(bool registraFalhas);

    // Closes this window, and with it the connection, and leaves every event
    // loop that runs: the program ends.
    void encerraPrograma();
    // Whether the program has ended (this window was closed).
    bool programaEncerrado() const { return m_encerrado; }

    db::Connection UniConnection1;
    db::Query *qryEu;
    db::Query *QueryLogin; // the row of the user who logged in last

    QFrame *Panel6;
    QToolButton *btnLogoff;
    QToolButton *AdvGlowButton5; // SERVIÇOS: the starting-point station
    QToolButton *AdvGlowButton3; // STATUS DA O.S: the status board
    QToolButton *AdvGlowButton1; // OFICINAS: the workshop register
    QToolButton *btnSair;
    QToolButton *AdvGlowButton4; // PRODUTOS: the product register, never shown
    QMenu *OPERAES1;
    QAction *Logoff1;
    // The reports; its entries come from the registry of screens.
    QMenu *RELATORIOS1;
    widgets::StatusBar *pstatus;

    void btnLogoffClick();
    void AdvGlowButton3Click();
    void Logoff1Click();
    void AdvGlowButton5Click();
    void AdvGlowButton1Click();
    void AdvGlowButton4Click();
    void btnSairClick();
    // Esc closes the window; other keys go on to the controls.
    bool FormKeyDown(QKeyEvent *event);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cabeNoBotao(QToolButton *botao);
    void montaTela();
    // An entry in its menu for every registered screen that names one.
    void montaMenusDasTelas();
    // Tells the session where the connection is, how the login opens and how
    // the program ends, and listens for a new user.
    void ligaSessao();
    // The status bar's user panels and the logoff's caption.
    void mostraUsuario(const sessao::Usuario &usuario);
    // Nobody logged in: the user panels and the logoff as designed.
    void mostraNinguem();
    QString m_codigoProjetado, m_usuarioProjetado, m_logoffProjetado, m_botaoLogoffProjetado;
    // The support log learns who is logged in and when the connection is opened again.
    void ligaRegistroDeSuporte();
    void FormClose();
    void UniConnection1AfterConnect();
    // The steps both creations share, then `conexao` with the settings read.
    bool FormCreate(const std::function<bool(const workstation::Settings &)> &conexao);
    void configuraConexao(const workstation::Settings &settings);
    bool conecta(const workstation::Settings &settings);
    // The start ends: the encrypted link the settings ask for could not be opened.
    bool falhaDoTls(const db::Error &erro, const workstation::Settings &settings);
    void registraFalhaDeConexao(const QString &tentativa, const db::Error &erro) const;
    // "host:port" of the server the last failed opening's error came from.
    QString servidorDaFalha() const;
    // The failed opening's error came from a server of database/hosts, not sys.txt's.
    bool falhouServidorDaLista() const;
    // Why the encrypted link failed, naming the setting that named the server.
    QString motivoDoTls(const db::Error &erro) const;
    // The same for the server `servidor` ("host:port" as the connection tried it).
    QString motivoDoTls(const db::Error &erro, const QString &servidor) const;

    bool m_encerrado = false;
    bool m_centralizada = false;
};

// The open TfrmOrdemProducao, while it exists.
extern InstanciaDeTela<TfrmOrdemProducao> frmOrdemProducao;
