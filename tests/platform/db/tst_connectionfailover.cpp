#include "support/FaultProxy.h"
#include "support/GaleraNodes.h"
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using Kind = db::Connection::StatementKind;

namespace {

// A loopback port where nothing listens: a server that is down.
unsigned closedPort()
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost))
        qFatal("cannot listen on 127.0.0.1");
    return listener.serverPort();
}

// What a connection's failover observer was told, one line each:
// "skipped host:port errno" or "reached host:port".
struct FailoverLog
{
    QStringList lines;

    void watch(db::Connection &connection)
    {
        connection.setFailoverObserver([this](const QString &server, const db::Error *failure) {
            lines.append(failure ? QString(u"skipped "_s + server + u' ' + QString::number(failure->number()))
                                 : QString(u"reached "_s + server));
        });
    }
};

QString at(unsigned port)
{
    return u"127.0.0.1:"_s + QString::number(port);
}

// The cluster's nodes, for the tests that need one.
class Cluster
{
public:
    static std::optional<Cluster> given()
    {
        if (galera::clusterDir().isEmpty())
            return std::nullopt;
        return Cluster();
    }

    unsigned port(int node) const { return galera::nodePort(node); }

    // A root connection to one node, for the test's own statements.
    std::unique_ptr<db::Connection> admin(int node) const
    {
        auto connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*connection, {});
        connection->setPort(port(node));
        connection->open();
        return connection;
    }

    // Cuts a node off the others (it leaves the primary component and
    // refuses statements with 1047) or lets it back, and waits for it.
    // Through the mariadb client: the program's connection does not open on
    // a node that is not ready.
    void isolate(int node, bool isolated) const
    {
        galera::sql(node, u"set global wsrep_provider_options = 'gmcast.isolate="_s + (isolated ? u'1' : u'0') + u'\'');
        for (int waited = 0; waited < 300; ++waited) {
            const QString state = galera::sql(
                node, u"select (select variable_value from information_schema.global_status where variable_name = "
                      "'wsrep_ready'), (select variable_value from information_schema.global_status where "
                      "variable_name = 'wsrep_cluster_size')"_s);
            if (isolated ? state.startsWith(u"OFF"_s) : state == u"ON 3"_s)
                return;
            QTest::qWait(100);
        }
        qFatal("node %d did not become %s", node, isolated ? "isolated" : "whole");
    }
};

} // namespace

