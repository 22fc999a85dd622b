// How fast the status board refreshes with thousands of open items.
//
// Fills a database of its own on a private server with 20 departments and
// 5,000, then 20,000 open items (each with three closed visits of history),
// and reports for each size: the statements one refresh sends, the time of
// "Atualizar [F5]" on the board (grid included) and of its read alone, and
// the ratio of the refresh to one plain SELECT of the same open rows read
// through the same client library. The item-by-item way (an order statement
// and a workshop statement per item) is timed once for comparison.
//
// Run it with bench/run.sh, which starts and stops its own server.

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "monitoring/ConsultaStatus.h"
#include "monitoring/UStatusGeral.h"
#include "common/BenchDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <mysql.h>

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString Banco = QStringLiteral("bench_statusgeral");
constexpr int Departamentos = 20;
constexpr int Pedidos = 4000;
constexpr int Oficinas = 40;
constexpr int Repeticoes = 15;

void configura(db::Connection &conexao, const QString &banco)
{
    bench::configure(conexao, banco, 10, 600, 600);
}

void executa(db::Connection &conexao, const QString &sql)
{
    bench::execute(conexao, sql);
}

void carregaEsquema(db::Connection &conexao)
{
    bench::loadSchema(conexao);
    executa(conexao, data::schema::AddCodFornec);
}

// Many rows in statements of a few thousand rows each.
void insereEmLotes(db::Connection &conexao, const QString &inicio, int quantos,
                   const std::function<QString(int)> &linha)
{
    QStringList lote;
    for (int i = 0; i < quantos; ++i) {
        lote.append(linha(i));
        if (lote.size() == 2000 || i == quantos - 1) {
            executa(conexao, inicio + lote.join(QLatin1Char(',')));
            lote.clear();
        }
    }
}

void preparaCadastros(db::Connection &conexao)
{
    insereEmLotes(conexao, QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values "),
                  Departamentos, [](int i) { return QStringLiteral("(%1, 'SETOR %1')").arg(i + 1); });
    // Every tenth item's order is missing: its card has no forecast line.
    insereEmLotes(conexao, QStringLiteral("insert into pedido (numped, codcli, dtprevisao) values "), Pedidos,
                  [](int i) {
                      return QStringLiteral("(%1, %2, current_date + interval %3 day)")
                          .arg(i + 1)
                          .arg(i % 300 + 1)
                          .arg(i % 40 - 10);
                  });
    insereEmLotes(conexao, QStringLiteral("insert into cadfornec (codfornec, fornecedor) values "), Oficinas,
                  [](int i) { return QStringLiteral("(%1, 'OFICINA EXTERNA NÚMERO %1')").arg(i + 1); });
}

// Open items numbered from `primeiro`, each after three closed visits.
void insereItens(db::Connection &conexao, int primeiro, int quantos)
{
    const QString colunas = QStringLiteral(
        "insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, "
        "codfornec, DataHoraInicio, pesoEntrada, DataHoraFim, usuariofinalizacao, pesoSaida) values ");
    insereEmLotes(conexao, colunas, quantos * 4, [primeiro](int i) {
        const int item = primeiro + i / 4;
        const int visita = i % 4; // 0..2 closed, 3 open
        const int reparticao = (item * 7 + visita) % Departamentos + 1;
        const int numped = item % (Pedidos + Pedidos / 9) + 1;
        const QString codfornec = item % 17 == 0 ? QStringLiteral("null") : QString::number(item % (Oficinas + 10));
        const int minutos = (item * 37) % (10 * 24 * 60) + (3 - visita) * 90;
        const bool aberta = visita == 3;
        return QStringLiteral("(%1, %2, %3, 1, 'OPERADOR', '%4', 'SETOR', %5, %6, current_timestamp - interval %7 "
                              "minute, %8, %9, %10, %11)")
            .arg(item)
            .arg(numped)
            .arg(numped % 300 + 1)
            .arg(aberta && item % 2 ? QStringLiteral("ENCAMINHADO") : QStringLiteral("INICIADO"))
            .arg(reparticao)
            .arg(codfornec)
            .arg(minutos)
            .arg(1.5 + item % 100)
            .arg(aberta ? QStringLiteral("null") : QStringLiteral("current_timestamp"))
            .arg(aberta ? QStringLiteral("null") : QStringLiteral("'OPERADOR'"))
            .arg(aberta ? QStringLiteral("0") : QStringLiteral("1.4"));
    });
    executa(conexao, QStringLiteral("analyze table situacao, pedido, cadfornec, cadreparticao"));
}

