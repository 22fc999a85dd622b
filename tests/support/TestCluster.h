#pragma once

#include <QString>

// The private Galera cluster that scripts/test.sh starts beside the single
// server (scripts/galera.sh): where its nodes listen, and a node crashed and
// brought back.
//
// The cluster's folder comes from ORDEM_TEST_GALERA_DIR; the nodes are
// numbered from 1.
class TestCluster
{
public:
    // Whether a cluster was started for the tests.
    static bool available();
    static QString dir();
    static int nodeCount();
    // The port node `node` listens on now (a restart may change it).
    static unsigned port(int node);
    // SIGKILL: the node dies as in a crash, without leaving the cluster.
    static void kill(int node);
    // Brings a killed node back and waits until every node is Synced.
    static void restart(int node);
};
