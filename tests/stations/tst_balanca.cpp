// The station with a serial scale: after the lookup the weight comes from a
// simulated scale on a pseudo-terminal, the operator confirms it, and the
// database holds exactly that weight; a scale that fails says so in one
// line and leaves the station to be typed into.
#include "StationSession.h"

#include "platform/scale/ScaleReader.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/workstation/SupportLog.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include "support/SimulatedScale.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<QByteArray>)

class TestBalanca : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StationSession> m_session;
    std::unique_ptr<SimulatedScale> m_scale;
    std::unique_ptr<workstation::SupportLog> m_log;

    StationSession &s() { return *m_session; }
    StationFixture &fx() { return m_session->fx; }
    TfrmPontoPartida *estacao() { return m_session->station(); }
    QString logPath() const { return m_session->workstation.bkpDir() + u"/ordem-producao.log"_s; }

    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The station opened on a workstation whose scale is the simulated one
    // (or the port given), with the settings given.
    void openStationWithScale(QMap<QString, QString> settings, const QString &port = {})
    {
        settings.insert(u"scale/port"_s, port.isEmpty() ? m_scale->portName() : port);
        s().workstation.writeSettings(settings);
        s().openStation();
        QVERIFY(estacao()->balanca);
        QVERIFY(!estacao()->lblBalanca->isHidden());
    }

    // Waits until the reading started by the lookup (or F2) has ended.
    void waitForTheScale()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!estacao()->balanca->isReading(), 10000);
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"balanca"_s);
        m_scale = std::make_unique<SimulatedScale>();
        m_log = std::make_unique<workstation::SupportLog>(logPath(), workstation::SupportLog::Limits{}, QStringList{});
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
    }

    void cleanup()
    {
        m_log.reset();
        m_session.reset();
        m_scale.reset();
    }

    // Scan, the weight from the scale, confirm: the reception's two rows
    // carry exactly the weight the scale sent.
    void theWeightReadIsTheWeightWritten_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("unit"); // of the settings
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("minimumWeight"); // empty: the default, one division
        QTest::addColumn<QByteArray>("scaleSends");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");

        QTest::newRow("toledo, kilograms") << "toledo" << "kg" << "3" << "" << SimulatedScale::toledoFrame("012345")
                                           << "12,345000" << "12.345";
        QTest::newRow("toledo, grams") << "toledo" << "g" << "0" << "" << SimulatedScale::toledoFrame("12345")
                                       << "12,345000" << "12.345";
        // A minimum of zero: one gram is the lightest weight, not an empty pan.
        QTest::newRow("continuous, one gram") << "continuous" << "kg" << "3" << "0"
                                              << QByteArray("ST,GS,+0000.001 kg\r\n") << "0,001000" << "0.001";
        QTest::newRow("continuous, grams in the line, to the gram") << "continuous" << "kg" << "3" << ""
                                                       << QByteArray("ST,GS,+2003.499  g\r\n") << "2,003000"
                                                       << "2.003";
        QTest::newRow("continuous, the largest weight the field takes")
            << "continuous" << "kg" << "3" << "" << QByteArray("ST,GS,+999999999999.999 kg\r\n")
            << "999999999999,999000" << "999999999999.999";
    }

    void theWeightReadIsTheWeightWritten()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, unit);
        QFETCH(QString, decimals);
        QFETCH(QString, minimumWeight);
        QFETCH(QByteArray, scaleSends);
        QFETCH(QString, field);
        QFETCH(QString, written);
        if (protocol == u"toledo"_s)
            m_scale->answerEnquiries({scaleSends});
        else
            m_scale->stream({scaleSends}, 50);
        openStationWithScale({{u"scale/protocol"_s, protocol},
                              {u"scale/unit"_s, unit},
                              {u"scale/decimals"_s, decimals},
                              {u"scale/minimumWeight"_s, minimumWeight}});

        s().scan(u"1001"_s);
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s); // the item's weight until the scale answers
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), field);
        QCOMPARE(estacao()->lblBalanca->text(), u"Peso lido da balança: "_s + field.left(field.size() - 3) + u" kg."_s);
        QCOMPARE(estacao()->edtPeso->selectedText(), field); // typing replaces it

        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
        QCOMPARE(fx().db().rows(u"SELECT pesoSaida FROM situacao WHERE coditem=1001 AND status='ENCAMINHADO'"_s),
                 QStringList{written});
        QCOMPARE(fx().db().rows(u"SELECT pesoEntrada FROM situacao WHERE coditem=1001 AND status='INICIADO'"_s),
                 QStringList{written});
    }

    // Whatever the scale does wrong, the line says it, the support log keeps
    // it, the weight field keeps the item's weight, and a typed weight is
    // written as always.
    void aFailingScaleLeavesTheStationToTyping_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QList<QByteArray>>("scaleSends");
        QTest::addColumn<QString>("port"); // empty: the simulated scale's
        QTest::addColumn<QString>("line");

        const QByteArray unstable = SimulatedScale::toledoFrame("IIIII");
        QTest::newRow("missing") << "toledo" << QList<QByteArray>{} << "/dev/ttyNAOEXISTE9"
                                 << "Balança não encontrada na porta /dev/ttyNAOEXISTE9.";
        QTest::newRow("silent") << "toledo" << QList<QByteArray>{} << QString() << "A balança não respondeu em 0,5 s";
        QTest::newRow("unstable") << "toledo" << QList<QByteArray>{unstable} << QString()
                                  << "Balança instável: o peso não se firmou em 0,5 s.";
        QTest::newRow("overload") << "continuous" << QList<QByteArray>{"OL,GS,+9999.999  g\r\n"} << QString()
                                  << "Balança em sobrecarga";
        QTest::newRow("negative") << "toledo" << QList<QByteArray>{SimulatedScale::toledoFrame("NNNNN")}
                                  << QString() << "Balança com peso negativo";
        QTest::newRow("cable pulled") << "continuous" << QList<QByteArray>{"ST,GS,+00", SimulatedScale::HangUp}
                                      << QString() << "A balança desconectou durante a leitura";
    }

    void aFailingScaleLeavesTheStationToTyping()
    {
        QFETCH(QString, protocol);
        QFETCH(QList<QByteArray>, scaleSends);
        QFETCH(QString, port);
        QFETCH(QString, line);
        if (protocol == u"toledo"_s)
            m_scale->answerEnquiries(scaleSends);
        else
            m_scale->stream(scaleSends, 50);
        openStationWithScale({{u"scale/protocol"_s, protocol}, {u"scale/timeoutMs"_s, u"500"_s}}, port);

        s().scan(u"1001"_s);
        waitForTheScale();
        QVERIFY2(estacao()->lblBalanca->text().startsWith(line), qPrintable(estacao()->lblBalanca->text()));
        QVERIFY(estacao()->lblBalanca->text().endsWith(u"Digite o peso ou tecle F2 para ler de novo."_s));
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);
        QCOMPARE(s().takeMessages(), QStringList()); // no message box stops the operator
        QVERIFY2(log().contains(u"BALANCA"_s) && log().contains(line), qPrintable(log()));

        QVERIFY(estacao()->edtPeso->hasFocus());
        StationSession::type(estacao()->edtPeso, u"2,5"_s);
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
        QCOMPARE(fx().db().rows(u"SELECT pesoEntrada FROM situacao WHERE coditem=1001 AND status='INICIADO'"_s),
                 QStringList{u"2.500"_s});
    }

    // F2 in the weight field reads the scale again, once it has settled.
    void f2ReadsTheScaleAgain()
    {
        m_scale->answerEnquiries({SimulatedScale::toledoFrame("IIIII")});
        openStationWithScale({{u"scale/timeoutMs"_s, u"500"_s}});
        s().scan(u"1001"_s);
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);

        m_scale->answerEnquiries({SimulatedScale::toledoFrame("01501")});
        QTest::keyClick(estacao()->edtPeso, Qt::Key_F2);
        QVERIFY(estacao()->balanca->isReading());
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), u"1,501000"_s);
    }

    // A weight typed while the scale was being read stays: the scale's
    // answer does not overwrite it.
    void aWeightTypedDuringTheReadingStays()
    {
        m_scale->stream({"US,GS,+0001.000 kg\r\n", "US,GS,+0001.000 kg\r\n", "US,GS,+0001.000 kg\r\n",
                         "ST,GS,+0001.000 kg\r\n"},
                        100);
        openStationWithScale({{u"scale/protocol"_s, u"continuous"_s}});
        s().scan(u"1001"_s);
        StationSession::type(estacao()->edtPeso, u"3"_s);
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), u"3"_s);
        QVERIFY(estacao()->lblBalanca->text().contains(u"Não foi usado"_s));
    }

    // Enter while the scale is still being read confirms what the field
    // shows: a weight that settles while the routing window is open does
    // not change the weight routed.
    void enterEndsTheReading()
    {
        fx().db().exec(u"UPDATE situacao SET status='INICIADO' WHERE coditem=1001"_s);
        m_scale->stream({"US,GS,+0009.000 kg\r\n", "US,GS,+0009.000 kg\r\n", "US,GS,+0009.000 kg\r\n",
                         "ST,GS,+0009.000 kg\r\n"},
                        100);
        openStationWithScale({{u"scale/protocol"_s, u"continuous"_s}});
        s().scan(u"1001"_s);
        QVERIFY(estacao()->balanca->isReading());
        s().onRouting = [this](TfrmEncaminhamento *rota) {
            QTest::qWait(800); // the operator looks for the department; the scale settles
            QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);
            StationSession::chooseDepartment(rota, u"03"_s);
        };
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().shownModally, QStringList{u"frmEncaminhamento"_s});
        QCOMPARE(fx().db().rows(u"SELECT pesoEntrada FROM situacao WHERE coditem=1001 AND status='ENCAMINHADO' "
                                "AND codReparticao=3"_s),
                 QStringList{u"1.500"_s});
    }

    // Without a scale port the station is the one the workshop always had:
    // here the system's file names the simulated scale and the user's own
    // file leaves the port empty, so a station that reached the scale
    // anyway would ask it and take its weight.
    void withoutAScaleNothingChanges()
    {
        m_scale->answerEnquiries({SimulatedScale::toledoFrame("09999")});
        s().workstation.writeSettings({{u"scale/port"_s, m_scale->portName()}});
        s().workstation.writeInBkp(u"ordem-producao.ini"_s, "[scale]\nport=\n");
        s().openStation();
        QVERIFY(!estacao()->balanca);
        QVERIFY(estacao()->lblBalanca->isHidden());
        s().scan(u"1001"_s);
        QTest::keyClick(estacao()->edtPeso, Qt::Key_F2);
        QTest::qWait(300); // time for an answer that must not come
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);
        QCOMPARE(m_scale->enquiries(), 0);
    }

    // Scanned before the item is on the pan: the scale's empty pan is no
    // weight. The line asks for the item until the timeout, then says the
    // pan stayed empty; the field keeps the order's weight.
    void anEmptyPanIsNoWeight_data()
    {
        QTest::addColumn<QList<QByteArray>>("scaleSends");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("line");

        const QByteArray zero = SimulatedScale::toledoFrame("00000");
        QTest::newRow("the item put on the pan") << QList<QByteArray>{zero, zero, zero, zero,
                                                                      SimulatedScale::toledoFrame("02345")}
                                                 << "2,345000" << "Peso lido da balança: 2,345 kg.";
        QTest::newRow("the pan stays empty")
            << QList<QByteArray>{zero} << "1,500000"
            << "Balança vazia por 2 s: coloque o item na balança. Digite o peso ou tecle F2 para ler de novo.";
        QTest::newRow("one division on the pan")
            << QList<QByteArray>{SimulatedScale::toledoFrame("00001")} << "1,500000"
            << "Balança vazia por 2 s: coloque o item na balança. Digite o peso ou tecle F2 para ler de novo.";
    }

    void anEmptyPanIsNoWeight()
    {
        QFETCH(QList<QByteArray>, scaleSends);
        QFETCH(QString, field);
        QFETCH(QString, line);
        m_scale->answerEnquiries(scaleSends);
        openStationWithScale({{u"scale/timeoutMs"_s, u"2000"_s}});

        s().scan(u"1001"_s);
        QTRY_COMPARE(estacao()->lblBalanca->text(), u"Balança vazia: coloque o item na balança…"_s);
        QVERIFY(estacao()->balanca->isReading());
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), field);
        QCOMPARE(estacao()->lblBalanca->text(), line);
        QCOMPARE(s().takeMessages(), QStringList());
    }

    // The pan must show empty between two items: the last item's weight,
    // still on the pan when the next item is scanned, is not the next
    // item's weight, also when the station was closed and opened again
    // in between.
    void theLastItemsWeightIsNotTheNextOnes_data()
    {
        QTest::addColumn<bool>("reopened"); // Esc and the station opened again between the items
        QTest::addColumn<QList<QByteArray>>("scaleSends"); // after the first item's weight was taken
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("line");

        const QByteArray zero = SimulatedScale::toledoFrame("00000");
        const QByteArray first = SimulatedScale::toledoFrame("01500");
        const QString notEmptied
            = u"A balança não voltou a zero desde o último peso lido: tire o item anterior e coloque este. "
              u"Digite o peso ou tecle F2 para ler de novo."_s;
        QTest::newRow("the first item left on the pan") << false << QList<QByteArray>{first} << "2,000000"
                                                        << notEmptied;
        QTest::newRow("taken off, then the next item")
            << false << QList<QByteArray>{first, first, first, zero, SimulatedScale::toledoFrame("00750")}
            << "0,750000" << "Peso lido da balança: 0,750 kg.";
        QTest::newRow("taken off, then an item of the same weight")
            << false << QList<QByteArray>{first, zero, first} << "1,500000" << "Peso lido da balança: 1,500 kg.";
        QTest::newRow("the station opened again, the first item left on the pan")
            << true << QList<QByteArray>{first} << "2,000000" << notEmptied;
        QTest::newRow("the station opened again, taken off, then the next item")
            << true << QList<QByteArray>{first, zero, SimulatedScale::toledoFrame("00750")} << "0,750000"
            << "Peso lido da balança: 0,750 kg.";
    }

    void theLastItemsWeightIsNotTheNextOnes()
    {
        QFETCH(bool, reopened);
        QFETCH(QList<QByteArray>, scaleSends);
        QFETCH(QString, field);
        QFETCH(QString, line);
        fx().addItem(1002, 2000);
        fx().addVisit(1002, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        m_scale->answerEnquiries({SimulatedScale::toledoFrame("01500")});
        openStationWithScale({{u"scale/timeoutMs"_s, u"3000"_s}});
        s().scan(u"1001"_s);
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
        if (reopened) {
            QTest::keyClick(estacao()->RzNumericEdit1, Qt::Key_Escape);
            QVERIFY(!estacao()->isVisible());
            s().openStation();
            QVERIFY(estacao()->balanca);
        }

        m_scale->answerEnquiries(scaleSends);
        s().scan(u"1002"_s);
        waitForTheScale();
        QCOMPARE(estacao()->edtPeso->text(), field);
        QCOMPARE(estacao()->lblBalanca->text(), line);
    }

    // Enter while the scale is still being read goes on with the field's
    // weight, and the line says that the scale was not used.
    void enterDuringAReadingSaysTheScaleWasNotUsed_data()
    {
        QTest::addColumn<QString>("typed"); // empty: the order's weight stays in the field
        QTest::addColumn<QString>("line");

        QTest::newRow("the field's weight")
            << "" << "Balança não usada: o Enter interrompeu a leitura e vale o peso que o campo já mostrava.";
        QTest::newRow("a typed weight") << "2,75"
                                        << "Balança não usada: o Enter interrompeu a leitura e vale o peso digitado.";
    }

    void enterDuringAReadingSaysTheScaleWasNotUsed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        m_scale->stream({"US,GS,+0009.000 kg\r\n"}, 100);
        openStationWithScale({{u"scale/protocol"_s, u"continuous"_s}});
        s().scan(u"1001"_s);
        if (!typed.isEmpty())
            StationSession::type(estacao()->edtPeso, typed);
        QVERIFY(estacao()->balanca->isReading());

        s().confirmWeight(u"2"_s); // declined: the station stays as the operator saw it
        QVERIFY(!estacao()->balanca->isReading());
        QCOMPARE(estacao()->lblBalanca->text(), line);
        QVERIFY2(log().contains(u"BALANCA"_s) && log().contains(line), qPrintable(log()));
        QTest::qWait(300); // a reading still running would replace the line
        QCOMPARE(estacao()->lblBalanca->text(), line);
    }
};

QTEST_MAIN(TestBalanca)
#include "tst_balanca.moc"
