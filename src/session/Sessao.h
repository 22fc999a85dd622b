#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace db {
class Connection;
class Query;
} // namespace db

// The program-wide state, below every screen: the database connection the
// main window owns, the current user and company, whether a station goes on
// after a login. The instances of the open screens are kept by the session
// too (session/InstanciaDeTela.h), and the screens are declared in its
// registry (session/RegistroDeTelas.h). Screens reach down to it; the shell
// tells it how to open the login and how to end the program, and the main
// window hears of a new user through Sessao's signal.

// The current user. Only a login check that finds the user sets these values.
// The last user stays current across a logoff until the next login succeeds;
// only a login over a station that is cancelled (the idle login: the person
// at the station did not say who they are) leaves nobody logged in.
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


namespace sessao {

// The user row a login check found, read whole before it becomes current.
struct Usuario
{
    QString login;
    QString codusur;
    qint64 codigo = 0;
    QString codcaixa;
    QString codfunc;
    QString mensagensfinanc;
    QString alteraJuros;
    QString alteraCompra;
    QString excluiPedido;
    QString status; // "N": the user may not use the system now
};

// Tells the program of a new current user.
class Sessao : public QObject
{
    Q_OBJECT

public:
    static Sessao &atual();

Q_SIGNALS:
    // The values above already name the new user.
    void usuarioMudou(const sessao::Usuario &usuario);
    // Nobody is logged in any more (the values above are empty).
    void usuarioSaiu();
};

// Makes the user and the company current and signals it.
void tornaUsuarioAtual(const Usuario &usuario, const QString &empresa);
// Leaves nobody logged in: the user's values are emptied (the company stays)
// and the program is told, so the next step asks for a login.
void esqueceUsuario();

// What the shell provides, told once by the main window: where the program's
// one database connection is (frmOrdemProducao's UniConnection1) and the
// query that holds the row of the user who logged in last (its QueryLogin),
// each nullptr while there is no main window; how the program ends (the main
// window closes); how the login window opens over a screen.
struct Servicos
{
    std::function<db::Connection *()> conexao;
    std::function<db::Query *()> consultaDoLogin;
    std::function<void()> encerra;
    std::function<int(QWidget *dono)> abreLogin;
};
void defineServicos(Servicos servicos);

// Throw std::logic_error while there is no main window.
db::Connection &conexao();
db::Query &consultaDoLogin();
// Closes the main window: the program ends. Nothing happens without one.
void encerraPrograma();
// Opens the login window over a screen and returns its result: a working
// screen asks here for a login.
int abreLogin(QWidget *dono);

} // namespace sessao
