#include "support/GaleraNodes.h"

#include "PrivateCluster.h"

#include <QProcess>
#include <QTest>

namespace galera {

QString clusterDir()
{
    return qEnvironmentVariable("ORDEM_TEST_GALERA_DIR");
}

unsigned nodePort(int node)
{
    return stationload::PrivateCluster(clusterDir()).port(node);
}

QString sql(int node, const QString &statement)
{
    QProcess client;
    client.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"),
                                          clusterDir(), QString::number(node), QStringLiteral("-N"),
                                          QStringLiteral("-B"), QStringLiteral("-e"), statement});
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        qFatal("galera.sh sql failed: %s", client.readAllStandardError().constData());
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed().replace(QLatin1Char('\t'), QLatin1Char(' '));
}

LaggingNode::LaggingNode(int node, int seconds)
{
    m_client.start(QStringLiteral("bash"),
                   {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"), clusterDir(),
                    QString::number(node), QStringLiteral("-e"),
                    QStringLiteral("flush tables with read lock; select sleep(%1); unlock tables").arg(seconds)});
    if (!m_client.waitForStarted())
        qFatal("galera.sh sql did not start");
    QTest::qWait(800); // the client started and the lock taken
}

LaggingNode::~LaggingNode()
{
    m_client.waitForFinished(60000);
}

} // namespace galera
