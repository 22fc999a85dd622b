#include "reports/ReportStatements.h"

#include "data/StatementRules.h"

using data::literal;
using data::somenteNumeros;

namespace reports::statements {

namespace {

// Closed visits whose DataHoraFim falls in the period: a range on the bare
// column, so that an index on DataHoraFim serves it. It ends at the last
// day's last instant, not before the next day: the day after 31/12/9999
// is no date the server takes, and it would answer with no row at all.
QString closedIn(db::Connection &connection, const Period &period, const QString &alias)
{
    const QString iso = QStringLiteral("yyyy-MM-dd");
    QString where = QStringLiteral(" where ") + alias + QStringLiteral("usuariofinalizacao is not null")
        + QStringLiteral(" and ") + alias + QStringLiteral("DataHoraFim >= ") + literal(connection, period.first.toString(iso))
        + QStringLiteral(" and ") + alias + QStringLiteral("DataHoraFim <= ")
        + literal(connection, period.last.toString(iso) + QStringLiteral(" 23:59:59.999999"));
    if (!period.codReparticao.isEmpty())
        where += QStringLiteral(" and ") + alias + QStringLiteral("codReparticao=") + somenteNumeros(period.codReparticao);
    return where;
}

const QString Weighed = QStringLiteral("v.pesoEntrada is not null and v.pesoSaida is not null");

} // namespace

QString itemHistory(const QString &code)
{
    return QStringLiteral("select s.*, s.pesoSaida - s.pesoEntrada variacao, f.fornecedor from situacao s"
                          " left join cadfornec f on f.codfornec=s.codfornec and s.codfornec>0"
                          " where s.coditem=")
        + somenteNumeros(code) + QStringLiteral(" order by s.codSituacao");
}

QString lossesByDepartment(db::Connection &connection, const Period &period)
{
    // The median is MariaDB's window function over each department's
    // visits; the outer grouping keeps one row per department. The median
    // is a double, whose round() goes half to even: as a decimal it rounds
    // half away from zero, as the average does.
    return QStringLiteral("select g.*, d.reparticao nome from (select v.codReparticao,"
                          " max(v.reparticao) reparticao,"
                          " count(*) visitas,"
                          " count(distinct v.coditem) itens,"
                          " sum(case when ")
        + Weighed + QStringLiteral(" then v.pesoEntrada end) pesoEntrada, sum(case when ") + Weighed
        + QStringLiteral(" then v.pesoSaida end) pesoSaida, sum(case when ") + Weighed
        + QStringLiteral(" then v.pesoSaida - v.pesoEntrada end) variacao,"
                         " round(100 * sum(case when ")
        + Weighed + QStringLiteral(" then v.pesoSaida - v.pesoEntrada end) / nullif(sum(case when ") + Weighed
        + QStringLiteral(" then v.pesoEntrada end), 0), 2) percentual,"
                         " sum(not (")
        + Weighed + QStringLiteral(")) semPeso,"
                                   " round(cast(max(v.mediana) as decimal(20, 1))) mediana,"
                                   " round(avg(v.segundos)) media"
                                   " from (select codReparticao, reparticao, coditem, pesoEntrada, pesoSaida,"
                                   " time_to_sec(permanencia) segundos,"
                                   " median(time_to_sec(permanencia)) over (partition by codReparticao) mediana"
                                   " from situacao")
        + closedIn(connection, period, QString())
        + QStringLiteral(") v group by v.codReparticao) g"
                         " left join cadreparticao d on d.codreparticao=g.codReparticao");
}

QString largestLosses(db::Connection &connection, const Period &period)
{
    return QStringLiteral("select s.codSituacao, s.coditem, s.numped, s.codReparticao,"
                          " coalesce(d.reparticao, s.reparticao) nome, s.DataHoraFim, s.usuariofinalizacao,"
                          " s.pesoEntrada, s.pesoSaida, s.pesoSaida - s.pesoEntrada variacao"
                          " from situacao s left join cadreparticao d on d.codreparticao=s.codReparticao")
        + closedIn(connection, period, QStringLiteral("s."))
        + QStringLiteral(" and s.pesoSaida < s.pesoEntrada order by s.pesoSaida - s.pesoEntrada, s.codSituacao limit 10");
}

} // namespace reports::statements
