// Stations at work together: K = 1, 2, 8, 16 and 32 stations, each a thread
// with its own connection and operator, scan items and record the next step
// of each through the station's own statements and stations::recordStep —
// on a hot set of 20 items, then on a uniform choice among 200. For each
// round: the steps committed, the steps refused because the item had moved
// since the lookup, the errors by number, the step's latency (median, p99),
// and the invariants of the visits checked with SQL afterwards. A last
// round of 8 stations on the hot set has connections killed every two
// seconds and the private server restarted half way; the invariants must
// hold there too.
//
//   bench_estacoes [seconds per round]     (30 by default)
//
// Run it with bench/run.sh, which starts and stops its own server.

#include "StationInvariants.h"
#include "StationLoad.h"

#include "common/BenchDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString Banco = QStringLiteral("bench_estacoes");
constexpr int Itens = 200;
constexpr int Quentes = 20;

void configura(db::Connection &conexao, const QString &banco)
{
    bench::configure(conexao, banco, 5, 60, 60);
}

void executa(db::Connection &conexao, const QString &sql)
{
    bench::execute(conexao, sql);
}

QString cargaDaMaquina()
{
    QFile arquivo(QStringLiteral("/proc/loadavg"));
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(arquivo.readAll()).section(QLatin1Char(' '), 0, 0);
}

// Runs one round on fresh visits, prints its line, and tells whether the
// invariants held.
bool rodada(db::Connection &admin, const char *conjunto, int estacoes, int itens, std::chrono::milliseconds duracao,
            const std::function<void(const std::atomic<std::int64_t> &)> &durante = {})
{
    stationload::resetVisits(admin, Itens);
    stationload::Run run;
    run.stations = estacoes;
    run.items = itens;
    run.seed = static_cast<std::uint32_t>(estacoes * 7 + itens);
    run.configure = [](db::Connection &conexao, int) { configura(conexao, Banco); };
    run.whileRunning = durante ? durante : stationload::runFor(duracao);
    const QString cargaAntes = cargaDaMaquina();
    QElapsedTimer relogio;
    relogio.start();
    const stationload::Tally t = stationload::runStations(run);
    const double segundos = static_cast<double>(relogio.elapsed()) / 1000.0;
    const QStringList quebradas = stationload::checkInvariants(admin, t.committed);
    std::printf("| %s | %d | %lld | %.1f | %lld | %s | %.2f | %.2f | %s → %s | %s |\n", conjunto, estacoes,
                static_cast<long long>(t.committed), static_cast<double>(t.committed) / segundos,
                static_cast<long long>(t.stale), qPrintable(t.errorList()), t.latencyMs(0.5), t.latencyMs(0.99),
                qPrintable(cargaAntes), qPrintable(cargaDaMaquina()),
                quebradas.isEmpty() ? "hold" : qPrintable(quebradas.join(QStringLiteral("; "))));
    if (t.unknownFoundWritten + t.unknownFoundNotWritten > 0)
        std::printf("|  | outcome unknown: %lld found written, %lld not written |  |  |  |  |  |  |  |  |\n",
                    static_cast<long long>(t.unknownFoundWritten), static_cast<long long>(t.unknownFoundNotWritten));
    std::fflush(stdout);
    return quebradas.isEmpty();
}

void servidor(const char *acao)
{
    const QString pasta = qEnvironmentVariable("ORDEM_BENCH_DB_DIR");
    if (pasta.isEmpty())
        qFatal("ORDEM_BENCH_DB_DIR is not set: run bench/run.sh");
    QProcess processo;
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo.setStandardOutputFile(QProcess::nullDevice());
    processo.start(QStringLiteral("bash"),
                   {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/mariadb.sh"), QString::fromLatin1(acao), pasta});
    if (!processo.waitForFinished(180000) || processo.exitCode() != 0)
        qFatal("could not %s the private server", acao);
}

// Every two seconds the stations' connections are killed; half way the
// server is restarted.
std::function<void(const std::atomic<std::int64_t> &)> comFalhas(db::Connection &admin,
                                                                  std::chrono::milliseconds duracao, int &mortas)
{
    return [&admin, duracao, &mortas](const std::atomic<std::int64_t> &) {
        const auto fim = std::chrono::steady_clock::now() + duracao;
        const auto meio = std::chrono::steady_clock::now() + duracao / 2;
        bool reiniciado = false;
        while (std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(2s);
            if (!reiniciado && std::chrono::steady_clock::now() >= meio) {
                servidor("stop");
                servidor("start");
                reiniciado = true;
                continue;
            }
            try {
                const db::ResultSet sessoes = admin.run(
                    QStringLiteral("select id from information_schema.processlist where db = '") + Banco
                        + QStringLiteral("' and id <> connection_id()"),
                    db::Connection::StatementKind::Read);
                for (const db::Row &linha : sessoes.rows) {
                    try {
                        executa(admin, QStringLiteral("kill connection ") + linha.front().value_or(QString()));
                        ++mortas;
                    } catch (const db::Error &) {
                        // The session ended on its own meanwhile.
                    }
                }
            } catch (const db::Error &erro) {
                std::fprintf(stderr, "kill round: %s\n", qPrintable(erro.text()));
            }
        }
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int segundos = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    if (segundos <= 0)
        qFatal("usage: bench_estacoes [seconds per round]");
    const std::chrono::milliseconds duracao(segundos * 1000);

    {
        db::Connection servidor;
        configura(servidor, {});
        servidor.open();
        executa(servidor, QStringLiteral("drop database if exists ") + Banco);
        executa(servidor, QStringLiteral("create database ") + Banco + QStringLiteral(" character set latin1"));
    }
    db::Connection admin;
    configura(admin, Banco);
    admin.open();
    bench::loadSchema(admin);
    stationload::prepareWorkshop(admin, Itens);

    std::printf("Stations at work: %d s per round, %d items, %u cores; each station a thread with its own "
                "connection; latency of recordStep (lock, check, closing, opening, COMMIT)\n\n",
                segundos, Itens, std::thread::hardware_concurrency());
    std::printf("| items | stations | committed | steps/s | stale | errors (times×number) | p50 (ms) | p99 (ms) | "
                "load before → after | invariants |\n");
    std::printf("|---|---:|---:|---:|---:|---|---:|---:|---|---|\n");
    std::fflush(stdout);
    bool tudoCerto = true;
    for (const auto &[nome, itens] : {std::pair{"hot 20", Quentes}, std::pair{"uniform 200", Itens}})
        for (int estacoes : {1, 2, 8, 16, 32})
            tudoCerto = rodada(admin, nome, estacoes, itens, duracao) && tudoCerto;

    int mortas = 0;
    tudoCerto = rodada(admin, "hot 20, kills + restart", 8, Quentes, duracao, comFalhas(admin, duracao, mortas))
        && tudoCerto;
    std::printf("\nkill round: %d connections killed, the server restarted once\n", mortas);

    if (qEnvironmentVariableIsEmpty("ORDEM_BENCH_KEEP"))
        executa(admin, QStringLiteral("drop database ") + Banco);
    return tudoCerto ? 0 : 1;
}
