/*
 * Checks, without a GUI, the helpers behind the status board. It covers the text of a card built
 * by montaCartao and the helpers that read it back, the centring of department headers,
 * elapsed-time text, the background and text colours of a grid cell, and the open, late and
 * waiting counts of a column. Most cards come from cartao, which fills an ItemAberto as the board
 * would and formats it with "," as the decimal separator. Colour and count cases all measure
 * against agora, a fixed 10:00 on 15/03/2024, so their results do not depend on the machine's
 * clock.
 */
#include "monitoring/CartaoStatus.h"
#include "monitoring/CoresStatus.h"
#include "monitoring/ResumoStatus.h"

#include <QTest>

using monitoring::CoresCelula;
using monitoring::ItemAberto;

// QTest data columns can only hold types known to the meta-type system, so both structs are
// declared before cores_data and resumoDaColuna_data add columns of them.
Q_DECLARE_METATYPE(CoresCelula)
Q_DECLARE_METATYPE(monitoring::ResumoColuna)

// The texts of the status board's cells and the colours they are painted in.
class TestCartaoStatus : public QObject
{
    Q_OBJECT

private:
    // An ENCAMINHADO/INICIADO card as the board builds it.
    static QString cartao(const QString &status, const QDateTime &inicio, std::optional<QString> previsao = {},
                          std::optional<QString> oficina = {})
    {
        // Only status, start, forecast and workshop vary between cards; every other field is fixed
        // or left at its default, so row colours and counts differ only by those four.
        ItemAberto item;
        item.inicio = monitoring::textoInicio(inicio);
        item.status = status;
        item.codcli = 42;
        item.numped = 317;
        item.coditem = 1001;
        item.previsao = std::move(previsao);
        item.oficina = std::move(oficina);
        item.tempo = QStringLiteral("01:00:00");
        return monitoring::montaCartao(item, QStringLiteral(","));
    }

    static const QDateTime &agora()
    {
        // Built once and returned by reference: every colour and count case measures against 10:00
        // on 15/03/2024, and the data rows derive today and yesterday from its date.
        static const QDateTime momento(QDate(2024, 3, 15), QTime(10, 0, 0));
        return momento;
    }

private Q_SLOTS:
    // The expected blanks fit (22 − length) / 2 rounded down: VERNIZ, 6 characters, gets 8;
    // LIMPEZA, 7, gets 7; RECEPÇÃO is 8 QChars, so it also gets 7; 21 characters or more get none
    // and are not cut.
    void cabecalhoCentralizado_data()
    {
        QTest::addColumn<QString>("reparticao");
        QTest::addColumn<int>("brancos");
        QTest::newRow("6 characters") << QStringLiteral("VERNIZ") << 8;
        QTest::newRow("7 characters") << QStringLiteral("LIMPEZA") << 7;
        QTest::newRow("accents count as one character") << QStringLiteral("RECEPÇÃO") << 7;
        QTest::newRow("21 characters") << QStringLiteral("CONTROLE DE QUALIDADE") << 0;
        QTest::newRow("22 characters") << QStringLiteral("CONTROLE DE QUALIDADES") << 0;
        QTest::newRow("longer") << QStringLiteral("DEPARTAMENTO DE BANHO EXTERNO") << 0;
    }

    void cabecalhoCentralizado()
    {
        QFETCH(QString, reparticao);
        QFETCH(int, brancos);
        QCOMPARE(monitoring::cabecalhoCentralizado(reparticao), QString(brancos, QLatin1Char(' ')) + reparticao);
    }

