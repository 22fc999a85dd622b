/*
 * Fills a RelatorioPerdas from two statements run on two separate queries: first the grouped rows
 * per department, then the ten largest losses. The department rows are reordered to follow the
 * given department list. Weights and percentages stay as the server's text, while times become
 * optional seconds.
 */
#include "reports/PerdasPorSetor.h"

#include "platform/db/Query.h"
#include "reports/ReportStatements.h"

#include <algorithm>

namespace reports {

namespace {

// A NULL median or average becomes an empty optional rather than zero, so the table shows a blank.
std::optional<qint64> segundos(const db::Field &campo)
{
    if (campo.isNull())
        return std::nullopt;
    return campo.asInteger();
}

} // namespace

RelatorioPerdas levantaPerdas(db::Query &grupos, db::Query &perdas, const QDate &inicio, const QDate &fim,
                              const Departamento &setor, const QList<Departamento> &ordem)
{
    RelatorioPerdas relatorio;
    relatorio.inicio = inicio;
    relatorio.fim = fim;
    relatorio.setor = setor.nome;
    // The same period and the chosen department's code feed both statements; an empty code means
    // every department.
    const statements::Period periodo{inicio, fim, setor.codigo};

    grupos.close();
    grupos.setSql(statements::lossesByDepartment(grupos.connection(), periodo));
    grupos.open();
    for (grupos.first(); !grupos.eof(); grupos.next()) {
        const auto campo = [&](const char *nome) { return grupos.fieldByName(QLatin1String(nome)); };
        LinhaSetor linha;
        linha.codReparticao = campo("codReparticao").asString();
        // nome is NULL when cadreparticao has no row for the code, and the name copied onto the
        // visits is used instead.
        linha.nome = campo("nome").isNull() ? campo("reparticao").asString() : campo("nome").asString();
        linha.visitas = campo("visitas").asInteger();
        linha.itens = campo("itens").asInteger();
        linha.pesoEntrada = campo("pesoEntrada").asString();
        linha.pesoSaida = campo("pesoSaida").asString();
        linha.variacao = campo("variacao").asString();
        linha.percentual = campo("percentual").asString();
        linha.semPeso = campo("semPeso").asInteger();
        linha.mediana = segundos(campo("mediana"));
        linha.media = segundos(campo("media"));
        relatorio.setores.append(linha);
    }
    grupos.close();

    // A linear search through ordem on each call; a code that is not in ordem gets ordem.size(),
    // which places it after every listed department.
    const auto posicao = [&](const LinhaSetor &linha) {
        for (qsizetype i = 0; i < ordem.size(); ++i)
            if (ordem.at(i).codigo == linha.codReparticao)
                return i;
        return ordem.size();
    };
    // stable_sort keeps the server's order when the keys are equal. Among departments that are not
    // listed, the codes are compared as numbers, so "9" comes before "10"; a code that is not a
    // number counts as 0.
    std::stable_sort(relatorio.setores.begin(), relatorio.setores.end(), [&](const LinhaSetor &a, const LinhaSetor &b) {
        const qsizetype pa = posicao(a);
        const qsizetype pb = posicao(b);
        if (pa != pb)
            return pa < pb;
        return a.codReparticao.toLongLong() < b.codReparticao.toLongLong();
    });

    perdas.close();
    perdas.setSql(statements::largestLosses(perdas.connection(), periodo));
    perdas.open();
    for (perdas.first(); !perdas.eof(); perdas.next()) {
        const auto campo = [&](const char *nome) { return perdas.fieldByName(QLatin1String(nome)); };
        // The values go in MaiorPerda's field order, and the department name is the nome that the
        // statement coalesced.
        relatorio.maioresPerdas.append({campo("coditem").asString(), campo("numped").asString(),
                                        campo("nome").asString(), campo("DataHoraFim").asDateTime(),
                                        campo("usuariofinalizacao").asString(), campo("pesoEntrada").asString(),
                                        campo("pesoSaida").asString(), campo("variacao").asString()});
    }
    perdas.close();
    return relatorio;
}

} // namespace reports
