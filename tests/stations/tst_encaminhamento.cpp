/*
 * Qt Test cases that drive the station's routing window end to end and check what it shows and
 * writes. Each test function, and each data row, starts with a new session that is logged in as
 * OPERADOR and has the station open. The test adds visits for item 1001 through the fixture, then
 * routeItem looks the item up and opens the routing window. The hooks onRouting, onWorkshops and
 * onLogin run while their modal windows are up, so they must be set before routeItem. After it
 * returns, the test checks the messages, the order of the modal windows, the fixture's visit rows
 * and the station's fields.
 */
#include "StationSession.h"

#include "platform/db/Query.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/NumericEdit.h"
#include "shell/frmLogin.h"
#include "stations/ProductionStep.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"
#include "stations/UProcOficina.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The routing window: the department list and its keys, the re-entry rule,
// the workshop of an external department, and what each situation of the
// item's open visit leaves in the database.
class TestEncaminhamento : public QObject
{
    Q_OBJECT

private:
    // Qt Test calls init before each test function and each data row, and cleanup after it, so no
    // session, fixture or station state carries over from one case to the next.
    std::unique_ptr<StationSession> m_session;

    StationSession &s() { return *m_session; }
    StationFixture &fx() { return m_session->fx; }
    TfrmPontoPartida *estacao() { return m_session->station(); }

