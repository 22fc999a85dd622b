#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// The statements of the reports. They only read. Codes pass through the
// digits-only rule; dates are written from the date values and quoted by
// the connection.
namespace reports::statements {

// An item's visits, oldest first, each with its weight change (variacao,
// out − in) and the name of its external workshop (fornecedor; NULL for
// work done in house).
QString itemHistory(const QString &code);

// The visits closed from the first day to the last, both whole, of one
// department (digits of codReparticao) or of all (empty).
struct Period
{
    QDate first;
    QDate last;
    QString codReparticao;
};

// One row per department with closed visits in the period: visitas,
// itens, pesoEntrada, pesoSaida and variacao (over the visits with both
// weights; the server's own decimal sums), percentual (variacao over
// pesoEntrada, in percent, two decimals; NULL without weight in), semPeso
// (visits missing either weight), mediana and media (of permanencia, in
// whole seconds; NULL when no visit has one), and the department's name,
// nome, from cadreparticao (NULL when the department is not there:
// reparticao holds the name the visits copied).
QString lossesByDepartment(db::Connection &connection, const Period &period);

// The ten visits of the period whose weight dropped most (pesoSaida below
// pesoEntrada), the largest loss first.
QString largestLosses(db::Connection &connection, const Period &period);

} // namespace reports::statements
