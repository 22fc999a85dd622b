/*
 * Reads every department into code and name pairs through the caller's query, which is closed
 * before the statement is set and again after reading.
 */
#include "data/Departamentos.h"

#include "platform/db/Query.h"

namespace data {

QString sqlDosDepartamentos(OrdemDosDepartamentos ordem)
{
    const QString todos = QStringLiteral("select * from cadreparticao");
    // Without PorCodigo no order by is added, so the rows come in the server's own order.
    return ordem == OrdemDosDepartamentos::PorCodigo ? todos + QStringLiteral(" order by codreparticao") : todos;
}

QList<Departamento> leDepartamentos(db::Query &consulta, OrdemDosDepartamentos ordem)
{
    consulta.close();
    consulta.setSql(sqlDosDepartamentos(ordem));
    consulta.open();
    QList<Departamento> departamentos;
    for (consulta.first(); !consulta.eof(); consulta.next())
        departamentos.append({consulta.fieldByName(QStringLiteral("codreparticao")).asString(),
                              consulta.fieldByName(QStringLiteral("reparticao")).asString()});
    consulta.close();
    return departamentos;
}

} // namespace data
