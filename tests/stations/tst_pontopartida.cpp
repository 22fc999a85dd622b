/*
 * Tests the station window one behaviour per slot: init builds a fresh StationSession and opens
 * the station, and cleanup destroys it, so no test sees another's rows, settings or login. Tests
 * seed visits through the fixture, drive the window with scan, confirmWeight, openRouting and real
 * key events. They read back the five label lines, focus, the global Ultimo* and login values, the
 * messages and prompts the dialog seam collected, and the situacao rows. The helpers in the
 * anonymous namespace fire the idle timer on demand and type keys at a chosen pace, which is how
 * the scanner-versus-hand cases control timing.
 */
#include "StationSession.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/Code39Barcode.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/StatusBar.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/ProductionStep.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Refusal for an answer to the weight question that is neither yes nor no;
// aFinishedItemIsNotAskedAndGoesNoFurther expects it too, for a finished item where no question is
// asked at all.
const QString Invalida = u"Resposta Inválida digite 1-SIM ou 2-NÃO"_s;

// The five lines in screen order, compared whole so one check covers every line; a station emptied
// for the next item gives five empty strings, which tests write as QStringList(5).
QStringList linesOf(TfrmPontoPartida *estacao)
{
    return {estacao->Label1->text(), estacao->Label2->text(), estacao->Label3->text(), estacao->Label4->text(),
            estacao->Label5->text()};
}

// What the station's idle timer does when a minute has passed.
void expire(TfrmPontoPartida *estacao)
{
    // Emits the timer's timeout signal through the meta-object system, so the idle reset runs at
    // once instead of after the real interval, which the idle test reads as 60000 ms.
    QMetaObject::invokeMethod(estacao->Timer1, "timeout");
}

// One key pressed and released at a time the platform stamps on it (ms).
void keyAt(QWidget *box, int key, const QString &text, ulong msecs)
{
    // Press then release, both stamped with the same time; code that measures gaps between keys
    // reads these stamps rather than the clock, so the test decides the pace.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(msecs);
        QApplication::sendEvent(box, &event);
    }
}

// Types text into a box a key every `gap` ms, then Enter `enterGap` ms after
// the last key: a scanner's pace or a hand's.
void typeAt(QWidget *box, const QString &text, ulong gap, ulong enterGap)
{
    // Only differences between stamps matter. For '1002' with gap 4 and enterGap 6 the digits are
    // stamped 5000000, 5000004, 5000008 and 5000012, and Enter at 5000016 - 4 + 6 = 5000018.
    ulong now = 5'000'000;
    for (const QChar c : text) {
        // Digits and the decimal comma get their own key codes; any other character goes as
        // Key_unknown and travels only in the event's text.
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u',' ? Qt::Key_Comma : Qt::Key_unknown;
        keyAt(box, key, QString(c), now);
        now += gap;
    }
    // After the loop now is one gap past the last key, so subtracting gap puts Enter exactly
    // enterGap after that key.
    keyAt(box, Qt::Key_Return, u"\r"_s, now - gap + enterGap);
}

} // namespace

// The station: the lookup behind a scanned bar code, the weight step with
// its question, its login and its reception, and the idle timer.
class TestPontoPartida : public QObject
{
    Q_OBJECT

private:
    // Owned here so each test gets its own session; the three accessors below dereference it and
    // are valid only between init and cleanup.
    std::unique_ptr<StationSession> m_session;

