#include "support/FaultProxy.h"
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <optional>
#include <thread>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Cut = FaultProxy::Cut;
using ErrorAnswer = FaultProxy::ErrorAnswer;
using Outcome = db::Error::Outcome;
using Direction = FaultProxy::Direction;
using Kind = db::Connection::StatementKind;

constexpr int Rows = 60;

const QString ReadAll = QStringLiteral("SELECT id, texto FROM linhas ORDER BY id");

// What a read handed back, whatever its path: "rows:<count>:<last id>".
using Reader = std::function<QString(db::Connection &)>;

QString viaRun(db::Connection &connection)
{
    const db::ResultSet result = connection.run(ReadAll, Kind::Read);
    return QStringLiteral("rows:%1:%2").arg(result.rows.size()).arg(result.rows.empty() ? QString() : *result.rows.back()[0]);
}

QString viaRunRaw(db::Connection &connection)
{
    db::RawRows rows = connection.runRaw(ReadAll);
    QString last;
    while (rows.next())
        last = QString::fromUtf8(rows.value(0));
    return QStringLiteral("rows:%1:%2").arg(rows.rowCount()).arg(last);
}

bool saysNothingWasWritten(const db::Error &error)
{
    return error.userMessage().contains(QStringLiteral("Nada foi gravado"))
        && !error.userMessage().contains(QStringLiteral("não é possível saber"));
}

} // namespace

Q_DECLARE_METATYPE(Reader)

