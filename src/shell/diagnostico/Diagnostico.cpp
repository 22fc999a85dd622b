/*
 * Runs the administrator's self-check in a fixed order: the configuration, then the connection to
 * the destination that check returned, then the database checks if a connection came back, then
 * the station. Every check writes into one Relatorio, which is given the settings' secret values
 * from the start and yields the exit status once closed.
 */
#include "shell/diagnostico/Diagnostico.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/workstation/Settings.h"
#include "shell/diagnostico/Relatorio.h"
#include "shell/diagnostico/VerificaConexao.h"
#include "shell/diagnostico/VerificaConfiguracoes.h"
#include "shell/diagnostico/VerificaDireitos.h"
#include "shell/diagnostico/VerificaEsquema.h"
#include "shell/diagnostico/VerificaEstacao.h"
#include "shell/diagnostico/VerificaRelogio.h"

namespace diagnostico {

namespace {

// The checks that read the database; a connection lost on the way ends them.
void verificaBanco(Relatorio &relatorio, db::Connection &conexao)
{
    try {
        // The rights are read once and shared by the rights and schema checks; a db::Error from
        // any step skips the steps after it.
        const DireitosDaConta direitos = DireitosDaConta::le(conexao);
        verificaDireitos(relatorio, direitos);
        verificaEsquema(relatorio, conexao, direitos);
        verificaRelogio(relatorio, conexao);
    } catch (const db::Error &erro) {
        // A lost connection points to the server and network; any other error points to the
        // account's read rights on information_schema.
        relatorio.erro(QStringLiteral("Banco de dados"), QStringLiteral("a verificação parou: ") + erro.userMessage(),
            erro.connectionLost() ? QStringLiteral("confira o servidor e a rede, e rode o diagnóstico de novo")
                                  : QStringLiteral("rode o diagnóstico com uma conta que leia information_schema"));
    }
}

} // namespace

int executa(const QStringList &argumentos, QTextStream &saida)
{
    const workstation::Settings settings = workstation::Settings::current();
    Relatorio relatorio(saida, settings.secretValues());
    const Destino destino = verificaConfiguracoes(relatorio, settings);
    const std::unique_ptr<db::Connection> conexao = verificaConexao(relatorio, settings, destino);
    // A null pointer means no connection was opened, so the database checks are skipped but the
    // station check still runs.
    if (conexao)
        verificaBanco(relatorio, *conexao);
    verificaEstacao(relatorio, settings, argumentos.contains(OpcaoBalanca));
    relatorio.fecha();
    return relatorio.status();
}

} // namespace diagnostico
