#pragma once

#include "data/Departamentos.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Query;
}

// What the loss and time report reads: per department, the visits closed
// in a period with the weight that went in and out and the time spent;
// and the ten visits that lost most. Weights stay the server's decimal
// text (its own SUM), never a double.
namespace reports {

using data::Departamento;

struct LinhaSetor
{
    QString codReparticao;
    QString nome;
    qint64 visitas = 0;
    qint64 itens = 0;
    QString pesoEntrada; // empty when no visit of the department has both weights
    QString pesoSaida;
    QString variacao;
    QString percentual; // empty without weight in
    qint64 semPeso = 0; // visits missing either weight, left out of the weights
    std::optional<qint64> mediana; // seconds
    std::optional<qint64> media;
};

struct MaiorPerda
{
    QString codItem;
    QString numPed;
    QString reparticao;
    QDateTime fim;
    QString usuario;
    QString pesoEntrada;
    QString pesoSaida;
    QString variacao;
};

struct RelatorioPerdas
{
    QDate inicio;
    QDate fim;
    QString setor; // the department chosen, empty for all
    QList<LinhaSetor> setores;
    QList<MaiorPerda> maioresPerdas;
};

// Runs the report's two statements (one grouped, one for the ten largest
// losses) on the two queries. The departments come in the order of
// `ordem`; a department that has visits but no row in cadreparticao
// comes after them, by code, under the name its visits copied.
RelatorioPerdas levantaPerdas(db::Query &grupos, db::Query &perdas, const QDate &inicio, const QDate &fim,
                              const Departamento &setor, const QList<Departamento> &ordem);

} // namespace reports
