/*
 * Reads an item's visit rows into Visita values, one per row, in the statement's order. The query
 * is closed and given the new statement first, so whatever it held before is discarded.
 */
#include "reports/HistoricoItem.h"

#include "platform/db/Query.h"
#include "reports/ReportStatements.h"

namespace reports {

QList<Visita> leHistorico(db::Query &consulta, const QString &codigo)
{
    consulta.close();
    consulta.setSql(statements::itemHistory(codigo));
    consulta.open();
    QList<Visita> visitas;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        const auto campo = [&](const char *nome) { return consulta.fieldByName(QLatin1String(nome)); };
        Visita visita;
        visita.reparticao = campo("reparticao").asString();
        visita.status = campo("status").asString();
        visita.inicio = campo("DataHoraInicio").asDateTime();
        visita.fim = campo("DataHoraFim").asDateTime();
        visita.usuarioInicio = campo("usuario").asString();
        visita.usuarioFim = campo("usuariofinalizacao").asString();
        // The weights and their difference are kept as the server's text and are not parsed.
        visita.pesoEntrada = campo("pesoEntrada").asString();
        visita.pesoSaida = campo("pesoSaida").asString();
        visita.variacao = campo("variacao").asString();
        // The time is read only when it is not NULL, so a missing time stays an empty optional
        // rather than zero.
        if (!campo("permanencia").isNull())
            visita.permanencia = campo("permanencia").timeSeconds();
        visita.diasDemora = campo("DiasDemora").asString();
        visita.oficina = campo("fornecedor").asString();
        // A visit counts as open when nobody finished it, which is judged by usuariofinalizacao
        // being NULL.
        visita.aberta = campo("usuariofinalizacao").isNull();
        visitas.append(visita);
    }
    return visitas;
}

} // namespace reports
