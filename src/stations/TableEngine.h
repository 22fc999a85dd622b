#pragma once

#include <QString>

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
};

// Asked once per connection (a connection opened again is a new session
// and asks again). An engine without transactions is written to the support
// log when it is found. A server that cannot tell (no rights on
// information_schema, a failed read) counts as transactional: the check
// never stands in the way of a step.
TableEngine situacaoEngine(db::Connection &connection);

// What the station shows support beside its fields when the table has no transactions.
QString engineNotice(const TableEngine &engine);

} // namespace stations
