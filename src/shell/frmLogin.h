#pragma once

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

// The current user. Only a login check that finds the user sets these values,
// and nothing empties them: the last user stays current across a logoff until
// the next login succeeds.
extern QString LoginUsuario; // login name; empty until the first login of the run
extern QString CodUsuario; // user code, as text
extern QString CodEmpresa; // the company's code; empty when the suite has no company row
// 1 while the last login window was not cancelled; a station goes on after a
// login only while it is 1.
extern int SegueOperacao;
// Copied from the user's row for the suite's other modules.
extern QString CodCaixa;
extern QString CodFunc;
extern QString MensagensFinanc;
extern QString AlteraJuros;
extern QString AlteraCompra;
extern QString ExcluiPedido;

// The login window: identifies the operator at the workstation against the
// suite's users and makes that user the current user of the whole program.
// It has no frame and shows no button: leaving the password box runs the
// check, Esc cancels. It works on the main window's connection, so the main
// window must exist.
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
    struct Usuario;

    void montaTela();
    void acertaRelogio();
    bool procuraUsuario();
    Usuario leUsuario() const;
    QString leEmpresa();
    void tornaUsuarioAtual(const Usuario &usuario, const QString &empresa);
    void voltaAoNome();
    void fecha(int resultado);
    bool deixaCampo(const QFocusEvent *event) const;

    bool m_fechando = false;
    QString m_enderecoFabricante;
};

// The login window while it is open; empty at all other times.
extern QPointer<TLogin> Login;

// Creates the login window as Login, shows it modally and destroys it when it
// closes. Returns its result (QDialog::Accepted after a login that found the
// user). A cancelled login may have ended the program: see
// TfrmOrdemProducao::programaEncerrado().
int abreLogin(QWidget *dono);