// The connection's list of servers: an opening that meets a server it
// cannot use (down, silent, out of its cluster) tries the next one, in
// order, with the same account; a refused login does not wander. A
// connection whose server goes away opens again on the next one.
class TestConnectionFailover : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    std::unique_ptr<db::Connection> connectionTo(const QString &host, unsigned port, const QList<db::ServerAddress> &others)
    {
        auto connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*connection, m_db->name());
        connection->setServer(host);
        connection->setPort(port);
        connection->setOtherServers(others);
        connection->setTimeouts(1, 10, 10);
        connection->setPingAfterIdleMs(0);
        return connection;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(u"failover"_s, false);
        m_db->exec(u"create table t (id int primary key) engine=InnoDB"_s);
        m_db->exec(u"insert into t values (1)"_s);
    }

    void cleanup() { m_db.reset(); }

    // Each kind of server that cannot be used, first in the list; the
    // private server after it.
    void anOpeningTriesTheNextServer_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("reached");
        QTest::newRow("down (refused), then the server") << u"down"_s << true;
        QTest::newRow("silent past the connect timeout, then the server") << u"silent"_s << true;
        QTest::newRow("the server first: no other tried") << u"server"_s << true;
        QTest::newRow("down, then down: the last one's error") << u"down"_s << false;
    }

    void anOpeningTriesTheNextServer()
    {
        QFETCH(QString, first);
        QFETCH(bool, reached);
        const unsigned server = TestDatabase::port();
        FaultProxy silent;
        silent.silence();
        const unsigned firstPort = first == u"down"_s ? closedPort() : first == u"silent"_s ? silent.port() : server;
        const unsigned secondPort = reached ? server : closedPort();
        auto connection = connectionTo(u"127.0.0.1"_s, firstPort, {{u"127.0.0.1"_s, secondPort}});
        FailoverLog log;
        log.watch(*connection);

        if (!reached) {
            try {
                connection->open();
                QFAIL("opened with every server down");
            } catch (const db::Error &error) {
                QVERIFY(error.connectionLost());
                QCOMPARE(log.lines, QStringList{u"skipped "_s + at(firstPort) + u' ' + QString::number(error.number())});
            }
            return;
        }
        connection->open();
        QCOMPARE(connection->serverInUse(), at(first == u"server"_s ? firstPort : secondPort));
        QCOMPARE(connection->run(u"select id from t"_s, Kind::Read).rows.size(), size_t(1));
        if (first == u"server"_s) {
            QVERIFY(log.lines.isEmpty());
        } else {
            QCOMPARE(log.lines.size(), 2);
            QVERIFY2(log.lines[0].startsWith(u"skipped "_s + at(firstPort) + u' '), qPrintable(log.lines[0]));
            QCOMPARE(log.lines[1], u"reached "_s + at(secondPort));
        }
    }

    // The first server written again in the list, with the connection's
    // port or without one, is the same server: its connect timeout is paid
    // once.
    void theFirstServerWrittenAgainIsTriedOnce_data()
    {
        QTest::addColumn<bool>("withPort");
        QTest::newRow("written with its port") << true;
        QTest::newRow("written without a port") << false;
    }

    void theFirstServerWrittenAgainIsTriedOnce()
    {
        QFETCH(bool, withPort);
        FaultProxy silent;
        silent.silence();
        auto connection = connectionTo(u"127.0.0.1"_s, silent.port(),
            {{u"127.0.0.1"_s, withPort ? silent.port() : 0u}, {u"127.0.0.1"_s, TestDatabase::port()}});
        FailoverLog log;
        log.watch(*connection);
        connection->open();
        QCOMPARE(log.lines.size(), 2);
        QVERIFY2(log.lines[0].startsWith(u"skipped "_s + at(silent.port()) + u' '), qPrintable(log.lines[0]));
        QCOMPARE(log.lines[1], u"reached "_s + at(TestDatabase::port()));
    }

    // Every server has the same accounts: a refused password is not tried
    // on the others (the next one here would keep the opening for its
    // connect timeout and hide the refusal).
    void aRefusedLoginEndsTheOpeningOnTheFirstServer()
    {
        FaultProxy silent;
        silent.silence();
        auto connection = connectionTo(u"127.0.0.1"_s, TestDatabase::port(), {{u"127.0.0.1"_s, silent.port()}});
        connection->setPassword(u"não é esta"_s);
        FailoverLog log;
        log.watch(*connection);
        try {
            connection->open();
            QFAIL("opened with a wrong password");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), 1045u);
        }
        QVERIFY(log.lines.isEmpty());
    }

    // The server in use goes away while the connection is open: the next
    // statement opens it on the following server and is answered there.
    void aConnectionWhoseServerWentAwayGoesOnOnTheNext()
    {
        auto proxy = std::make_unique<FaultProxy>();
        const unsigned firstPort = proxy->port();
        auto connection = connectionTo(u"127.0.0.1"_s, firstPort, {{u"127.0.0.1"_s, TestDatabase::port()}});
        FailoverLog log;
        log.watch(*connection);
        connection->open();
        QCOMPARE(connection->serverInUse(), at(firstPort));

        proxy.reset(); // the links it carried are cut, and its port closed
        QCOMPARE(connection->run(u"select id from t"_s, Kind::Read).rows.size(), size_t(1));
        QCOMPARE(connection->serverInUse(), at(TestDatabase::port()));
        QCOMPARE(connection->reconnectCount(), 1);
        QCOMPARE(log.lines.size(), 2);
        QCOMPARE(log.lines[1], u"reached "_s + at(TestDatabase::port()));
    }

    // A server that answers 1047 (a cluster node that left its primary
    // component) refuses every later statement too: the connection is given
    // up, a read is answered after opening again, a write is reported as
    // not written, and the next statement opens a new connection.
    void aNodeThatIsNotReadyGivesUpTheConnection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("read: answered after opening again") << int(Kind::Read);
        QTest::newRow("write: nothing written, the next statement opens again") << int(Kind::Write);
    }

    void aNodeThatIsNotReadyGivesUpTheConnection()
    {
        QFETCH(int, kind);
        // Refuses as a node outside the primary component while the session
        // says so; a new session (a new connection) is ready.
        m_db->exec(u"create procedure le() begin if @fora = 1 then signal sqlstate '08S01' set mysql_errno = 1047, "
                   "message_text = 'WSREP has not yet prepared node for application use'; end if; "
                   "insert into t values (2); end"_s);
        auto connection = connectionTo(u"127.0.0.1"_s, TestDatabase::port(), {});
        connection->open();
        connection->run(u"set @fora = 1"_s, Kind::Write);

        if (Kind(kind) == Kind::Read) {
            connection->run(u"call le()"_s, Kind::Read);
            QCOMPARE(connection->reconnectCount(), 1);
            QCOMPARE(m_db->scalar(u"select count(*) from t"_s), u"2"_s);
            return;
        }
        try {
            connection->run(u"call le()"_s, Kind::Write);
            QFAIL("the refusal was not reported");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), 1047u);
            QCOMPARE(error.outcome(), db::Error::Outcome::Refused);
            QVERIFY2(error.userMessage().startsWith(u"O servidor de banco de dados não está pronto"_s),
                     qPrintable(error.userMessage()));
            QVERIFY(error.userMessage().contains(u"Nada foi gravado"_s));
        }
        QVERIFY(!connection->isOpen());
        QCOMPARE(m_db->scalar(u"select count(*) from t"_s), u"1"_s);
        connection->run(u"call le()"_s, Kind::Write);
        QCOMPARE(connection->reconnectCount(), 1);
        QCOMPARE(m_db->scalar(u"select count(*) from t"_s), u"2"_s);
    }

    // On a real cluster: a node cut off from the others (wsrep_ready OFF,
    // statements refused with 1047) is passed over at the opening, and a
    // connection open on it when that happens moves to the next node.
    void aNodeOutsideThePrimaryComponentIsPassedOver_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("at the opening") << false;
        QTest::newRow("while open") << true;
    }

    void aNodeOutsideThePrimaryComponentIsPassedOver()
    {
        QFETCH(bool, openBefore);
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        auto admin = cluster->admin(1);
        admin->run(u"create or replace database ordem_failover"_s, Kind::Write);
        admin->run(u"create table ordem_failover.t (id int primary key) engine=InnoDB"_s, Kind::Write);
        admin->run(u"insert into ordem_failover.t values (1)"_s, Kind::Write);
        const auto dropDatabase = qScopeGuard([&] { admin->run(u"drop database ordem_failover"_s, Kind::Write); });

        db::Connection connection;
        TestDatabase::configure(connection, u"ordem_failover"_s);
        connection.setPort(cluster->port(3));
        connection.setOtherServers({{u"127.0.0.1"_s, cluster->port(1)}});
        connection.setTimeouts(2, 10, 10);
        connection.setPingAfterIdleMs(0);
        FailoverLog log;
        log.watch(connection);
        if (openBefore) {
            connection.open();
            QVERIFY(connection.isClusterNode());
            QCOMPARE(connection.serverInUse(), at(cluster->port(3)));
        }

        cluster->isolate(3, true);
        const auto rejoin = qScopeGuard([&] { cluster->isolate(3, false); });
        if (!openBefore)
            connection.open();
        QCOMPARE(connection.run(u"select id from t"_s, Kind::Read).rows.size(), size_t(1));
        QCOMPARE(connection.serverInUse(), at(cluster->port(1)));
        QVERIFY(connection.isClusterNode());
        QCOMPARE(log.lines, (QStringList{u"skipped "_s + at(cluster->port(3)) + u" 1047"_s,
                                         u"reached "_s + at(cluster->port(1))}));
    }

    // A COMMIT in progress on a node that is cut off from the others waits
    // for the cluster to settle and is refused with 1180 ("Not connected to
    // Primary Component"): the write set may be with the others already, so
    // the outcome is unknown, never "Nada foi gravado".
    void aCommitOnANodeCutOffIsOfUnknownOutcome()
    {
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        auto admin = cluster->admin(1);
        admin->run(u"create or replace database ordem_cortado"_s, Kind::Write);
        admin->run(u"create table ordem_cortado.t (id int primary key) engine=InnoDB"_s, Kind::Write);
        const auto dropDatabase = qScopeGuard([&] { admin->run(u"drop database ordem_cortado"_s, Kind::Write); });
        db::Connection connection;
        TestDatabase::configure(connection, u"ordem_cortado"_s);
        connection.setPort(cluster->port(3));
        connection.setOtherServers({{u"127.0.0.1"_s, cluster->port(1)}});
        connection.open();
        bool isolated = false;
        const auto rejoin = qScopeGuard([&] {
            if (isolated)
                cluster->isolate(3, false);
        });
        try {
            connection.transaction([&] {
                connection.run(u"insert into t values (1)"_s, Kind::Write);
                // At once, without waiting for the node to notice.
                galera::sql(3, u"set global wsrep_provider_options = 'gmcast.isolate=1'"_s);
                isolated = true;
            });
            QFAIL("a COMMIT on a node cut off must not succeed");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), db::ErrorCode::ErrorDuringCommit);
            QCOMPARE(error.outcome(), db::Error::Outcome::Unknown);
            QVERIFY2(error.userMessage().contains(u"não é possível saber"_s)
                         && !error.userMessage().contains(u"Nada foi gravado"_s),
                     qPrintable(error.userMessage()));
        }
    }

    // A transaction left idle on a node while a replicated one takes its
    // row is aborted by Galera, and the ROLLBACK that follows is answered
    // 1213 by a live server: the transaction is over, and the connection
    // stays (no drop, no reopening).
    void aRollbackAnsweredByALiveNodeKeepsTheConnection()
    {
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        auto admin = cluster->admin(1);
        admin->run(u"create or replace database ordem_abortado"_s, Kind::Write);
        admin->run(u"create table ordem_abortado.t (id int primary key, n int) engine=InnoDB"_s, Kind::Write);
        admin->run(u"insert into ordem_abortado.t values (1, 0)"_s, Kind::Write);
        const auto dropDatabase = qScopeGuard([&] { admin->run(u"drop database ordem_abortado"_s, Kind::Write); });
        db::Connection connection;
        TestDatabase::configure(connection, u"ordem_abortado"_s);
        connection.setPort(cluster->port(3));
        connection.setOtherServers({{u"127.0.0.1"_s, cluster->port(1)}});
        connection.setPingAfterIdleMs(24 * 60 * 60 * 1000);
        connection.open();
        const unsigned long session = connection.threadId();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, connection.transaction([&] {
            connection.run(u"update t set n = 1 where id = 1"_s, Kind::Write);
            admin->run(u"update ordem_abortado.t set n = 2 where id = 1"_s, Kind::Write);
            // Applied on node 3 (sync wait), where it aborts the idle transaction.
            galera::sql(3, u"set statement wsrep_sync_wait=1 for select n from ordem_abortado.t"_s);
            throw std::runtime_error("the step gives up");
        }));
        QVERIFY(connection.isOpen());
        QCOMPARE(connection.threadId(), session);
        QCOMPARE(connection.run(u"select n from t"_s, Kind::Read).rows.at(0).at(0), u"2"_s);
        QCOMPARE(connection.reconnectCount(), 0);
    }

    // A node whose server hangs (its process stopped, as a machine thrashing
    // its swap or a frozen disk stops it) keeps its links open and silent.
    // Within the answer deadline a COMMIT in flight there is told as of
    // unknown outcome and a read is answered by the next node. Once the node
    // runs again it says Synced, ready, in a cluster of three, for seconds
    // while it is outside the primary component: an opening that trusted
    // that would read a state older than what the cluster committed meanwhile.
    void aHungNodeHoldsNoStatementPastTheDeadlineNorIsTrustedWhenItRunsAgain()
    {
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        constexpr int DeadlineMs = 3000;
        // An opening waits for the cluster within the connect timeout; the
        // others pause until they have left the hung node behind (about 6 s).
        constexpr unsigned ConnectSeconds = 4;
        auto admin = cluster->admin(1);
        admin->run(u"create or replace database ordem_hung"_s, Kind::Write);
        admin->run(u"create table ordem_hung.t (id int primary key) engine=InnoDB"_s, Kind::Write);
        admin->run(u"insert into ordem_hung.t values (1)"_s, Kind::Write);
        const auto dropDatabase = qScopeGuard([&] { admin->run(u"drop database ordem_hung"_s, Kind::Write); });
        const auto onNode3 = [&] {
            auto connection = std::make_unique<db::Connection>();
            TestDatabase::configure(*connection, u"ordem_hung"_s);
            connection->setPort(cluster->port(3));
            connection->setOtherServers({{u"127.0.0.1"_s, cluster->port(1)}});
            connection->setTimeouts(ConnectSeconds, 60, 60);
            connection->setPingAfterIdleMs(24 * 60 * 60 * 1000);
            connection->setAnswerDeadlineMs(DeadlineMs);
            return connection;
        };
        auto reader = onNode3();
        auto writer = onNode3();
        reader->open();
        writer->open();
        // Committed on node 3 before the hang: on every node.
        writer->run(u"insert into t values (2)"_s, Kind::Write);
        QCOMPARE(writer->serverInUse(), at(cluster->port(3)));

        bool paused = false;
        const auto resumeAndWait = qScopeGuard([&] {
            if (paused)
                galera::resume(3);
            galera::waitUntilWhole(3);
        });
        QElapsedTimer waited;
        try {
            writer->transaction([&] {
                writer->run(u"insert into t values (3)"_s, Kind::Write);
                galera::pause(3);
                paused = true;
                waited.start();
            });
            QFAIL("a COMMIT on a hung node must not succeed");
        } catch (const db::Error &error) {
            QCOMPARE(error.number(), db::ErrorCode::NoAnswerInTime);
            QCOMPARE(error.outcome(), db::Error::Outcome::Unknown);
            QVERIFY2(error.userMessage().contains(u"não é possível saber"_s), qPrintable(error.userMessage()));
        }
        QVERIFY2(waited.elapsed() < DeadlineMs + 2000, qPrintable(QString::number(waited.elapsed())));

        waited.restart();
        QCOMPARE(reader->run(u"select id from t where id <= 2"_s, Kind::Read).rows.size(), size_t(2));
        QVERIFY2(waited.elapsed() < DeadlineMs + ConnectSeconds * 1000 + 1000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(reader->serverInUse(), at(cluster->port(1)));

        // Committed by the others once they have left node 3 behind.
        admin->run(u"insert into ordem_hung.t values (4)"_s, Kind::Write);
        galera::resume(3);
        paused = false;
        auto opened = onNode3();
        FailoverLog log;
        log.watch(*opened);
        opened->open();
        QVERIFY2(opened->run(u"select id from t where id = 4"_s, Kind::Read).rows.size() == 1,
                 qPrintable(u"opened on "_s + opened->serverInUse() + u": "_s + log.lines.join(u", "_s)));
    }

    // A read that waits for the cluster (wsrep_sync_wait) and is refused
    // with 1205 waited for the cluster, not for another station's lock: the
    // node could not catch up with the others. The operator is told that,
    // and the connection is given up like a node that is not ready: a read
    // is sent again after opening anew. The node's refusal is played by a
    // proxy in front of it.
    void aReadRefusedWhileWaitingForTheClusterSaysSo_data()
    {
        QTest::addColumn<bool>("refusedAgain");
        QTest::newRow("once: answered after opening again") << false;
        QTest::newRow("again after opening anew: told") << true;
    }

    void aReadRefusedWhileWaitingForTheClusterSaysSo()
    {
        QFETCH(bool, refusedAgain);
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        FaultProxy node(cluster->port(1));
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(node.port());
        connection.setOtherServers({{u"127.0.0.1"_s, node.port()}});
        connection.setPingAfterIdleMs(24 * 60 * 60 * 1000);
        connection.open();
        QVERIFY(connection.isClusterNode());

        const QByteArray lockWait = "Lock wait timeout exceeded; try restarting transaction";
        // The read; after it the reopening's questions (cluster, ready, in
        // the primary component) and the read again.
        QList<FaultProxy::ErrorAnswer> errors{{1, false, 1205, lockWait}};
        if (refusedAgain)
            errors.append({5, false, 1205, lockWait});
        node.startConversation({}, errors);
        try {
            const db::ResultSet answer = connection.run(connection.causalRead(u"select 'lido'"_s), Kind::Read);
            QVERIFY(!refusedAgain);
            QCOMPARE(answer.rows.at(0).at(0), u"lido"_s);
            QCOMPARE(connection.reconnectCount(), 1);
        } catch (const db::Error &error) {
            QVERIFY2(refusedAgain, qPrintable(error.userMessage()));
            QCOMPARE(error.number(), db::ErrorCode::ClusterWaitTimeout);
            const QString told = error.userMessage();
            QVERIFY2(told.contains(u"cluster"_s) && told.contains(u"Nada foi gravado"_s)
                         && !told.contains(u"em uso por outra estação"_s),
                     qPrintable(told));
            QVERIFY(!connection.isOpen());
        }
        QCOMPARE(node.conversation().size(), 5);
    }

    // Whether a read waits for the cluster is decided when it is sent, on
    // the server it reaches: built while the connection had failed to open
    // (and so knew of no cluster), it still waits on the node it is sent to.
    void aCausalReadIsDecidedWhenSent()
    {
        const std::optional<Cluster> cluster = Cluster::given();
        if (!cluster)
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        FaultProxy node(cluster->port(1));
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(node.port());
        connection.setOtherServers({{u"127.0.0.1"_s, node.port()}});
        connection.setTimeouts(1, 10, 10);
        connection.setPingAfterIdleMs(0);
        connection.setPingDeadlineMs(300);
        connection.open();
        QVERIFY(connection.isClusterNode());

        // The link goes silent: the ping fails, and so does the reopening.
        node.silence();
        QVERIFY_THROWS_EXCEPTION(db::Error, connection.run(u"select 1"_s, Kind::Read));
        QVERIFY(!connection.isOpen());
        node.silence(false);

        const QString read = connection.causalRead(u"select 'lido'"_s);
        node.startConversation();
        QCOMPARE(connection.run(read, Kind::Read).rows.at(0).at(0), u"lido"_s);
        QVERIFY(connection.isClusterNode());
        const QList<FaultProxy::Exchange> sent = node.conversation();
        QVERIFY(!sent.isEmpty());
        QVERIFY2(sent.last().command.startsWith("\x03SET STATEMENT wsrep_sync_wait=1 FOR select 'lido'"),
                 qPrintable(sent.last().describe()));
    }
};

QTEST_MAIN(TestConnectionFailover)
#include "tst_connectionfailover.moc"
