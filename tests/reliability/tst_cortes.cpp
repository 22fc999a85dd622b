#include "stations/StationSession.h"

#include "support/FaultProxy.h"

#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StringGrid.h"
#include "registers/workshops/UCadOficina.h"
#include "shell/UOrdemProducao.h"
#include "stations/UEncaminhamento.h"
#include "stations/TableEngine.h"
#include "stations/UPontoPartida.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Cut = FaultProxy::Cut;
using Direction = FaultProxy::Direction;

constexpr int Day = 24 * 60 * 60 * 1000;
const QString Unknown = u"não é possível saber"_s;
const QString NothingWritten = u"Nada foi gravado"_s;
// The register's own words after a save whose reply was lost.
const QString WrittenAfterLoss = u"mas a oficina foi gravada"_s;
const QString WorkshopNotWritten = u"a oficina não foi gravada"_s;
const QString NotSentAgain = u"Nada foi enviado de novo"_s;

// The statement a recorded command carries (COM_QUERY), else empty.
QString statementOf(const FaultProxy::Exchange &exchange)
{
    if (exchange.command.isEmpty() || exchange.command.at(0) != '\x03')
        return {};
    return QString::fromUtf8(exchange.command.mid(1)).trimmed();
}

// The number of the conversation's first command that changes data; one
// past the end when none does.
int firstWrite(const QList<FaultProxy::Exchange> &conversation)
{
    for (int i = 0; i < conversation.size(); ++i) {
        const QString sql = statementOf(conversation.at(i)).toLower();
        if (sql.startsWith("insert"_L1) || sql.startsWith("update"_L1) || sql.startsWith("delete"_L1))
            return i + 1;
    }
    return int(conversation.size()) + 1;
}

bool anyContains(const QStringList &texts, const QString &part)
{
    for (const QString &text : texts) {
        if (text.contains(part))
            return true;
    }
    return false;
}

} // namespace