int comandosNaSessao(db::Connection &conexao)
{
    const db::ResultSet r = conexao.run(QStringLiteral("show session status like 'Questions'"),
                                        db::Connection::StatementKind::Read);
    return r.rows.front()[1].value_or(QString()).toInt();
}

double mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

double medeUmaVez(const std::function<void()> &corpo)
{
    QElapsedTimer relogio;
    relogio.start();
    corpo();
    return static_cast<double>(relogio.nsecsElapsed()) / 1e6;
}

struct Medida
{
    double mediana;
    double melhor;
};

// Runs taken in turns, so that whatever else the machine does weighs on
// every measure alike: the median and the best run of each.
std::vector<Medida> medeEmRodizio(const std::vector<std::function<void()>> &corpos)
{
    for (const auto &corpo : corpos)
        corpo(); // warm the server's caches and the client's allocator
    std::vector<std::vector<double>> tempos(corpos.size());
    for (int i = 0; i < Repeticoes; ++i) {
        for (size_t c = 0; c < corpos.size(); ++c)
            tempos[c].push_back(medeUmaVez(corpos[c]));
    }
    std::vector<Medida> medidas;
    for (const auto &amostra : tempos)
        medidas.push_back({mediana(amostra), *std::min_element(amostra.begin(), amostra.end())});
    return medidas;
}

// The board's read and its cards, without the window.
int atualiza(db::Query &qryEu, db::Query &qryLista, db::Query &qryTeste)
{
    const monitoring::QuadroStatus quadro = monitoring::leQuadroStatus(qryEu, qryLista, qryTeste, {});
    int cartoes = 0;
    for (const monitoring::ColunaStatus &coluna : quadro.colunas) {
        for (const monitoring::ItemAberto &item : coluna.itens) {
            cartoes += monitoring::montaCartao(item, QStringLiteral(",")).isEmpty() ? 0 : 1;
        }
    }
    return cartoes;
}

// The refresh as first written: an order and a workshop statement per item.
int atualizaItemAItem(db::Connection &conexao)
{
    db::Query qryEu(conexao), qryLista(conexao), qryTeste(conexao);
    qryEu.setSql(QStringLiteral("select * from cadreparticao"));
    qryEu.open();
    int cartoes = 0;
    for (; !qryEu.eof(); qryEu.next()) {
        qryLista.setSql(QStringLiteral("select *,TIMEDIFF(CURRENT_TIMESTAMP,DataHoraInicio) tempo,TIMESTAMPDIFF(day,  "
                                       "DataHoraInicio , current_date) dias from situacao  where codreparticao=")
                        + data::somenteNumeros(qryEu.fieldByName(QStringLiteral("codreparticao")).asString())
                        + QStringLiteral(" and usuariofinalizacao is null"));
        qryLista.open();
        for (; !qryLista.eof(); qryLista.next()) {
            qryTeste.setSql(QStringLiteral("select * from pedido where numped=")
                            + data::somenteNumeros(qryLista.fieldByName(QStringLiteral("numped")).asString()));
            qryTeste.open();
            qryTeste.setSql(QStringLiteral("select * from cadfornec where codfornec=")
                            + data::somenteNumeros(qryLista.fieldByName(QStringLiteral("codfornec")).asString()));
            qryTeste.open();
            ++cartoes;
        }
    }
    return cartoes;
}