    void cartaoSegueOLayoutDoQuadro_data()
    {
        QTest::addColumn<bool>("comPrevisao");
        QTest::addColumn<bool>("comOficina");
        QTest::addColumn<qint64>("dias");
        QTest::addColumn<QString>("esperado");
        // Each line starts with a space and ends in \r alone; customer, order and item are
        // zero-padded to 4, 6 and 6 digits (42 → 0042, 317 → 000317).
        const QString topo = QStringLiteral(" 14/03/2024 08:05:09     ENCAMINHADO\r\r"
                                            " CLIENTE...: 0042\r O.S.......: 000317\r BARRAS....: 001001\r");
        // With "," as separator, 1.5 prints as 1,500 and the unset exit weight as 0,000.
        const QString pesos = QStringLiteral(" KG ENTRADA: 1,500\r KG SAÍDA..: 0,000\r TEMPO.....: 26:00:05\r");
        // The block between barcode and weights: forecast alone takes three lines (its own and two
        // empty), workshop alone two, both three, neither two empty ones.
        QTest::newRow("forecast, no workshop")
            << true << false << qint64(0) << topo + QStringLiteral(" PREVISÃO..: 20/03/2024\r\r\r") + pesos;
        QTest::newRow("workshop, no forecast")
            << false << true << qint64(0) << topo + QStringLiteral(" OFICINA...: BANHOS D'OURO\r\r") + pesos;
        QTest::newRow("both")
            << true << true << qint64(0)
            << topo + QStringLiteral(" PREVISÃO..: 20/03/2024\r OFICINA...: BANHOS D'OURO\r\r") + pesos;
        // With dias = 1 a last, unterminated line of 14 blanks, "1 dia(s)" and a blank follows;
        // the rows with dias = 0 have no such line.
        QTest::newRow("neither, days") << false << false << qint64(1)
                                       << topo + QStringLiteral("\r\r") + pesos
                + QStringLiteral("              1 dia(s) ");
    }

    void cartaoSegueOLayoutDoQuadro()
    {
        QFETCH(bool, comPrevisao);
        QFETCH(bool, comOficina);
        QFETCH(qint64, dias);
        QFETCH(QString, esperado);
        ItemAberto item;
        item.inicio = monitoring::textoInicio(QDateTime(QDate(2024, 3, 14), QTime(8, 5, 9)));
        item.status = QStringLiteral("ENCAMINHADO");
        item.codcli = 42;
        item.numped = 317;
        item.coditem = 1001;
        // Unset optionals drop their lines; a set but empty forecast still prints its label, as
        // the database test's order without a forecast shows.
        if (comPrevisao)
            item.previsao = QStringLiteral("20/03/2024");
        if (comOficina)
            item.oficina = QStringLiteral("BANHOS D'OURO");
        item.pesoEntrada = 1.5;
        item.tempo = QStringLiteral("26:00:05");
        item.dias = dias;
        QCOMPARE(monitoring::montaCartao(item, QStringLiteral(",")), esperado);
    }

    void numerosDoCartao_data()
    {
        QTest::addColumn<qint64>("codcli");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("separador");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("kg");
        // The customer is zero-padded to at least four digits and never cut, with the minus ahead
        // of the padding (-5 → -0005); the weight is rounded to three decimals with the given
        // separator (1234.5678 → 1234,568).
        QTest::newRow("zero, full stop") << qint64(0) << 0.0 << QStringLiteral(".") << QStringLiteral("0000")
                                         << QStringLiteral("0.000");
        QTest::newRow("wide, rounding") << qint64(123456) << 1234.5678 << QStringLiteral(",")
                                        << QStringLiteral("123456") << QStringLiteral("1234,568");
        QTest::newRow("negative") << qint64(-5) << -0.25 << QStringLiteral(",") << QStringLiteral("-0005")
                                  << QStringLiteral("-0,250");
    }

