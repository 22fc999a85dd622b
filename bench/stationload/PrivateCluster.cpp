/*
 * Drives a Galera cluster laid out in a folder by a shell script. It reads the node count and each
 * node's client port from files in that folder. It crashes, pauses, resumes or restarts a node by
 * running the script with the action, the folder and the node number. Any unreadable file, missing
 * port or failed script run stops the program with qFatal.
 */
#include "PrivateCluster.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

#include <utility>

namespace stationload {

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file is fatal, because no caller can go on without these values.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

} // namespace

PrivateCluster::PrivateCluster(QString dir)
    : m_dir(std::move(dir))
{
}

int PrivateCluster::nodeCount() const
{
    // toInt() gives 0 when the file holds no number.
    return readFile(m_dir + QStringLiteral("/nodes")).trimmed().toInt();
}

unsigned PrivateCluster::port(int node) const
{
    // One "kind=port" line per port the node keeps; "port" is the clients'.
    const QStringList lines = readFile(m_dir + QStringLiteral("/node%1/ports").arg(node)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only a line that begins with "port=" counts; for "port=3307", mid(5) leaves "3307",
        // which becomes 3307.
        if (line.startsWith(QLatin1String("port=")))
            return line.mid(5).trimmed().toUInt();
    }
    // qFatal does not return, so no value follows.
    qFatal("node %d of the cluster in %s has no port", node, qPrintable(m_dir));
}

void PrivateCluster::kill(int node) const
{
    runScript(QStringLiteral("kill"), node);
}

void PrivateCluster::pause(int node) const
{
    runScript(QStringLiteral("pause"), node);
}

void PrivateCluster::resume(int node) const
{
    runScript(QStringLiteral("resume"), node);
}

void PrivateCluster::restart(int node) const
{
    runScript(QStringLiteral("restart"), node);
}

void PrivateCluster::runScript(const QString &action, int node) const
{
    QProcess process;
    // The script's errors reach this process's stderr, while its ordinary output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // The script's path is fixed at build time from ORDEM_SOURCE_DIR.
    process.start(QStringLiteral("bash"), {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/galera.sh"), action, m_dir,
                                           QString::number(node)});
    // Waits up to 240000 ms, which is four minutes. A timeout, a crash or a nonzero exit code is
    // fatal.
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("could not %s node %d of the cluster in %s", qPrintable(action), node, qPrintable(m_dir));
}

} // namespace stationload
