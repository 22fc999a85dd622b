#pragma once

#include "reports/PerdasPorSetor.h"
#include "reports/Tabela.h"

namespace widgets {
class BarChart;
}

// The loss and time report as tables of text, the same for the screen's
// grids, the spreadsheet and the PDF, and its chart.
namespace reports {

enum class Destino { Tela, Planilha };

Tabela tabelaSetores(const RelatorioPerdas &relatorio, Destino destino);
Tabela tabelaMaioresPerdas(const RelatorioPerdas &relatorio, Destino destino);

// "01/12/2026 a 31/12/2026 — SETOR: POLIMENTO" (TODOS without a department).
QString descricaoDoPeriodo(const RelatorioPerdas &relatorio);

// The chart of the change in percent per department: one lying bar per
// department, the report's first on top (0 for a department without weight
// in), labelled with the department's name as stored.
inline const QString TituloDoGrafico = QStringLiteral("VARIAÇÃO DE PESO (%) POR SETOR");
void montaGrafico(widgets::BarChart &grafico, const RelatorioPerdas &relatorio);

} // namespace reports
