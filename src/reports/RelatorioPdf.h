#pragma once

#include "reports/PerdasPorSetor.h"

#include <QString>

// The loss and time report on A4 paper (landscape): the department table
// and the ten largest losses on the first page, the chart on the second.
namespace reports {

// The pages' text as HTML; every value from the database is escaped, so a
// name with < & or quotes prints as it is stored.
QString htmlDoRelatorio(const RelatorioPerdas &relatorio);

// Writes the PDF; false (with the reason in erro) when it cannot.
bool gravaPdf(const QString &caminho, const RelatorioPerdas &relatorio, QString &erro);

} // namespace reports