    void numerosDoCartao()
    {
        QFETCH(qint64, codcli);
        QFETCH(double, peso);
        QFETCH(QString, separador);
        QFETCH(QString, cliente);
        QFETCH(QString, kg);
        ItemAberto item;
        item.codcli = codcli;
        item.pesoEntrada = peso;
        const QString texto = monitoring::montaCartao(item, separador);
        QVERIFY2(texto.contains(QStringLiteral(" CLIENTE...: ") + cliente + QLatin1Char('\r')), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral(" KG ENTRADA: ") + kg + QLatin1Char('\r')), qPrintable(texto));
    }

    void cartaoLidoDeVolta()
    {
        // Round trip: the helpers that parse card text must find what montaCartao wrote, the start
        // date and time in the first line and the forecast in its labelled line.
        const QString texto = cartao(QStringLiteral("ENCAMINHADO"), QDateTime(QDate(2024, 3, 14), QTime(8, 5, 9)),
                                     QStringLiteral("20/03/2024"));
        QCOMPARE(monitoring::dataInicioDoCartao(texto), QStringLiteral("14/03/2024"));
        QCOMPARE(monitoring::horaInicioDoCartao(texto), QStringLiteral("08:05:09"));
        QCOMPARE(monitoring::previsaoDoCartao(texto), QStringLiteral("20/03/2024"));
        QCOMPARE(monitoring::primeiraLinhaDoCartao(texto), QStringLiteral(" 14/03/2024 08:05:09     ENCAMINHADO"));
    }

    void tempoDecorrido_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("agora");
        QTest::addColumn<QString>("decorrido");
        QTest::newRow("same day") << "08:00:00" << "09:30:00" << "01:30:00";
        QTest::newRow("no time") << "09:30:00" << "09:30:00" << "00:00:00";
        // When now is earlier than start, the result wraps through midnight and comes out one
        // second short: 23:30 → 00:30 gives 00:59:59, and 10:05 → 10:00 gives 24 h − 5 min − 1 s =
        // 23:54:59.
        QTest::newRow("across midnight, a second short") << "23:30:00" << "00:30:00" << "00:59:59";
        QTest::newRow("start later than now") << "10:05:00" << "10:00:00" << "23:54:59";
        // An empty or impossible time (25:00:00) gives an empty string, not a time.
        QTest::newRow("unreadable start") << "" << "10:00:00" << "";
        QTest::newRow("unreadable now") << "10:00:00" << "25:00:00" << "";
    }

    void tempoDecorrido()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, agora);
        QFETCH(QString, decorrido);
        QCOMPARE(monitoring::TempoDecorrido(inicio, agora), decorrido);
    }

    void cores_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linha");
        QTest::addColumn<bool>("selecionada");
        QTest::addColumn<CoresCelula>("cores");

        using namespace monitoring;
        // Pairs are background then text, the order in which cores compares fundo and texto.
        const CoresCelula branca{CorBranca, CorPreta};
        const CoresCelula cinza{CorCinzaClaro, CorPreta};
        const CoresCelula selecao{CorPreta, CorAmarela};
        const CoresCelula amarela{CorAmarela, CorPreta};
        const CoresCelula amareloClaro{CorAmareloClaro, CorPreta};
        const CoresCelula vermelha{CorVermelha, CorPreta};
        const QDate hoje = agora().date();
        const QString ontem = hoje.addDays(-1).toString(FormatoData);
        const QString hojeTexto = hoje.toString(FormatoData);
        const QString enc = QStringLiteral("ENCAMINHADO");
        const QString ini = QStringLiteral("INICIADO");
        auto hojeAs = [&](int h, int m) { return QDateTime(hoje, QTime(h, m)); };
        const QDateTime ontemTarde(hoje.addDays(-1), QTime(15, 0));

        // Without a rule, odd rows are white and even rows light grey, and this also holds for
        // empty cells.
        QTest::newRow("empty odd row") << QString() << 1 << false << branca;
        QTest::newRow("empty even row") << QString() << 2 << false << cinza;
        QTest::newRow("selected") << cartao(ini, ontemTarde) << 1 << true << selecao;
        // A card forwarded the previous day is yellow, selected or not; a card started the
        // previous day triggers nothing.
        QTest::newRow("forwarded yesterday") << cartao(enc, ontemTarde) << 2 << false << amarela;
        QTest::newRow("forwarded yesterday, selected") << cartao(enc, ontemTarde) << 1 << true << amarela;
        QTest::newRow("started yesterday") << cartao(ini, ontemTarde) << 2 << false << cinza;
        // Light yellow needs more than 60 minutes since a same-day forward: 8:59 is 61 minutes
        // before 10:00 and is coloured, 9:00 is exactly 60 and is not, and 9:01 keeps the stripe.
        QTest::newRow("forwarded 61 minutes ago") << cartao(enc, hojeAs(8, 59)) << 1 << false << amareloClaro;
        QTest::newRow("forwarded 60 minutes ago") << cartao(enc, hojeAs(9, 0)) << 1 << false << branca;
        QTest::newRow("forwarded 59 minutes ago") << cartao(enc, hojeAs(9, 1)) << 2 << false << cinza;
        // A start later on the same day is light yellow like a long wait; one dated the next day,
        // or a missing start, is not coloured.
        QTest::newRow("forwarded later than the clock") << cartao(enc, hojeAs(10, 5)) << 1 << false << amareloClaro;
        QTest::newRow("forwarded tomorrow") << cartao(enc, QDateTime(hoje.addDays(1), QTime(8, 0))) << 1 << false
                                            << branca;
        QTest::newRow("no start") << cartao(enc, QDateTime()) << 1 << false << branca;
        // A forecast before today is red, over the selection and over a yesterday forward; a
        // forecast due today, or an empty one, makes nothing late.
        QTest::newRow("forecast yesterday") << cartao(ini, hojeAs(9, 50), ontem) << 1 << false << vermelha;
        QTest::newRow("forecast yesterday, forwarded yesterday")
            << cartao(enc, ontemTarde, ontem) << 1 << true << vermelha;
        QTest::newRow("forecast today") << cartao(ini, hojeAs(9, 50), hojeTexto) << 2 << false << cinza;
        QTest::newRow("forecast today, forwarded yesterday") << cartao(enc, ontemTarde, hojeTexto) << 1 << false
                                                             << amarela;
        QTest::newRow("forecast not a date") << cartao(ini, ontemTarde, QString()) << 1 << false << branca;
        // The status is read from its own place, not searched across the card: ENCAMINHADOS in the
        // workshop line leaves an INICIADO card white.
        QTest::newRow("status word only in the workshop's name")
            << cartao(ini, ontemTarde, {}, QStringLiteral("ENCAMINHADOS LTDA")) << 1 << false << branca;
    }

    void cores()
    {
        QFETCH(QString, texto);
        QFETCH(int, linha);
        QFETCH(bool, selecionada);
        QFETCH(CoresCelula, cores);
        const CoresCelula obtidas = monitoring::coresDaCelula(texto, linha, selecionada, agora());
        QCOMPARE(obtidas.fundo, cores.fundo);
        QCOMPARE(obtidas.texto, cores.texto);
    }

    // The wall display's header counts what the colour rules paint: late is
    // red, waiting is either yellow; the stripes and the selection count as
    // neither.
    void resumoDaColuna_data()
    {
        QTest::addColumn<QStringList>("cartoes");
        QTest::addColumn<monitoring::ResumoColuna>("resumo");
        const QDate hoje = agora().date();
        const QString ontem = hoje.addDays(-1).toString(monitoring::FormatoData);
        const QString hojeTexto = hoje.toString(monitoring::FormatoData);
        const QString enc = QStringLiteral("ENCAMINHADO");
        const QString ini = QStringLiteral("INICIADO");
        const QDateTime ontemTarde(hoje.addDays(-1), QTime(15, 0));
        auto hojeAs = [&](int h, int m) { return QDateTime(hoje, QTime(h, m)); };

        QTest::newRow("empty") << QStringList() << monitoring::ResumoColuna{0, 0, 0};
        // The fields are open, late, waiting: only the 8:59 card has waited over an hour.
        QTest::newRow("an hour's edge")
            << QStringList{cartao(enc, hojeAs(8, 59)), cartao(enc, hojeAs(9, 0)), cartao(enc, hojeAs(9, 1))}
            << monitoring::ResumoColuna{3, 0, 1};
        QTest::newRow("forecast's edge")
            << QStringList{cartao(ini, hojeAs(9, 50), ontem), cartao(ini, hojeAs(9, 50), hojeTexto)}
            << monitoring::ResumoColuna{2, 1, 0};
        // Late wins: the forwarded card with yesterday's forecast counts as late only, and the one
        // due today counts as waiting.
        QTest::newRow("late and waiting counts as late")
            << QStringList{cartao(enc, ontemTarde, ontem), cartao(enc, ontemTarde, hojeTexto), cartao(ini, ontemTarde)}
            << monitoring::ResumoColuna{3, 1, 1};
    }

    void resumoDaColuna()
    {
        QFETCH(QStringList, cartoes);
        QFETCH(monitoring::ResumoColuna, resumo);
        const monitoring::ResumoColuna obtido = monitoring::resumoDaColuna(cartoes, agora());
        QCOMPARE(obtido.abertos, resumo.abertos);
        QCOMPARE(obtido.atrasados, resumo.atrasados);
        QCOMPARE(obtido.esperando, resumo.esperando);
    }
};

QTEST_GUILESS_MAIN(TestCartaoStatus)
#include "tst_cartaostatus.moc"
