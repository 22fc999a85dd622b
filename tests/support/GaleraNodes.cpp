/*
 * Drives the test Galera cluster through scripts/galera.sh, run with bash from the source tree,
 * and ends the test run with qFatal when the script fails or runs past 60 seconds. Statements go
 * through the script's sql action and node control through its pause and resume actions;
 * waitUntilWhole polls until the node counts three members, and LaggingNode keeps a locking client
 * running in the background for its lifetime.
 */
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
    // The port is read from a PrivateCluster built on the cluster folder anew on each call.
    return stationload::PrivateCluster(clusterDir()).port(node);
}

QString sql(int node, const QString &statement)
{
    QProcess client;
    client.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"),
                                          clusterDir(), QString::number(node), QStringLiteral("-N"),
                                          QStringLiteral("-B"), QStringLiteral("-e"), statement});
    // -N and -B ask the client for rows without column names, tab-separated; the tabs become
    // single spaces below, so a row with columns a and b reads "a b".
    if (!client.waitForFinished(60000) || client.exitCode() != 0)
        qFatal("galera.sh sql failed: %s", client.readAllStandardError().constData());
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed().replace(QLatin1Char('\t'), QLatin1Char(' '));
}

namespace {

void script(const QString &action, int node)
{
    QProcess process;
    process.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), action, clusterDir(),
                                           QString::number(node)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("galera.sh %s failed: %s", qPrintable(action), process.readAllStandardError().constData());
}

} // namespace

void pause(int node)
{
    script(QStringLiteral("pause"), node);
}

void resume(int node)
{
    script(QStringLiteral("resume"), node);
}

void waitUntilWhole(int node)
{
    // A node that ran again after a hang says Synced and ready for seconds
    // before it finds itself outside the cluster: only a read that waits for
    // the cluster proves that it is back.
    const QStringList arguments{QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"),
                                clusterDir(), QString::number(node), QStringLiteral("-N"), QStringLiteral("-B"),
                                QStringLiteral("-e"),
                                QStringLiteral("set statement wsrep_sync_wait=1 for select (select variable_value "
                                               "from information_schema.global_status where variable_name = "
                                               "'wsrep_cluster_size')")};
    // Up to 120 tries, each followed by half a second's wait, on top of each try's own run time,
    // before the run is ended.
    for (int attempt = 0; attempt < 120; ++attempt) {
        QProcess client;
        client.start(QStringLiteral("bash"), arguments);
        // Only a cluster size of exactly 3 counts: a node that reports fewer members, or a client
        // that fails, is tried again.
        if (client.waitForFinished(60000) && client.exitCode() == 0
            && client.readAllStandardOutput().trimmed() == "3")
            return;
        QTest::qWait(500);
    }
    qFatal("node %d did not come back into the cluster", node);
}

LaggingNode::LaggingNode(int node, int seconds)
{
    m_client.start(QStringLiteral("bash"),
                   {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), QStringLiteral("sql"), clusterDir(),
                    QString::number(node), QStringLiteral("-e"),
                    QStringLiteral("flush tables with read lock; select sleep(%1); unlock tables").arg(seconds)});
    // Only the start is awaited: the statement keeps holding the lock for `seconds` while the test
    // goes on.
    if (!m_client.waitForStarted())
        qFatal("galera.sh sql did not start");
    QTest::qWait(800); // the client started and the lock taken
}

LaggingNode::~LaggingNode()
{
    // Waits at most 60 seconds for the sleep and the unlock to end; a longer hold is left running.
    m_client.waitForFinished(60000);
}

} // namespace galera
