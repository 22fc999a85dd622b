#pragma once

#include "monitoring/CartaoStatus.h"

#include <QString>

#include <vector>

namespace db {
class Query;
}

// What the status board shows, read from the database: every department and
// the items open in it. At most four statements per refresh whatever the
// number of items: the departments, every open item, the orders of those
// items and their workshops.
namespace monitoring {

struct ColunaStatus
{
    QString codreparticao;         // as the department row holds it
    QString reparticao;
    std::vector<ItemAberto> itens; // oldest visit first
};

struct QuadroStatus
{
    std::vector<ColunaStatus> colunas; // in the order the department statement returns them
    // The longest list of any department (0 when nothing is open).
    int maiorLista() const;
};

// `filtro`: the digits that an item's order, bar code or customer must equal;
// empty lists every open item. The departments are read through
// `departamentos`, the orders and workshops through `consulta`; the item
// list's statement is kept in `lista` and read through its connection as
// raw rows.
QuadroStatus leQuadroStatus(db::Query &departamentos, db::Query &lista, db::Query &consulta, const QString &filtro);

} // namespace monitoring
