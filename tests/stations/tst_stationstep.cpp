#include "StationSession.h"

#include "support/FaultProxy.h"

#include "platform/db/Connection.h"
#include "platform/workstation/SupportLog.h"
#include "shell/UOrdemProducao.h"
#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"
#include "platform/widgets/NumericEdit.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A step at the station when the database is not as it should be: another
// station holding the item, a production-step table without transactions,
// a statement refused; and the busy cursor while the step records. Each
// leaves the operator a clear message or goes on, and support a line in
// the support log.
class TestStationStep : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StationSession> m_session;
    std::unique_ptr<workstation::SupportLog> m_log;

    StationSession &s() { return *m_session; }
    StationFixture &fx() { return m_session->fx; }
    TfrmPontoPartida *estacao() { return m_session->station(); }
    QString logPath() const { return m_session->workstation.bkpDir() + u"/ordem-producao.log"_s; }

    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    qsizetype logLinesWith(const QString &text) const
    {
        const QStringList lines = logLines();
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
    }

    // Enter on the looked-up item's weight, answered 1: a reception for an
    // item waiting in its department, else a routing to POLIMENTO.
    void confirm()
    {
        s().onRouting = [](TfrmEncaminhamento *rota) { StationSession::chooseDepartment(rota, u"03"_s); };
        s().confirmWeight(u"1"_s);
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"passo"_s);
        s().workstation.writeSettings({{u"station/lockWaitSeconds"_s, u"1"_s}});
        s().openStation();
        s().logIn(u"OPERADOR"_s, u"1"_s);
        AvisoDoMotorMostrado = false;
        m_log = std::make_unique<workstation::SupportLog>(logPath(), workstation::SupportLog::Limits{}, QStringList{});
    }

    void cleanup()
    {
        stations::testing::setStepProbe({});
        m_log.reset();
        m_session.reset();
    }

    void aHeldItemIsReportedAndNothingIsWritten_data()
    {
        QTest::addColumn<bool>("routing");
        QTest::newRow("reception") << false;
        QTest::newRow("routing") << true;
    }

    // Another station's transaction holds the item's rows longer than the
    // step's lock wait (1 s here, from the settings).
    void aHeldItemIsReportedAndNothingIsWritten()
    {
        QFETCH(bool, routing);
        fx().addVisit(1001, routing ? u"INICIADO"_s : u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        const QStringList before = fx().visits();
        db::Connection otherStation;
        TestDatabase::configure(otherStation, fx().db().name());
        otherStation.open();
        otherStation.run(u"START TRANSACTION"_s, db::Connection::StatementKind::Write);
        otherStation.run(stations::statements::lockItemVisits(u"1001"_s), db::Connection::StatementKind::Read);

        s().scan(u"1001"_s);
        confirm();

        QCOMPARE(s().seam.shown.size(), 1);
        QCOMPARE(s().seam.shown[0].text,
                 u"O registro está em uso por outra estação. Nada foi gravado: tente novamente."_s);
        QCOMPARE(s().seam.shown[0].caption, u"Atenção"_s);
        QCOMPARE(s().seam.shown[0].icon, dialogs::Icon::Warning);
        s().takeMessages();
        QCOMPARE(fx().visits(), before);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(estacao()->Memo1->isHidden());
        QVERIFY(!frmEncaminhamento);
        // The next scan lands in the bar-code field (the offscreen platform
        // does not always give the station back its activation after the
        // routing window).
        QCOMPARE(estacao()->focusWidget(), static_cast<QWidget *>(estacao()->RzNumericEdit1));
        QCOMPARE(logLinesWith(u"| AVISO | O registro está em uso por outra estação"_s), 1);

        // Free again: trying again records the step.
        otherStation.run(u"ROLLBACK"_s, db::Connection::StatementKind::Write);
        s().scan(u"1001"_s);
        confirm();
        QCOMPARE(s().takeMessages(), routing ? QStringList() : QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
        QCOMPARE(fx().visits().size(), 2);
    }

    void theStationIsBusyWhileItRecords_data() { aHeldItemIsReportedAndNothingIsWritten_data(); }

    void theStationIsBusyWhileItRecords()
    {
        QFETCH(bool, routing);
        fx().addVisit(1001, routing ? u"INICIADO"_s : u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        int shape = -1;
        stations::testing::setStepProbe([&shape](stations::testing::StepPoint point, db::Connection &) {
            if (point == stations::testing::StepPoint::ItemLocked && QApplication::overrideCursor())
                shape = QApplication::overrideCursor()->shape();
        });
        s().scan(u"1001"_s);
        confirm();
        QCOMPARE(fx().visits().size(), 2);
        QCOMPARE(shape, int(Qt::WaitCursor));
        QVERIFY(!QApplication::overrideCursor());
    }

    void aTableWithoutTransactionsIsShownToSupport_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("notice");
        QTest::newRow("MyISAM") << "MyISAM" << true;
        QTest::newRow("InnoDB") << "InnoDB" << false;
    }

    // Once in Memo1 on the first step of the run, once in the support log
    // per connection; the operator is never stopped.
    void aTableWithoutTransactionsIsShownToSupport()
    {
        QFETCH(QString, engine);
        QFETCH(bool, notice);
        fx().db().exec(u"ALTER TABLE situacao ENGINE="_s + engine);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        const QString inTheLog = u"| AVISO | AVISO AO SUPORTE: a tabela situacao usa o motor MyISAM"_s;

        s().scan(u"1001"_s);
        confirm();
        QCOMPARE(s().takeMessages(), QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
        QCOMPARE(fx().visits().size(), 2);
        QCOMPARE(estacao()->Memo1->isVisible(), notice);
        if (notice) {
            const QString text = estacao()->Memo1->toPlainText();
            QVERIFY2(text.contains(u"MyISAM"_s) && text.contains(u"InnoDB"_s), qPrintable(text));
        }
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());
        QCOMPARE(logLinesWith(inTheLog), notice ? 1 : 0);

        // The next step on the same connection: nothing more.
        s().scan(u"1001"_s);
        confirm();
        QCOMPARE(s().takeMessages(), QStringList());
        QCOMPARE(fx().visits().size(), 3);
        QVERIFY(estacao()->Memo1->isHidden());
        QCOMPARE(logLinesWith(inTheLog), notice ? 1 : 0);

        // A connection opened again asks again; Memo1 stays for the run's first step.
        fx().db().exec(u"KILL "_s + QString::number(frmOrdemProducao->UniConnection1.threadId()));
        s().scan(u"1001"_s);
        confirm();
        QCOMPARE(s().takeMessages(), QStringList{u"Processo iniciado com sucesso: \rPOLIMENTO"_s});
        QCOMPARE(fx().visits().size(), 4);
        QVERIFY(estacao()->Memo1->isHidden());
        QCOMPARE(logLinesWith(inTheLog), notice ? 2 : 0);
        QCOMPARE(logLinesWith(u"| CONEXAO |"_s), 1);
    }

    void aStepOnASilentLinkShowsOneMessageAndNoLogin_data() { aHeldItemIsReportedAndNothingIsWritten_data(); }

    // The link goes silent inside the step: the write waits out the read
    // timeout, longer than the idle time. The step's own message is the
    // only one: no login opens over it to try the silent link again.
    void aStepOnASilentLinkShowsOneMessageAndNoLogin()
    {
        QFETCH(bool, routing);
        fx().addVisit(1001, routing ? u"INICIADO"_s : u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        FaultProxy proxy;
        db::Connection &link = frmOrdemProducao->UniConnection1;
        link.close();
        link.setPort(proxy.port());
        link.setTimeouts(2, 3, 3);
        link.open();
        estacao()->Timer1->setInterval(1500);
        stations::testing::setStepProbe([&proxy](stations::testing::StepPoint point, db::Connection &) {
            if (point == stations::testing::StepPoint::ItemLocked)
                proxy.silence();
        });
        s().scan(u"1001"_s);
        confirm();
        // A timer that expired during the step would fire now.
        QTest::qWait(300);

        const QStringList messages = s().takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(!messages[0].startsWith(u"Não foi possível falar"_s),
                 qPrintable(messages[0]));
        QVERIFY2(!s().shownModally.contains(u"Login"_s), qPrintable(s().shownModally.join(u',')));
        // The idle timer runs again, afresh, once the step is over.
        QVERIFY(estacao()->Timer1->isActive());
        QVERIFY(estacao()->Timer1->remainingTime() > 1000);
    }

    // What Memo1 shows support goes to the support log too.
    void aFailedStatementIsLogged()
    {
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        fx().refuseInserts();
        s().scan(u"1001"_s);
        confirm();
        QVERIFY(estacao()->Memo1->isVisible());
        const QString log = logLines().join(QLatin1Char('\n'));
        const qsizetype entry = log.indexOf(u" | OPERADOR | COMANDO | insert into situacao set \n    "_s);
        QVERIFY2(entry >= 0, qPrintable(log));
        QVERIFY(log.indexOf(u"-- 1644: disco cheio"_s, entry) > entry);
    }
};

QTEST_MAIN(TestStationStep)
#include "tst_stationstep.moc"
