/*
 * Checks leQuadroStatus against a live test database whose session clock is frozen at 15/03/2024
 * 10:00. It covers which departments and open items the board returns, in what order, which filter
 * codes it honours and how many statements it sends. The main case also builds the board a second
 * way, with quadroItemAItem: one department list, then one order lookup and one workshop lookup
 * per item. It turns both results into card text with montaCartao and requires them to match
 * column by column. Statement counts come from the server's per-session Questions counter, so all
 * three queries are created on the one session init opens.
 */
#include "support/TestDatabase.h"

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "monitoring/ConsultaStatus.h"
#include "platform/db/Query.h"

#include <QTest>

#include <memory>

using monitoring::ColunaStatus;
using monitoring::ItemAberto;
using monitoring::QuadroStatus;

// The board's read of open items against the real server: what it lists,
// in which order, and that its joined statement makes exactly the cards that
// one order statement and one workshop statement per item would make.
class TestConsultaStatus : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conexao;
    // These are the three queries handed to leQuadroStatus, created once per test on the same
    // session that the status counter reads.
    std::unique_ptr<db::Query> m_qryEu;
    std::unique_ptr<db::Query> m_qryLista;
    std::unique_ptr<db::Query> m_qryTeste;

    // The server's clock for this session, so that tempo and dias are stable.
    static QString agoraNoServidor() { return QStringLiteral("2024-03-15 10:00:00"); }

    void departamentos(const QStringList &valores)
    {
        // Each value is an SQL tuple written by the caller, and all are joined with commas into
        // one insert.
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values ")
                   + valores.join(QLatin1Char(',')));
    }

    // An open visit: department, item, order, customer, workshop, status, start.
    void aberto(int reparticao, int coditem, const QString &numped, int codcli, const QString &codfornec,
                const QString &status, const QString &inicio, const QString &pesoEntrada = QStringLiteral("1.5"))
    {
        // Values are pasted as SQL text, so strings arrive already quoted and null is the word
        // null. The four-argument arg fills %5 to %8 in one pass, and the exit weight is always 0.
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, codfornec, status, "
                                  "DataHoraInicio, pesoEntrada, pesoSaida) values (%1, %2, %3, %4, %5, '%6', %7, %8, 0)")
                       .arg(reparticao)
                       .arg(coditem)
                       .arg(numped)
                       .arg(codcli)
                       .arg(codfornec, status, inicio, pesoEntrada));
    }

    int comandosNaSessao()
    {
        db::Query status(*m_conexao);
        // Questions counts every statement this session sent, the SHOW itself included.
        status.setSql(QStringLiteral("show session status like 'Questions'"));
        status.open();
        return static_cast<int>(status.fieldByName(QStringLiteral("Value")).asInteger());
    }

    QuadroStatus le(const QString &filtro = {})
    {
        // The default empty filter means no filtering, as the "no filter" row shows.
        return monitoring::leQuadroStatus(*m_qryEu, *m_qryLista, *m_qryTeste, filtro);
    }

    static QStringList cartoes(const ColunaStatus &coluna)
    {
        QStringList textos;
        // Cards are made with "," like the reference, so the two lists compare as text.
        for (const ItemAberto &item : coluna.itens)
            textos.append(monitoring::montaCartao(item, QStringLiteral(",")));
        return textos;
    }

    // The board as its statements were first written: one list per
    // department, then one order statement and one workshop statement per
    // item, each value read from its own row. Sorted oldest first as the
    // board now sorts each department.
    QList<QPair<QString, QStringList>> quadroItemAItem(int &comandos)
    {
        // The count covers every statement sent: 1 for departments, 1 per department and 2 per
        // listed item. It is reset here because the caller passes its own int.
        comandos = 0;
        QList<QPair<QString, QStringList>> colunas;
        db::Query qryEu(*m_conexao), qryLista(*m_conexao), qryTeste(*m_conexao);
        qryEu.setSql(QStringLiteral("select * from cadreparticao"));
        qryEu.open();
        ++comandos;
        for (; !qryEu.eof(); qryEu.next()) {
            qryLista.clear();
            // TIMEDIFF against CURRENT_TIMESTAMP and the day count against current_date both use
            // the session's frozen clock, so tempo and dias are exact per row.
            qryLista.add(QStringLiteral("select *,TIMEDIFF(CURRENT_TIMESTAMP,DataHoraInicio) tempo,TIMESTAMPDIFF(day,  "
                                        "DataHoraInicio , current_date) dias from situacao  where codreparticao=")
                         + data::somenteNumeros(qryEu.fieldByName(QStringLiteral("codreparticao")).asString()));
            qryLista.add(QStringLiteral(" and usuariofinalizacao is null"));
            // codSituacao breaks ties between equal starts, and null starts sort first in
            // ascending order.
            qryLista.add(QStringLiteral(" order by DataHoraInicio, codSituacao"));
            qryLista.open();
            ++comandos;
            QStringList textos;
            for (; !qryLista.eof(); qryLista.next()) {
                auto campo = [&](const char *nome) { return qryLista.fieldByName(QString::fromLatin1(nome)); };
                ItemAberto item;
                item.inicio = monitoring::textoInicio(campo("DataHoraInicio").asDateTime());
                item.status = campo("status").asString();
                item.codcli = campo("codcli").asInteger();
                item.numped = campo("numped").asInteger();
                item.coditem = campo("coditem").asInteger();
                item.pesoEntrada = campo("pesoEntrada").asFloat();
                item.pesoSaida = campo("pesoSaida").asFloat();
                item.tempo = campo("tempo").asString();
                item.dias = campo("dias").asInteger();
                qryTeste.setSql(QStringLiteral("select * from pedido where numped=")
                                + data::somenteNumeros(campo("numped").asString()));
                qryTeste.open();
                ++comandos;
                // Without an order row the forecast stays unset and its line disappears; a row
                // with a null dtprevisao sets it empty, which keeps the label.
                if (!qryTeste.isEmpty()) {
                    const db::Field previsao = qryTeste.fieldByName(QStringLiteral("dtprevisao"));
                    item.previsao = previsao.isNull() ? QString() : previsao.asDate().toString(monitoring::FormatoData);
                }
                qryTeste.setSql(QStringLiteral("select * from cadfornec where codfornec=")
                                + data::somenteNumeros(campo("codfornec").asString()));
                qryTeste.open();
                ++comandos;
                // In the same way, a missing workshop row leaves oficina unset.
                if (!qryTeste.isEmpty())
                    item.oficina = qryTeste.fieldByName(QStringLiteral("fornecedor")).asString();
                textos.append(monitoring::montaCartao(item, QStringLiteral(",")));
            }
            // The header is compared centred, since le returns the bare department name, as the
            // RECEPÇÃO check below shows.
            colunas.append({monitoring::cabecalhoCentralizado(qryEu.fieldByName(QStringLiteral("reparticao")).asString()),
                            textos});
        }
        return colunas;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("consultastatus"));
        // The codfornec column is added before the session opens, because aberto writes it.
        m_db->exec(data::schema::AddCodFornec);
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
        // set timestamp pins CURRENT_TIMESTAMP and current_date for this session only, so the
        // elapsed times on the cards are fixed.
        m_conexao->run(QStringLiteral("set timestamp = unix_timestamp('%1')").arg(agoraNoServidor()),
                       db::Connection::StatementKind::Read);
        m_qryEu = std::make_unique<db::Query>(*m_conexao);
        m_qryLista = std::make_unique<db::Query>(*m_conexao);
        m_qryTeste = std::make_unique<db::Query>(*m_conexao);
    }

    // Objects are released in reverse of their creation: the queries before their connection, the
    // connection before the database.
    void cleanup()
    {
        m_qryTeste.reset();
        m_qryLista.reset();
        m_qryEu.reset();
        m_conexao.reset();
        m_db.reset();
    }

    void cartoesIguaisAosDasConsultasItemAItem()
    {
        // The departments are inserted out of code order, yet the board lists them as 1, 2, 3, 9,
        // with POLIMENTO's column empty.
        departamentos({QStringLiteral("(3, 'POLIMENTO')"), QStringLiteral("(1, 'RECEPÇÃO')"),
                       QStringLiteral("(2, 'LIMPEZA')"), QStringLiteral("(9, 'BANHO EXTERNO')")});
        m_db->exec(QStringLiteral("insert into pedido (numped, codcli, dtprevisao) values "
                                  "(500, 42, '2024-03-14'), (501, 42, null), (502, 11, '2024-03-20'), (0, 1, '2024-01-01')"));
        // The C++ literal sends two backslashes, which the server stores as one; the card shows a
        // single backslash next to the apostrophe and the %.
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor) values "
                                  "(7, 'OFICINA D''OURO \\\\ 100% ÁÉÇ'), (8, 'BANHOS SÃO JOSÉ')"));
        // Over 24 hours, forecast yesterday, workshop with hostile characters.
        aberto(1, 1, QStringLiteral("500"), 42, QStringLiteral("7"), QStringLiteral("ENCAMINHADO"),
               QStringLiteral("'2024-03-12 07:30:15'"));
        // No order row, no workshop row.
        aberto(1, 2, QStringLiteral("999"), 42, QStringLiteral("99"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-15 08:00:00'"));
        // Order without forecast, empty workshop, customer 0.
        aberto(1, 3, QStringLiteral("501"), 0, QStringLiteral("null"), QStringLiteral("ENCAMINHADO"),
               QStringLiteral("'2024-03-15 09:10:00'"), QStringLiteral("null"));
        // No order number: the order numbered 0 is the one looked up.
        aberto(2, 4, QStringLiteral("null"), 11, QStringLiteral("0"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-15 09:59:59'"));
        // No start at all.
        aberto(2, 5, QStringLiteral("502"), 11, QStringLiteral("8"), QStringLiteral("ENCAMINHADO"),
               QStringLiteral("null"));
        // Started later than the server's clock.
        aberto(9, 6, QStringLiteral("502"), 11, QStringLiteral("8"), QStringLiteral("ENCAMINHADO"),
               QStringLiteral("'2024-03-15 10:05:00'"));
        // Same start in one department: the older visit comes first.
        aberto(9, 7, QStringLiteral("500"), 42, QStringLiteral("0"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-01 00:00:00'"));
        // Items 7 and 8 share a start, so codSituacao breaks the tie.
        aberto(9, 8, QStringLiteral("500"), 42, QStringLiteral("0"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-01 00:00:00'"));
        // Not shown: a department the register lacks, and a closed visit.
        aberto(77, 9, QStringLiteral("500"), 42, QStringLiteral("7"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-15 08:00:00'"));
        aberto(1, 10, QStringLiteral("500"), 42, QStringLiteral("7"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-15 08:00:00'"));
        // Closing a visit sets usuariofinalizacao, which both readings exclude.
        m_db->exec(QStringLiteral("update situacao set usuariofinalizacao='MARIA' where coditem=10"));

        int comandosItemAItem = 0;
        const QList<QPair<QString, QStringList>> esperado = quadroItemAItem(comandosItemAItem);

        const int antes = comandosNaSessao();
        const QuadroStatus quadro = le();
        // The second SHOW is counted between the two reads, hence the −1.
        const int comandos = comandosNaSessao() - antes - 1;

        QCOMPARE(quadro.colunas.size(), size_t(4));
        for (int c = 0; c < 4; ++c) {
            const ColunaStatus &coluna = quadro.colunas[static_cast<size_t>(c)];
            QCOMPARE(monitoring::cabecalhoCentralizado(coluna.reparticao), esperado[c].first);
            QCOMPARE(cartoes(coluna), esperado[c].second);
        }
        QCOMPARE(quadro.colunas[0].reparticao, QStringLiteral("RECEPÇÃO"));
        QCOMPARE(quadro.maiorLista(), 3);
        // le must use 4 statements here, against the reference's 1 + 4 departments + 2 × 8 shown
        // items = 21; items 9 and 10 are not shown.
        QCOMPARE(comandos, 4);
        QCOMPARE(comandosItemAItem, 1 + 4 + 2 * 8);

        // What the comparison stands on, read off the cards themselves.
        const QStringList recepcao = cartoes(quadro.colunas[0]);
        // From 12/03 07:30:15 to 15/03 10:00:00 is 3 days and 2:29:45, which is 74:29:45; the
        // whole days from the start up to current_date are 2.
        QVERIFY(recepcao[0].contains(QStringLiteral(" TEMPO.....: 74:29:45\r              2 dia(s) ")));
        QVERIFY(recepcao[0].contains(QStringLiteral(" PREVISÃO..: 14/03/2024\r OFICINA...: OFICINA D'OURO \\ 100% ÁÉÇ\r\r")));
        // With no order and no workshop, the card takes the "neither" layout: two empty lines
        // after the barcode.
        QVERIFY(recepcao[1].contains(QStringLiteral(" BARRAS....: 000002\r\r\r KG ENTRADA")));
        QVERIFY(recepcao[2].contains(QStringLiteral(" CLIENTE...: 0000\r")));
        // An order whose dtprevisao is null keeps an empty PREVISÃO line, and a null entry weight
        // prints as 0,000.
        QVERIFY(recepcao[2].contains(QStringLiteral(" PREVISÃO..: \r\r\r KG ENTRADA: 0,000\r")));
        QVERIFY(cartoes(quadro.colunas[1])[1].contains(QStringLiteral(" PREVISÃO..: 01/01/2024\r\r\r")));
        // In LIMPEZA the card without a start sorts first, and its start line is only the padding
        // before the status.
        QVERIFY(cartoes(quadro.colunas[1])[0].startsWith(QStringLiteral("      ENCAMINHADO\r")));
        // Column 3 is department 9: items 7 and 8 come first, then item 6, whose start after the
        // frozen clock gives a negative TIMEDIFF.
        QVERIFY(cartoes(quadro.colunas[3])[2].contains(QStringLiteral(" TEMPO.....: -00:05:00\r")));
    }

    void comandosNaoCrescemComOsItens()
    {
        departamentos({QStringLiteral("(1, 'RECEPÇÃO')"), QStringLiteral("(2, 'LIMPEZA')")});
        // item % 2 splits the 60 items 30/30 between departments 1 and 2, and item % 3 varies the
        // workshop.
        for (int item = 1; item <= 60; ++item)
            aberto(1 + item % 2, item, QString::number(item), 5, QString::number(item % 3), QStringLiteral("INICIADO"),
                   QStringLiteral("'2024-03-15 08:00:00'"));
        const int antes = comandosNaSessao();
        const QuadroStatus quadro = le();
        // Still 4 statements with 60 items, against 1 + 2 + 120 when read one by one.
        QCOMPARE(comandosNaSessao() - antes - 1, 4);
        QCOMPARE(quadro.maiorLista(), 30);
    }

    void filtroPorPedidoBarrasOuCliente_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QList<int>>("porDepartamento");
        QTest::addColumn<int>("maior");
        QTest::newRow("no filter") << QString() << QList<int>{3, 5, 1} << 5;
        // 1234 must equal a customer, item or order code exactly: department 1 matches by
        // customer, department 2 by item and by order, while customer 12341 in department 3 does
        // not match.
        QTest::newRow("1234") << QStringLiteral("1234") << QList<int>{1, 2, 0} << 2;
        // Only the digits 123411 are kept from the text; no item carries that code, so every
        // column is empty.
        QTest::newRow("only the digits count: 123411") << QStringLiteral("12'34 or 1=1") << QList<int>{0, 0, 0} << 0;
        QTest::newRow("nothing matches") << QStringLiteral("777") << QList<int>{0, 0, 0} << 0;
    }

    void filtroPorPedidoBarrasOuCliente()
    {
        QFETCH(QString, filtro);
        QFETCH(QList<int>, porDepartamento);
        QFETCH(int, maior);
        // Listed by the server in code order, not by how many items each has.
        departamentos({QStringLiteral("(1, 'RECEPÇÃO')"), QStringLiteral("(2, 'LIMPEZA')"),
                       QStringLiteral("(3, 'POLIMENTO')")});
        const QString inicio = QStringLiteral("'2024-03-15 08:00:00'");
        aberto(1, 1, QStringLiteral("10"), 1234, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        aberto(1, 2, QStringLiteral("10"), 55, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        aberto(1, 3, QStringLiteral("11"), 0, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        aberto(2, 1234, QStringLiteral("12"), 55, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        aberto(2, 5, QStringLiteral("1234"), 55, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        for (int item = 6; item <= 8; ++item)
            aberto(2, item, QStringLiteral("13"), 56, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);
        aberto(3, 9, QStringLiteral("14"), 12341, QStringLiteral("0"), QStringLiteral("INICIADO"), inicio);

        const QuadroStatus quadro = le(filtro);
        QCOMPARE(quadro.colunas.size(), size_t(3));
        QList<int> contagem;
        for (const ColunaStatus &coluna : quadro.colunas)
            contagem.append(static_cast<int>(coluna.itens.size()));
        QCOMPARE(contagem, porDepartamento);
        QCOMPARE(quadro.colunas[0].codreparticao, QStringLiteral("1"));
        QCOMPARE(quadro.maiorLista(), maior);
    }

    void semDepartamentos()
    {
        aberto(1, 1, QStringLiteral("10"), 5, QStringLiteral("0"), QStringLiteral("INICIADO"),
               QStringLiteral("'2024-03-15 08:00:00'"));
        const QuadroStatus quadro = le();
        // Items of a department missing from the register make no column, and with no columns the
        // longest list is 0.
        QVERIFY(quadro.colunas.empty());
        QCOMPARE(quadro.maiorLista(), 0);
    }
};

QTEST_GUILESS_MAIN(TestConsultaStatus)
#include "tst_consultastatus.moc"
