#pragma once

#include <QString>

// A private Galera cluster of scripts/galera.sh, for the test and the
// benchmark of stations spread over its nodes: where the nodes listen, and
// a node crashed and brought back. Nodes are numbered from 1.
namespace stationload {

class PrivateCluster
{
public:
    // The cluster's folder, as given to scripts/galera.sh start.
    explicit PrivateCluster(QString dir);

    const QString &dir() const { return m_dir; }
    int nodeCount() const;
    // The port the node listens on now (a restart may change it).
    unsigned port(int node) const;
    // SIGKILL: the node dies as in a crash, without leaving the cluster.
    void kill(int node) const;
    // SIGSTOP and SIGCONT: the node hangs, its links open and silent, and
    // runs again.
    void pause(int node) const;
    void resume(int node) const;
    // Brings a node back and waits until every running node is Synced.
    void restart(int node) const;

private:
    void runScript(const QString &action, int node) const;

    QString m_dir;
};

} // namespace stationload