// The connection cut at every point of what one user action says to the
// server: before and inside each command, before and inside each packet of
// each reply. A proxy between the program and the server makes each cut
// once, then lets the program reconnect. For every cut: no false answer (an
// empty or partial result is never shown as the truth), never half a
// production step nor one written twice, the user told truthfully that
// nothing was written or that the outcome is unknown, and the next action
// works.
class TestCortes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<StationSession> m_s;
    std::unique_ptr<db::Connection> m_own;
    // How many commands the main window's connection sends when it opens.
    int m_afterConnectCommands = 0;

    db::Connection &principal() { return frmOrdemProducao->UniConnection1; }

    // Sends a connection through the proxy. It never pings first, so that an
    // action says the same to the server however long the machine takes.
    void throughProxy(db::Connection &connection)
    {
        connection.close();
        connection.setPort(m_proxy->port());
        connection.setPingAfterIdleMs(Day);
        connection.open();
    }

    db::Connection &ownConnection()
    {
        m_own = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_own, m_s->fx.db().name());
        throughProxy(*m_own);
        return *m_own;
    }

    // Records the action's conversation on a sound connection, then repeats
    // it once per cut point. `prepare` runs before each try, outside the
    // conversation; `check` judges each try and runs the next action.
    void sweep(const std::function<void()> &prepare, const std::function<void()> &act,
               const std::function<void(const Cut &, const QList<FaultProxy::Exchange> &)> &check,
               const std::function<QList<Cut>(const Cut &)> &cutsFor = {})
    {
        prepare();
        m_proxy->startConversation();
        act();
        const QList<FaultProxy::Exchange> conversation = m_proxy->conversation();
        QVERIFY(!conversation.isEmpty());
        check({}, conversation);
        if (QTest::currentTestFailed())
            return;
        const QList<Cut> points = FaultProxy::everyCutPoint(conversation);
        for (const Cut &cut : points) {
            prepare();
            if (QTest::currentTestFailed())
                return;
            const QList<Cut> cuts = cutsFor ? cutsFor(cut) : QList<Cut>{cut};
            m_proxy->startConversation(cuts);
            act();
            const QString where = cut.describe() + u" ("_s + conversation.at(cut.command - 1).describe() + u')';
            if (m_proxy->cutsMade() != cuts.size())
                QFAIL(qPrintable(u"the conversation changed, the cut was not made: "_s + where));
            check(cut, conversation);
            if (QTest::currentTestFailed()) {
                qWarning("failed at the cut %s", qPrintable(where));
                return;
            }
        }
        qInfo("%lld cut points", static_cast<long long>(points.size()));
    }

    // The item's one visit, as the station finds it before each try.
    void resetItem(const QString &status)
    {
        m_s->fx.db().exec(u"DELETE FROM situacao WHERE coditem = 1001"_s);
        m_s->fx.addVisit(StationFixture::Item, status, 2, u"LIMPEZA"_s, true, 90);
    }

    void scanOnSoundConnection()
    {
        m_proxy->startConversation();
        m_s->takeMessages();
        m_s->scan(u"1001"_s);
        QCOMPARE(m_s->takeMessages(), QStringList());
        QVERIFY(m_s->station()->temItemConsultado());
    }

    // A production step under every cut: exactly the whole step or nothing,
    // the operator told which, and the next try writes it once.
    void sweepStep(const QString &status, const std::function<void()> &confirm, const QStringList &successMessages)
    {
        QStringList before;
        QStringList after;
        const auto prepare = [&] {
            resetItem(status);
            before = m_s->fx.visits();
            scanOnSoundConnection();
            // The station asks for the step table's engine once per session:
            // asked here, so that every try says the same to the server.
            stations::situacaoEngine(principal());
        };
        const auto check = [&](const Cut &cut, const QList<FaultProxy::Exchange> &conversation) {
            const QStringList shown = m_s->takeMessages();
            const QStringList now = m_s->fx.visits();
            if (cut.command == 0) {
                QCOMPARE(shown, successMessages);
                QCOMPARE(now.size(), 2);
                after = now;
                return;
            }
            QVERIFY2(now == before || now == after, qPrintable(now.join(u" / "_s)));
            QVERIFY2(!anyContains(shown, u"movimentado em outra estação"_s), qPrintable(shown.join(u'|')));
            if (now == after) {
                QVERIFY2(shown == successMessages || (shown.size() == 1 && shown.first().contains(Unknown)),
                         qPrintable(shown.join(u'|')));
            } else {
                QCOMPARE(shown.size(), 1);
                QVERIFY2(shown.first().contains(NothingWritten) || shown.first().contains(Unknown),
                         qPrintable(shown.first()));
                // Before the first write the station knows nothing was written.
                if (cut.command < firstWrite(conversation))
                    QVERIFY2(shown.first().contains(NothingWritten) && !shown.first().contains(Unknown),
                             qPrintable(shown.first()));
            }
            // The operator tries again: the step is there once.
            const bool written = now == after;
            m_proxy->startConversation();
            confirm();
            const QStringList again = m_s->takeMessages();
            QCOMPARE(m_s->fx.visits(), after);
            if (!written)
                QCOMPARE(again, successMessages);
        };
        sweep(prepare, confirm, check);
    }

