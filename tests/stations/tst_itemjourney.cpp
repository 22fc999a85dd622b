/*
 * Walks one item through every station step from the main window's SERVIÇOS button with a single
 * StationSession, whose callbacks answer each modal window as it opens. It then checks three
 * records together: the order the modal windows opened in, the messages of each step, and every
 * situacao row of the item. Each call of step scans 1001, confirms with answer 1 and the given
 * weight, and appends that step's messages joined by ' / '. So messages holds exactly one entry
 * per step, an empty string when a step said nothing.
 */
#include "StationSession.h"

#include "platform/widgets/DbGrid.h"
#include "platform/widgets/NumericEdit.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"
#include "stations/UProcOficina.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// An item's whole way through the workshop, as operators walk it from the
// main window's "SERVIÇOS": received where it waits, sent to the external
// bath at a workshop, received there, sent to the last department,
// received there, and refused once the suite has delivered it.
class TestItemJourney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromTheFirstDepartmentToTheCustomer()
    {
        StationSession s(u"caminho"_s);
        s.fx.addVisit(1001, u"ENCAMINHADO"_s, 1, u"RECEPÇÃO"_s, true, 2 * 1440);
        const QString last = u"Este é o último setor não poderá ser reencaminhado"_s;
        QStringList messages;
        const auto step = [&](const QString &weight) {
            s.scan(u"1001"_s);
            s.confirmWeight(u"1"_s, weight);
            messages.append(s.takeMessages().join(u" / "_s));
        };

        // Every step runs inside onStation because the station opens modally, first in
        // shownModally; the click below returns only after the Escape at the end closes it.
        s.onStation = [&](TfrmPontoPartida *) {
            // Nobody has logged in yet: the first confirmation asks who works.
            s.onLogin = StationSession::loginAs(u"OPERADOR"_s, u"123"_s);
            step(u"1,5"_s);
            s.onLogin = nullptr;

            s.onRouting = [](TfrmEncaminhamento *rota) { StationSession::chooseDepartment(rota, u"04"_s); };
            s.onWorkshops = [](TfrmProcOficina *oficinas) {
                StationSession::type(oficinas->Edit1, u"D'OU"_s);
                QTest::keyClick(oficinas->Edit1, Qt::Key_Down);
                QTest::keyClick(oficinas->DBGrid1, Qt::Key_Return);
            };
            // Closes the reception with 1,480 as its exit weight and routes to department 04,
            // which also opens the workshop window; the new waiting visit carries workshop 12 and
            // 1.480 as its entry weight.
            step(u"1,48"_s);
            step(u"1,52"_s);
            s.onRouting = [](TfrmEncaminhamento *rota) { StationSession::chooseDepartment(rota, u"08"_s); };
            // No workshop window this time: frmProcOficina appears once in the expected modal
            // list, only for department 04.
            step(u"1,5"_s);
            step(u"1,51"_s);
            // A second Enter at the last department only repeats the warning and writes no row.
            step(u"1,51"_s);

            // The suite delivers the item to the customer.
            s.fx.db().exec(u"UPDATE situacao SET usuariofinalizacao='MARIA', status='FINALIZADO' "
                           "WHERE coditem=1001 AND usuariofinalizacao IS NULL"_s);
            // The delivered visit, added closed, makes both the scan and the weight step of the
            // next call refuse, giving the two joined messages of the last entry.
            s.fx.addVisit(1001, u"ENTREGUE"_s, 8, u"EXPEDIÇÃO"_s, false);
            step(u"1,51"_s);

            QTest::keyClick(s.station()->RzNumericEdit1, Qt::Key_Escape);
        };
        frmOrdemProducao->AdvGlowButton5->click();

        QCOMPARE(s.shownModally, (QStringList{u"frmPontoPartida"_s, u"Login"_s, u"frmEncaminhamento"_s,
                                              u"frmProcOficina"_s, u"frmEncaminhamento"_s}));
        QCOMPARE(messages, (QStringList{u"Processo iniciado com sucesso: \rRECEPÇÃO"_s, QString(),
                                        u"Processo iniciado com sucesso: \rBANHO EXTERNO"_s, QString(),
                                        last + u" / Processo iniciado com sucesso: \rEXPEDIÇÃO"_s, last,
                                        u"Esta OS já está ENTREGUE AO CLIENTE / Mercadoria entregue não posso "
                                        "prosseguir"_s}));
        QCOMPARE(s.fx.db().rows(u"SELECT status, codReparticao, reparticao, codfornec, pesoEntrada, "
                                "COALESCE(pesoSaida, '-'), usuario, COALESCE(usuariofinalizacao, '-') "
                                "FROM situacao WHERE coditem=1001 ORDER BY codSituacao"_s),
                 (QStringList{
                     u"ENCAMINHADO|1|RECEPÇÃO|0|1.500|1.500|MARIA|OPERADOR"_s,
                     u"FINALIZADO|1|RECEPÇÃO|0|1.500|1.480|OPERADOR|OPERADOR"_s,
                     u"ENCAMINHADO|4|BANHO EXTERNO|12|1.480|1.520|OPERADOR|OPERADOR"_s,
                     u"FINALIZADO|4|BANHO EXTERNO|12|1.520|1.500|OPERADOR|OPERADOR"_s,
                     u"ENCAMINHADO|8|EXPEDIÇÃO|0|1.500|1.510|OPERADOR|OPERADOR"_s,
                     u"FINALIZADO|8|EXPEDIÇÃO|0|1.510|-|OPERADOR|MARIA"_s,
                     u"ENTREGUE|8|EXPEDIÇÃO|0|1.500|1.500|MARIA|MARIA"_s,
                 }));
        QVERIFY(frmPontoPartida.isNull());
    }
};

QTEST_MAIN(TestItemJourney)
#include "tst_itemjourney.moc"
