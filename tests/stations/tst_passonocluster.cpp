#include "support/GaleraNodes.h"
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "stations/ProductionStep.h"
#include "stations/TableEngine.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// What the program writes on a Galera cluster, on the cluster that the test
// run started (scripts/galera.sh; ORDEM_TEST_GALERA_DIR): the suite's schema
// on it, stations on different nodes.
class TestPassoNoCluster : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    std::unique_ptr<db::Connection> station(int node)
    {
        auto connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*connection, m_db->name());
        connection->setPort(galera::nodePort(node));
        // The other nodes listed, as database/hosts lists them: the
        // connection then asks whether it is on a cluster.
        connection->setOtherServers({{u"127.0.0.1"_s, galera::nodePort(node % 3 + 1)}});
        connection->open();
        return connection;
    }

private Q_SLOTS:
    void init()
    {
        if (galera::clusterDir().isEmpty())
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        // The suite's schema, made through node 1 (the cluster gives it to all).
        qputenv("ORDEM_TEST_DB_PORT", QByteArray::number(galera::nodePort(1)));
        m_db = std::make_unique<TestDatabase>(u"cluster"_s);
    }

    void cleanup() { m_db.reset(); }

    // The cluster replicates InnoDB tables only: the notice names each
    // table the program writes that is on another engine.
    void theEngineNoticeNamesEveryTableTheClusterDoesNotReplicate_data()
    {
        QTest::addColumn<QStringList>("myisam");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("all InnoDB: no notice") << QStringList() << QStringList();
        QTest::newRow("the product register") << QStringList{u"cadprod"_s} << QStringList{u"cadprod (MyISAM)"_s};
        QTest::newRow("the steps and the workshops")
            << QStringList{u"situacao"_s, u"cadfornec"_s}
            << QStringList{u"cadfornec (MyISAM)"_s, u"situacao (MyISAM)"_s};
        QTest::newRow("a table the program only reads") << QStringList{u"cadcliente"_s} << QStringList();
    }

    void theEngineNoticeNamesEveryTableTheClusterDoesNotReplicate()
    {
        QFETCH(QStringList, myisam);
        QFETCH(QStringList, named);
        for (const QString &table : myisam)
            m_db->exec(u"alter table "_s + table + u" engine=MyISAM"_s);
        auto connection = station(2);
        QVERIFY(connection->isClusterNode());
        const stations::TableEngine engine = stations::situacaoEngine(*connection);
        QCOMPARE(engine.notReplicated, named);
        QCOMPARE(engine.needsNotice(), !named.isEmpty());
        if (!named.isEmpty()) {
            const QString notice = stations::engineNotice(engine);
            for (const QString &table : named)
                QVERIFY2(notice.contains(table), qPrintable(notice));
        }
    }

    // Station B records a step on node 2 while node 1 lags behind; station
    // A, on node 1, had read the item before. Its step must see B's (the item
    // moved: read it again), not act on the older state and end up refused
    // as if the item were only busy.
    void aStepOnALaggingNodeSeesWhatAnotherNodeCommitted()
    {
        m_db->exec(u"insert into situacao (codSituacao, coditem, status) values (1, 10, 'EM PRODUCAO')"_s);
        const stations::VisitSeen seen{u"1"_s, u"EM PRODUCAO"_s, true};
        const auto stepBy = [](const QString &who) {
            return stations::StepStatements{
                {u"update situacao set usuariofinalizacao='"_s + who + u"' where codSituacao=1"_s},
                {},
                {u"insert into situacao (coditem, status) values (10, 'FINALIZADO "_s + who + u"')"_s}};
        };
        auto nodeOne = station(1);
        auto nodeTwo = station(2);
        db::Query queryA(*nodeOne);
        db::Query queryB(*nodeTwo);
        QVERIFY(nodeOne->isClusterNode());

        {
            const galera::LaggingNode lagging(1, 2);
            stations::recordStep(queryB, u"10"_s, seen, stepBy(u"B"_s));
            try {
                stations::recordStep(queryA, u"10"_s, seen, stepBy(u"A"_s));
                QFAIL("station A recorded its step on a state it had not seen");
            } catch (const stations::ItemMovedElsewhere &) {
            } catch (const stations::ItemInUseElsewhere &inUse) {
                QFAIL(qPrintable(u"told the item was busy: "_s + inUse.cause().text()));
            }
        }
        QCOMPARE(m_db->rows(u"select status, coalesce(usuariofinalizacao, '') from situacao order by codSituacao"_s),
                 (QStringList{u"EM PRODUCAO|B"_s, u"FINALIZADO B|"_s}));
    }
};

QTEST_MAIN(TestPassoNoCluster)
#include "tst_passonocluster.moc"