private Q_SLOTS:
    void init()
    {
        m_proxy = std::make_unique<FaultProxy>();
        m_s = std::make_unique<StationSession>(u"cortes"_s);
        // The usage table is there: screens open without statements of their own.
        m_s->workstation.writeInBkp(u"rotinas.txt"_s, QByteArray());
        m_proxy->startConversation();
        throughProxy(principal());
        m_afterConnectCommands = int(m_proxy->conversation().size());
        m_s->logIn(u"OPERADOR"_s, u"1"_s);
        m_s->onRouting = [](TfrmEncaminhamento *routing) {
            StationSession::chooseDepartment(routing, u"03"_s);
            // A refused step leaves the window open: the operator closes it.
            routing->close();
        };
    }

    void cleanup()
    {
        m_s.reset();
        m_own.reset();
        m_proxy.reset();
    }

    // The station's lookup: a cut read is sent again and shows the item as
    // it is; when the retry is cut too, the station says it could not read,
    // never that the item is not in production.
    void stationLookup_data()
    {
        QTest::addColumn<bool>("retryCutToo");
        QTest::newRow("cut once") << false;
        QTest::newRow("cut again in the retry") << true;
    }

    void stationLookup()
    {
        QFETCH(bool, retryCutToo);
        resetItem(u"ENCAMINHADO"_s);
        TfrmPontoPartida *station = m_s->openStation();
        station->Timer1->setInterval(Day);
        const auto prepare = [&] {
            station->RzNumericEdit1->clear();
            station->Label5->clear();
            m_s->takeMessages();
        };
        const auto act = [&] { m_s->scan(u"1001"_s); };
        const auto check = [&](const Cut &cut, const QList<FaultProxy::Exchange> &) {
            const QStringList shown = m_s->takeMessages();
            if (cut.command == 0 || !retryCutToo) {
                QCOMPARE(shown, QStringList());
                QVERIFY(station->temItemConsultado());
                QCOMPARE(station->Label5->text(), u"LIMPEZA | ENCAMINHADO"_s);
                QCOMPARE(UltimoStatus, u"ENCAMINHADO"_s);
                return;
            }
            QCOMPARE(shown.size(), 1);
            QVERIFY2(!shown.first().contains(u"não lançado"_s), qPrintable(shown.first()));
            QVERIFY2(shown.first().contains(NothingWritten), qPrintable(shown.first()));
            QVERIFY(UltimoStatus.isEmpty() || UltimoStatus == u"ENCAMINHADO"_s);
            // The next scan works.
            m_proxy->startConversation();
            act();
            QCOMPARE(m_s->takeMessages(), QStringList());
            QCOMPARE(station->Label5->text(), u"LIMPEZA | ENCAMINHADO"_s);
        };
        // The retry of command n follows the reopening's own statements.
        const auto cutsFor = [&](const Cut &cut) {
            QList<Cut> cuts{cut};
            if (retryCutToo)
                cuts.append({cut.command + m_afterConnectCommands + 1, Direction::ToClient, 0});
            return cuts;
        };
        sweep(prepare, act, check, cutsFor);
    }

    // A link that goes silent (packets dropped, nothing closed) while the
    // station waits for the next tag: the scan comes back within the ping's
    // deadline and the connect timeout, saying nothing was written, instead
    // of after the read timeout.
    void stationScanOnASilentLink()
    {
        constexpr int ConnectSeconds = 3;
        resetItem(u"ENCAMINHADO"_s);
        principal().close();
        principal().setTimeouts(ConnectSeconds, 60, 60);
        principal().setPingAfterIdleMs(100);
        principal().open();
        TfrmPontoPartida *station = m_s->openStation();
        station->Timer1->setInterval(Day);
        scanOnSoundConnection();
        station->RzNumericEdit1->clear();
        QTest::qWait(300);
        m_proxy->silence();
        QElapsedTimer waited;
        waited.start();
        m_s->scan(u"1001"_s);
        const qint64 elapsed = waited.elapsed();
        const QStringList shown = m_s->takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(NothingWritten), qPrintable(shown.first()));
        // Waiting the read timeout takes over 60 s.
        QVERIFY2(elapsed < principal().pingDeadlineMs() + ConnectSeconds * 1000 + 10000,
                 qPrintable(QString::number(elapsed)));
    }

    // Receiving a forwarded item: the closing of the forwarding and the
    // opening of the work, in one transaction.
    void receptionStep()
    {
        m_s->openStation()->Timer1->setInterval(Day);
        sweepStep(u"ENCAMINHADO"_s, [&] { m_s->confirmWeight(u"1"_s, u"12,5"_s); },
                  {u"Processo iniciado com sucesso: \rLIMPEZA"_s});
    }

    // Routing an item in work to POLIMENTO through the routing window.
    void routingStep()
    {
        m_s->openStation()->Timer1->setInterval(Day);
        sweepStep(u"INICIADO"_s, [&] { m_s->confirmWeight(u"1"_s, u"2,25"_s); }, {});
    }

    // "Salvar" of a new workshop: the row is there at most once and the user
    // is told the truth; the second "Salvar" after an unknown outcome must
    // not write it again.
    void workshopSave()
    {
        std::unique_ptr<TfrmCadOficina> screen(criaTela<TfrmCadOficina>(nullptr, &ownConnection()));
        screen->show();
        int attempt = 0;
        QString name;
        const auto count = [&] {
            return m_s->fx.db().scalar(u"SELECT COUNT(*) FROM cadfornec WHERE fornecedor = "_s
                                       + m_s->fx.db().admin().quote(name));
        };
        const auto prepare = [&] {
            m_proxy->startConversation();
            m_s->takeMessages();
            name = u"OFICINA CORTE %1"_s.arg(++attempt);
            screen->btnNovo->click();
            screen->DBEdit1->setFocus();
            QTest::keyClicks(screen->DBEdit1, name);
            QCOMPARE(m_s->takeMessages(), QStringList());
        };
        const auto act = [&] { screen->btnSalvar->click(); };
        const auto check = [&](const Cut &cut, const QList<FaultProxy::Exchange> &) {
            const QStringList shown = m_s->takeMessages();
            const QString rows = count();
            if (cut.command == 0) {
                QCOMPARE(shown, QStringList());
                QCOMPARE(rows, u"1"_s);
                return;
            }
            QVERIFY2(rows == u"0"_s || rows == u"1"_s, qPrintable(rows));
            if (shown.isEmpty()) {
                QCOMPARE(rows, u"1"_s);
                QVERIFY(!screen->btnSalvar->isEnabled());
                return;
            }
            QCOMPARE(shown.size(), 1);
            const QString &message = shown.first();
            if (message.contains(WrittenAfterLoss)) {
                // The register looked and found what the lost save wrote.
                QCOMPARE(rows, u"1"_s);
                QVERIFY(!screen->btnSalvar->isEnabled());
                return;
            }
            if (rows == u"1"_s)
                QVERIFY2(message.contains(Unknown) || message.contains(NotSentAgain), qPrintable(message));
            else
                QVERIFY2(message.contains(Unknown) || message.contains(NotSentAgain) || message.contains(NothingWritten)
                             || message.contains(WorkshopNotWritten),
                         qPrintable(message));
            // The user saves again: whatever the lost save did, the workshop
            // ends up in the register exactly once.
            QVERIFY(screen->btnSalvar->isEnabled());
            m_proxy->startConversation();
            act();
            m_s->takeMessages();
            QCOMPARE(count(), u"1"_s);
            if (screen->btnSalvar->isEnabled())
                screen->btnCancelar->click();
        };
        sweep(prepare, act, check);
    }

    // The status board's refresh: a cut read is sent again and the board
    // shows every item; when the retry is cut too it says so and keeps the
    // board it had.
    void boardRefresh_data()
    {
        QTest::addColumn<bool>("retryCutToo");
        QTest::newRow("cut once") << false;
        QTest::newRow("cut again in the retry") << true;
    }

    void boardRefresh()
    {
        QFETCH(bool, retryCutToo);
        resetItem(u"INICIADO"_s);
        m_s->fx.addItem(1002);
        m_s->fx.addVisit(1002, u"ENCAMINHADO"_s, 3, u"POLIMENTO"_s, true, 30);
        std::unique_ptr<TfrmStatusGeral> board(criaTela<TfrmStatusGeral>(nullptr, &ownConnection()));
        const auto cells = [&] {
            QStringList all;
            for (int row = 0; row < board->Planilha->rowCount(); ++row) {
                // The time in the department grows while the test runs.
                for (int column = 0; column < board->Planilha->colCount(); ++column)
                    all << board->Planilha->cell(column, row).remove(QRegularExpression(u"TEMPO[^\r]*"_s));
            }
            return all;
        };
        QStringList sound;
        const auto prepare = [&] { m_s->takeMessages(); };
        const auto act = [&] { board->btnAtualizar->click(); };
        const auto check = [&](const Cut &cut, const QList<FaultProxy::Exchange> &) {
            const QStringList shown = m_s->takeMessages();
            if (cut.command == 0) {
                QCOMPARE(shown, QStringList());
                sound = cells();
                QVERIFY(anyContains(sound, u" BARRAS....: 001001\r"_s));
                QVERIFY(anyContains(sound, u" BARRAS....: 001002\r"_s));
                return;
            }
            QCOMPARE(cells(), sound);
            if (!retryCutToo) {
                QCOMPARE(shown, QStringList());
                return;
            }
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().contains(NothingWritten), qPrintable(shown.first()));
            m_proxy->startConversation();
            act();
            QCOMPARE(m_s->takeMessages(), QStringList());
            QCOMPARE(cells(), sound);
        };
        const auto cutsFor = [&](const Cut &cut) {
            QList<Cut> cuts{cut};
            if (retryCutToo)
                cuts.append({cut.command + 1, Direction::ToClient, 0});
            return cuts;
        };
        sweep(prepare, act, check, cutsFor);
    }

    // The main window's after-connect statements (the program's columns),
    // cut anywhere, in a first opening and in the reopening before a
    // statement: the opening is tried once more and the next statement
    // works; nothing runs on a connection that is not there.
    void afterConnectStatements_data()
    {
        QTest::addColumn<bool>("reopening");
        QTest::newRow("opening") << false;
        QTest::newRow("reopening before a statement") << true;
    }

    void afterConnectStatements()
    {
        QFETCH(bool, reopening);
        db::Connection &connection = principal();
        const auto read = [&] {
            return connection.run(u"SELECT versaoExterna FROM cadparametos"_s, db::Connection::StatementKind::Read)
                .rows.size();
        };
        const auto prepare = [&] {
            if (!reopening)
                connection.close();
        };
        const auto act = [&] {
            if (!reopening) {
                connection.open();
                return;
            }
            QVERIFY_THROWS_EXCEPTION(db::Error,
                                     connection.run(u"DO 0"_s, db::Connection::StatementKind::Write));
            QCOMPARE(read(), size_t(1));
        };
        const auto check = [&](const Cut &, const QList<FaultProxy::Exchange> &) {
            QVERIFY(connection.isOpen());
            QCOMPARE(read(), size_t(1));
            QVERIFY(!connection.quote(u"x"_s).isEmpty());
        };
        if (!reopening) {
            sweep(prepare, act, check);
            return;
        }
        // The connection breaks under a write (command 1), then the read
        // reopens it: the sweep walks the reopening's statements.
        connection.close();
        m_proxy->startConversation();
        connection.open();
        const QList<FaultProxy::Exchange> statements = m_proxy->conversation();
        QCOMPARE(statements.size(), m_afterConnectCommands);
        for (const Cut &cut : FaultProxy::everyCutPoint(statements)) {
            m_proxy->startConversation({{1, Direction::ToClient, 0}, {cut.command + 1, cut.direction, cut.offset}});
            act();
            QVERIFY2(m_proxy->cutsMade() == 2, qPrintable(cut.describe()));
            check(cut, statements);
            if (QTest::currentTestFailed()) {
                qWarning("failed at the cut %s", qPrintable(cut.describe()));
                return;
            }
        }
    }
};

QTEST_MAIN(TestCortes)
#include "tst_cortes.moc"
