/*
 * Tests the production step of the stations: how the operator's answer to the weight question and
 * the typed weight text are read, the exact SQL each statement builder produces, and recordStep
 * writing a step into a real database. init builds a StationFixture database, opens a separate
 * Connection to it and a Query over that connection. stepOf assembles the StepStatements for a
 * Kind: a closing with the measured permanencia, a fallback closing with the fixed one, and an
 * opening. seen reads the item's latest visit and gives the VisitSeen that recordStep compares
 * with the rows it finds before writing. Concurrency cases open further Connections, some of them
 * on a std::thread, to play another station that holds or changes the same item's rows.
 */
#include "StationFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"
#include "stations/WeightConfirmation.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace stations;
using namespace Qt::Literals::StringLiterals;

namespace {
// The four step shapes that stepOf builds. SendOnWithoutOpenVisit is the only one without
// closings.
enum class Kind { Reception, FinishAndSendOn, WaitingAndStart, SendOnWithoutOpenVisit };
}

// Lets Confirmation, Destination and Kind serve as QTest data columns.
Q_DECLARE_METATYPE(stations::Confirmation)
Q_DECLARE_METATYPE(stations::Destination)
Q_DECLARE_METATYPE(Kind)

// How a production step reaches the database: the statements, the one
// transaction around closing and opening, the fixed permanencia, and the
// refusal to write over a step another station recorded meanwhile.
class TestProductionStep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StationFixture> m_fx;
    // The connection the steps run on, apart from the fixture's db() helper, which seeds and reads
    // rows.
    std::unique_ptr<db::Connection> m_connection;
    // Built over m_connection and handed to recordStep. It is destroyed first in cleanup, before
    // its connection.
    std::unique_ptr<db::Query> m_query;

    // Login OPERADOR with code 1. The statements write them as usuario='OPERADOR' and
    // codUsuario=1.
    const Operator m_operador{QStringLiteral("OPERADOR"), QStringLiteral("1")};
    // Item 1001 of order 317 for customer 42, as they appear in the expected statements.
    const OrderItem m_item{QStringLiteral("1001"), QStringLiteral("317"), QStringLiteral("42")};

    // The item's latest visit, read the way the station's lookup reads it.
    VisitSeen seen()
    {
        // The third column is the 1 or 0 that MySQL gives for IS NULL, so it tells whether the
        // visit is still open. rows() returns each row with its columns joined by |.
        const QStringList latest = m_fx->db().rows(QStringLiteral(
            "SELECT codSituacao, status, usuariofinalizacao IS NULL FROM situacao WHERE coditem = 1001 "
            "ORDER BY codSituacao DESC LIMIT 1"));
        // An item without any visit gives a default VisitSeen.
        if (latest.isEmpty())
            return {};
        const QStringList columns = latest.first().split(QLatin1Char('|'));
        // The open flag is true only for the text 1.
        return VisitSeen{columns[0], columns[1], columns[2] == QStringLiteral("1")};
    }

    // Every Kind uses the same weight, 12.500 unless one is passed, so the expected rows can show
    // it.
    StepStatements stepOf(Kind kind, const Destination &to, const QString &weight = QStringLiteral("12.500"))
    {
        using statements::Permanencia;
        db::Connection &c = *m_connection;
        // Wraps a single-string statement so that every Kind fits the list-based fields of
        // StepStatements.
        const auto line = [](const QString &text) { return QStringList{text}; };
        switch (kind) {
        case Kind::Reception:
            // The reception builders already return lists of fragments. The three fields are the
            // closing with the measured permanencia, the fallback with the fixed permanencia, and
            // the opening.
            return {statements::receptionClosing(c, m_operador, weight, m_item.codItem, Permanencia::Measured),
                    statements::receptionClosing(c, m_operador, weight, m_item.codItem, Permanencia::Fixed),
                    statements::receptionOpening(c, m_operador, m_item, weight, to)};
        case Kind::FinishAndSendOn:
            return {line(statements::finishClosing(c, m_operador, weight, m_item.codItem, Permanencia::Measured)),
                    line(statements::finishClosing(c, m_operador, weight, m_item.codItem, Permanencia::Fixed)),
                    line(statements::routingOpening(c, statements::RoutingOpening::SendOnAfterFinish, m_operador,
                                                    m_item, weight, to))};
        case Kind::WaitingAndStart:
            return {line(statements::waitingClosing(c, m_operador, weight, m_item.codItem, Permanencia::Measured)),
                    line(statements::waitingClosing(c, m_operador, weight, m_item.codItem, Permanencia::Fixed)),
                    line(statements::routingOpening(c, statements::RoutingOpening::StartAfterWaiting, m_operador,
                                                    m_item, weight, to))};
        case Kind::SendOnWithoutOpenVisit:
            // Leaves the switch for the shape below, which has no closings.
            break;
        }
        // Only an opening, because there is no open visit to close. closing and closingFallback
        // stay empty.
        return {{}, {}, line(statements::routingOpening(c, statements::RoutingOpening::SendOnWithoutOpenVisit,
                                                        m_operador, m_item, weight, to))};
    }

