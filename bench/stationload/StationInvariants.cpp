/*
 * Checks the visit table after a load run, using SQL counts. checkInvariants runs one counting
 * query per rule and adds a line for each rule whose count is not zero. Several of the rules share
 * a windowed subquery that pairs each visit with its item's next visit. checkAnswers counts the
 * visits opened per operator and entry weight, then classes each recorded answer against that
 * count. visitRows dumps the table as text lines, so that the contents of several servers can be
 * compared.
 */
#include "StationInvariants.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QHash>

namespace stationload {

namespace {

std::int64_t count(db::Connection &connection, const QString &sql)
{
    const db::ResultSet result = connection.run(sql, db::Connection::StatementKind::Read);
    // No rows, or a NULL first value, both give 0.
    return result.rows.empty() ? 0 : result.rows.front().front().value_or(QString()).toLongLong();
}

// Adds "rule: n" when the count of rows breaking the rule is not 0.
void expectNone(QStringList &broken, db::Connection &connection, const QString &rule, const QString &sql)
{
    const std::int64_t n = count(connection, sql);
    if (n != 0)
        broken.append(QStringLiteral("%1: %2").arg(rule).arg(n));
}

// Each visit with the next visit of its item.
const QString Chain = QStringLiteral(
    "(select coditem, usuario, usuariofinalizacao, DataHoraInicio, DataHoraFim, pesoEntrada, pesoSaida, "
    "lead(usuario) over w as nextUser, lead(DataHoraInicio) over w as nextStart, "
    "lead(pesoEntrada) over w as nextWeight, lead(codSituacao) over w as nextVisit "
    "from situacao window w as (partition by coditem order by codSituacao)) chain");

} // namespace

QStringList checkInvariants(db::Connection &connection, std::int64_t committedSteps)
{
    QStringList broken;
    // The left join keeps only open visits. An item with none counts 0 and an item with two counts
    // 2, and both are counted as wrong.
    expectNone(broken, connection, QStringLiteral("items without exactly one open visit"),
               QStringLiteral("select count(*) from (select i.coditem from pedidoitens i left join situacao s "
                              "on s.coditem = i.coditem and s.usuariofinalizacao is null group by i.coditem "
                              "having count(s.codSituacao) <> 1) wrong"));

    const std::int64_t closed
        = count(connection, QStringLiteral("select count(*) from situacao where usuariofinalizacao is not null"));
    // The reset leaves every visit open, so each closed visit must come from a committed step.
    if (closed != committedSteps)
        broken.append(QStringLiteral("closed visits %1, committed steps %2").arg(closed).arg(committedSteps));

    // Every step writes its own weight and operator: one closing per step.
    expectNone(broken, connection, QStringLiteral("steps that closed more than one visit"),
               QStringLiteral("select count(*) from (select 1 from situacao where usuariofinalizacao is not null "
                              "group by usuariofinalizacao, pesoSaida having count(*) > 1) twice"));
    // A closed visit must have a successor, opened by the operator who closed it.
    expectNone(broken, connection, QStringLiteral("closed visits not followed by the visit their step opened"),
               QStringLiteral("select count(*) from ") + Chain
                   + QStringLiteral(" where usuariofinalizacao is not null and (nextVisit is null "
                                    "or nextUser <> usuariofinalizacao)"));
    expectNone(broken, connection, QStringLiteral("open visits that are not their item's latest"),
               QStringLiteral("select count(*) from ") + Chain
                   + QStringLiteral(" where usuariofinalizacao is null and nextVisit is not null"));

    // Empty strings count as missing users, as does a closing without the closer's code.
    expectNone(broken, connection, QStringLiteral("visits without their user"),
               QStringLiteral("select count(*) from situacao where usuario is null or usuario = '' "
                              "or usuariofinalizacao = '' "
                              "or (usuariofinalizacao is not null and codusurfinalizacao is null)"));

    // A visit that has a successor must have ended, and its successor may not start before that
    // end.
    expectNone(broken, connection, QStringLiteral("visits that start before the one before them ended"),
               QStringLiteral("select count(*) from ") + Chain
                   + QStringLiteral(" where nextVisit is not null and (DataHoraFim is null "
                                    "or nextStart < DataHoraFim)"));
    // <=> is null-safe equality, so two NULL weights match, while one NULL against a value does
    // not.
    expectNone(broken, connection, QStringLiteral("visits whose entry weight is not the exit weight before them"),
               QStringLiteral("select count(*) from ") + Chain
                   + QStringLiteral(" where nextVisit is not null and not (nextWeight <=> pesoSaida)"));
    return broken;
}

AnswerCheck checkAnswers(db::Connection &connection, const std::vector<Answer> &answers)
{
    QHash<QString, int> opened;
    // Keyed by user and entry weight joined with '|', the pair each step writes into the visit it
    // opens.
    const db::ResultSet visits = connection.run(QStringLiteral("select usuario, pesoEntrada from situacao"),
                                                db::Connection::StatementKind::Read);
    for (const db::Row &visit : visits.rows)
        ++opened[visit.at(0).value_or(QString()) + QLatin1Char('|') + visit.at(1).value_or(QString())];

    AnswerCheck check;
    for (const Answer &answer : answers) {
        const int found = opened.value(answer.login + QLatin1Char('|') + answer.weight);
        std::int64_t *wrong = nullptr;
        // Unsure answers are never counted, since any outcome agrees with them. For example,
        // "written" with 0 visits is lost, "written" with 2 is doubled, and "nothing written" with
        // 1 is counted as written after all.
        if (answer.told == Told::Written && found == 0)
            wrong = &check.lost;
        else if (answer.told == Told::Written && found > 1)
            wrong = &check.doubled;
        else if (answer.told == Told::NothingWritten && found > 0)
            wrong = &check.writtenAfterAll;
        if (!wrong)
            continue;
        ++*wrong;
        // One line per false answer, naming the login, the weight, what the operator was told and
        // the visit count.
        check.falseAnswers.append(QStringLiteral("%1, weight %2: told %3, %4 visits opened")
                                      .arg(answer.login, answer.weight,
                                           answer.told == Told::Written ? QStringLiteral("written")
                                                                        : QStringLiteral("nothing written"))
                                      .arg(found));
    }
    return check;
}

QStringList visitRows(db::Connection &connection)
{
    const db::ResultSet visits = connection.run(QStringLiteral("select * from situacao order by codSituacao"),
                                                db::Connection::StatementKind::Read);
    QStringList lines;
    for (const db::Row &visit : visits.rows) {
        QStringList values;
        for (const db::Value &value : visit)
            values.append(value.value_or(QStringLiteral("NULL")));
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

} // namespace stationload
