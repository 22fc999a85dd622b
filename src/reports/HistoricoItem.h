#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Query;
}

// Where an item has been: every visit of it, oldest first, read in one
// statement, and the lines the station shows about the item.
namespace reports {

struct Visita
{
    QString reparticao;
    QString status;
    QDateTime inicio;
    QDateTime fim;
    QString usuarioInicio;
    QString usuarioFim;
    QString pesoEntrada; // the server's decimal text; empty when NULL
    QString pesoSaida;
    QString variacao;    // out − in, the server's exact difference; empty when either weight is missing
    std::optional<qint64> permanencia; // seconds, beyond 24 hours as well
    QString diasDemora;
    QString oficina;     // the external workshop's name; empty in house
    bool aberta = false; // usuariofinalizacao is NULL
};

// Every visit of the item whose code the query looks up (the digits-only rule).
QList<Visita> leHistorico(db::Query &consulta, const QString &codigo);

} // namespace reports
