#pragma once

#include "session/InstanciaDeTela.h"
#include "session/Sessao.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}

// The login window: identifies the operator at the workstation against the
// suite's users and makes that user the current user of the whole program
// (sessao::tornaUsuarioAtual; the main window hears of it by a signal).
// It has no frame and shows no button: leaving the password box runs the
// check, Esc cancels. It works on the connection the session hands out, so the
// main window must exist. Login (session/Sessao.h) holds it while it is open.
class TLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TLogin(QWidget *parent = nullptr);
    ~TLogin() override;

    QLabel *Image2;
    QLabel *lfuncao;
    QLabel *Label2;
    QLineEdit *ValorNome;
    QLabel *Label3;
    QLineEdit *ValorSenha;
    QLabel *Label1; // the maker's web address
    QLabel *Label5; // the maker's telephone
    QPushButton *BitBtn1; // OK: the login check
    QPushButton *BitBtn2; // Cancelar
    db::Query *my;
    db::Query *qryEu;

    void FormCreate();
    void FormShow();
    void FormActivate();
    // Enter moves to the next control and goes no further.
    bool FormKeyPress(QKeyEvent *event);
    void ValorNomeEnter();
    void ValorNomeExit();
    void ValorSenhaEnter();
    void ValorSenhaExit();
    void BitBtn1Click();
    void BitBtn2Click();
    void Label1MouseEnter();
    void Label1MouseLeave();
    void Label1Click();

public Q_SLOTS:
    // Every way of dismissing the window cancels the login.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void montaTela();
    void acertaRelogio();
    bool procuraUsuario();
    sessao::Usuario leUsuario() const;
    QString leEmpresa();
        void voltaAoNome();
    void fecha(int resultado);
    bool deixaCampo(const QFocusEvent *event) const;

    bool m_fechando = false;
    QString m_enderecoFabricante;
};

// Creates the login window as Login, shows it modally and destroys it when it
// closes. Returns its result (QDialog::Accepted after a login that found the
// user). A cancelled login may have ended the program: see
// TfrmOrdemProducao::programaEncerrado(). Working screens open it through
// sessao::abreLogin, which the main window points here.
int abreLogin(QWidget *dono);

// The open TLogin, while it exists.
extern InstanciaDeTela<TLogin> Login;
