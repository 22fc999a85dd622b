// How fast the loss and time report is on a year of a busy workshop.
//
// Fills a database of its own on a private server with 1,000,000 closed
// visits spread over a year in 20 departments, and measures the report of
// one month (its grouped statement and its ten largest losses, read into
// the report) against the raw GROUP BY of the same rows sent straight
// through Connector/C: without an index on DataHoraFim, then with it.
//
// Run it with bench/run.sh relatorios, which starts and stops its own server.

#include "common/BenchDatabase.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "reports/PerdasPorSetor.h"

#include <mysql.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString Banco = QStringLiteral("bench_relatorios");
constexpr int Visitas = 1000000;
constexpr int Departamentos = 20;
constexpr int Repeticoes = 7;
const QDate Inicio(2026, 6, 1);
const QDate Fim(2026, 6, 30);

// A year of visits, one closed every 31 seconds; weights of 0.5 to 4.5 kg
// that lose up to 1.9 %; one visit in 97 without the weight out.
void preenche(db::Connection &conexao)
{
    bench::loadSchema(conexao);
    bench::execute(conexao, data::schema::AddCodFornec);
    bench::insertDepartments(conexao, Departamentos);
    bench::execute(conexao, QStringLiteral(
        "insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, "
        "codfornec, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida, "
        "permanencia, DiasDemora) "
        "select seq div 8, seq div 40, seq mod 300 + 1, 1, 'OPERADOR', 'FINALIZADO', 'SETOR', seq mod 20 + 1, 0, "
        "timestamp'2026-01-01 00:00:00' + interval (seq * 31 - (seq * 7) mod 200000) second, "
        "0.5 + (seq * 37) mod 4000 / 1000, "
        "timestamp'2026-01-01 00:00:00' + interval (seq * 31) second, 1, 'OPERADOR', "
        "if(seq mod 97 = 0, null, round((0.5 + (seq * 37) mod 4000 / 1000) * (1 - (seq mod 20) / 1000), 3)), "
        "sec_to_time((seq * 7) mod 200000), (seq * 7) mod 200000 div 86400 "
        "from seq_1_to_1000000"));
    bench::execute(conexao, QStringLiteral("analyze table situacao, cadreparticao"));
}

// The floor: the grouping of the same month's rows, straight through the
// client library. As the server plans it, the plain statement reads the
// whole table along the (codReparticao, usuariofinalizacao) index, which
// gives its groups in order; the best plan for the same rows leaves that
// index alone. Both are measured.
class GroupBySimples
{
public:
    explicit GroupBySimples(bool melhorPlano)
        : m_sql(QByteArrayLiteral("SELECT codReparticao, COUNT(*), COUNT(DISTINCT coditem), SUM(pesoEntrada), "
                                  "SUM(pesoSaida) FROM situacao ")
                + (melhorPlano ? QByteArrayLiteral("IGNORE INDEX (idx_situacao_reparticao_aberta) ") : QByteArray())
                + QByteArrayLiteral("WHERE usuariofinalizacao IS NOT NULL AND DataHoraFim >= '2026-06-01' "
                                    "AND DataHoraFim < '2026-07-01' GROUP BY codReparticao"))
    {
        m_mysql = mysql_init(nullptr);
        mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const QByteArray senha = bench::rootPassword().toUtf8();
        const QByteArray banco = Banco.toUtf8();
        if (!mysql_real_connect(m_mysql, "127.0.0.1", "root", senha.constData(), banco.constData(), bench::serverPort(),
                                nullptr, 0))
            qFatal("plain connection failed: %s", mysql_error(m_mysql));
    }
    ~GroupBySimples() { mysql_close(m_mysql); }

    int executa()
    {
        if (mysql_real_query(m_mysql, m_sql.constData(), static_cast<unsigned long>(m_sql.size())) != 0)
            qFatal("plain GROUP BY failed: %s", mysql_error(m_mysql));
        MYSQL_RES *resultado = mysql_store_result(m_mysql);
        int linhas = 0;
        while (mysql_fetch_row(resultado))
            ++linhas;
        mysql_free_result(resultado);
        return linhas;
    }

private:
    QByteArray m_sql;
    MYSQL *m_mysql;
};

double medeUmaVez(const std::function<void()> &corpo)
{
    QElapsedTimer relogio;
    relogio.start();
    corpo();
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

// Runs taken in turns; the median of each.
std::vector<double> medeEmRodizio(const std::vector<std::function<void()>> &corpos)
{
    for (const auto &corpo : corpos)
        corpo();
    std::vector<std::vector<double>> tempos(corpos.size());
    for (int i = 0; i < Repeticoes; ++i)
        for (size_t c = 0; c < corpos.size(); ++c)
            tempos[c].push_back(medeUmaVez(corpos[c]));
    std::vector<double> medianas;
    for (auto &amostra : tempos) {
        std::sort(amostra.begin(), amostra.end());
        medianas.push_back(amostra[amostra.size() / 2]);
    }
    return medianas;
}

void mede(db::Connection &conexao, const char *indice)
{
    db::Query grupos(conexao), perdas(conexao);
    GroupBySimples simples(false);
    GroupBySimples melhor(true);
    qint64 visitasNoMes = 0;
    const std::vector<double> medianas = medeEmRodizio({
        [&] {
            const reports::RelatorioPerdas relatorio = reports::levantaPerdas(grupos, perdas, Inicio, Fim, {}, {});
            visitasNoMes = 0;
            for (const reports::LinhaSetor &linha : relatorio.setores)
                visitasNoMes += linha.visitas;
        },
        [&] { simples.executa(); },
        [&] { melhor.executa(); },
    });
    std::printf("| %s | %lld | %.1f | %.1f | %.1f | %.2f | %.2f |\n", indice, static_cast<long long>(visitasNoMes),
                medianas[0], medianas[1], medianas[2], medianas[0] / medianas[1], medianas[0] / medianas[2]);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::recreateDatabase(Banco);
    db::Connection conexao;
    bench::configure(conexao, Banco, 10, 600, 600);
    conexao.open();
    QElapsedTimer carga;
    carga.start();
    preenche(conexao);
    std::printf("Loss and time report: %d closed visits over 2026 in %d departments (%.0f s to fill); the report of "
                "June 2026 against the raw GROUP BY of the same rows through Connector/C; medians of %d runs taken "
                "in turns\n\n",
                Visitas, Departamentos, static_cast<double>(carga.elapsed()) / 1000, Repeticoes);
    std::printf("| index on DataHoraFim | visits in the month | report (ms) | raw GROUP BY as planned (ms) | raw GROUP "
                "BY, best plan (ms) | report / as planned | report / best plan |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    mede(conexao, "none");
    bench::execute(conexao, QStringLiteral("create index situacao_fim on situacao (DataHoraFim)"));
    bench::execute(conexao, QStringLiteral("analyze table situacao"));
    mede(conexao, "situacao_fim (DataHoraFim)");

    if (qEnvironmentVariableIsEmpty("ORDEM_BENCH_KEEP"))
        bench::execute(conexao, QStringLiteral("drop database ") + Banco);
    return 0;
}
