// Whether the wall display can run for days: the resident memory of the
// status board as the wall display after 100, 1,000 and 10,000 refreshes.
//
// Fills a database of its own on a private server with 12 departments and
// 600 open items (late, waiting and plain ones), opens the board as the wall
// display at zoom 1.5 on the offscreen platform, shown, and refreshes it
// directly (the timer's handler, without waiting for the timer), letting the
// event loop paint after each. Every twentieth refresh one item moves to
// another department, so the grid changes shape as on a working day.
//
// Run it with bench/run.sh painel, which starts and stops its own server.

#include "common/BenchDatabase.h"
#include "data/SchemaAdditions.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/workstation/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const QString Banco = QStringLiteral("bench_painel");
constexpr int Departamentos = 12;
constexpr int Itens = 600;
constexpr int Atualizacoes = 10000;

void prepara(db::Connection &conexao)
{
    bench::loadSchema(conexao);
    bench::execute(conexao, data::schema::AddCodFornec);
    bench::insertDepartments(conexao, Departamentos);
    QStringList linhas;
    for (int i = 1; i <= 200; ++i)
        linhas.append(QStringLiteral("(%1, %1, current_date + interval %2 day)").arg(i).arg(i % 10 - 3));
    bench::execute(conexao, QStringLiteral("insert into pedido (numped, codcli, dtprevisao) values ") + linhas.join(u','));
    bench::execute(conexao, QStringLiteral("insert into cadfornec (codfornec, fornecedor) values (1, 'OFICINA EXTERNA')"));
    linhas.clear();
    for (int i = 1; i <= Itens; ++i) {
        linhas.append(QStringLiteral("(%1, %2, %3, 'OPERADOR', '%4', %5, %6, current_timestamp - interval %7 minute, 2.5)")
                          .arg(i)
                          .arg(i % 200 + 1)
                          .arg(i % 200 + 1)
                          .arg(i % 3 == 0 ? QStringLiteral("ENCAMINHADO") : QStringLiteral("INICIADO"))
                          .arg(i % Departamentos + 1)
                          .arg(i % 5 == 0 ? 1 : 0)
                          .arg((i * 37) % (3 * 24 * 60)));
    }
    bench::execute(conexao, QStringLiteral("insert into situacao (coditem, numped, codcli, usuario, status, codReparticao, "
                                    "codfornec, DataHoraInicio, pesoEntrada) values ")
                         + linhas.join(u','));
}

// VmRSS of /proc/self/status, in KiB.
long memoriaResidente()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').front().toLong();
    }
    qFatal("no VmRSS in /proc/self/status");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    // The board reads [board] zoom from the settings beside the program.
    const QString configuracao = QCoreApplication::applicationDirPath() + QStringLiteral("/")
        + QLatin1String(workstation::Settings::FileName);
    QFile::remove(configuracao);
    {
        QFile arquivo(configuracao);
        if (!arquivo.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(configuracao));
        arquivo.write("[board]\nzoom=1.5\n");
    }

    bench::recreateDatabase(Banco);
    db::Connection conexao;
    bench::configure(conexao, Banco, 10, 600, 600);
    conexao.open();
    prepara(conexao);
    db::Connection escrita;
    bench::configure(escrita, Banco, 10, 600, 600);
    escrita.open();

    auto tela = std::make_unique<TfrmStatusGeral>(nullptr, &conexao);
    tela->ligaPainelDeParede(false);
    tela->cria();
    tela->tmrAtualizacao->stop(); // the refreshes below are the pace
    tela->resize(1920, 1080);
    tela->show();
    if (!QTest::qWaitForWindowExposed(tela.get()))
        qFatal("the board was not shown");

    std::printf("Wall display soak: %d departments, %d open items, zoom %.1f, %d refreshes\n\n", Departamentos, Itens,
                tela->zoom(), Atualizacoes);
    std::printf("| refreshes | resident memory (KiB) | vs. after 100 | ms per refresh since the last line |\n");
    std::printf("|---:|---:|---:|---:|\n");
    long depoisDe100 = 0;
    QElapsedTimer relogio;
    relogio.start();
    int ultima = 0;
    for (int i = 1; i <= Atualizacoes; ++i) {
        if (i % 20 == 0)
            bench::execute(escrita, QStringLiteral("update situacao set codReparticao = %1 where coditem = %2")
                                 .arg(i / 20 % Departamentos + 1)
                                 .arg(i / 20 % Itens + 1));
        tela->tmrAtualizacaoTimer();
        QCoreApplication::processEvents();
        if (i == 100 || i == 1000 || i == 5000 || i == Atualizacoes) {
            const long memoria = memoriaResidente();
            if (i == 100)
                depoisDe100 = memoria;
            std::printf("| %d | %ld | %+.1f %% | %.1f |\n", i, memoria,
                        100.0 * static_cast<double>(memoria - depoisDe100) / static_cast<double>(depoisDe100),
                        static_cast<double>(relogio.restart()) / (i - ultima));
            std::fflush(stdout);
            ultima = i;
        }
    }
    if (!tela->lblConexao->isHidden())
        qFatal("a refresh failed: %s", qPrintable(tela->lblConexao->text()));
    tela.reset();
    QFile::remove(configuracao);
    return 0;
}
