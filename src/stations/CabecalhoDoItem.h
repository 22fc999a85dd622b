#pragma once

#include <QString>

namespace db {
class Query;
}

namespace stations {

// The station's first two lines about an item, from its row (itemRow):
// customer, order and date; product, service and notes. The item's history
// heads its visits with the same two lines.
QString linhaDoPedido(const db::Query &item);
QString linhaDoProduto(const db::Query &item);

} // namespace stations
