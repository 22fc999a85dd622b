#pragma once

#include <QProcess>
#include <QString>

// The Galera cluster of scripts/galera.sh that the test run started, when it
// did: ORDEM_TEST_GALERA_DIR names its folder (empty: no cluster, and the
// tests that need one skip).
namespace galera {

QString clusterDir();
// The client port of node K (1-based).
unsigned nodePort(int node);
// The answer of the mariadb client as root on node K, columns joined by a
// space: for what the program's connection would refuse (a node that is not
// ready) or must not take (a lock held for a while, in the background).
QString sql(int node, const QString &statement);

// Node K's server stopped (SIGSTOP) or let run again: a hang, as a machine
// thrashing its swap or a frozen disk makes it, its links open and silent.
void pause(int node);
void resume(int node);
// Waits until node K is Synced and ready in a cluster of all three.
void waitUntilWhole(int node);

// Holds every write of node K, its appliers' included, for some seconds
// (FLUSH TABLES WITH READ LOCK through the client, in the background): the
// node lags behind what the others commit meanwhile, as a busy node does.
// The lock is held when the constructor returns; the destructor waits for
// its end.
class LaggingNode
{
public:
    LaggingNode(int node, int seconds);
    ~LaggingNode();
    LaggingNode(const LaggingNode &) = delete;
    LaggingNode &operator=(const LaggingNode &) = delete;

private:
    QProcess m_client;
};

} // namespace galera
