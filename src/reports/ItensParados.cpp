/*
 * Builds the statement for the open visits of the chosen departments, runs it, and turns the rows
 * into ItemParado values and then into a Tabela. Department codes pass through the digits-only
 * rule before they are written into the statement. The server computes the waiting time with
 * TIMESTAMPDIFF against its own clock, so the workstation's clock plays no part. Names come from
 * the given department list, falling back to the name the visit copied.
 */
#include "reports/ItensParados.h"

#include "data/StatementRules.h"
#include "platform/db/Query.h"
#include "reports/Formatos.h"
#include "screens/base/Textos.h"

#include <QHash>

namespace reports {

QString sqlDosItensParados(int horas, const QString &codReparticao, const QList<data::Departamento> &departamentos)
{
    QStringList codigos;
    // A single code that is given wins over the list; otherwise every department's code goes in.
    if (!codReparticao.isEmpty()) {
        codigos.append(data::somenteNumeros(codReparticao));
    } else {
        for (const data::Departamento &departamento : departamentos)
            codigos.append(data::somenteNumeros(departamento.codigo));
    }
    // Codes that come out empty from the digits rule are dropped, so the IN list never holds an
    // empty item such as "1,,2".
    codigos.removeAll(QString());
    if (codigos.isEmpty())
        codigos.append(QStringLiteral("NULL")); // no department: no row
    // A horas value of 0 or less adds no time condition; a larger one is capped at MaximoDeHoras,
    // so 200000 is written as 99999 hours. codSituacao breaks ties between equal starts, so the
    // order stays the same from run to run.
    return QStringLiteral("select s.coditem, s.codReparticao, s.reparticao, s.status, s.DataHoraInicio, s.pesoEntrada, "
                          "f.fornecedor, TIMESTAMPDIFF(SECOND, s.DataHoraInicio, CURRENT_TIMESTAMP) segundos "
                          "from situacao s left join cadfornec f on f.codfornec = s.codfornec and s.codfornec <> 0 "
                          "where s.codReparticao in (")
        + codigos.join(QLatin1Char(',')) + QStringLiteral(") and s.usuariofinalizacao is null ")
        // A visit without a start (or one written with a start in the
        // future) is the strangest of all: it is never left out for its time.
        + (horas <= 0 ? QString()
                      : QStringLiteral("and (s.DataHoraInicio is null or s.DataHoraInicio <= CURRENT_TIMESTAMP - interval ")
                            + QString::number(qMin(horas, MaximoDeHoras)) + QStringLiteral(" hour) "))
        + QStringLiteral("order by s.DataHoraInicio, s.codSituacao");
}

QList<ItemParado> leItensParados(db::Query &consulta, int horas, const QString &codReparticao,
                                 const QList<data::Departamento> &departamentos)
{
    // The names are keyed by the department's code as stored.
    QHash<QString, QString> nomes;
    for (const data::Departamento &departamento : departamentos)
        nomes.insert(departamento.codigo, departamento.nome);
    // The query is closed before it is reused with this statement, and closed again once the rows
    // are read.
    consulta.close();
    consulta.setSql(sqlDosItensParados(horas, codReparticao, departamentos));
    consulta.open();
    QList<ItemParado> itens;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        const auto campo = [&](const char *nome) { return consulta.fieldByName(QLatin1String(nome)); };
        ItemParado item;
        item.codItem = campo("coditem").asString();
        // A code that is missing from the list falls back to the reparticao name copied onto the
        // visit.
        item.departamento = nomes.value(campo("codReparticao").asString(), campo("reparticao").asString());
        item.status = campo("status").asString();
        item.desde = campo("DataHoraInicio").asDateTime();
        // segundos stays empty when the server gives NULL, as it does for a visit without a start.
        if (!campo("segundos").isNull())
            item.segundos = campo("segundos").asInteger();
        item.pesoEntrada = campo("pesoEntrada").asString();
        item.oficina = campo("fornecedor").asString();
        itens.append(item);
    }
    consulta.close();
    return itens;
}

Tabela tabelaDosItensParados(const QList<ItemParado> &itens, DestinoDaTabela destino)
{
    // The numericas flags match the seven titles one for one and mark ITEM and PESO ENTRADA as
    // number columns.
    Tabela tabela{{QStringLiteral("ITEM"), QStringLiteral("SETOR"), QStringLiteral("STATUS"), QStringLiteral("DESDE"),
                   QStringLiteral("PARADO HÁ"), QStringLiteral("PESO ENTRADA"), QStringLiteral("OFICINA")},
                  {},
                  {true, false, false, false, false, true, false}};
    for (const ItemParado &item : itens) {
        // The grid gets the workstation's separators; the spreadsheet gets a comma without
        // grouping, so "1234.5" is written "1234,5".
        const QString peso = destino == DestinoDaTabela::Tela ? decimalNaTela(item.pesoEntrada)
                                                              : decimalComVirgula(item.pesoEntrada, false);
        tabela.linhas.append({item.codItem, item.departamento, item.status, textos::dataHora(item.desde),
                              duracao(item.segundos), peso, item.oficina});
    }
    return tabela;
}

} // namespace reports
