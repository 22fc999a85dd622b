#pragma once

#include "reports/PerdasPorSetor.h"

#include <QString>

// The loss and time report on A4 paper (landscape): the department table
// and the ten largest losses from the first page on (as many pages as they
// need, the titles again on each), then the chart on a page of its own.
namespace reports {

// The pages' text as HTML; every value from the database is escaped, so a
// name with < & or quotes prints as it is stored.
QString htmlDoRelatorio(const RelatorioPerdas &relatorio);

// Writes the PDF; false (with the reason in erro) when it cannot.
bool gravaPdf(const QString &caminho, const RelatorioPerdas &relatorio, QString &erro);

} // namespace reports
