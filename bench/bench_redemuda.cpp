// How long a link that goes silent (packets dropped, nothing closed: a
// pulled cable, a dead switch) keeps the user-interface thread from
// answering, with the default timeouts (connect 10 s, read 60 s).
//
// Two screens, each on a connection through a relay in front of a private
// server, idle for 1.5 s (so that the next statement pings first, as after
// any pause at a workstation), then the relay goes silent:
// - the wall display's refresh (the timer's handler), with Esc allowed;
// - the station's scan: its first statement, the item's visits, sent from
//   the user-interface thread as the station sends it.
// A 10 ms timer on the user-interface thread measures the longest time it
// went unserved; the line also gives how long the action took to end.
//
// Run it with bench/run.sh redemuda, which starts and stops its own server.

#include "common/BenchDatabase.h"
#include "common/SilentRelay.h"
#include "data/SchemaAdditions.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "stations/ProductionStatements.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString Banco = QStringLiteral("bench_redemuda");
constexpr unsigned SegundosParaConectar = 10;
constexpr unsigned SegundosDeLeitura = 60;

// The longest time the user-interface thread went without serving its timer
// while `acao` ran, and how long `acao` took.
struct Bloqueio
{
    qint64 maiorPausaMs = 0;
    qint64 duracaoMs = 0;
};

Bloqueio mede(const std::function<void()> &acao)
{
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    Bloqueio medida;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        medida.maiorPausaMs = std::max(medida.maiorPausaMs, relogio.elapsed() - ultimo);
        ultimo = relogio.elapsed();
    });
    tique.start(10);
    acao();
    medida.duracaoMs = relogio.elapsed();
    medida.maiorPausaMs = std::max(medida.maiorPausaMs, medida.duracaoMs - ultimo);
    return medida;
}

void ligaPeloRele(db::Connection &conexao, const bench::SilentRelay &rele)
{
    bench::configure(conexao, Banco, SegundosParaConectar, SegundosDeLeitura, SegundosDeLeitura);
    conexao.setPort(rele.port());
    conexao.open();
}

void imprime(const char *tela, const Bloqueio &medida, const QString &resultado)
{
    std::printf("| %s | %.2f | %.2f | %s |\n", tela, static_cast<double>(medida.maiorPausaMs) / 1000.0,
        static_cast<double>(medida.duracaoMs) / 1000.0, qPrintable(resultado));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::recreateDatabase(Banco);
    {
        db::Connection banco;
        bench::configure(banco, Banco, 10, 600, 600);
        banco.open();
        bench::loadSchema(banco);
        bench::execute(banco, data::schema::AddCodFornec);
        bench::insertDepartments(banco, 6);
        bench::execute(banco,
            QStringLiteral("insert into situacao (coditem, numped, codcli, usuario, status, "
                           "codReparticao, codfornec, DataHoraInicio, pesoEntrada) values "
                           "(1, 1, 1, 'OPERADOR', 'INICIADO', 1, 0, current_timestamp, 2.5)"));
    }

    std::printf("A link gone silent after 1.5 s idle; connect timeout %u s, read timeout %u s\n\n",
        SegundosParaConectar, SegundosDeLeitura);
    std::printf("| screen | longest user-interface block (s) | action ended after (s) | outcome |\n");
    std::printf("|---|---:|---:|---|\n");

    {
        bench::SilentRelay rele(bench::serverPort());
        db::Connection conexao;
        ligaPeloRele(conexao, rele);
        auto painel = std::make_unique<TfrmStatusGeral>(nullptr, &conexao);
        painel->ligaPainelDeParede(true);
        painel->cria();
        painel->tmrAtualizacao->stop(); // the refresh below is the one measured
        painel->show();
        if (!QTest::qWaitForWindowExposed(painel.get()))
            qFatal("the board was not shown");
        QTest::qWait(1500);
        rele.silence();
        const Bloqueio medida = mede([&] { painel->tmrAtualizacaoTimer(); });
        imprime("wall display refresh", medida,
            painel->lblConexao->isHidden() ? QStringLiteral("board kept, no line") : painel->lblConexao->text());
    }
    {
        bench::SilentRelay rele(bench::serverPort());
        db::Connection conexao;
        ligaPeloRele(conexao, rele);
        const QString consulta = stations::statements::visitsOf(QStringLiteral("1"));
        conexao.run(consulta, db::Connection::StatementKind::Read);
        QTest::qWait(1500);
        rele.silence();
        QString resultado = QStringLiteral("answered");
        const Bloqueio medida = mede([&] {
            try {
                conexao.run(consulta, db::Connection::StatementKind::Read);
            } catch (const db::Error &erro) {
                resultado = erro.userMessage().section(u'\r', 0, 0).simplified();
            }
        });
        imprime("station scan (its first statement)", medida, resultado);
    }
    return 0;
}
