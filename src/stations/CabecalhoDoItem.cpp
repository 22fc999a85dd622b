/*
 * Builds the two heading lines shown for a looked-up item from the joined row of itemRow; both
 * functions only read named fields from the current row and join them with " | ", so the query
 * must already be on the item's row.
 */
#include "stations/CabecalhoDoItem.h"

#include "data/CodigoDeBarras.h"
#include "platform/db/Query.h"
#include "screens/base/UModelo.h"

namespace stations {

QString linhaDoPedido(const db::Query &item)
{
    // Customer and order numbers are padded by data::comZeros to widths 5 and 6; the date uses the
    // field's display text.
    return QStringLiteral("CLIENTE: ") + data::comZeros(item.fieldByName(QStringLiteral("codcli")).asInteger(), 5)
        + QStringLiteral(" | O.S: ") + data::comZeros(item.fieldByName(QStringLiteral("numped")).asInteger(), 6)
        + QStringLiteral(" | DT: ") + item.fieldByName(QStringLiteral("dtpedido")).asDisplayText();
}

QString linhaDoProduto(const db::Query &item)
{
    // Only the description loses its accents; the service type and notes are used exactly as
    // stored.
    return TfrmModelo::TiraAcentos(item.fieldByName(QStringLiteral("DESCRICAO")).asString()) + QStringLiteral(" | ")
        + item.fieldByName(QStringLiteral("tiposervico")).asString() + QStringLiteral(" | ")
        + item.fieldByName(QStringLiteral("obs")).asString();
}

} // namespace stations