// The data layer when the connection breaks where the client library is
// most exposed: in the middle of a result, inside the after-connect
// statements, between the statements of a transaction and at its ROLLBACK.
// The breaks are made by a proxy between the connection and the server.
class TestConnectionFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FaultProxy> m_proxy;
    std::unique_ptr<db::Connection> m_connection;

    db::Connection &connection() { return *m_connection; }

    // A connection through the proxy that pings never, so that every
    // statement is exactly one command.
    std::unique_ptr<db::Connection> throughProxy()
    {
        auto connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*connection, m_db->name());
        connection->setPort(m_proxy->port());
        connection->setPingAfterIdleMs(24 * 60 * 60 * 1000);
        return connection;
    }

    // Timeouts apply from the next opening on.
    void reopenWithTimeouts(unsigned connectSeconds, unsigned readSeconds, unsigned writeSeconds)
    {
        connection().setTimeouts(connectSeconds, readSeconds, writeSeconds);
        connection().close();
        connection().open();
    }

    qint64 replySize(const FaultProxy::Exchange &exchange)
    {
        qint64 size = 0;
        for (const qint64 packet : exchange.replyPackets)
            size += packet;
        return size;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("faults"), false);
        m_db->exec(QStringLiteral("CREATE TABLE linhas (id INT PRIMARY KEY, texto VARCHAR(200)) ENGINE=InnoDB"));
        for (int i = 1; i <= Rows; ++i)
            m_db->exec(QStringLiteral("INSERT INTO linhas VALUES (%1, REPEAT('x', 150))").arg(i));
        m_proxy = std::make_unique<FaultProxy>();
        m_connection = throughProxy();
        m_connection->open();
    }

    void cleanup()
    {
        m_connection.reset();
        m_proxy.reset();
        m_db.reset();
    }

    // A read whose connection breaks while its rows arrive is sent once more
    // and gives every row; when the retry breaks too, it fails clearly as a
    // read. An empty or partial answer is never handed back.
    void aReadCutWhileItsRowsArriveIsSentAgainOrFails_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<bool>("retryCutToo");
        QTest::newRow("rows, cut once") << Reader(viaRun) << false;
        QTest::newRow("rows, cut again in the retry") << Reader(viaRun) << true;
        QTest::newRow("raw rows, cut once") << Reader(viaRunRaw) << false;
        QTest::newRow("raw rows, cut again in the retry") << Reader(viaRunRaw) << true;
    }

    void aReadCutWhileItsRowsArriveIsSentAgainOrFails()
    {
        QFETCH(Reader, reader);
        QFETCH(bool, retryCutToo);
        const QString whole = QStringLiteral("rows:%1:%1").arg(Rows);
        m_proxy->startConversation();
        QCOMPARE(reader(connection()), whole);
        const qint64 middle = replySize(m_proxy->conversation().value(0)) / 2;
        QVERIFY(middle > 4000); // well inside the rows

        QList<Cut> cuts{{1, Direction::ToClient, middle}};
        if (retryCutToo)
            cuts.append({2, Direction::ToClient, middle});
        m_proxy->startConversation(cuts);
        try {
            const QString answer = reader(connection());
            QVERIFY2(!retryCutToo, qPrintable(QStringLiteral("a read cut twice answered ") + answer));
            QCOMPARE(answer, whole);
            QCOMPARE(connection().reconnectCount(), 1);
        } catch (const db::Error &error) {
            QVERIFY(retryCutToo);
            QVERIFY(error.connectionLost());
            QCOMPARE(error.outcome(), db::Error::Outcome::NoAnswer);
            QVERIFY2(saysNothingWasWritten(error), qPrintable(error.userMessage()));
        }
        QCOMPARE(m_proxy->cutsMade(), cuts.size());
        // The next read works on a connection opened again.
        m_proxy->startConversation();
        QCOMPARE(reader(connection()), whole);
    }

    // A read that waited out the read timeout is not sent again (that would
    // double the wait); it fails as a read, saying nothing was written.
    void aReadThatRanIntoTheReadTimeoutIsNotSentAgain()
    {
        reopenWithTimeouts(10, 1, 10);
        m_proxy->startConversation();
        try {
            connection().run(QStringLiteral("SELECT SLEEP(4)"), Kind::Read);
            QFAIL("a read past the read timeout must fail");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), db::ErrorCode::ReadTimeout);
            QVERIFY(error.connectionLost());
            QVERIFY2(saysNothingWasWritten(error), qPrintable(error.userMessage()));
        }
        QCOMPARE(connection().reconnectCount(), 0);
        QCOMPARE(m_proxy->conversation().size(), 1);
        connection().setTimeouts(10, 60, 60);
        QCOMPARE(viaRun(connection()), QStringLiteral("rows:%1:%1").arg(Rows));
    }

    // A link that goes silent (packets dropped, nothing closed) while the
    // connection is idle: the ping before the next statement gives up after
    // its own deadline instead of the read timeout, the reopening after the
    // connect timeout, and the statement fails without being sent, saying
    // so, whether it reads or writes.
    void aStatementAfterIdleOnASilentLinkFailsWithinTheConnectTimeout_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("read") << Kind::Read;
        QTest::newRow("write") << Kind::Write;
    }

    void aStatementAfterIdleOnASilentLinkFailsWithinTheConnectTimeout()
    {
        QFETCH(Kind, kind);
        constexpr int ConnectSeconds = 3;
        connection().setPingAfterIdleMs(100);
        reopenWithTimeouts(ConnectSeconds, 60, 60);
        QTest::qWait(300);
        m_proxy->silence();
        QElapsedTimer waited;
        waited.start();
        try {
            connection().run(QStringLiteral("UPDATE linhas SET texto = 'y' WHERE id = 1"), kind);
            QFAIL("a statement on a silent link must fail");
        } catch (const db::Error &error) {
            QVERIFY(error.connectionLost());
            QCOMPARE(error.outcome(), db::Error::Outcome::NotSent);
            QVERIFY2(saysNothingWasWritten(error), qPrintable(error.userMessage()));
        }
        // Ping deadline plus connect timeout; waiting the read timeout takes over 60 s.
        QVERIFY2(waited.elapsed() < (connection().pingDeadlineMs() + ConnectSeconds * 1000) + 10000,
                 qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(m_db->rows(QStringLiteral("SELECT texto FROM linhas WHERE id = 1")).value(0), QString(150, u'x'));
    }

    // A write sent just before the link went silent waits for its answer up
    // to the read timeout, is reported as of unknown outcome and is never
    // sent again.
    void aWriteSentIntoASilentLinkIsUnknownAndNotSentAgain()
    {
        reopenWithTimeouts(3, 2, 2);
        m_proxy->silence();
        try {
            connection().run(QStringLiteral("UPDATE linhas SET texto = 'y' WHERE id = 1"), Kind::Write);
            QFAIL("a write on a silent link must fail");
        } catch (const db::Error &error) {
            QVERIFY(error.connectionLost());
            QCOMPARE(error.outcome(), db::Error::Outcome::Unknown);
            QVERIFY2(error.userMessage().contains(QStringLiteral("não é possível saber")), qPrintable(error.userMessage()));
        }
        QCOMPARE(connection().reconnectCount(), 0);
        QVERIFY(!connection().isOpen());
    }

    // The program's own refusals are numbered in its own range and are no
    // lost connection: nothing tells the user the connection will be remade.
    void theProgramsOwnRefusalsAreNoLostConnection_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<unsigned>("number");
        QTest::newRow("statement on a closed connection") << 0 << db::ErrorCode::NotConnected;
        QTest::newRow("transaction inside a transaction") << 1 << db::ErrorCode::NestedTransaction;
    }

    void theProgramsOwnRefusalsAreNoLostConnection()
    {
        QFETCH(int, which);
        QFETCH(unsigned, number);
        try {
            if (which == 0) {
                connection().close();
                connection().run(QStringLiteral("SELECT 1"), Kind::Read);
            } else {
                connection().transaction([&] { connection().transaction([] {}); });
            }
            QFAIL("must be refused");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), number);
            QVERIFY(error.number() >= 50000);
            QVERIFY(!error.connectionLost());
            QCOMPARE(error.outcome(), db::Error::Outcome::NotSent);
            QVERIFY2(!error.userMessage().contains(QStringLiteral("conexão será refeita")), qPrintable(error.userMessage()));
        }
        QVERIFY(!connection().inTransaction());
    }

    // The after-connect statements run inside every opening; a connection
    // lost among them fails that opening, which is tried once more. Every
    // cut point of those statements, in a first opening and in the reopening
    // before a statement: the opening succeeds with its statements run, and
    // no statement ever goes to a connection that is not there.
    void aConnectionLostInTheAfterConnectStatementsFailsThatOpening_data()
    {
        QTest::addColumn<bool>("reopening");
        QTest::addColumn<bool>("everyAttempt");
        QTest::newRow("open") << false << false;
        QTest::newRow("reopen before a statement") << true << false;
        QTest::newRow("open, cut in both attempts") << false << true;
    }

    void aConnectionLostInTheAfterConnectStatementsFailsThatOpening()
    {
        QFETCH(bool, reopening);
        QFETCH(bool, everyAttempt);
        int openings = 0;
        // A hook that, like the main window's, lets refusals pass: the
        // second statement is refused on every opening.
        const auto hook = [&] {
            ++openings;
            connection().run(QStringLiteral("SET @abertura = 1"), Kind::Write);
            try {
                connection().run(QStringLiteral("ALTER TABLE linhas ADD id INT"), Kind::Write);
            } catch (const db::Error &error) {
                if (error.outcome() != db::Error::Outcome::Refused || error.connectionLost())
                    throw;
            }
            connection().run(QStringLiteral("SET @abertura = 2"), Kind::Write);
        };
        connection().close();
        connection().setAfterConnect(hook);
        m_proxy->startConversation();
        connection().open();
        const QList<FaultProxy::Exchange> statements = m_proxy->conversation();
        QCOMPARE(statements.size(), 3);

        for (const Cut &cut : FaultProxy::everyCutPoint(statements)) {
            const QString where = cut.describe();
            QList<Cut> cuts;
            int shift = 0;
            if (reopening) {
                // The connection breaks under a write first; the next statement reopens it.
                cuts.append({1, Direction::ToClient, 0});
                shift = 1;
            }
            cuts.append({cut.command + shift, cut.direction, cut.offset});
            if (everyAttempt)
                cuts.append({cut.command * 2, cut.direction, cut.offset});
            if (!reopening)
                connection().close();
            openings = 0;
            m_proxy->startConversation(cuts);
            try {
                if (reopening) {
                    QVERIFY_THROWS_EXCEPTION(db::Error, connection().run(QStringLiteral("DO 0"), Kind::Write));
                    QVERIFY(!connection().isOpen());
                    QCOMPARE(viaRun(connection()), QStringLiteral("rows:%1:%1").arg(Rows));
                } else {
                    connection().open();
                }
                QVERIFY2(!everyAttempt, qPrintable(where));
                QVERIFY2(connection().isOpen(), qPrintable(where));
                QCOMPARE(openings, 2);
                QCOMPARE(connection().run(QStringLiteral("SELECT @abertura"), Kind::Read).rows.at(0).at(0),
                         QStringLiteral("2"));
            } catch (const db::Error &error) {
                QVERIFY2(everyAttempt, qPrintable(where + QStringLiteral(": ") + error.userMessage()));
                QVERIFY2(error.connectionLost(), qPrintable(where));
                QVERIFY(!connection().isOpen());
                QVERIFY_THROWS_EXCEPTION(db::Error, connection().quote(QStringLiteral("x")));
                QCOMPARE(connection().threadId(), 0UL);
            }
            QCOMPARE(m_proxy->cutsMade(), cuts.size());
        }
        m_proxy->startConversation();
        connection().open();
        QCOMPARE(connection().quote(QStringLiteral("d'água")), QStringLiteral("'d\\'água'"));
    }

    // A body that goes on after losing its connection sends nothing more:
    // no statement runs outside the transaction on a new connection, and
    // COMMIT reports instead of reaching a connection that is not there.
    void aTransactionThatLostItsConnectionSendsNothingMore()
    {
        m_db->exec(QStringLiteral("CREATE TABLE gravados (texto VARCHAR(20)) ENGINE=InnoDB"));
        m_proxy->startConversation({{3, Direction::ToClient, 0}});
        try {
            connection().transaction([&] {
                connection().run(QStringLiteral("INSERT INTO gravados VALUES ('um')"), Kind::Write);
                try {
                    connection().run(QStringLiteral("INSERT INTO gravados VALUES ('dois')"), Kind::Write);
                    QFAIL("the cut must reach the body");
                } catch (const db::Error &error) {
                    QVERIFY(error.connectionLost());
                }
                QVERIFY_THROWS_EXCEPTION(db::Error, connection().quote(QStringLiteral("três")));
                QVERIFY_THROWS_EXCEPTION(
                    db::Error, connection().run(QStringLiteral("INSERT INTO gravados VALUES ('tres')"), Kind::Write));
                QVERIFY_THROWS_EXCEPTION(db::Error, connection().runRaw(QStringLiteral("SELECT 1")));
            });
            QFAIL("the transaction must not report success");
        } catch (const db::Error &error) {
            QVERIFY(error.connectionLost());
            QCOMPARE(error.outcome(), db::Error::Outcome::Unknown);
        }
        QVERIFY(!connection().inTransaction());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM gravados")), QStringLiteral("0"));
        // Nothing was written yet when the connection broke: the user is told so.
        m_proxy->startConversation({{2, Direction::ToClient, 0}});
        try {
            connection().transaction([&] { viaRun(connection()); });
            QFAIL("the transaction must not report success");
        } catch (const db::Error &error) {
            QVERIFY2(saysNothingWasWritten(error), qPrintable(error.userMessage()));
        }
        connection().run(QStringLiteral("INSERT INTO gravados VALUES ('depois')"), Kind::Write);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT texto FROM gravados")), QStringList{QStringLiteral("depois")});
    }

    // A ROLLBACK that fails leaves a session whose transaction may still be
    // open: it is dropped, and the next write goes to a new session, once.
    void aFailedRollbackDropsTheConnection()
    {
        m_db->exec(QStringLiteral("CREATE TABLE gravados (texto VARCHAR(20)) ENGINE=InnoDB"));
        // START TRANSACTION, the refused statement, then ROLLBACK, cut.
        m_proxy->startConversation({{3, Direction::ToClient, 0}});
        QVERIFY_THROWS_EXCEPTION(db::Error, connection().transaction([&] {
            connection().run(QStringLiteral("INSERT INTO nada VALUES (1)"), Kind::Write);
        }));
        QCOMPARE(m_proxy->cutsMade(), 1);
        QVERIFY(!connection().isOpen());
        QVERIFY(!connection().inTransaction());
        connection().run(QStringLiteral("INSERT INTO gravados VALUES ('um')"), Kind::Write);
        QCOMPARE(connection().reconnectCount(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM gravados")), QStringLiteral("1"));
    }

    // A ROLLBACK that a live server refuses (on a Galera node, 1213 for a
    // transaction that a replicated one aborted meanwhile) ended the
    // transaction all the same, as a second ROLLBACK shows: the connection
    // stays, nothing is opened again. Refused twice, the session might
    // still hold the transaction: it is dropped.
    void aRollbackRefusedByALiveServerKeepsTheConnection_data()
    {
        QTest::addColumn<int>("refusals");
        QTest::newRow("refused once: kept") << 1;
        QTest::newRow("refused twice: dropped") << 2;
    }

    void aRollbackRefusedByALiveServerKeepsTheConnection()
    {
        QFETCH(int, refusals);
        m_db->exec(QStringLiteral("CREATE TABLE gravados (texto VARCHAR(20)) ENGINE=InnoDB"));
        const unsigned long session = connection().threadId();
        const QByteArray deadlock = "Deadlock found when trying to get lock; try restarting transaction";
        // START TRANSACTION, the refused statement, ROLLBACK, the second ROLLBACK.
        QList<ErrorAnswer> errors{{3, true, 1213, deadlock}};
        if (refusals == 2)
            errors.append({4, true, 1213, deadlock});
        m_proxy->startConversation({}, errors);
        QVERIFY_THROWS_EXCEPTION(db::Error, connection().transaction([&] {
            connection().run(QStringLiteral("INSERT INTO nada VALUES (1)"), Kind::Write);
        }));
        QCOMPARE(m_proxy->conversation().size(), 4);
        QCOMPARE(connection().isOpen(), refusals == 1);
        QVERIFY(!connection().inTransaction());
        connection().run(QStringLiteral("INSERT INTO gravados VALUES ('um')"), Kind::Write);
        QCOMPARE(connection().reconnectCount(), refusals == 1 ? 0 : 1);
        if (refusals == 1)
            QCOMPARE(connection().threadId(), session);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM gravados")), QStringLiteral("1"));
    }

    // A commit point that fails is told by what the server promises. On a
    // Galera node a COMMIT answered 1180 (the node lost the primary component
    // after it handed the write set over) may be written on every node: its
    // outcome is unknown, never "Nada foi gravado". A certification failure
    // (1213) and a node not ready (1047) wrote nothing. The same for a write
    // outside a transaction, which the server commits by itself. The proxy
    // answers the error after the server ran the command (forwarded), or
    // instead of it.
    void aFailedCommitIsToldByWhatTheServerPromises_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<unsigned>("number");
        QTest::addColumn<bool>("forwarded");
        QTest::addColumn<int>("outcome");
        const int unknown = int(Outcome::Unknown);
        const int refused = int(Outcome::Refused);
        QTest::newRow("COMMIT, 1180 after it committed") << true << 1180u << true << unknown;
        QTest::newRow("COMMIT, 1180 before it ran") << true << 1180u << false << unknown;
        QTest::newRow("COMMIT, 1213: rolled back") << true << 1213u << false << refused;
        QTest::newRow("COMMIT, 1047: not run") << true << 1047u << false << refused;
        QTest::newRow("COMMIT, an error that promises nothing") << true << 1030u << true << unknown;
        QTest::newRow("a write on its own, 1180 after it committed") << false << 1180u << true << unknown;
        QTest::newRow("a write on its own, refused as it ran (1062)") << false << 1062u << false << refused;
    }

    void aFailedCommitIsToldByWhatTheServerPromises()
    {
        QFETCH(bool, inTransaction);
        QFETCH(unsigned, number);
        QFETCH(bool, forwarded);
        QFETCH(int, outcome);
        m_db->exec(QStringLiteral("CREATE TABLE gravados (texto VARCHAR(20)) ENGINE=InnoDB"));
        const QString insert = QStringLiteral("INSERT INTO gravados VALUES ('passo')");
        // START TRANSACTION, the INSERT, COMMIT; or the INSERT alone.
        m_proxy->startConversation({}, {{inTransaction ? 3 : 1, forwarded, number, "the server's refusal"}});
        try {
            if (inTransaction)
                connection().transaction([&] { connection().run(insert, Kind::Write); });
            else
                connection().run(insert, Kind::Write);
            QFAIL("the refusal must be reported");
        } catch (const db::Error &error) {
            const bool written = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM gravados")) == QStringLiteral("1");
            QCOMPARE(written, forwarded);
            QCOMPARE(int(error.outcome()), outcome);
            QCOMPARE(error.number(), number);
            const QString told = error.userMessage();
            QVERIFY2(!(saysNothingWasWritten(error) && written), qPrintable(told));
            QVERIFY2(told.contains(QStringLiteral("não é possível saber")) == (outcome == int(Outcome::Unknown)),
                     qPrintable(told));
        }
        QVERIFY(!connection().inTransaction());
        QCOMPARE(viaRun(connection()), QStringLiteral("rows:%1:%1").arg(Rows));
    }

    // A server that stops answering in the middle of a statement (its
    // process hung: the link stays open, and silent) holds it no longer than
    // the answer deadline: a read outside a transaction is sent once more on
    // the next server, a write is of unknown outcome and never sent again,
    // and the openings that follow try that server last, so the next
    // statement does not wait for its connect timeout.
    void aServerThatStopsAnsweringHoldsAStatementNoLongerThanTheDeadline_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("a read: answered by the next server") << 0;
        QTest::newRow("a write on its own: unknown") << 1;
        QTest::newRow("a transaction's COMMIT: unknown") << 2;
    }

    void aServerThatStopsAnsweringHoldsAStatementNoLongerThanTheDeadline()
    {
        QFETCH(int, which);
        constexpr int DeadlineMs = 1500;
        constexpr unsigned ConnectSeconds = 6;
        m_db->exec(QStringLiteral("CREATE TABLE gravados (texto VARCHAR(20)) ENGINE=InnoDB"));
        auto station = throughProxy();
        // The same server reached directly stands for the next one.
        station->setOtherServers({{QStringLiteral("127.0.0.1"), TestDatabase::port()}});
        station->setTimeouts(ConnectSeconds, 8, 8);
        station->setAnswerDeadlineMs(DeadlineMs);
        station->open();
        QCOMPARE(station->serverInUse(), QStringLiteral("127.0.0.1:%1").arg(m_proxy->port()));
        const QString insert = QStringLiteral("INSERT INTO gravados VALUES ('passo')");

        QElapsedTimer waited;
        waited.start();
        try {
            if (which == 0) {
                m_proxy->silence();
                QCOMPARE(viaRun(*station), QStringLiteral("rows:%1:%1").arg(Rows));
                QCOMPARE(station->reconnectCount(), 1);
            } else if (which == 1) {
                m_proxy->silence();
                station->run(insert, Kind::Write);
                QFAIL("a write to a hung server must not succeed");
            } else {
                station->transaction([&] {
                    station->run(insert, Kind::Write);
                    m_proxy->silence();
                });
                QFAIL("a COMMIT to a hung server must not succeed");
            }
        } catch (const db::Error &error) {
            QVERIFY(which != 0);
            QCOMPARE(error.number(), db::ErrorCode::NoAnswerInTime);
            QCOMPARE(error.outcome(), Outcome::Unknown);
            QVERIFY2(error.userMessage().contains(QStringLiteral("parou de responder"))
                         && error.userMessage().contains(QStringLiteral("não é possível saber")),
                     qPrintable(error.userMessage()));
            QCOMPARE(station->reconnectCount(), 0);
            QVERIFY(!station->inTransaction());
        }
        QVERIFY2(waited.elapsed() < DeadlineMs + 2500, qPrintable(QString::number(waited.elapsed())));
        // The hung server got nothing through: never sent again elsewhere.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM gravados")), QStringLiteral("0"));

        waited.restart();
        QCOMPARE(viaRun(*station), QStringLiteral("rows:%1:%1").arg(Rows));
        QVERIFY2(waited.elapsed() < 2500, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(station->serverInUse(), QStringLiteral("127.0.0.1:%1").arg(TestDatabase::port()));
    }

    // An answered ping is use of the connection: a save after a pause (its
    // quoted values, its statement) pings once, not before each call.
    void anAnsweredPingCountsAsUse()
    {
        connection().setPingAfterIdleMs(1000);
        QTest::qWait(1100);
        m_proxy->startConversation();
        QStringList values;
        for (const QString &text : {u"um"_s, u"dois"_s, u"três"_s, u"quatro"_s, u"cinco"_s})
            values << connection().quote(text);
        connection().run(u"INSERT INTO linhas VALUES (100, CONCAT_WS(' ', "_s + values.join(u", "_s) + u"))"_s,
                         Kind::Write);
        QStringList commands;
        for (const FaultProxy::Exchange &exchange : m_proxy->conversation())
            commands << (exchange.command.startsWith('\x0e') ? u"ping"_s : u"statement"_s);
        QCOMPARE(commands, (QStringList{u"ping"_s, u"statement"_s}));
        QCOMPARE(m_db->scalar(u"SELECT texto FROM linhas WHERE id = 100"_s), u"um dois três quatro cinco"_s);
    }

    // A ping answered right at its deadline: the link was shut down at the
    // deadline, so the ping failed whatever it heard afterwards, and the
    // statement goes to a new connection. Never a write told "unknown"
    // that was not sent. The answers come around the deadline, a little
    // before and a little after, many times over.
    void aPingAnsweredAtItsDeadlineIsAFailedPing()
    {
        constexpr int DeadlineMs = 30;
        constexpr int Writes = 150;
        connection().setPingAfterIdleMs(0);
        connection().setPingDeadlineMs(DeadlineMs);
        QStringList failures;
        for (int i = 0; i < Writes; ++i) {
            m_proxy->delayReplies(DeadlineMs - 2 + i % 4);
            try {
                connection().run(u"INSERT INTO linhas VALUES (%1, 'na hora')"_s.arg(1000 + i), Kind::Write);
            } catch (const db::Error &error) {
                failures << QString::number(i) + u": "_s + error.userMessage();
            }
        }
        m_proxy->delayReplies(0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM linhas WHERE id >= 1000"_s), QString::number(Writes));
    }

    // A server that goes silent right after the login (a node that hangs):
    // the questions an opening asks a server of a list are bounded by the
    // connect timeout, as the login is, and the opening goes on to the
    // next server instead of waiting out the read timeout.
    void aServerSilentAfterTheLoginCostsTheConnectTimeout()
    {
        constexpr unsigned ConnectSeconds = 2;
        FaultProxy hanging;
        hanging.silenceAfterLogin();
        db::Connection opening;
        TestDatabase::configure(opening, m_db->name());
        opening.setPort(hanging.port());
        opening.setOtherServers({{u"127.0.0.1"_s, TestDatabase::port()}});
        opening.setTimeouts(ConnectSeconds, 30, 30);
        QElapsedTimer waited;
        waited.start();
        opening.open();
        QVERIFY2(waited.elapsed() < ConnectSeconds * 1000 + 5000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(opening.serverInUse(), u"127.0.0.1:"_s + QString::number(TestDatabase::port()));
        QCOMPARE(opening.run(u"SELECT COUNT(*) FROM linhas"_s, Kind::Read).rows[0][0].value_or(QString()),
                 QString::number(Rows));
    }

    // abandon() from another thread while an opening goes through its list:
    // the login in progress ends at its connect timeout and no further
    // server is tried; the connection stays closed.
    void abandonDuringAnOpeningStopsIt()
    {
        constexpr unsigned ConnectSeconds = 2;
        FaultProxy silent;
        silent.silence();
        FaultProxy alsoSilent;
        alsoSilent.silence();
        db::Connection opening;
        TestDatabase::configure(opening, m_db->name());
        opening.setPort(silent.port());
        opening.setOtherServers(
            {{u"127.0.0.1"_s, alsoSilent.port()}, {u"127.0.0.1"_s, TestDatabase::port()}});
        opening.setTimeouts(ConnectSeconds, 30, 30);
        QElapsedTimer waited;
        waited.start();
        std::optional<unsigned> failure;
        std::thread opener([&] {
            try {
                opening.open();
            } catch (const db::Error &error) {
                failure = error.number();
            }
        });
        QTest::qWait(300);
        opening.abandon();
        opener.join();
        QVERIFY(failure.has_value());
        QVERIFY(!opening.isOpen());
        QVERIFY2(waited.elapsed() < 2 * ConnectSeconds * 1000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(opening.lastServerTried(), opening.server() + u':' + QString::number(silent.port()));
    }
};

QTEST_GUILESS_MAIN(TestConnectionFaults)
#include "tst_connectionfaults.moc"
