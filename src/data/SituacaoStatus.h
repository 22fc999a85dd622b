#pragma once

#include <QString>

// Values of situacao.status: where an item stands in its visit to a department.
namespace data::status {

inline const QString Encaminhado = QStringLiteral("ENCAMINHADO"); // sent, waiting to be received
inline const QString Iniciado = QStringLiteral("INICIADO");       // being worked
inline const QString Finalizado = QStringLiteral("FINALIZADO");   // the department's work is done
inline const QString Entregue = QStringLiteral("ENTREGUE");       // delivered to the customer

} // namespace data::status
