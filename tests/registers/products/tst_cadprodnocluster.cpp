#include "registers/products/ProductFixture.h"
#include "support/GaleraNodes.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/PictureButton.h"

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The product register on a Galera cluster (the one scripts/test.sh starts;
// skipped without it): two workstations on different nodes give a new
// product the same code, and the clash is found only when the second save
// reaches the cluster.
class TestCadProdNoCluster : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProductFixture> m_fixture;

private Q_SLOTS:
    void init()
    {
        if (galera::clusterDir().isEmpty())
            QSKIP("no test cluster: scripts/test.sh starts one (scripts/galera.sh) and sets ORDEM_TEST_GALERA_DIR");
        // The register's workstation on node 1.
        qputenv("ORDEM_TEST_DB_PORT", QByteArray::number(galera::nodePort(1)));
        m_fixture = std::make_unique<ProductFixture>();
        // Node 2 listed after it, as database/hosts lists it: the connection
        // then asks whether it is on a cluster.
        m_fixture->connection.setOtherServers({{u"127.0.0.1"_s, galera::nodePort(2)}});
        m_fixture->connection.close();
        m_fixture->connection.open();
    }

    void cleanup() { m_fixture.reset(); }

    // Whether the node sends a save that lost to another node's again by
    // itself (wsrep_retry_autocommit, 1 by default: the clash then comes back
    // as a duplicate key) or reports the lost certification (1213).
    void aCodeTakenOnAnotherNodeIsRenumberedAndNothingIsLost_data()
    {
        QTest::addColumn<int>("retries");
        QTest::newRow("the node retries the save once") << 1;
        QTest::newRow("the node does not retry: 1213 at the commit") << 0;
    }

    void aCodeTakenOnAnotherNodeIsRenumberedAndNothingIsLost()
    {
        QFETCH(int, retries);
        m_fixture->connection.run(u"set session wsrep_retry_autocommit = "_s + QString::number(retries),
                                  db::Connection::StatementKind::Write);
        TfrmCadProd *tela = m_fixture->openRegister();
        QVERIFY(m_fixture->connection.isClusterNode());
        tela->btnNovo->click();
        QCOMPARE(tela->DBText1->text(), u"58"_s);
        typeText(tela->DBEdit1, u"ANEL DESTA ESTACAO"_s);

        // Node 1 lags behind while a workstation on node 2 saves its product
        // with the same code: node 1 learns of it only as the save goes out.
        auto lagging = std::make_unique<galera::LaggingNode>(1, 2);
        db::Connection other;
        TestDatabase::configure(other, m_fixture->db.name());
        other.setPort(galera::nodePort(2));
        other.open();
        other.run(u"insert into cadprod (codprod, descricao) values (58, 'DA OUTRA ESTACAO')"_s,
                  db::Connection::StatementKind::Write);

        tela->btnSalvar->click();
        lagging.reset();
        QCOMPARE(m_fixture->seam.texts(),
                 QStringList{u"O código 58 já foi usado por outro produto, gravado em outra estação.\r"
                             "O produto não foi gravado: ele recebeu o código 59 e continua na tela.\r"
                             "Pressione Salvar para gravá-lo ou Cancelar para desistir."_s});
        QCOMPARE(tela->DBEdit1->text(), u"ANEL DESTA ESTACAO"_s);

        tela->btnSalvar->click();
        QCOMPARE(m_fixture->seam.shown.size(), 1);
        const db::ResultSet rows = other.run(
            other.causalRead(u"select codprod, descricao from cadprod where codprod >= 58 order by codprod"_s),
            db::Connection::StatementKind::Read);
        QCOMPARE(rows.rows.size(), size_t(2));
        QCOMPARE(rows.rows[0][1].value_or(QString()), u"DA OUTRA ESTACAO"_s);
        QCOMPARE(rows.rows[1][0].value_or(QString()), u"59"_s);
        QCOMPARE(rows.rows[1][1].value_or(QString()), u"ANEL DESTA ESTACAO"_s);
    }
};

QTEST_MAIN(TestCadProdNoCluster)
#include "tst_cadprodnocluster.moc"