// One plain SELECT of the open rows straight through Connector/C, every
// value touched: the floor any refresh of the same rows stands on.
class SelectSimples
{
public:
    SelectSimples()
    {
        m_mysql = mysql_init(nullptr);
        mysql_optionsv(m_mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const QByteArray senhaRoot = bench::rootPassword().toUtf8();
        const QByteArray banco = Banco.toUtf8();
        if (!mysql_real_connect(m_mysql, "127.0.0.1", "root", senhaRoot.constData(), banco.constData(), bench::serverPort(),
                                nullptr, 0))
            qFatal("plain connection failed: %s", mysql_error(m_mysql));
    }
    ~SelectSimples() { mysql_close(m_mysql); }

    unsigned long long executa()
    {
        static const char sql[] = "SELECT * FROM situacao WHERE usuariofinalizacao IS NULL";
        if (mysql_real_query(m_mysql, sql, sizeof sql - 1) != 0)
            qFatal("plain select failed: %s", mysql_error(m_mysql));
        MYSQL_RES *resultado = mysql_store_result(m_mysql);
        const unsigned colunas = mysql_num_fields(resultado);
        unsigned long long bytes = 0;
        while (MYSQL_ROW linha = mysql_fetch_row(resultado)) {
            const unsigned long *tamanhos = mysql_fetch_lengths(resultado);
            for (unsigned c = 0; c < colunas; ++c)
                bytes += linha[c] ? tamanhos[c] : 0;
        }
        mysql_free_result(resultado);
        return bytes;
    }

private:
    MYSQL *m_mysql;
};

void mede(db::Connection &conexao, int abertos)
{
    db::Query qryEu(conexao), qryLista(conexao), qryTeste(conexao);
    if (atualiza(qryEu, qryLista, qryTeste) != abertos)
        qFatal("the board read a different number of cards than %d open items", abertos);

    // What the user waits for: "Atualizar [F5]" on the board, grid included.
    std::unique_ptr<TfrmStatusGeral> tela(criaTela<TfrmStatusGeral>(nullptr, &conexao));
    const int antes = comandosNaSessao(conexao);
    tela->btnAtualizar->click();
    const int comandos = comandosNaSessao(conexao) - antes - 1;

    SelectSimples simples;
    const std::vector<Medida> medidas = medeEmRodizio({[&] { tela->btnAtualizar->click(); },
                                                       [&] { atualiza(qryEu, qryLista, qryTeste); },
                                                       [&] { simples.executa(); }});
    const Medida atualizacao = medidas[0];
    const Medida leitura = medidas[1];
    const Medida select = medidas[2];

    const int antesItemAItem = comandosNaSessao(conexao);
    const double itemAItem = medeUmaVez([&] { atualizaItemAItem(conexao); });
    const int comandosItemAItem = comandosNaSessao(conexao) - antesItemAItem - 1;

    std::printf("| %d | %d | %.1f | %.1f | %.1f | %.2f | %.2f | %d | %.1f |\n", abertos, comandos, atualizacao.mediana,
                leitura.mediana, select.mediana, atualizacao.mediana / select.mediana,
                atualizacao.melhor / select.melhor, comandosItemAItem, itemAItem);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    {
        db::Connection servidor;
        configura(servidor, {});
        servidor.open();
        executa(servidor, QStringLiteral("drop database if exists ") + Banco);
        executa(servidor, QStringLiteral("create database ") + Banco + QStringLiteral(" character set latin1"));
    }
    db::Connection conexao;
    configura(conexao, Banco);
    conexao.open();
    carregaEsquema(conexao);
    preparaCadastros(conexao);

    std::printf("Status board refresh: %d departments, 3 closed visits per open item; medians of %d runs taken "
                "in turns; item by item: one run\n\n",
                Departamentos, Repeticoes);
    std::printf("| open items | statements per refresh | refresh (ms) | read and cards (ms) | plain SELECT (ms) | "
                "refresh / SELECT | same, best runs | item-by-item statements | item-by-item (ms) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    insereItens(conexao, 1, 5000);
    mede(conexao, 5000);
    insereItens(conexao, 5001, 15000);
    mede(conexao, 20000);

    if (qEnvironmentVariableIsEmpty("ORDEM_BENCH_KEEP"))
        executa(conexao, QStringLiteral("drop database ") + Banco);
    return 0;
}
