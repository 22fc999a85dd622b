/*
 * Drives the test Galera cluster through its folder and a helper script. dir() comes from the
 * environment, nodeCount() and port() read text files left in that folder, and kill() and
 * restart() run scripts/galera.sh with the action, the folder and the node number. An unreadable
 * file, a node with no port or a failing script ends the whole test run through qFatal.
 */
#include "support/TestCluster.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

void runClusterScript(const QString &action, int node)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("bash"),
        {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), action, TestCluster::dir(), QString::number(node)});
    // Allows up to four minutes, since a restart waits for the nodes to sync; a timeout, crash or
    // nonzero exit is fatal.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("could not %s node %d of the test cluster", qPrintable(action), node);
}

} // namespace

bool TestCluster::available()
{
    return !dir().isEmpty();
}

QString TestCluster::dir()
{
    return qEnvironmentVariable("ORDEM_TEST_GALERA_DIR");
}

int TestCluster::nodeCount()
{
    return readFile(dir() + QStringLiteral("/nodes")).trimmed().toInt();
}

unsigned TestCluster::port(int node)
{
    // One "kind=port" line per port the node keeps; "port" is the clients'.
    const QStringList lines = readFile(dir() + QStringLiteral("/node%1/ports").arg(node)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // mid(5) drops the "port=" prefix, so "port=3307" gives 3307; lines of other kinds do not
        // start with "port=" and are passed over.
        if (line.startsWith(QLatin1String("port=")))
            return line.mid(5).trimmed().toUInt();
    }
    qFatal("node %d of the test cluster has no port", node);
}

void TestCluster::kill(int node)
{
    runClusterScript(QStringLiteral("kill"), node);
}

void TestCluster::restart(int node)
{
    runClusterScript(QStringLiteral("restart"), node);
}
