#include "PrivateCluster.h"
#include "StationInvariants.h"
#include "StationLoad.h"

#include "support/GaleraNodes.h"
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/ServerAddress.h"

#include <QTest>

#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Stations spread over the three nodes of a Galera cluster record steps on
// the same items while one node crashes and comes back: the visits keep
// their invariants on every node, the nodes hold the same rows, no operator
// was told something false, and the stations of the dead node went on
// recording on the others before it came back.
class TestEstacoesNoCluster : public QObject
{
    Q_OBJECT

    static constexpr int Nodes = 3;
    static constexpr int Items = 20;
    static constexpr int Stations = 6;
    static constexpr int NodeKilled = 3;
    static constexpr unsigned ConnectSeconds = 5;

    // Station s starts on node 1, 2, 3, 1, … and lists the other nodes after it.
    static int homeNode(int station) { return (station - 1) % Nodes + 1; }

    // The cluster scripts/test.sh started.
    static stationload::PrivateCluster cluster() { return stationload::PrivateCluster(galera::clusterDir()); }

    static void pointAtCluster(db::Connection &connection, const QString &database, int station)
    {
        const int home = homeNode(station);
        TestDatabase::configure(connection, database, cluster().port(home));
        connection.setTimeouts(ConnectSeconds, 60, 60);
        QList<db::ServerAddress> others;
        for (int next = 1; next < Nodes; ++next)
            others.append({u"127.0.0.1"_s, cluster().port((home - 1 + next) % Nodes + 1)});
        connection.setOtherServers(others);
    }

    // A connection to one node whose reads wait until the node applied every
    // write the cluster committed before them.
    static void openOnNode(db::Connection &connection, const QString &database, int node)
    {
        TestDatabase::configure(connection, database, cluster().port(node));
        connection.open();
        connection.run(u"set session wsrep_sync_wait = 1"_s, db::Connection::StatementKind::Read);
    }

    template<typename Condition>
    static bool waitUntil(std::chrono::seconds limit, Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    // The stations that did not commit a step after `since`, among those `among` picks.
    template<typename Among>
    static QStringList silentSince(const stationload::CommitTimes &times,
                                   stationload::CommitTimes::Clock::time_point since, Among among)
    {
        QStringList silent;
        for (int station = 1; station <= Stations; ++station)
            if (among(station) && times.latest(station) <= since)
                silent.append(u"station %1 (node %2)"_s.arg(station).arg(homeNode(station)));
        return silent;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (galera::clusterDir().isEmpty())
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        QCOMPARE(cluster().nodeCount(), Nodes);
    }

    void aNodeDiesUnderTheStationsAndComesBack()
    {
        TestDatabase db(u"cluster"_s, cluster().port(1));
        stationload::prepareWorkshop(db.admin(), Items);

        stationload::CommitTimes times(Stations);
        QStringList silentWhileDown;
        stationload::Run run;
        run.stations = Stations;
        run.items = Items;
        run.configure = [name = db.name()](db::Connection &connection, int station) {
            pointAtCluster(connection, name, station);
        };
        run.onCommitted = [&times](int station) { times.record(station); };
        run.whileRunning = [&](const std::atomic<std::int64_t> &) {
            using Clock = stationload::CommitTimes::Clock;
            const auto all = [](int) { return true; };
            // Every station has recorded on its own node.
            if (!waitUntil(30s, [&] { return silentSince(times, Clock::time_point(), all).isEmpty(); }))
                qWarning("not every station recorded a step before the node was killed");

            cluster().kill(NodeKilled);
            const Clock::time_point killed = Clock::now();
            // Each station of the dead node records again on another node.
            // Bounded far above the connect timeout plus the cluster's
            // pause: without a way to another node it never would.
            const auto ofTheDeadNode = [](int station) { return homeNode(station) == NodeKilled; };
            waitUntil(60s, [&] { return silentSince(times, killed, ofTheDeadNode).isEmpty(); });
            silentWhileDown = silentSince(times, killed, ofTheDeadNode);

            cluster().restart(NodeKilled);
            // And every station goes on with the node back.
            const Clock::time_point back = Clock::now();
            if (!waitUntil(30s, [&] { return silentSince(times, back, all).isEmpty(); }))
                qWarning("not every station recorded a step after the node came back");
        };
        const stationload::Tally tally = stationload::runStations(run);

        qInfo("%lld steps committed, %lld refused as stale", static_cast<long long>(tally.committed),
              static_cast<long long>(tally.stale));
        for (const auto &[number, count] : tally.errors)
            qInfo("error %u: %lld times", number, static_cast<long long>(count));
        QVERIFY(tally.committed > 0);
        QCOMPARE(silentWhileDown, QStringList());
        // A lookup that found no visits would have told the operator that
        // the item is not in production.
        QCOMPARE(tally.lookupsWithoutVisits, std::int64_t(0));

        QStringList firstNodeRows;
        for (int node = 1; node <= Nodes; ++node) {
            db::Connection onNode;
            openOnNode(onNode, db.name(), node);
            const QStringList broken = stationload::checkInvariants(onNode, tally.committed);
            QVERIFY2(broken.isEmpty(), qPrintable(u"node %1: %2"_s.arg(node).arg(broken.join(u"; "_s))));
            const QStringList rows = stationload::visitRows(onNode);
            if (node == 1) {
                firstNodeRows = rows;
                QCOMPARE(stationload::checkAnswers(onNode, tally.answers).falseAnswers, QStringList());
            } else {
                QVERIFY2(rows == firstNodeRows, qPrintable(u"node %1 holds other rows than node 1"_s.arg(node)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestEstacoesNoCluster)
#include "tst_estacoesnocluster.moc"