    StationSession &s() { return *m_session; }
    StationFixture &fx() { return m_session->fx; }
    TfrmPontoPartida *estacao() { return m_session->station(); }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"estacao"_s);
        s().openStation();
    }

    void cleanup() { m_session.reset(); }

    void theLookupShowsTheItemAndWhereItStands()
    {
        // A closed visit and an open one for the same item: the fifth line and the Ultimo* values
        // must come from the open LIMPEZA visit, not from the closed RECEPÇÃO one.
        fx().addVisit(1001, u"ENCAMINHADO"_s, 1, u"RECEPÇÃO"_s, false);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);

        QCOMPARE(s().takeMessages(), QStringList());
        QCOMPARE(linesOf(estacao()),
                 (QStringList{u"CLIENTE: 00042 | O.S: 000317 | DT: 05/03/2024"_s,
                              u"ANEL SOLITARIO FOLHEADO | BANHO OURO 18K | ENTREGAR NA LOJA"_s, u"OURO | VCI | "_s,
                              u"PESO: 1,500"_s, u"LIMPEZA | ENCAMINHADO"_s}));
        // The weight field takes the order item's weight, 1,5 here, and shows it with six decimals
        // and the locale's comma.
        QCOMPARE(estacao()->edtPeso->value(), 1.5);
        QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s);
        // Focus lands on the weight with all its text selected, so the operator's first key
        // replaces the shown weight instead of adding to it.
        QVERIFY(estacao()->edtPeso->hasFocus());
        QCOMPARE(estacao()->edtPeso->selectedText(), estacao()->edtPeso->text());
        QCOMPARE(estacao()->RLBarcode1->caption(), u"1001"_s);
        QVERIFY(estacao()->Memo1->isHidden());
        QCOMPARE(UltimoStatus, u"ENCAMINHADO"_s);
        QCOMPARE(UltimaReparticao, u"LIMPEZA"_s);
        QCOMPARE(UltimoCodReparticao, u"2"_s);
        // The item was added without a workshop, so the last workshop code reads 0.
        QCOMPARE(UltimoCodFornec, u"0"_s);
    }

    void theMarkersAndTheWeightLine_data()
    {
        // Six characters, one per marker column in the order of the UPDATE below.
        QTest::addColumn<QString>("markers"); // CKouro … CKvsimples
        QTest::addColumn<int>("kgentrada");
        QTest::addColumn<QString>("line3");
        QTest::addColumn<QString>("line4");
        QTest::newRow("none set") << "NNNNNN" << 1500 << "" << "PESO: 1,500";
        // Every marker set: each adds its name and ' | ' in column order; 12345678 / 1000 =
        // 12345.678 shows with a thousands dot and decimal comma.
        QTest::newRow("all six") << "SSSSSS" << 12345678 << "OURO | PRATA | ROSE | VERDE | VCI | V.SIMPLES | "
                                 << "PESO: 12.345,678";
        // Only an upper-case S switches a marker on: of sSsNsN just the second, PRATA, counts;
        // kgentrada 1 shows as 0,001.
        QTest::newRow("lower-case s does not count") << "sSsNsN" << 1 << "PRATA | " << "PESO: 0,001";
        // A zero weight still gets its line, as 0,000, while one marker alone gives one name.
        QTest::newRow("no weight") << "NNNNNS" << 0 << "V.SIMPLES | " << "PESO: 0,000";
    }

    void theMarkersAndTheWeightLine()
    {
        QFETCH(QString, markers);
        QFETCH(int, kgentrada);
        QFETCH(QString, line3);
        QFETCH(QString, line4);
        // Each character of markers fills one CK column, so a row's string maps position to
        // marker.
        fx().db().exec(u"UPDATE pedidoitens SET CKouro='%1', CKprata='%2', CKrose='%3', CKverde='%4', CKvci='%5', "
                       "CKvsimples='%6', kgentrada=%7 WHERE coditem=1001"_s.arg(markers[0])
                           .arg(markers[1])
                           .arg(markers[2])
                           .arg(markers[3])
                           .arg(markers[4])
                           .arg(markers[5])
                           .arg(kgentrada));
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        QCOMPARE(estacao()->Label3->text(), line3);
        QCOMPARE(estacao()->Label4->text(), line4);
        // The field's value is kgentrada divided by 1000, e.g. 1500 gives 1.5.
        QCOMPARE(estacao()->edtPeso->value(), kgentrada / 1000.0);
    }

    // The scanner sends what it reads: an item never launched, an empty
    // field, a code of ten digits that no item has.
    void anItemWithoutVisitsLeavesThePreviousItemShown_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("no visits") << "1002";
        QTest::newRow("empty field") << "";
        // One more than the largest signed 32-bit value: ten digits, so it is looked up rather
        // than refused as too long, and it names no item.
        QTest::newRow("ten digits beyond any item") << "2147483648";
    }

    void anItemWithoutVisitsLeavesThePreviousItemShown()
    {
        QFETCH(QString, code);
        // Item 1002 exists but has no visit, which is what 'never launched' means here.
        fx().addItem(1002);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        const QStringList shown = linesOf(estacao());

        // A failed lookup shows one warning and keeps 1001's lines and bar code on screen, yet
        // UltimoStatus is cleared, so the item still shown can no longer be stepped.
        s().scan(code);
        QCOMPARE(s().seam.shown.size(), 1);
        QCOMPARE(s().seam.shown[0].text, u"Item não lançado na produção"_s);
        QCOMPARE(s().seam.shown[0].caption, u"Atenção"_s);
        QCOMPARE(s().seam.shown[0].icon, dialogs::Icon::Warning);
        QCOMPARE(linesOf(estacao()), shown);
        QCOMPARE(estacao()->RLBarcode1->caption(), u"1001"_s);
        // The query stays open after the failure; aWeightStepAfterAFailedLookupAsksForTheScanAgain
        // covers what Enter in the weight does in this state.
        QVERIFY(estacao()->qryAcha->isOpen());
        QCOMPARE(UltimoStatus, QString());
        // Ready for the next scan.
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());
    }

    // The bar code reaches the lookup whole, as the scanner typed it: a code
    // longer than any item code (an INT, ten digits) is refused, never cut
    // into another code; leading zeros do not count.
    void theBarCodeIsReadWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: the item is found
        const QString longo = TfrmPontoPartida::MensagemCodigoLongo;
        QTest::newRow("twenty digits") << "12345678901234567890" << longo;
        // Eleven digits ending in 1001 are refused whole, never trimmed to a known item.
        QTest::newRow("eleven digits") << "10000001001" << longo;
        // Twenty-four characters, but leading zeros do not count toward the length, leaving 1001,
        // which is found.
        QTest::newRow("item 1001 behind twenty zeros") << "000000000000000000001001" << "";
        QTest::newRow("ten digits") << "2147483648" << "Item não lançado na produção";
    }

    void theBarCodeIsReadWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        fx().addItem(1002);
        fx().addVisit(1002, u"ENCAMINHADO"_s, 3, u"POLIMENTO"_s, true);
        // 1002 is shown first, so finding 1001 later shows as a change in Label5 and the bar code.
        s().scan(u"1002"_s);
        const QStringList shown = linesOf(estacao());

        TfrmPontoPartida *station = estacao();
        station->RzNumericEdit1->setFocus();
        station->RzNumericEdit1->selectAll();
        // Typed key by key into the bar-code field instead of through scan(), so the lookup
        // receives the text exactly as entered.
        QTest::keyClicks(station->RzNumericEdit1, typed);
        QTest::keyClick(station->RzNumericEdit1, Qt::Key_Return);

        if (message.isEmpty()) {
            QCOMPARE(s().takeMessages(), QStringList());
            QCOMPARE(station->Label5->text(), u"LIMPEZA | INICIADO"_s);
            QCOMPARE(station->RLBarcode1->caption(), u"1001"_s);
            return;
        }
        QCOMPARE(s().takeMessages(), QStringList{message});
        QCOMPARE(s().seam.prompts, QStringList());
        // A refused code stays in the field and no question is asked; focus stays on the field for
        // the next scan.
        QCOMPARE(station->RzNumericEdit1->text(), typed);
        QCOMPARE(linesOf(station), shown);
        QVERIFY(station->RzNumericEdit1->hasFocus());
    }

    // After a lookup that found no visit the item still shown is not the
    // one just read: Enter in the weight field refuses at once, before any
    // question, login or routing window.
    void aWeightStepAfterAFailedLookupAsksForTheScanAgain_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("an item never launched") << "1002" << TfrmPontoPartida::MensagemLeiaDeNovo;
        QTest::newRow("a code longer than any item's")
            << "12345678901234567890" << TfrmPontoPartida::MensagemLeiaDeNovo;
        // The lines are empty: the message says what is wrong with the item.
        QTest::newRow("visits without an order item") << "2000" << TfrmPontoPartida::mensagemSemPedido(u"2000"_s);
    }

    void aWeightStepAfterAFailedLookupAsksForTheScanAgain()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Logged in first so that no login window can come before the refusal the test expects.
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        fx().addVisit(2000, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        s().scan(code);
        // The failed lookup's own message is dropped, so only what the weight step says is
        // compared; before is what the step must leave unchanged.
        s().takeMessages();
        const QStringList before = fx().visits();

        // Answer 1 would accept if asked; the empty prompts and modal lists prove the refusal came
        // before any question, login or routing.
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), QStringList{message});
        QCOMPARE(s().seam.prompts, QStringList());
        QCOMPARE(s().shownModally, QStringList());
        QCOMPARE(fx().visits(), before);
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());
    }

    void aDeliveredItemIsShownAndRefused()
    {
        fx().addItem(1002);
        fx().addVisit(1002, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1002"_s);
        fx().addVisit(1001, u"FINALIZADO"_s, 8, u"EXPEDIÇÃO"_s, false);
        // Both visits are closed and the latest is ENTREGUE, so the scan itself warns.
        fx().addVisit(1001, u"ENTREGUE"_s, 8, u"EXPEDIÇÃO"_s, false);

        s().scan(u"1001"_s);
        QCOMPARE(s().takeMessages(), QStringList{u"Esta OS já está ENTREGUE AO CLIENTE"_s});
        QCOMPARE(estacao()->Label5->text(), u"EXPEDIÇÃO | ENTREGUE"_s);
        // Label5 already shows the delivered item while the bar code still shows 1002.
        QCOMPARE(estacao()->RLBarcode1->caption(), u"1002"_s);

        s().logIn(u"OPERADOR"_s, u"1"_s);
        const QStringList before = fx().visits();
        s().confirmWeight(u"1"_s);
        // The weight step refuses before asking the question, so the seam records no prompt and
        // nothing is written.
        QCOMPARE(s().takeMessages(), QStringList{u"Mercadoria entregue não posso prosseguir"_s});
        QVERIFY(s().seam.prompts.isEmpty());
        QCOMPARE(fx().visits(), before);
    }

    // Nothing of the item before stays on screen, and the operator is told
    // what is wrong with this one, at the scan and at the weight step.
    void visitsWithoutAnOrderItemShowNothingAndSaySo()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        fx().addVisit(2000, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);

        // Leading zeros are dropped, so this finds item 2000, which has visits but no order item.
        s().scan(u"0002000"_s);
        const QString semPedido = TfrmPontoPartida::mensagemSemPedido(u"2000"_s);
        QCOMPARE(s().takeMessages(), QStringList{semPedido});
        // Every line, the bar code, UltimoStatus and the weight are cleared, so nothing of 1001
        // can be taken for this item.
        QCOMPARE(linesOf(estacao()), QStringList(5));
        QCOMPARE(estacao()->RLBarcode1->caption(), QString());
        QCOMPARE(UltimoStatus, QString());
        QCOMPARE(estacao()->edtPeso->value(), 0.0);
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());

        s().logIn(u"OPERADOR"_s, u"1"_s);
        s().confirmWeight(u"1"_s);
        // The weight step repeats the same message and item 2000 keeps its single visit.
        QCOMPARE(s().takeMessages(), QStringList{semPedido});
        QCOMPARE(fx().visits(2000).size(), 1);
    }

    void theAnswerToTheWeightQuestion_data()
    {
        // An empty optional stands for a cancelled input box and an empty string for an accepted
        // empty one; both count as invalid.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("outcome"); // received, invalid or silent
        QTest::newRow("1") << std::optional(u"1"_s) << "received";
        // Accepted forms: 1, 01, 1-SIM and 1 with blanks around it; 12 and S are invalid, so more
        // than the first character is checked.
        QTest::newRow("01") << std::optional(u"01"_s) << "received";
        QTest::newRow("1-SIM") << std::optional(u"1-SIM"_s) << "received";
        QTest::newRow("1 with blanks") << std::optional(u" 1 "_s) << "received";
        QTest::newRow("12") << std::optional(u"12"_s) << "invalid";
        QTest::newRow("S") << std::optional(u"S"_s) << "invalid";
        QTest::newRow("empty") << std::optional(QString()) << "invalid";
        QTest::newRow("cancelled") << std::optional<QString>() << "invalid";
        // 2 and 2-NÃO decline without any message.
        QTest::newRow("2") << std::optional(u"2"_s) << "silent";
        QTest::newRow("2-NÃO") << std::optional(u"2-NÃO"_s) << "silent";
    }

    void theAnswerToTheWeightQuestion()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, outcome);
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        const QStringList shown = linesOf(estacao());

        s().confirmWeight(answer);
        // The question is asked exactly once, whatever the answer.
        QCOMPARE(s().seam.prompts, QStringList{u"1-SIM 2-NÃO"_s});
        const QStringList messages = s().takeMessages();
        if (outcome == u"received"_s) {
            QCOMPARE(messages, QStringList{u"Processo iniciado com sucesso: \rLIMPEZA"_s});
            QCOMPARE(fx().visits().size(), 2);
            return;
        }
        // Declining says nothing, while an invalid answer names the two choices; either way no
        // visit is added and the lines stay.
        QCOMPARE(messages, outcome == u"invalid"_s ? QStringList{Invalida} : QStringList());
        QCOMPARE(fx().visits().size(), 1);
        QCOMPARE(linesOf(estacao()), shown);
        if (outcome == u"invalid"_s) {
            QVERIFY(estacao()->RzNumericEdit1->hasFocus());
            // On an invalid answer the bar-code text is selected, so the next scan replaces it.
            QCOMPARE(estacao()->RzNumericEdit1->selectedText(), u"1001"_s);
        }
    }

    void aFinishedItemIsNotAskedAndGoesNoFurther()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        // The only visit is closed and FINALIZADO, so the step answers with the invalid-answer
        // text without asking or opening any window.
        fx().addVisit(1001, u"FINALIZADO"_s, 2, u"LIMPEZA"_s, false);
        s().scan(u"1001"_s);
        s().confirmWeight(u"1"_s);
        QVERIFY(s().seam.prompts.isEmpty());
        QCOMPARE(s().takeMessages(), QStringList{Invalida});
        QCOMPARE(fx().visits().size(), 1);
        QVERIFY(s().shownModally.isEmpty());
    }

    void theReceptionClosesTheWaitingVisitAndStartsTheWork_data()
    {
        QTest::addColumn<int>("workshop");
        // Workshop 0 is an in-house visit and 12 a workshop one; both must keep their workshop
        // code across the reception.
        QTest::newRow("in house") << 0;
        QTest::newRow("at a workshop") << 12;
    }

    void theReceptionClosesTheWaitingVisitAndStartsTheWork()
    {
        QFETCH(int, workshop);
        s().logIn(u"OPERADOR"_s, u"1"_s);
        // The department name has two trailing spaces and 90 is the sixth argument; the closing
        // below reads a duration starting 01:30.
        const QString waiting
            = fx().addVisit(1001, u"ENCAMINHADO"_s, 4, u"BANHO EXTERNO  "_s, true, 90, workshop);
        s().scan(u"1001"_s);
        s().confirmWeight(u"1"_s, u"12,5"_s);

        const QStringList messages = s().takeMessages();
        // The message keeps the name's trailing spaces as the waiting visit stored them.
        QCOMPARE(messages, QStringList{u"Processo iniciado com sucesso: \rBANHO EXTERNO  "_s});
        // Rows read status, department code and name, workshop, entry weight, user, user code and
        // open or closed: the waiting visit is closed, and the new INICIADO visit has the typed
        // 12,5 as 12.500, the logged-in user and the same workshop, with the name trimmed.
        QCOMPARE(fx().visits(),
                 (QStringList{u"ENCAMINHADO|4|BANHO EXTERNO  |%1|1.500|MARIA|2|closed"_s.arg(workshop),
                              u"INICIADO|4|BANHO EXTERNO|%1|12.500|OPERADOR|1|open"_s.arg(workshop)}));
        // Only the prefix is checked: who closed, with which weight, and a duration starting
        // 01:30, since later digits depend on the clock.
        QVERIFY(fx().closingOf(waiting).startsWith(u"OPERADOR|1|12.500|ended|01:30:"_s));
        // Ready for the next item.
        QCOMPARE(linesOf(estacao()), QStringList(5));
        QCOMPARE(estacao()->edtPeso->value(), 0.0);
        QCOMPARE(estacao()->RzNumericEdit1->text(), QString());
        QVERIFY(!estacao()->qryAcha->isOpen());
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());
    }

    // The Enter that opened the routing window is still on its way up the
    // station's controls when the window closes; it must not move the focus
    // a second time, away from the bar-code field the next scan needs.
    void afterARoutingTheStationWaitsForTheNextScan()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        // Department 03 is chosen so the step completes through the routing window and adds one
        // visit.
        s().onRouting = [](TfrmEncaminhamento *rota) { StationSession::chooseDepartment(rota, u"03"_s); };
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().shownModally, QStringList{u"frmEncaminhamento"_s});
        QCOMPARE(fx().visits().size(), 2);
        // The field that has the focus once the station is active again.
        QCOMPARE(estacao()->focusWidget(), estacao()->RzNumericEdit1);
    }

    void withNobodyLoggedInTheLoginComesBeforeAnyStatement()
    {
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        QStringList visitsDuringLogin;
        // Reads the visits while the login window is still open, proving nothing was written
        // before someone logged in.
        s().onLogin = [&](TLogin *login) {
            visitsDuringLogin = fx().visits();
            // A name with an apostrophe, which must reach the database intact as the check below
            // shows.
            StationSession::loginAs(u"D'ANGELO"_s, u"456"_s)(login);
        };
        s().confirmWeight(u"1"_s);

        QCOMPARE(s().shownModally, QStringList{u"Login"_s});
        QCOMPARE(visitsDuringLogin, QStringList{u"ENCAMINHADO|2|LIMPEZA|0|1.500|MARIA|2|open"_s});
        // Only one row carries a closing user: the waiting visit, closed with the name and code 4
        // from the login.
        QCOMPARE(fx().db().rows(u"SELECT CONCAT(usuariofinalizacao, '|', codusurfinalizacao) FROM situacao "
                                "WHERE usuariofinalizacao IS NOT NULL"_s),
                 QStringList{u"D'ANGELO|4"_s});
        QCOMPARE(fx().visits().last(), u"INICIADO|2|LIMPEZA|0|1.500|D'ANGELO|4|open"_s);
    }

    void aCancelledLoginWritesNothingAndClosesTheStation()
    {
        fx().addVisit(1001, u"ENCAMINHADO"_s, 8, u"EXPEDIÇÃO"_s, true);
        s().scan(u"1001"_s);
        // Empty user and password stand for a cancelled login, which writes nothing and closes the
        // station with no message.
        s().onLogin = StationSession::loginAs(QString(), QString());
        s().confirmWeight(u"1"_s);

        QCOMPARE(s().shownModally, QStringList{u"Login"_s});
        QVERIFY(!estacao()->isVisible());
        QCOMPARE(s().takeMessages(), QStringList());
        QCOMPARE(fx().visits(), QStringList{u"ENCAMINHADO|8|EXPEDIÇÃO|0|1.500|MARIA|2|open"_s});
    }

    void theLastDepartment_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("visitsAfter");
        const QString warning = u"Este é o último setor não poderá ser reencaminhado"_s;
        // A visit waiting at department 8 is warned about, then received as any other.
        QTest::newRow("waiting there: warned, then received")
            << "ENCAMINHADO" << QStringList{warning, u"Processo iniciado com sucesso: \rEXPEDIÇÃO"_s} << 2;
        // A visit already worked at department 8 only gets the warning: no routing window opens
        // and no row is added.
        QTest::newRow("worked there: warned, nothing else") << "INICIADO" << QStringList{warning} << 1;
    }

    void theLastDepartment()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, messages);
        QFETCH(int, visitsAfter);
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, status, 8, u"EXPEDIÇÃO"_s, true);
        s().scan(u"1001"_s);
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), messages);
        QCOMPARE(fx().visits().size(), visitsAfter);
        QVERIFY(s().shownModally.isEmpty());
    }

    // A weight the operator typed that no statement can carry.
    void aWeightThatIsNoNumberIsRefused()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        // A negative weight is refused with a message starting Peso inválido, before any row is
        // written.
        s().confirmWeight(u"1"_s, u"-1"_s);
        const QStringList messages = s().takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u"Peso inválido"_s), qPrintable(messages[0]));
        QCOMPARE(fx().visits().size(), 1);
    }

    // Without a looked-up item (after a recorded step the item row is
    // closed) Enter in the weight field writes nothing.
    void aSecondConfirmationAfterTheStepWritesNothing()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        s().confirmWeight(u"1"_s);
        s().takeMessages();
        s().confirmWeight(u"1"_s);
        // After the recorded step the item row is closed, so the same Enter gets MensagemSemItem
        // and the count stays at two.
        QCOMPARE(s().takeMessages(), QStringList{TfrmPontoPartida::MensagemSemItem});
        QCOMPARE(fx().visits().size(), 2);
    }

    // The closing and the opening are one: when the opening fails nothing
    // is written, and support sees the statement beside the fields.
    void aFailedOpeningLeavesTheItemWaitingAndShowsTheStatement()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        const QStringList shown = linesOf(estacao());
        // From here inserts fail, so the opening of the new visit fails after the closing was
        // prepared.
        fx().refuseInserts();

        s().confirmWeight(u"1"_s);
        QCOMPARE(s().seam.shown.size(), 1);
        QCOMPARE(s().seam.shown[0].text, u"Erro ao atualizar o STATUS. Informar lista ao lado ao suporte"_s);
        QCOMPARE(s().seam.shown[0].icon, dialogs::Icon::Error);
        QVERIFY(estacao()->Memo1->isVisible());
        const QString memo = estacao()->Memo1->toPlainText();
        // The memo shows the statement that failed with its fields one per line, and the
        // database's error text.
        QVERIFY2(memo.startsWith(u" insert into situacao set \n codUsuario=1\n"_s), qPrintable(memo));
        QVERIFY(memo.contains(u"disco cheio"_s));
        // The waiting visit is still open and unchanged: the failed opening undid the closing with
        // it.
        QCOMPARE(fx().visits(), QStringList{u"ENCAMINHADO|2|LIMPEZA|0|1.500|MARIA|2|open"_s});
        QCOMPARE(linesOf(estacao()), shown);

        // The next Enter hides the list again.
        s().confirmWeight(u"2"_s);
        QVERIFY(estacao()->Memo1->isHidden());
    }

    void aStepOverAnOutdatedLookupWritesNothing()
    {
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        // Another station receives the item meanwhile.
        fx().db().exec(u"UPDATE situacao SET usuariofinalizacao='MARIA' WHERE coditem=1001"_s);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        const QStringList elsewhere = fx().visits();

        s().confirmWeight(u"1"_s);
        // The step refuses with ItemMovedElsewhere's message and writes nothing; focus returns to
        // the bar-code field for a new scan.
        QCOMPARE(s().takeMessages(), QStringList{stations::ItemMovedElsewhere::message()});
        QCOMPARE(fx().visits(), elsewhere);
        QVERIFY(estacao()->RzNumericEdit1->hasFocus());
    }

    void theIdleTimerEmptiesTheFieldsAndAsksForALogin()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        const QStringList shown = linesOf(estacao());
        bool timerOffDuringLogin = false;
        QString codeDuringLogin, weightDuringLogin;
        // Captured while the login window is open: the timer must be stopped, and both fields
        // already reset to 0 and 0,000000.
        s().onLogin = [&](TLogin *login) {
            timerOffDuringLogin = !estacao()->Timer1->isActive();
            codeDuringLogin = estacao()->RzNumericEdit1->text();
            weightDuringLogin = estacao()->edtPeso->text();
            StationSession::loginAs(u"OPERADOR"_s, u"123"_s)(login);
        };

        expire(estacao());
        QCOMPARE(s().shownModally, QStringList{u"Login"_s});
        QVERIFY(timerOffDuringLogin);
        QCOMPARE(codeDuringLogin, u"0"_s);
        QCOMPARE(weightDuringLogin, u"0,000000"_s);
        QCOMPARE(LoginUsuario, u"OPERADOR"_s);
        // After the login the timer runs again with its one-minute interval and the station stays
        // visible.
        QVERIFY(estacao()->Timer1->isActive());
        QVERIFY(estacao()->isVisible());
        QCOMPARE(estacao()->Timer1->interval(), 60000);
        // The item looked up before is gone: the next person scans again.
        QCOMPARE(linesOf(estacao()), QStringList(5));
        // The item query is closed, so a weight step right after the idle login only gets
        // MensagemSemItem and writes nothing.
        QVERIFY(!estacao()->qryAcha->isOpen());
        const QStringList before = fx().visits();
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().takeMessages(), QStringList{TfrmPontoPartida::MensagemSemItem});
        QCOMPARE(fx().visits(), before);
    }

    // The minute runs out while the question, or the routing window, is
    // open over the station, and someone else logs in: what the previous
    // person looked up is recorded under nobody's name, with no weight.
    void aStepOpenAcrossTheIdleResetRecordsNothing_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("underRouting");
        QTest::newRow("the question, an item waiting") << "ENCAMINHADO" << false;
        QTest::newRow("the question, an item being worked") << "INICIADO" << false;
        QTest::newRow("the routing window") << "INICIADO" << true;
    }

    void aStepOpenAcrossTheIdleResetRecordsNothing()
    {
        QFETCH(QString, status);
        QFETCH(bool, underRouting);
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, status, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        const QStringList before = fx().visits();
        s().onLogin = StationSession::loginAs(u"D'ANGELO"_s, u"456"_s);
        // Fires the idle timer of whichever station is current when it runs, from inside the open
        // question or routing window.
        const auto idleReset = [this] { expire(estacao()); };
        if (underRouting) {
            s().onRouting = [&](TfrmEncaminhamento *rota) {
                idleReset();
                StationSession::chooseDepartment(rota, u"03"_s);
            };
        } else {
            // onInput runs while the question box is open, so the minute runs out before the
            // answer is read.
            s().seam.onInput = idleReset;
        }

        s().confirmWeight(u"1"_s);
        // The new person is logged in, yet the step that was open records nothing under either
        // name.
        QCOMPARE(LoginUsuario, u"D'ANGELO"_s);
        QCOMPARE(fx().visits(), before);
        QCOMPARE(s().takeMessages(), QStringList{stations::Estacao::MensagemItemEsquecido});
        // In the question cases the routing window must never have opened; in the routing case it
        // opened and was closed.
        QVERIFY(!s().shownModally.contains(u"frmEncaminhamento"_s) || underRouting);
        // The routing window no longer exists after the reset.
        QVERIFY(!frmEncaminhamento);
        QCOMPARE(linesOf(estacao()), QStringList(5));
        // The field that has the focus once the station is active again.
        QCOMPARE(estacao()->focusWidget(), estacao()->RzNumericEdit1);
    }

    // Esc on the idle login: whoever worked at the station did not come
    // back, so nothing more is recorded under their name, in this station
    // or in the next one opened.
    void aCancelledIdleLoginLeavesNobodyLoggedIn()
    {
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        // The first timeout is answered with a login, so the status bar shows that user before the
        // cancelled one.
        s().onLogin = StationSession::loginAs(u"OPERADOR"_s, u"123"_s);
        expire(estacao());
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario), u"OPERADOR"_s);

        // Empty credentials stand for Esc on the login, which must leave nobody logged in.
        s().onLogin = StationSession::loginAs(QString(), QString());
        expire(estacao());
        QVERIFY(!estacao()->isVisible());
        QCOMPARE(LoginUsuario, QString());
        QCOMPARE(CodUsuario, QString());
        // The status bar goes back to the placeholder user and code, and the logoff action loses
        // its name.
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario), u"USUÁRIO"_s);
        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelCodigoUsuario), u"000000"_s);
        QCOMPARE(frmOrdemProducao->Logoff1->text(), u"Logoff:"_s);

        // SERVIÇOS again: the step asks who records it before anything is written.
        s().shownModally.clear();
        s().openStation();
        s().scan(u"1001"_s);
        // The reopened station must ask for a login again before any statement; cancelling it
        // leaves the original visit untouched.
        s().onLogin = StationSession::loginAs(QString(), QString());
        s().confirmWeight(u"1"_s);
        QCOMPARE(s().shownModally, QStringList{u"Login"_s});
        QCOMPARE(fx().visits(), QStringList{u"ENCAMINHADO|2|LIMPEZA|0|1.500|MARIA|2|open"_s});
    }

    // What reaches PESO typed at a scanner's pace, digits only, ended by
    // Enter, is the next item's bar code: it is looked up and never becomes
    // a weight. Anything a hand types is the weight, as before.
    void aBarCodeReadIntoTheWeightFieldIsLookedUp_data()
    {
        QTest::addColumn<QString>("typed");
        // Gap and enterGap set the pace typeAt stamps on the keys, in ms.
        QTest::addColumn<int>("gap");      // ms between two keys
        QTest::addColumn<int>("enterGap"); // ms from the last key to Enter
        QTest::addColumn<QString>("settings"); // "key=value" of the station's settings, or empty
        QTest::addColumn<QString>("outcome");  // "scan", "too long" or the weight the question shows
        QTest::newRow("a scanner, four digits") << "1002" << 4 << 6 << "" << "scan";
        QTest::newRow("a scanner, leading zeros") << "0000001002" << 2 << 2 << "" << "scan";
        // With the default settings 35 ms between keys and before Enter is still a scanner; 36 ms
        // is a hand, as the next row but one shows.
        QTest::newRow("a scanner, at the pace limit") << "1002" << 35 << 35 << "" << "scan";
        // Twelve fast digits are read as a code and refused as too long rather than taken as a
        // weight.
        QTest::newRow("a scanner, a code longer than any item's") << "123456789012" << 3 << 3 << "" << "too long";
        QTest::newRow("a hand, four digits") << "1002" << 140 << 200 << "" << "PESO: 1.002,000 kg";
        QTest::newRow("fast, but beyond the pace limit") << "1002" << 36 << 10 << "" << "PESO: 1.002,000 kg";
        // Fast digits followed by a hand's pause before Enter are a weight.
        QTest::newRow("fast, Enter a hand's pause later") << "1002" << 4 << 300 << "" << "PESO: 1.002,000 kg";
        // With the default settings four fast digits are a code, while three are a weight.
        QTest::newRow("fast, fewer digits than a code") << "125" << 4 << 4 << "" << "PESO: 125,000 kg";
        QTest::newRow("fast, with the decimal comma") << "1,25" << 4 << 4 << "" << "PESO: 1,250 kg";
        // A zero key gap switches recognition off, so the fastest typing is a weight.
        QTest::newRow("recognition off") << "1002" << 4 << 4 << "station/scanKeyGapMs=0" << "PESO: 1.002,000 kg";
        QTest::newRow("codes of at least six digits") << "1002" << 4 << 4 << "station/scanDigits=6"
                                                      << "PESO: 1.002,000 kg";
    }

    void aBarCodeReadIntoTheWeightFieldIsLookedUp()
    {
        QFETCH(QString, typed);
        QFETCH(int, gap);
        QFETCH(int, enterGap);
        QFETCH(QString, settings);
        QFETCH(QString, outcome);
        if (!settings.isEmpty()) {
            // The station is deleted and opened again so that the new one is built under the
            // written setting.
            s().workstation.writeSettings({{settings.section(u'=', 0, 0), settings.section(u'=', 1)}});
            delete estacao();
            s().openStation();
        }
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        // Item 1002 has its own order weight of 2750, so a scan shows 2,750 in the weight field.
        fx().addItem(1002, 2750);
        fx().addVisit(1002, u"INICIADO"_s, 3, u"POLIMENTO"_s, true);
        s().scan(u"1001"_s);
        const QStringList before = fx().visits();
        QVERIFY(estacao()->edtPeso->hasFocus());

        // Answer 2 declines any weight step, so whichever outcome comes, no visit is written.
        s().seam.inputs = {u"2"_s}; // a weight step is declined: nothing is written either way
        typeAt(estacao()->edtPeso, typed, gap, enterGap);
        QCOMPARE(fx().visits(), before);
        QCOMPARE(fx().visits(1002).size(), 1);
        if (outcome == u"scan"_s) {
            QCOMPARE(s().seam.prompts, QStringList());
            QCOMPARE(s().takeMessages(), QStringList());
            QCOMPARE(estacao()->Label5->text(), u"POLIMENTO | INICIADO"_s);
            QCOMPARE(estacao()->RLBarcode1->caption(), u"1002"_s);
            // A recognised scan looks 1002 up and shows its weight, leaving focus in the weight
            // field for the next step.
            QCOMPARE(estacao()->edtPeso->text(), u"2,750000"_s);
            QVERIFY(estacao()->edtPeso->hasFocus());
        } else if (outcome == u"too long"_s) {
            QCOMPARE(s().seam.prompts, QStringList());
            QCOMPARE(s().takeMessages(), QStringList{TfrmPontoPartida::MensagemCodigoLongo});
            QCOMPARE(estacao()->RzNumericEdit1->text(), typed);
            // The too-long code goes to the bar-code field and the weight keeps the previous
            // item's value.
            QCOMPARE(estacao()->edtPeso->text(), u"1,500000"_s); // as it was before the scan
            QVERIFY(estacao()->RzNumericEdit1->hasFocus());
        } else {
            // The question as it always was, the weight it confirms above it.
            QCOMPARE(s().seam.prompts, QStringList{u"1-SIM 2-NÃO"_s});
            // The question shows the typed weight, three decimals and kg, as its detail line.
            QCOMPARE(s().seam.details, QStringList{outcome});
            QCOMPARE(s().takeMessages(), QStringList());
            QCOMPARE(estacao()->Label5->text(), u"LIMPEZA | ENCAMINHADO"_s);
        }
    }

    // A weight far from the order's weight (1,500 kg) is shown beside it
    // and confirmed once more when the settings ask for it; Enter alone
    // (the unanswered box) says no.
    void aWeightFarFromTheOrdersIsConfirmedOnceMore_data()
    {
        // Empty leaves the setting unwritten, which asks no extra question for any weight.
        QTest::addColumn<QString>("tolerance"); // station/weightTolerancePercent, empty: the default
        QTest::addColumn<int>("kgentrada");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<bool>("confirm"); // the answer to the question: Yes, else none (Enter)
        QTest::addColumn<QString>("question"); // empty: none asked
        QTest::addColumn<bool>("recorded");
        const QString acima = u"O peso digitado, 1.011,000 kg, está muito acima do peso do pedido, 1,500 kg "
                              "(mais de 50% de diferença).\rConfirma este peso?"_s;
        const QString abaixo = u"O peso digitado, 0,150 kg, está muito abaixo do peso do pedido, 1,500 kg "
                               "(mais de 50% de diferença).\rConfirma este peso?"_s;
        const bool none = false;
        const bool yes = true;
        QTest::newRow("by default every weight, as typed") << "" << 1500 << "1011" << none << "" << true;
        // 2,25 against 1,5 is 50% above the order, not more than 50%, so no question is asked.
        QTest::newRow("within the tolerance") << "50" << 1500 << "2,25" << none << "" << true;
        QTest::newRow("above: Enter says no") << "50" << 1500 << "1011" << none << acima << false;
        QTest::newRow("above: confirmed") << "50" << 1500 << "1011" << yes << acima << true;
        // 0,15 is 90% below 1,5, beyond the 50% tolerance, so the below text is asked.
        QTest::newRow("below: Enter says no") << "50" << 1500 << "0,15" << none << abaixo << false;
        // An order weight of zero gives nothing to compare against, so no question is asked.
        QTest::newRow("an order without a weight") << "50" << 0 << "1011" << none << "" << true;
    }

    void aWeightFarFromTheOrdersIsConfirmedOnceMore()
    {
        QFETCH(QString, tolerance);
        QFETCH(int, kgentrada);
        QFETCH(QString, weight);
        QFETCH(bool, confirm);
        QFETCH(QString, question);
        QFETCH(bool, recorded);
        if (!tolerance.isEmpty())
            s().workstation.writeSettings({{u"station/weightTolerancePercent"_s, tolerance}});
        fx().db().exec(u"UPDATE pedidoitens SET kgentrada=%1 WHERE coditem=1001"_s.arg(kgentrada));
        s().logIn(u"OPERADOR"_s, u"1"_s);
        fx().addVisit(1001, u"ENCAMINHADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1001"_s);
        if (confirm)
            s().seam.answers = {dialogs::Answer::Yes};

        s().confirmWeight(u"1"_s, weight);
        QStringList expected;
        if (!question.isEmpty()) {
            expected.append(question);
            // No is the default button, so Enter alone on the box declines the weight.
            QCOMPARE(s().seam.shown.first().buttons, dialogs::Buttons::YesNoDefaultNo);
        }
        if (recorded)
            expected.append(u"Processo iniciado com sucesso: \rLIMPEZA"_s);
        QCOMPARE(s().takeMessages(), expected);
        QCOMPARE(fx().visits().size(), recorded ? 2 : 1);
        if (!recorded) {
            QVERIFY(estacao()->edtPeso->hasFocus());
            // A declined weight stays in the field, focused, ready to be corrected.
            QCOMPARE(estacao()->edtPeso->value(), QLocale().toDouble(weight));
        }
    }

    void typingInEitherFieldRestartsTheIdleTimer_data()
    {
        QTest::addColumn<bool>("weight");
        QTest::newRow("bar code") << false;
        QTest::newRow("weight") << true;
    }

    void typingInEitherFieldRestartsTheIdleTimer()
    {
        QFETCH(bool, weight);
        QLineEdit *field = weight ? static_cast<QLineEdit *>(estacao()->edtPeso) : estacao()->RzNumericEdit1;
        // The timer is stopped first, so finding it active proves the key press restarted it.
        estacao()->Timer1->stop();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_5);
        QVERIFY(estacao()->Timer1->isActive());
    }

    // On a 1366×768 screen every value the station shows can be read: the
    // longest description, service and note the columns hold wrap instead of
    // being cut, the department a routing wrote in part shows whole, and the
    // window still fits the screen; the routing window lists every
    // department's whole name.
    void everyValueFitsA1366x768Screen()
    {
        const QSize tela(1366, 768);
        // 33 characters plus seven repeats of 27 give 222, cut to the 200 the note column takes.
        const QString nota = u"TODAS AS OBSERVAÇÕES DO CLIENTE: "_s + QString(u"ENTREGAR NA LOJA DO CENTRO "_s).repeated(7);
        // The service and description are cut to 60 and 100 characters, the lengths the test
        // treats as those columns' most.
        fx().db().exec(u"UPDATE pedidoitens SET tiposervico=%1, obs=%2 WHERE coditem=1001"_s.arg(
            fx().db().admin().quote(QString(u"BANHO OURO 18K 3 MILÉSIMOS "_s).repeated(3).left(60)),
            fx().db().admin().quote(nota.left(200))));
        fx().db().exec(u"UPDATE cadprod SET descricao=%1 WHERE codprod=1"_s.arg(
            fx().db().admin().quote(QString(u"ANEL SOLITÁRIO FOLHEADO COM PEDRA "_s).repeated(3).left(100))));
        fx().db().exec(u"INSERT INTO cadreparticao (codreparticao, reparticao) VALUES (9, %1)"_s.arg(
            fx().db().admin().quote(u"ACABAMENTO FINAL E EMBALAGEM 2"_s))); // 30 characters, the column's most
        // The visit stores only a prefix of department 5's name; Label5 must show the longer name.
        fx().addVisit(1001, u"ENCAMINHADO"_s, 5, u"CONTROLE DE QU"_s, true);
        s().scan(u"1001"_s);
        QCOMPARE(s().takeMessages(), QStringList());

        const auto cabe = [](const QLabel *linha) {
            const QRect area = linha->contentsRect();
            // Measures the text wrapped at the label's width in an area tall enough never to clip.
            const QRect precisa = linha->fontMetrics().boundingRect(QRect(0, 0, area.width(), 100000),
                                                                    Qt::TextWordWrap, linha->text());
            // A single line keeps the designed 20 pixels, a little less than the font's spacing.
            const int espaco = linha->fontMetrics().lineSpacing();
            const int linhas = qRound(double(precisa.height()) / espaco);
            // Fits when no line is wider than the label and the wrapped lines fit its height; max
            // keeps a single-line label at one line, because its 20-pixel height divided by a
            // larger line spacing would give 0.
            return precisa.width() <= area.width() && linhas <= std::max(1, area.height() / espaco);
        };
        // Lets pending layout and resize events run before measuring the labels.
        QApplication::processEvents();
        for (const QLabel *linha : {estacao()->Label1, estacao()->Label2, estacao()->Label3, estacao()->Label4,
                                    estacao()->Label5})
            QVERIFY2(cabe(linha), qPrintable(linha->objectName() + u": "_s + linha->text()));
        // The note's last words end the second line, so the whole 200 characters were shown.
        QVERIFY(estacao()->Label2->text().trimmed().endsWith(nota.left(200).trimmed()));
        QCOMPARE(estacao()->Label5->text(), u"CONTROLE DE QUALIDAD | ENCAMINHADO"_s);
        // The window must fit the screen's width and stay 60 pixels short of its height.
        QVERIFY2(estacao()->width() <= tela.width() && estacao()->height() <= tela.height() - 60,
                 qPrintable(u"%1×%2"_s.arg(estacao()->width()).arg(estacao()->height())));

        // The next item's lines are short: the window is as designed again.
        const int projetada = estacao()->height();
        fx().db().exec(u"UPDATE cadprod SET descricao='ANEL' WHERE codprod=1"_s);
        fx().addItem(1002);
        fx().addVisit(1002, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        s().scan(u"1002"_s);
        // With short lines the window shrinks again, and the second line goes back to the designed
        // height.
        QVERIFY(estacao()->height() < projetada);
        QCOMPARE(estacao()->Label2->height(), TfrmPontoPartida::AlturaDaLinha);

        QStringList cortados;
        int largura = 0;
        s().onRouting = [&](TfrmEncaminhamento *rota) {
            largura = rota->width();
            for (int i = 0; i < rota->ListBox1->count(); ++i) {
                const QListWidgetItem *entrada = rota->ListBox1->item(i);
                // An entry is cut when its text is wider than the rectangle the list gives it.
                if (rota->ListBox1->fontMetrics().horizontalAdvance(entrada->text())
                    > rota->ListBox1->visualItemRect(entrada).width())
                    cortados.append(entrada->text());
            }
            // Closed without choosing a department, so the routing writes nothing.
            rota->close();
        };
        s().openRouting();
        QCOMPARE(cortados, QStringList());
        QVERIFY(largura <= tela.width());
    }

    void escClosesTheStation()
    {
        QTest::keyClick(estacao()->RzNumericEdit1, Qt::Key_Escape);
        QVERIFY(!estacao()->isVisible());
        // Esc closes the station and the query named qryEu with it.
        QVERIFY(!estacao()->qryEu->isOpen());
    }
};

QTEST_MAIN(TestPontoPartida)
#include "tst_pontopartida.moc"