    // Looks the item up at the station, with the given visits, and opens the
    // routing window over it; route runs while the window is shown.
    void routeItem(const std::function<void(TfrmEncaminhamento *)> &route)
    {
        // Item 1001 is the only item the tests give visits to, so it is the only one that can be
        // routed.
        s().scan(u"1001"_s);
        // The weight is typed with a decimal comma; the visit rows expect it stored as 2.250.
        estacao()->edtPeso->setText(u"2,25"_s);
        // The hook is stored before openRouting because the window is modal: the callback is the
        // only test code that runs while the window is up.
        s().onRouting = route;
        s().openRouting();
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"rota"_s);
        s().logIn(u"OPERADOR"_s, u"1"_s);
        s().openStation();
    }

    void cleanup() { m_session.reset(); }

    // No row is chosen when the window opens, so chosenRow reports -1 until the arrows move it.
    void theWindowListsEveryDepartmentWithNoneChosen()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        QStringList entries;
        QString user;
        int selected = -1;
        routeItem([&](TfrmEncaminhamento *rota) {
            for (int i = 0; i < rota->ListBox1->count(); ++i)
                entries.append(rota->ListBox1->item(i)->text());
            user = rota->Label1->text();
            selected = rota->ListBox1->chosenRow();
            rota->close();
        });
        // Department 07 is absent from the list. Names appear in the list as they are stored, so
        // the 20-character "CONTROLE DE QUALIDAD" is shown whole here.
        QCOMPARE(entries, (QStringList{u"01 - RECEPÇÃO"_s, u"02 - LIMPEZA"_s, u"03 - POLIMENTO"_s,
                                       u"04 - BANHO EXTERNO"_s, u"05 - CONTROLE DE QUALIDAD"_s,
                                       u"06 - BANHO D'ÁGUA"_s, u"08 - EXPEDIÇÃO"_s}));
        QCOMPARE(user, u"OPERADOR"_s);
        QCOMPARE(selected, -1);
    }

    void eachSituationOfTheOpenVisit_data()
    {
        // The expected strings read status|department|name|workshop code|weight|user|number|open
        // or closed, and the earlier visit comes first.
        QTest::addColumn<QString>("openStatus"); // empty: only a closed visit
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("expected");
        // The earlier visit at department 2 keeps its own weight 1.500 and user MARIA once closed;
        // only its status may change.
        const QString closedAt2 = u"|2|LIMPEZA|0|1.500|MARIA|2|closed"_s;
        QTest::newRow("being worked: finished and sent on")
            << "INICIADO" << "03"
            << QStringList{u"FINALIZADO"_s + closedAt2, u"ENCAMINHADO|3|POLIMENTO|0|2.250|OPERADOR|1|open"_s};
        // A waiting visit is closed with its ENCAMINHADO status kept, and the item starts work at
        // once in the new department as INICIADO.
        QTest::newRow("waiting: closed and started there")
            << "ENCAMINHADO" << "06"
            << QStringList{u"ENCAMINHADO"_s + closedAt2, u"INICIADO|6|BANHO D'ÁGUA|0|2.250|OPERADOR|1|open"_s};
        // With only a closed visit, that row is left as it was and a new ENCAMINHADO visit is
        // added.
        QTest::newRow("no open visit: sent on")
            << "" << "03"
            << QStringList{u"FINALIZADO"_s + closedAt2, u"ENCAMINHADO|3|POLIMENTO|0|2.250|OPERADOR|1|open"_s};
        // The name is cut to 14 characters: "CONTROLE DE QUALIDAD" has 20, and the visit keeps
        // "CONTROLE DE QU", which is 8+1+2+1+2 = 14.
        QTest::newRow("a name of 20 characters keeps 14")
            << "INICIADO" << "05"
            << QStringList{u"FINALIZADO"_s + closedAt2,
                           u"ENCAMINHADO|5|CONTROLE DE QU|0|2.250|OPERADOR|1|open"_s};
    }

    void eachSituationOfTheOpenVisit()
    {
        QFETCH(QString, openStatus);
        QFETCH(QString, department);
        QFETCH(QStringList, expected);
        // An empty openStatus gives a closed FINALIZADO visit. Otherwise the open visit gets the
        // extra 30, which the closing check below reads back as a duration of 00:30.
        const QString visit = openStatus.isEmpty()
            ? fx().addVisit(1001, u"FINALIZADO"_s, 2, u"LIMPEZA"_s, false)
            : fx().addVisit(1001, openStatus, 2, u"LIMPEZA"_s, true, 30);
        bool closed = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            StationSession::chooseDepartment(rota, department);
            // Routing succeeds only if the window closed itself inside chooseDepartment.
            closed = !rota->isVisible();
        });

        QCOMPARE(s().takeMessages(), QStringList());
        QVERIFY(closed);
        QCOMPARE(fx().visits(), expected);
        if (!openStatus.isEmpty())
            QVERIFY(fx().closingOf(visit).startsWith(u"OPERADOR|1|2.250|ended|00:30:"_s));
        // The station is ready for the next item.
        QCOMPARE(estacao()->Label1->text(), QString());
        QCOMPARE(estacao()->edtPeso->value(), 0.0);
        QCOMPARE(estacao()->RzNumericEdit1->text(), QString());
        QVERIFY(!estacao()->qryAcha->isOpen());
    }

    void theReEntryRule_data()
    {
        QTest::addColumn<QString>("earlierStatus");
        QTest::addColumn<int>("earlierDepartment");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("refused");
        // Having worked on the item or finished it in a department refuses a second routing there.
        // A visit that was only routed there does not count.
        QTest::newRow("worked there before") << "INICIADO" << 3 << "03" << true;
        QTest::newRow("finished there before") << "FINALIZADO" << 3 << "03" << true;
        QTest::newRow("only sent there before") << "ENCAMINHADO" << 3 << "03" << false;
        // Department 02 takes an item again even after a finished visit there.
        QTest::newRow("a department that takes items again") << "FINALIZADO" << 2 << "02" << false;
    }

    void theReEntryRule()
    {
        QFETCH(QString, earlierStatus);
        QFETCH(int, earlierDepartment);
        QFETCH(QString, department);
        QFETCH(bool, refused);
        // The earlier visit is closed, and the open visit at 06 is the one the routing starts
        // from.
        fx().addVisit(1001, earlierStatus, earlierDepartment, u"ANTES"_s, false, 600);
        fx().addVisit(1001, u"INICIADO"_s, 6, u"BANHO D'ÁGUA"_s, true);
        const QStringList before = fx().visits();
        bool stillOpen = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            StationSession::chooseDepartment(rota, department);
            stillOpen = rota->isVisible();
            if (stillOpen)
                rota->close();
        });
        QCOMPARE(stillOpen, refused);
        if (refused) {
            QCOMPARE(s().takeMessages(), QStringList{u"Esta mercadoria já passou por esse setor"_s});
            // A refused routing writes nothing: the open visit at 06 stays open and the window
            // stays up.
            QCOMPARE(fx().visits(), before);
        } else {
            // An accepted routing closes the open row in place and adds exactly one row for the
            // new department.
            QCOMPARE(fx().visits().size(), before.size() + 1);
        }
    }

    void anExternalDepartmentAsksForTheWorkshop_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("codfornec"); // empty: nothing written
        // The typed text filters the workshop lookup, Down moves from the edit into the grid, and
        // Return picks the highlighted workshop.
        QTest::newRow("the workshop chosen") << "D'OU" << true << "12";
        QTest::newRow("the other workshop") << "GALV" << true << "13";
        QTest::newRow("lookup left with Esc") << "" << false << "";
        // "NENHUMA" matches no workshop, so Return on the grid picks nothing, just as Esc does.
        QTest::newRow("an empty list chosen") << "NENHUMA" << true << "";
    }

    void anExternalDepartmentAsksForTheWorkshop()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, codfornec);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        const QStringList before = fx().visits();
        s().onWorkshops = [&](TfrmProcOficina *oficinas) {
            StationSession::type(oficinas->Edit1, typed);
            if (!choose) {
                QTest::keyClick(oficinas->Edit1, Qt::Key_Escape);
                return;
            }
            QTest::keyClick(oficinas->Edit1, Qt::Key_Down);
            QTest::keyClick(oficinas->DBGrid1, Qt::Key_Return);
        };
        bool stillOpen = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            StationSession::chooseDepartment(rota, u"04"_s);
            stillOpen = rota->isVisible();
            if (stillOpen)
                rota->close();
        });

        // Department 04 opens the workshop lookup over the routing window, and no other modal
        // window appears.
        QCOMPARE(s().shownModally, (QStringList{u"frmEncaminhamento"_s, u"frmProcOficina"_s}));
        if (codfornec.isEmpty()) {
            QCOMPARE(s().takeMessages(), QStringList{u"Não foi selecionada a oficina"_s});
            // Without a workshop, the routing window stays open and the visits are untouched.
            QVERIFY(stillOpen);
            QCOMPARE(fx().visits(), before);
        } else {
            QCOMPARE(s().takeMessages(), QStringList());
            // The chosen workshop's code goes into the fourth field of the new visit.
            QCOMPARE(fx().visits().last(), u"ENCAMINHADO|4|BANHO EXTERNO|%1|2.250|OPERADOR|1|open"_s.arg(codfornec));
        }
    }

    // Enter alone, or the next label's bar code read into the list (its
    // digits would pick a department by its first letters, its Enter route
    // the item): no department was chosen with the arrows, nothing written.
    void enterWithNoDepartmentChosenWritesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("Enter alone") << QString();
        QTest::newRow("a code with leading zeros") << u"0001004"_s;
        QTest::newRow("a code starting with a department's number") << u"0801"_s;
    }

    void enterWithNoDepartmentChosenWritesNothing()
    {
        QFETCH(QString, typed);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        bool stillOpen = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            rota->ListBox1->setFocus();
            // keyClicks sends nothing for an empty string, so the "Enter alone" row presses only
            // Return.
            QTest::keyClicks(rota->ListBox1, typed);
            QTest::keyClick(rota->ListBox1, Qt::Key_Return);
            stillOpen = rota->isVisible();
            rota->close();
        });
        const QStringList messages = s().takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(u"Nenhum departamento foi escolhido."_s), qPrintable(messages[0]));
        QVERIFY(stillOpen);
        // Only the fixture's open visit remains, and it is still open.
        QCOMPARE(fx().visits().size(), 1);
    }

    // The numeric keypad's 8 and 2 are arrows, whatever Num Lock says; Esc
    // leaves without writing and sets the station's idle timer going.
    void theKeysOfTheWindow()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        QList<int> rows;
        bool timerOn = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            const auto row = [rota] { return rota->ListBox1->chosenRow(); };
            // From no selection, the first keypad 2 goes to row 0. Two more reach row 2, keypad 8
            // goes back to row 1, and a plain Down returns to row 2.
            QTest::keyClick(rota->ListBox1, Qt::Key_2, Qt::KeypadModifier);
            rows.append(row());
            QTest::keyClick(rota->ListBox1, Qt::Key_2, Qt::KeypadModifier);
            QTest::keyClick(rota->ListBox1, Qt::Key_2, Qt::KeypadModifier);
            rows.append(row());
            QTest::keyClick(rota->ListBox1, Qt::Key_8, Qt::KeypadModifier);
            rows.append(row());
            QTest::keyClick(rota->ListBox1, Qt::Key_Down);
            rows.append(row());
            // The timer is stopped first, so an active timer afterwards shows that Esc started it.
            estacao()->Timer1->stop();
            QTest::keyClick(rota->ListBox1, Qt::Key_Escape);
            timerOn = estacao()->Timer1->isActive() && !rota->isVisible();
        });
        QCOMPARE(rows, (QList<int>{0, 2, 1, 2}));
        QVERIFY(timerOn);
        QCOMPARE(fx().visits().size(), 1);
    }

    // The closing and the opening are one: a refused opening leaves the
    // item in its department, the window open and the statement beside the
    // station's fields.
    void aFailedOpeningWritesNothing()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        const QStringList before = fx().visits();
        // From here on the fixture refuses inserts, so opening the new visit fails after the
        // window has already tried to close the old one.
        fx().refuseInserts();
        bool stillOpen = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            StationSession::chooseDepartment(rota, u"03"_s);
            stillOpen = rota->isVisible();
            rota->close();
        });
        // The failure is shown once, as an error dialog through the session's dialog seam, and the
        // text carries the refused insert's reason.
        QCOMPARE(s().seam.shown.size(), 1);
        QCOMPARE(s().seam.shown[0].icon, dialogs::Icon::Error);
        QVERIFY(s().seam.shown[0].text.contains(u"disco cheio"_s));
        QVERIFY(stillOpen);
        QCOMPARE(fx().visits(), before);
        QVERIFY(estacao()->Memo1->isVisible());
        // The station's memo shows the failed insert statement, starting with the operator's code.
        QVERIFY(estacao()->Memo1->toPlainText().startsWith(u" insert into situacao set  codUsuario=1"_s));
        // The item stays looked up at the station because it never left its department.
        QVERIFY(estacao()->qryAcha->isOpen());
    }

    void aRoutingOverAnOutdatedLookupWritesNothing()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        bool closed = false;
        QStringList elsewhere;
        routeItem([&](TfrmEncaminhamento *rota) {
            // Another station sends the item on while this window is open.
            fx().db().exec(u"UPDATE situacao SET usuariofinalizacao='MARIA', status='FINALIZADO' "
                           "WHERE coditem=1001"_s);
            fx().addVisit(1001, u"ENCAMINHADO"_s, 6, u"BANHO D'ÁGUA"_s, true);
            elsewhere = fx().visits();
            StationSession::chooseDepartment(rota, u"03"_s);
            closed = !rota->isVisible();
        });
        // The window detects the stale lookup, tells the operator, closes and leaves the other
        // station's rows as they were.
        QCOMPARE(s().takeMessages(), QStringList{stations::ItemMovedElsewhere::message()});
        QVERIFY(closed);
        QCOMPARE(fx().visits(), elsewhere);
    }

    // The idle timer runs under the routing window; a login cancelled there
    // closes the routing window and the station.
    void aLoginCancelledOverTheRoutingWindowClosesItAndTheStation()
    {
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        // An empty name and password cancel the login.
        s().onLogin = StationSession::loginAs(QString(), QString());
        bool routingClosed = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            // The timer's timeout is emitted at once instead of waiting for the idle interval.
            QMetaObject::invokeMethod(estacao()->Timer1, "timeout");
            routingClosed = !rota->isVisible();
        });
        // The login comes up over the routing window, which is still open at that moment.
        QCOMPARE(s().shownModally, (QStringList{u"frmEncaminhamento"_s, u"Login"_s}));
        QVERIFY(routingClosed);
        // Cancelling the login closes the station as well.
        QVERIFY(!estacao()->isVisible());
        QCOMPARE(fx().visits().size(), 1);
    }

    // The idle timer runs under the workshop lookup too. The login that
    // comes up there closes the routing window, and the lookup with it; a
    // workshop chosen afterwards records nothing, under nobody. Nor does one
    // chosen after the station has lost the item it showed.
    void whatHappensUnderTheWorkshopLookupEndsTheRouting_data()
    {
        QTest::addColumn<QString>("name"); // the login over the lookup; empty: cancelled
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("login"); // false: the station's item row is closed instead
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("login cancelled") << "" << "" << true << QStringList();
        QTest::newRow("another operator logs in") << "D'ANGELO" << "456" << true << QStringList();
        // The third case closes the station's item query instead of raising the login, which
        // stands for the station having lost its item.
        QTest::newRow("the station lost its item") << "" << "" << false
                                                   << QStringList{TfrmPontoPartida::MensagemSemItem};
    }

    void whatHappensUnderTheWorkshopLookupEndsTheRouting()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, login);
        QFETCH(QStringList, messages);
        fx().addVisit(1001, u"INICIADO"_s, 2, u"LIMPEZA"_s, true);
        const QStringList before = fx().visits();
        s().onLogin = StationSession::loginAs(name, password);
        bool lookupClosed = false;
        s().onWorkshops = [&](TfrmProcOficina *oficinas) {
            if (login)
                QMetaObject::invokeMethod(estacao()->Timer1, "timeout");
            else
                estacao()->qryAcha->close();
            // This records whether the login, or the lost item, had already closed the lookup
            // before Return is pressed.
            lookupClosed = !oficinas->isVisible();
            // Enter on a workshop of the list as it stood before.
            oficinas->DBGrid1->setFocus();
            // Return is sent to the grid even when the lookup is already closed; it must not be
            // recorded.
            QTest::keyClick(oficinas->DBGrid1, Qt::Key_Return);
        };
        bool routingClosed = false;
        routeItem([&](TfrmEncaminhamento *rota) {
            StationSession::chooseDepartment(rota, u"04"_s);
            routingClosed = !rota->isVisible();
        });

        QStringList shown{u"frmEncaminhamento"_s, u"frmProcOficina"_s};
        if (login)
            shown.append(u"Login"_s);
        QCOMPARE(s().shownModally, shown);
        QCOMPARE(lookupClosed, login);
        QVERIFY(routingClosed);
        QCOMPARE(s().takeMessages(), messages);
        QCOMPARE(fx().visits(), before);
        // The station stays open unless a login was cancelled. Another operator logging in keeps
        // it, and so does the lost-item case.
        QCOMPARE(estacao()->isVisible(), !login || !name.isEmpty());
    }
};

// QTEST_MAIN creates the application object that the widgets need before any test runs.
QTEST_MAIN(TestEncaminhamento)
#include "tst_encaminhamento.moc"