private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<StationFixture>(QStringLiteral("passo"));
        m_connection = std::make_unique<db::Connection>();
        // Points the step's connection at the fixture's database by name, so it sees the rows the
        // fixture adds.
        TestDatabase::configure(*m_connection, m_fx->db().name());
        m_connection->open();
        m_query = std::make_unique<db::Query>(*m_connection);
    }

    void cleanup()
    {
        // Undone in reverse order of creation: the query, then its connection, then the database.
        m_query.reset();
        m_connection.reset();
        m_fx.reset();
    }

    void answersToTheWeightQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Confirmation>("expected");
        // Only the answer's number counts. 1 or 01, with blanks around or a text after a dash,
        // confirms, and 2 declines. 12, 0, a letter, empty text or a number too large for any
        // integer type are Invalid.
        QTest::newRow("1") << "1" << Confirmation::Confirmed;
        QTest::newRow("01") << "01" << Confirmation::Confirmed;
        QTest::newRow("1-SIM") << "1-SIM" << Confirmation::Confirmed;
        QTest::newRow("blanks around 1") << " 1 " << Confirmation::Confirmed;
        QTest::newRow("2") << "2" << Confirmation::Declined;
        QTest::newRow("2-NÃO") << "2-NÃO" << Confirmation::Declined;
        QTest::newRow("12") << "12" << Confirmation::Invalid;
        QTest::newRow("S") << "S" << Confirmation::Invalid;
        QTest::newRow("empty or cancelled") << "" << Confirmation::Invalid;
        QTest::newRow("0") << "0" << Confirmation::Invalid;
        QTest::newRow("digits beyond any number") << "100000000000000000001" << Confirmation::Invalid;
    }

    void answersToTheWeightQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(Confirmation, expected);
        QCOMPARE(confirmationOf(answer), expected);
    }

    void weightFieldTextInAStatement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("weight"); // empty: refused
        // A decimal comma becomes a point and blanks are trimmed. Anything other than a plain
        // non-negative decimal is refused, including a second comma, as in 1,5,pesoEntrada=0, that
        // would add a field to the statement.
        QTest::newRow("decimal comma") << "12,500000" << "12.500000";
        QTest::newRow("full stop") << "1.5" << "1.5";
        QTest::newRow("whole") << "0" << "0";
        QTest::newRow("blanks around") << " 3,2 " << "3.2";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("injection") << "1,5,pesoEntrada=0" << "";
        QTest::newRow("thousands separator") << "1.234,5" << "";
        QTest::newRow("negative") << "-1,5" << "";
        QTest::newRow("exponent") << "1e3" << "";
    }

    void weightFieldTextInAStatement()
    {
        QFETCH(QString, text);
        QFETCH(QString, weight);
        // A refusal is an empty optional and compares as empty text.
        QCOMPARE(weightForStatement(text).value_or(QString()), weight);
    }

    // The statements are compared whole, as support reads them in the list
    // the station shows after a failure.
    void statementsAreJoinedFragmentByFragment_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        // Data functions run before init(): quoting needs a connection of its own.
        db::Connection c;
        TestDatabase::configure(c, {});
        c.open();
        using statements::Permanencia;
        using statements::RoutingOpening;
        // A name with blanks around it and a code with a leading zero. The statements carry
        // reparticao='LIMPEZA' but codReparticao=07, as given.
        const Destination limpeza{QStringLiteral("07"), QStringLiteral(" LIMPEZA "), QStringLiteral("12")};
        const QString w = QStringLiteral("12.500000");

        // Reception fragments are joined with line breaks, so the expected text shows where each
        // fragment begins.
        QTest::newRow("reception closing")
            << statements::receptionClosing(c, m_operador, w, QStringLiteral("1001"), Permanencia::Measured)
                   .join(QLatin1Char('\n'))
            << "update situacao set \n codusurfinalizacao=1\n,usuariofinalizacao='OPERADOR'\n"
               ",DataHoraFim=CURRENT_TIMESTAMP\n,DiasDemora=TIMESTAMPDIFF(day,  DataHoraInicio , current_date)\n"
               ",permanencia=TIMEDIFF(CURRENT_TIMESTAMP,DataHoraInicio)\n,pesoSaida=12.500000\n"
               " where usuariofinalizacao is null\n AND status='ENCAMINHADO'\n and coditem=1001";
        // Fragment 5 is the permanencia line. Fragment 0 is the update head, and fragments 1 to 4
        // hold the user code, login, end time and DiasDemora.
        QTest::newRow("reception closing, fixed permanencia")
            << statements::receptionClosing(c, m_operador, w, QStringLiteral("1001"), Permanencia::Fixed).at(5)
            << ",permanencia=CAST('22:59:59' AS TIME)";
        QTest::newRow("reception opening")
            << statements::receptionOpening(c, m_operador, m_item, w, limpeza).join(QLatin1Char('\n'))
            << " insert into situacao set \n codUsuario=1\n,numped=317\n,codcli=42\n,codItem=1001\n"
               ",usuario='OPERADOR'\n,status='INICIADO'\n,pesoEntrada=12.500000\n,codfornec=12\n"
               ",DataHoraInicio=CURRENT_TIMESTAMP\n,reparticao='LIMPEZA'\n,codReparticao=07";
        // Only the finish closing sets status='FINALIZADO'. The reception and waiting closings
        // close the visit and keep its status.
        QTest::newRow("finish closing")
            << statements::finishClosing(c, m_operador, w, QStringLiteral("1001"), Permanencia::Measured)
            << "update situacao set  codusurfinalizacao=1,usuariofinalizacao='OPERADOR',"
               "DataHoraFim=CURRENT_TIMESTAMP,status='FINALIZADO',permanencia=TIMEDIFF(CURRENT_TIMESTAMP,"
               "DataHoraInicio),DiasDemora=TIMESTAMPDIFF(day,  DataHoraInicio , current_date),pesoSaida=12.500000"
               " where usuariofinalizacao is null AND status='INICIADO' and coditem=1001";
        QTest::newRow("waiting closing, fixed permanencia")
            << statements::waitingClosing(c, m_operador, w, QStringLiteral("1001"), Permanencia::Fixed)
            << "update situacao set  codusurfinalizacao=1,usuariofinalizacao='OPERADOR',"
               "DataHoraFim=CURRENT_TIMESTAMP,DiasDemora=TIMESTAMPDIFF(day,  DataHoraInicio , current_date),"
               "permanencia=CAST('22:59:59' AS TIME),pesoSaida=12.500000 where usuariofinalizacao is null"
               " AND status='ENCAMINHADO' and coditem=1001";
        // The start shared by the three routing openings. After status, each kind orders its
        // fields differently, and the expected texts pin that order.
        const QString insertStart = QStringLiteral(
            " insert into situacao set  codUsuario=1,numped=317,codcli=42,codItem=1001,usuario='OPERADOR',status=");
        QTest::newRow("send on after finish")
            << statements::routingOpening(c, RoutingOpening::SendOnAfterFinish, m_operador, m_item, w, limpeza)
            << insertStart + u"'ENCAMINHADO',codfornec=12,pesoEntrada=12.500000,DataHoraInicio=CURRENT_TIMESTAMP,"
                               "reparticao='LIMPEZA',codReparticao=07"_s;
        QTest::newRow("send on without open visit")
            << statements::routingOpening(c, RoutingOpening::SendOnWithoutOpenVisit, m_operador, m_item, w, limpeza)
            << insertStart + u"'ENCAMINHADO',codfornec=12,DataHoraInicio=CURRENT_TIMESTAMP,pesoEntrada=12.500000,"
                               "reparticao='LIMPEZA',codReparticao=07"_s;
        QTest::newRow("start after waiting")
            << statements::routingOpening(c, RoutingOpening::StartAfterWaiting, m_operador, m_item, w, limpeza)
            << insertStart + u"'INICIADO',pesoEntrada=12.500000,codfornec=12,DataHoraInicio=CURRENT_TIMESTAMP,"
                               "reparticao='LIMPEZA',codReparticao=07"_s;
        QTest::newRow("re-entry test")
            << statements::reEntry(QStringLiteral("1001"), QStringLiteral("07"))
            << "select * from situacao,cadreparticao  where situacao.coditem=1001 and situacao.codReparticao=07"
               " and cadreparticao.codReparticao=situacao.codReparticao and situacao.status<>'ENCAMINHADO'"
               " and cadreparticao.Reincidencia='N'";
        QTest::newRow("last department")
            << statements::lastDepartment(QStringLiteral("1001"))
            << "select cadreparticao.iniciofim from situacao,cadreparticao  where usuariofinalizacao is null  and "
               "coditem=1001 and cadreparticao.codreparticao=situacao.codreparticao";
        // A code without digits becomes 00000000000 in the statement.
        QTest::newRow("item row, code without digits")
            << statements::itemRow(QStringLiteral("abc"))
            << "select * from pedidoitens,cadprod,cadcliente  where pedidoitens.coditem=00000000000"
               " and cadprod.codprod=pedidoitens.codprod and pedidoitens.codcli=cadcliente.codcli";
    }

    void statementsAreJoinedFragmentByFragment()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }

    void eachStepLeavesTheVisitsAsItShould_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("openStatus"); // empty: the item has only a closed visit
        QTest::addColumn<int>("openFornec");
        QTest::addColumn<Destination>("to");
        QTest::addColumn<QStringList>("expected");
        // The earlier visit as visits() renders it, after its status: department 2 LIMPEZA,
        // workshop 0, weight 1.500, user MARIA with code 2, closed.
        const QString before = QStringLiteral("|2|LIMPEZA|0|1.500|MARIA|2|closed");
        // The destination name with trailing blanks is stored trimmed as LIMPEZA.
        QTest::newRow("reception")
            << Kind::Reception << "ENCAMINHADO" << 0
            << Destination{QStringLiteral("2"), QStringLiteral("LIMPEZA  "), QStringLiteral("0")}
            << QStringList{u"ENCAMINHADO"_s + before, u"INICIADO|2|LIMPEZA|0|12.500|OPERADOR|1|open"_s};
        QTest::newRow("reception at a workshop")
            << Kind::Reception << "ENCAMINHADO" << 12
            << Destination{QStringLiteral("2"), QStringLiteral("LIMPEZA"), QStringLiteral("12")}
            << QStringList{u"ENCAMINHADO|2|LIMPEZA|12|1.500|MARIA|2|closed"_s,
                           u"INICIADO|2|LIMPEZA|12|12.500|OPERADOR|1|open"_s};
        // The destination code 04 is stored as 4, and workshop 12 goes on the new visit.
        QTest::newRow("finished and sent to a workshop")
            << Kind::FinishAndSendOn << "INICIADO" << 0
            << Destination{QStringLiteral("04"), QStringLiteral("BANHO EXTERNO"), QStringLiteral("12")}
            << QStringList{u"FINALIZADO"_s + before, u"ENCAMINHADO|4|BANHO EXTERNO|12|12.500|OPERADOR|1|open"_s};
        QTest::newRow("waiting elsewhere, started here")
            << Kind::WaitingAndStart << "ENCAMINHADO" << 0
            << Destination{QStringLiteral("06"), QStringLiteral("BANHO D'ÁGUA"), QStringLiteral("0")}
            << QStringList{u"ENCAMINHADO"_s + before, u"INICIADO|6|BANHO D'ÁGUA|0|12.500|OPERADOR|1|open"_s};
        // Workshop 00000000000 is stored as 0, and the closed FINALIZADO visit stays as it was.
        QTest::newRow("without an open visit")
            << Kind::SendOnWithoutOpenVisit << "" << 0
            << Destination{QStringLiteral("03"), QStringLiteral("POLIMENTO"), QStringLiteral("00000000000")}
            << QStringList{u"FINALIZADO"_s + before, u"ENCAMINHADO|3|POLIMENTO|0|12.500|OPERADOR|1|open"_s};
    }

    void eachStepLeavesTheVisitsAsItShould()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, openStatus);
        QFETCH(int, openFornec);
        QFETCH(Destination, to);
        QFETCH(QStringList, expected);
        // An empty openStatus seeds only a closed FINALIZADO visit. Otherwise the visit is open,
        // began 61 minutes ago, and sits at workshop openFornec.
        const QString visit = openStatus.isEmpty()
            ? m_fx->addVisit(StationFixture::Item, QStringLiteral("FINALIZADO"), 2, QStringLiteral("LIMPEZA"), false)
            : m_fx->addVisit(StationFixture::Item, openStatus, 2, QStringLiteral("LIMPEZA"), true, 61, openFornec);

        // recordStep gets what seen() reads right now, so nothing has moved the item in between.
        recordStep(*m_query, m_item.codItem, seen(), stepOf(kind, to));

        QCOMPARE(m_fx->visits(), expected);
        if (!openStatus.isEmpty()) {
            // The fields are finishing user, user code, weight out, whether the visit ended,
            // permanencia and DiasDemora.
            const QStringList closing = m_fx->closingOf(visit).split(QLatin1Char('|'));
            QCOMPARE(closing.mid(0, 4), (QStringList{u"OPERADOR"_s, u"1"_s, u"12.500"_s, u"ended"_s}));
            // 61 minutes give a measured permanencia of 01:01:ss. The seconds depend on how long
            // the test took.
            QVERIFY2(closing[4].startsWith(QStringLiteral("01:01:")), qPrintable(closing[4]));
            // The stay began today, so no whole day has passed.
            QCOMPARE(closing[5], QStringLiteral("0"));
        }
    }

    // TIMEDIFF beyond what a TIME column holds (838 hours) is refused under
    // strict mode: the closing goes again with the fixed permanencia.
    void aStayTooLongToMeasureGetsTheFixedPermanencia_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("reception") << Kind::Reception << "ENCAMINHADO";
        QTest::newRow("finish") << Kind::FinishAndSendOn << "INICIADO";
        QTest::newRow("waiting") << Kind::WaitingAndStart << "ENCAMINHADO";
    }

    void aStayTooLongToMeasureGetsTheFixedPermanencia()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, status);
        // 40 * 1440 minutes are 40 days, or 960 hours, which is over the 838 a TIME holds. The
        // measured closing is refused and the fallback writes 22:59:59.
        const QString visit = m_fx->addVisit(StationFixture::Item, status, 2, QStringLiteral("LIMPEZA"), true, 40 * 1440);
        recordStep(*m_query, m_item.codItem, seen(),
                   stepOf(kind, Destination{QStringLiteral("3"), QStringLiteral("POLIMENTO"), QStringLiteral("0")}));
        const QStringList closing = m_fx->closingOf(visit).split(QLatin1Char('|'));
        QCOMPARE(closing.mid(0, 5), (QStringList{u"OPERADOR"_s, u"1"_s, u"12.500"_s, u"ended"_s, u"22:59:59"_s}));
        // Whole days up to today's midnight: 39 unless the stay began at midnight.
        QVERIFY2(closing[5] == u"39"_s || closing[5] == u"40"_s, qPrintable(closing[5]));
        // The old visit and the new one. The refused first try leaves no extra row.
        QCOMPARE(m_fx->visits().size(), 2);
    }

    void aFailedStepWritesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("insertsRefused"); // else updates
        QTest::newRow("reception, opening refused") << Kind::Reception << "ENCAMINHADO" << true;
        QTest::newRow("finish, opening refused") << Kind::FinishAndSendOn << "INICIADO" << true;
        QTest::newRow("waiting, opening refused") << Kind::WaitingAndStart << "ENCAMINHADO" << true;
        QTest::newRow("reception, closing and fallback refused") << Kind::Reception << "ENCAMINHADO" << false;
        QTest::newRow("finish, closing and fallback refused") << Kind::FinishAndSendOn << "INICIADO" << false;
    }

    void aFailedStepWritesNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, status);
        QFETCH(bool, insertsRefused);
        m_fx->addVisit(StationFixture::Item, status, 2, QStringLiteral("LIMPEZA"), true);
        const QStringList before = m_fx->visits();
        // refuseInserts makes the opening fail. refuseUpdates makes both the measured closing and
        // its fallback fail.
        if (insertsRefused)
            m_fx->refuseInserts();
        else
            m_fx->refuseUpdates();
        const StepStatements step
            = stepOf(kind, Destination{QStringLiteral("3"), QStringLiteral("POLIMENTO"), QStringLiteral("0")});

        try {
            recordStep(*m_query, m_item.codItem, seen(), step);
            QFAIL("the step was recorded");
        } catch (const db::Error &error) {
            // The error carries the last statement that failed: the opening, or the fallback when
            // both closings are refused. It is joined with line breaks as support sees it.
            QCOMPARE(error.statement(),
                     (insertsRefused ? step.opening : step.closingFallback).join(QLatin1Char('\n')));
            QVERIFY(error.text().contains(insertsRefused ? u"disco cheio"_s : u"tabela bloqueada"_s));
        }
        // A closing already run inside the transaction is undone with it.
        QCOMPARE(m_fx->visits(), before);
        QVERIFY(!m_connection->inTransaction());
        // The connection goes on working for the next item.
        QCOMPARE(m_connection->run(QStringLiteral("select 1"), db::Connection::StatementKind::Read).rows.size(), 1u);
    }

    void aStepOverAnOutdatedLookupWritesNothing_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("received at another station")
            << "UPDATE situacao SET usuariofinalizacao = 'MARIA' WHERE coditem = 1001; "
               "INSERT INTO situacao (coditem, status, codReparticao, reparticao) "
               "VALUES (1001, 'INICIADO', 2, 'LIMPEZA')";
        QTest::newRow("closed without a next visit")
            << "UPDATE situacao SET usuariofinalizacao = 'MARIA' WHERE coditem = 1001";
        QTest::newRow("delivered meanwhile") << "UPDATE situacao SET status = 'ENTREGUE' WHERE coditem = 1001";
        QTest::newRow("visits gone") << "DELETE FROM situacao WHERE coditem = 1001";
    }

    void aStepOverAnOutdatedLookupWritesNothing()
    {
        QFETCH(QString, elsewhere);
        m_fx->addVisit(StationFixture::Item, QStringLiteral("ENCAMINHADO"), 2, QStringLiteral("LIMPEZA"), true);
        // The lookup is taken before the other station acts, as an operator's screen would hold
        // it.
        const VisitSeen atLookup = seen();

        db::Connection otherStation;
        TestDatabase::configure(otherStation, m_fx->db().name());
        otherStation.open();
        // Split on "; " so each statement runs on its own.
        for (const QString &statement : elsewhere.split(QStringLiteral("; ")))
            otherStation.run(statement, db::Connection::StatementKind::Write);
        const QStringList afterOtherStation = m_fx->visits();

        // Each change made elsewhere, whether a newer visit, the visit closed, a new status or
        // deleted rows, no longer matches atLookup, and recordStep refuses it.
        QVERIFY_THROWS_EXCEPTION(
            ItemMovedElsewhere,
            recordStep(*m_query, m_item.codItem, atLookup,
                       stepOf(Kind::Reception,
                              Destination{QStringLiteral("2"), QStringLiteral("LIMPEZA"), QStringLiteral("0")})));
        // Nothing is written over the other station's result.
        QCOMPARE(m_fx->visits(), afterOtherStation);
    }

    // Two stations confirm the same item at the same moment: the second
    // waits for the first one's transaction and then sees the item moved.
    void aStepWaitsForAnotherStationsStepOnTheSameItem()
    {
        m_fx->addVisit(StationFixture::Item, QStringLiteral("ENCAMINHADO"), 2, QStringLiteral("LIMPEZA"), true);
        const VisitSeen atLookup = seen();
        const StepStatements step
            = stepOf(Kind::Reception, Destination{QStringLiteral("2"), QStringLiteral("LIMPEZA"), QStringLiteral("0")});

        // The first station holds the item's rows in an uncommitted transaction that already
        // contains its closing and opening.
        db::Connection first;
        TestDatabase::configure(first, m_fx->db().name());
        first.open();
        const auto run = [&first](const QString &sql) { first.run(sql, db::Connection::StatementKind::Write); };
        run(QStringLiteral("START TRANSACTION"));
        run(statements::lockItemVisits(QStringLiteral("1001")));
        run(step.closing.join(QLatin1Char('\n')));
        run(step.opening.join(QLatin1Char('\n')));

        const QString databaseName = m_fx->db().name();
        // Stays zero until the second connection is open, so the poll knows which server thread to
        // look for.
        std::atomic<unsigned long> secondThread{0};
        std::atomic<bool> finished{false};
        // Written by the thread and read only after join.
        QString outcome;
        std::thread second([&] {
            db::Connection connection;
            TestDatabase::configure(connection, databaseName);
            connection.open();
            secondThread = connection.threadId();
            db::Query query(connection);
            try {
                recordStep(query, QStringLiteral("1001"), atLookup, step);
                outcome = QStringLiteral("written");
            } catch (const ItemMovedElsewhere &) {
                outcome = QStringLiteral("moved");
            } catch (const std::exception &error) {
                outcome = QString::fromUtf8(error.what());
            }
            finished = true;
        });
        // Until the second station waits for the first one's locks.
        // The other session's locking read is running (it can only be
        // waiting for this side's lock). The server's transaction table was
        // seen not to show the wait at all on a loaded machine.
        const QString waiting = QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                               "WHERE id = %1 AND info LIKE '%FOR UPDATE'");
        while (!finished && (secondThread == 0 || m_fx->db().scalar(waiting.arg(secondThread.load())) != u"1"_s))
            QThread::msleep(5);
        // If the second thread ended before the commit, it never waited, and the check below
        // fails.
        const bool waited = !finished;
        // Releases the locks. The second station then finds the first one's new visit and refuses.
        run(QStringLiteral("COMMIT"));
        second.join();

        QVERIFY(waited);
        QCOMPARE(outcome, QStringLiteral("moved"));
        // Only the first station's writes are present.
        QCOMPARE(m_fx->visits(), (QStringList{u"ENCAMINHADO|2|LIMPEZA|0|1.500|MARIA|2|closed"_s,
                                              u"INICIADO|2|LIMPEZA|0|12.500|OPERADOR|1|open"_s}));
    }

    // A refusal after which the server no longer holds the transaction (a
    // full lock table, a deadlock) must not let the fallback and the opening
    // run one by one outside it. No such refusal can be provoked at will with
    // a statement that only fails (a SIGNAL or a bad value leave the
    // transaction open), so the probe ends the transaction on the server
    // right after the closing's refusal, as those errors do.
    void aRefusalThatEndedTheTransactionWritesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("reception") << Kind::Reception << "ENCAMINHADO";
        QTest::newRow("finish") << Kind::FinishAndSendOn << "INICIADO";
        QTest::newRow("waiting") << Kind::WaitingAndStart << "ENCAMINHADO";
    }

    void aRefusalThatEndedTheTransactionWritesNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, status);
        // A stay too long to measure: the server refuses the measured closing.
        m_fx->addVisit(StationFixture::Item, status, 2, QStringLiteral("LIMPEZA"), true, 40 * 1440);
        const QStringList before = m_fx->visits();
        // recordStep calls the probe at named points. On ClosingRefused the probe rolls back on
        // the server, as a lost transaction would.
        testing::setStepProbe([](testing::StepPoint point, db::Connection &connection) {
            if (point == testing::StepPoint::ClosingRefused)
                connection.run(QStringLiteral("ROLLBACK"), db::Connection::StatementKind::Write);
        });
        // Clears the global probe on every exit, including a failed check, so later tests run
        // without it.
        const auto noProbe = qScopeGuard([] { testing::setStepProbe({}); });
        const StepStatements step
            = stepOf(kind, Destination{QStringLiteral("3"), QStringLiteral("POLIMENTO"), QStringLiteral("0")});

        try {
            recordStep(*m_query, m_item.codItem, seen(), step);
            QFAIL("the step was recorded");
        } catch (const db::Error &error) {
            // The refusal of the closing, as support must see it.
            QCOMPARE(error.statement(), step.closing.join(QLatin1Char('\n')));
        }
        // Neither the fallback nor the opening ran after the transaction ended.
        QCOMPARE(m_fx->visits(), before);
        QVERIFY(!m_connection->inTransaction());
    }

    // What the step relies on: a refused statement leaves the transaction
    // open on the server, a deadlock ends it, and the connection tells which.
    void theServerTellsWhetherTheTransactionSurvivedARefusal()
    {
        // An open visit at department 2 and a closed one at department 1. Each row is locked on
        // its own.
        const QString mine = m_fx->addVisit(StationFixture::Item, QStringLiteral("INICIADO"), 2,
                                            QStringLiteral("LIMPEZA"), true);
        const QString theirs = m_fx->addVisit(StationFixture::Item, QStringLiteral("ENCAMINHADO"), 1,
                                              QStringLiteral("RECEPÇÃO"), false);
        const auto run = [](db::Connection &c, const QString &sql) {
            return c.run(sql, db::Connection::StatementKind::Write);
        };
        const QString lock = QStringLiteral("SELECT codSituacao FROM situacao WHERE codSituacao = %1 FOR UPDATE");

        QVERIFY(!m_connection->serverInTransaction());
        run(*m_connection, QStringLiteral("START TRANSACTION"));
        run(*m_connection, lock.arg(mine));
        // A missing table refuses this one statement only.
        QVERIFY_THROWS_EXCEPTION(db::Error, run(*m_connection, QStringLiteral("SELECT * FROM nenhuma_tabela")));
        QVERIFY(m_connection->serverInTransaction());

        run(*m_connection, QStringLiteral("ROLLBACK"));
        QVERIFY(!m_connection->serverInTransaction());

        // A deadlock: the other session has written more, so the server
        // picks this one as the victim and rolls its whole transaction back.
        // A loaded server has been seen not to detect the cycle at once: this
        // side then gives up after a short lock wait and the scenario is
        // tried again.
        db::Connection other;
        TestDatabase::configure(other, m_fx->db().name());
        other.open();
        // The side that waits first waits long, so that however slow the
        // machine, the other side's request closes the cycle while it waits.
        run(*m_connection, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 3"));
        run(other, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 60"));
        // The other session's locking read is running (it can only be
        // waiting for this side's lock). The server's transaction table was
        // seen not to show the wait at all on a loaded machine.
        const QString waiting = QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                               "WHERE id = %1 AND info LIKE '%FOR UPDATE'");
        // The error number of the latest attempt's refusal, or zero if the lock went through.
        unsigned refusal = 0;
        // Up to ten tries, stopping at the first one refused with 1213. That is the number the
        // check below ties to the transaction ending.
        for (int attempt = 0; attempt < 10 && refusal != 1213; ++attempt) {
            run(*m_connection, QStringLiteral("START TRANSACTION"));
            run(*m_connection, lock.arg(mine));
            run(other, QStringLiteral("START TRANSACTION"));
            run(other, lock.arg(theirs));
            // Eight extra rows make the other transaction the larger one. They are rolled back at
            // the end of each attempt.
            run(other, QStringLiteral("INSERT INTO situacao (coditem, status) VALUES (2001, 'X'), (2002, 'X'), "
                                      "(2003, 'X'), (2004, 'X'), (2005, 'X'), (2006, 'X'), (2007, 'X'), (2008, 'X')"));
            std::atomic<bool> finished{false};
            std::thread waits([&] {
                try {
                    // The other session asks for mine, held by this side, and waits. Its own
                    // outcome is not checked.
                    run(other, lock.arg(mine));
                } catch (const db::Error &) {
                }
                finished = true;
            });
            // Polls every 5 ms until the server lists the other session's FOR UPDATE statement.
            while (!finished && m_fx->db().scalar(waiting.arg(other.threadId())) != u"1"_s)
                QThread::msleep(5);
            // A further 50 ms before this side closes the cycle.
            QThread::msleep(50);
            refusal = 0;
            try {
                // This side asks for theirs, which the other session holds, so the two now wait on
                // each other.
                run(*m_connection, lock.arg(theirs));
            } catch (const db::Error &error) {
                refusal = error.number();
            }
            // A lock wait that ran out ends the statement only.
            const bool survived = m_connection->serverInTransaction();
            // Letting go of this side's lock ends the other side's wait at once.
            run(*m_connection, QStringLiteral("ROLLBACK"));
            waits.join();
            run(other, QStringLiteral("ROLLBACK"));
            // 1213 must leave no transaction. Any other refusal, such as this side's 3-second wait
            // running out, must leave it open.
            QCOMPARE(survived, refusal != 1213);
        }
        // The loop ended on a 1213 refusal.
        QCOMPARE(refusal, 1213u);
    }

    // Another station holds the item's rows: the step gives up after its
    // lock wait, says so, writes nothing, and leaves the session's wait as
    // the server sets it for every other statement.
    void aHeldItemEndsTheStepAfterItsLockWait()
    {
        m_fx->addVisit(StationFixture::Item, QStringLiteral("ENCAMINHADO"), 2, QStringLiteral("LIMPEZA"), true);
        const QStringList before = m_fx->visits();
        db::Connection otherStation;
        TestDatabase::configure(otherStation, m_fx->db().name());
        otherStation.open();
        otherStation.run(QStringLiteral("START TRANSACTION"), db::Connection::StatementKind::Write);
        // The other station holds the item's rows through the same lock statement, in an open
        // transaction.
        otherStation.run(statements::lockItemVisits(m_item.codItem), db::Connection::StatementKind::Read);
        const StepStatements step
            = stepOf(Kind::Reception, Destination{QStringLiteral("2"), QStringLiteral("LIMPEZA"), QStringLiteral("0")});

        try {
            // The last argument is the lock wait recordStep uses for this step.
            recordStep(*m_query, m_item.codItem, seen(), step, 1);
            QFAIL("the step was recorded");
        } catch (const ItemInUseElsewhere &inUse) {
            // The exception keeps as its cause the lock statement's own refusal, numbered 1205.
            QCOMPARE(inUse.cause().number(), 1205u);
            QCOMPARE(inUse.cause().statement(), statements::lockItemVisits(m_item.codItem));
        }
        otherStation.run(QStringLiteral("ROLLBACK"), db::Connection::StatementKind::Write);
        QCOMPARE(m_fx->visits(), before);
        QVERIFY(!m_connection->inTransaction());
        const auto value = [this](const QString &sql) {
            return m_connection->run(sql, db::Connection::StatementKind::Read).rows.front().front().value_or(QString());
        };
        // The lock wait changed for the step does not outlive it: the session value is back to the
        // global one.
        QCOMPARE(value(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")),
                 value(QStringLiteral("SELECT @@GLOBAL.innodb_lock_wait_timeout")));

        // Free again: the same step goes through.
        recordStep(*m_query, m_item.codItem, seen(), step, 1);
        QCOMPARE(m_fx->visits().size(), 2);
    }

    void textValuesAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("reparticao");
        QTest::newRow("apostrophes") << "D'ANGELO" << "BANHO D'ÁGUA";
        // After C++ escapes, the login is O\'BRIEN" and the department is A\B ''X, both stored as
        // typed.
        QTest::newRow("backslash and quotes") << "O\\'BRIEN\"" << "A\\B ''X";
        QTest::newRow("percent and underscore") << "JOSÉ_%" << "100% OURO_";
        QTest::newRow("blanks around the name") << "MARIA" << "   LIMPEZA   ";
    }

    void textValuesAreStoredAsTyped()
    {
        QFETCH(QString, login);
        QFETCH(QString, reparticao);
        // An open INICIADO visit, the state that finishClosing closes.
        m_fx->addVisit(StationFixture::Item, QStringLiteral("INICIADO"), 2, QStringLiteral("LIMPEZA"), true);
        const Operator who{login, QStringLiteral("4")};
        const Destination to{QStringLiteral("6"), reparticao, QStringLiteral("0")};
        db::Connection &c = *m_connection;
        using statements::Permanencia;
        const StepStatements step{
            {statements::finishClosing(c, who, QStringLiteral("1"), m_item.codItem, Permanencia::Measured)},
            {statements::finishClosing(c, who, QStringLiteral("1"), m_item.codItem, Permanencia::Fixed)},
            {statements::routingOpening(c, statements::RoutingOpening::SendOnAfterFinish, who, m_item,
                                        QStringLiteral("1"), to)}};
        recordStep(*m_query, m_item.codItem, seen(), step);
        QCOMPARE(m_fx->db().rows(QStringLiteral(
                     "SELECT usuariofinalizacao FROM situacao WHERE coditem = 1001 AND status = 'FINALIZADO'")),
                 QStringList{login});
        QCOMPARE(m_fx->db().rows(QStringLiteral(
                     "SELECT CONCAT(usuario, '|', reparticao) FROM situacao WHERE coditem = 1001 AND "
                     "usuariofinalizacao IS NULL")),
                 QStringList{login + QLatin1Char('|') + reparticao.trimmed()});
    }
};

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestProductionStep)
#include "tst_productionstep.moc"
