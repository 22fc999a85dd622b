/*
 * Holds the program-wide user values and the services the shell hands in. tornaUsuarioAtual and
 * esqueceUsuario change the globals and signal through the single Sessao object. The other
 * functions reach the connection, the login query, the shutdown and the login window through
 * stored callbacks, throwing std::logic_error where one is unset or yields nullptr.
 */
#include "session/Sessao.h"

#include <stdexcept>

QString LoginUsuario;
QString CodUsuario;
QString CodEmpresa;
int SegueOperacao = 0;
QString CodCaixa;
QString CodFunc;
QString MensagensFinanc;
QString AlteraJuros;
QString AlteraCompra;
QString ExcluiPedido;

namespace sessao {

namespace {

Servicos &servicosDoPrograma()
{
    // Starts with every callback empty: until defineServicos runs, conexao, consultaDoLogin and
    // abreLogin throw, and encerraPrograma does nothing.
    static Servicos instancia;
    return instancia;
}

} // namespace

Sessao &Sessao::atual()
{
    static Sessao instancia;
    return instancia;
}

void tornaUsuarioAtual(const Usuario &usuario, const QString &empresa)
{
    LoginUsuario = usuario.login;
    CodUsuario = usuario.codusur;
    CodCaixa = usuario.codcaixa;
    CodFunc = usuario.codfunc;
    MensagensFinanc = usuario.mensagensfinanc;
    AlteraJuros = usuario.alteraJuros;
    AlteraCompra = usuario.alteraCompra;
    ExcluiPedido = usuario.excluiPedido;
    CodEmpresa = empresa;
    // Every global is assigned before the signal, so slots that read them already see the new user
    // and company.
    Q_EMIT Sessao::atual().usuarioMudou(usuario);
}

void esqueceUsuario()
{
    // CodEmpresa and SegueOperacao are not in this list and keep their values.
    for (QString *valor : {&LoginUsuario, &CodUsuario, &CodCaixa, &CodFunc, &MensagensFinanc, &AlteraJuros,
                           &AlteraCompra, &ExcluiPedido})
        valor->clear();
    Q_EMIT Sessao::atual().usuarioSaiu();
}

void defineServicos(Servicos servicos)
{
    servicosDoPrograma() = std::move(servicos);
}

db::Connection &conexao()
{
    const Servicos &servicos = servicosDoPrograma();
    // An unset callback and a callback that returns nullptr end in the same error.
    db::Connection *conexao = servicos.conexao ? servicos.conexao() : nullptr;
    if (!conexao)
        throw std::logic_error("A janela principal não está aberta: não há conexão com o banco de dados.");
    return *conexao;
}

db::Query &consultaDoLogin()
{
    const Servicos &servicos = servicosDoPrograma();
    db::Query *consulta = servicos.consultaDoLogin ? servicos.consultaDoLogin() : nullptr;
    if (!consulta)
        throw std::logic_error("a janela de login precisa da janela principal");
    return *consulta;
}

void encerraPrograma()
{
    if (servicosDoPrograma().encerra)
        servicosDoPrograma().encerra();
}

int abreLogin(QWidget *dono)
{
    if (!servicosDoPrograma().abreLogin)
        throw std::logic_error("o programa não disse como abrir a janela de login");
    return servicosDoPrograma().abreLogin(dono);
}

} // namespace sessao
