#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace stations {

// The storage engine of the production-step table (situacao) as the server
// reports it. On an engine without transactions (MyISAM) a step's
// transaction and locks do nothing: two stations may then record the same
// item at once, and a failed opening leaves the closing applied.
struct TableEngine
{
    QString name;             // empty: the server could not tell
    bool transactional = true;
    // On a Galera cluster node: the tables the program writes that are not
    // InnoDB, as "table (engine)". The cluster replicates InnoDB only: what
    // is written there stays on this node.
    QStringList notReplicated;

    bool needsNotice() const { return !transactional || !notReplicated.isEmpty(); }
};

// Asked once per connection (a connection opened again is a new session
// and asks again); on a cluster node, for every table the program writes.
// What needs a notice is written to the support log when it is found. A server that cannot tell (no rights on
// information_schema, a failed read) counts as transactional: the check
// never stands in the way of a step.
TableEngine situacaoEngine(db::Connection &connection);

// What the station shows support beside its fields when the table has no
// transactions, or the cluster does not replicate a table the program writes.
QString engineNotice(const TableEngine &engine);

} // namespace stations
