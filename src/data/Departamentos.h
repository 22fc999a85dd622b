#pragma once

#include <QList>
#include <QString>

namespace db {
class Query;
}

// The workshop's departments (cadreparticao), as the stations, the status
// board and the reports list them.
namespace data {

struct Departamento
{
    QString codigo; // codreparticao as the server writes it
    QString nome;   // reparticao
};

// In the status board's order, the one the server gives; or by code, as the
// routing window lists them.
enum class OrdemDosDepartamentos { DoQuadro, PorCodigo };

// The statement that reads every department, all columns. Spelled in lower
// case: a server that compares table names by case knows the table only so.
QString sqlDosDepartamentos(OrdemDosDepartamentos ordem = OrdemDosDepartamentos::DoQuadro);

// Runs that statement on the query and reads the departments in its order;
// the query is closed after.
QList<Departamento> leDepartamentos(db::Query &consulta,
                                    OrdemDosDepartamentos ordem = OrdemDosDepartamentos::DoQuadro);

} // namespace data
