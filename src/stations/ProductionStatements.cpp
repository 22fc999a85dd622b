/*
 * Builds the SQL text sent by the production stations for looking up items, closing and opening
 * visits in situacao, and locking an item's visits during a step. Each function only joins
 * strings: numeric codes go through somenteNumeros, text values through literal with the caller's
 * connection, and the weight is added as given. Closing and opening statements come in pairs that
 * the stations run in order, a closing update of the open visit followed by an insert of the next
 * one. Fragment order and spacing are kept as they are, because the statement text is shown for
 * support after a failure.
 */
#include "stations/ProductionStatements.h"

#include "data/SituacaoStatus.h"
#include "data/StatementRules.h"

using data::literal;
using data::somenteNumeros;

namespace stations::statements {

namespace {

// Measured asks the server for the time since DataHoraInicio; Fixed writes the literal '22:59:59'
// cast to TIME, for when the measured value is refused.
QString permanenciaFragment(Permanencia permanencia)
{
    return permanencia == Permanencia::Measured ? QStringLiteral(",permanencia=TIMEDIFF(CURRENT_TIMESTAMP,DataHoraInicio)")
                                                : QStringLiteral(",permanencia=CAST('22:59:59' AS TIME)");
}

// Shared by every closing update; the doubled spaces are part of the text the stations send.
const QString DiasDemora = QStringLiteral(",DiasDemora=TIMESTAMPDIFF(day,  DataHoraInicio , current_date)");

} // namespace

// All visits of the item in storage order; visitsLatestFirst differs only by sorting on
// codSituacao descending.
QString visitsOf(const QString &code)
{
    return QStringLiteral("select * from situacao where coditem=") + somenteNumeros(code);
}

QString visitsLatestFirst(const QString &code)
{
    return QStringLiteral("select * from situacao where coditem=") + somenteNumeros(code)
        + QStringLiteral(" order by codSituacao desc");
}

// Joins the item with its product and customer, so the row carries every field that linhaDoPedido
// and linhaDoProduto read.
QString itemRow(const QString &code)
{
    return QStringLiteral("select * from pedidoitens,cadprod,cadcliente  where pedidoitens.coditem=")
        + somenteNumeros(code) + QStringLiteral(" and cadprod.codprod=pedidoitens.codprod")
        + QStringLiteral(" and pedidoitens.codcli=cadcliente.codcli");
}

// Reads iniciofim of the department of each visit that has no finishing user yet.
QString lastDepartment(const QString &codItem)
{
    return QStringLiteral("select cadreparticao.iniciofim from situacao,cadreparticao  where usuariofinalizacao is "
                          "null  and coditem=")
        + somenteNumeros(codItem) + QStringLiteral(" and cadreparticao.codreparticao=situacao.codreparticao");
}

// Returned as a list, one fragment per entry, to be joined by the caller; it closes only an open
// ENCAMINHADO visit and leaves its status unchanged.
QStringList receptionClosing(db::Connection &connection, const Operator &who, const QString &weight,
                             const QString &codItem, Permanencia permanencia)
{
    return {
        QStringLiteral("update situacao set "),
        QStringLiteral(" codusurfinalizacao=") + somenteNumeros(who.code),
        QStringLiteral(",usuariofinalizacao=") + literal(connection, who.login),
        QStringLiteral(",DataHoraFim=CURRENT_TIMESTAMP"),
        DiasDemora,
        permanenciaFragment(permanencia),
        QStringLiteral(",pesoSaida=") + weight,
        QStringLiteral(" where usuariofinalizacao is null"),
        QStringLiteral(" AND status='ENCAMINHADO'"),
        QStringLiteral(" and coditem=") + somenteNumeros(codItem),
    };
}

// Opens the INICIADO visit in the same department with the weight as its entry weight; the
// department name is trimmed before quoting.
QStringList receptionOpening(db::Connection &connection, const Operator &who, const OrderItem &item,
                             const QString &weight, const Destination &sameDepartment)
{
    return {
        QStringLiteral(" insert into situacao set "),
        QStringLiteral(" codUsuario=") + somenteNumeros(who.code),
        QStringLiteral(",numped=") + somenteNumeros(item.numPed),
        QStringLiteral(",codcli=") + somenteNumeros(item.codCli),
        QStringLiteral(",codItem=") + somenteNumeros(item.codItem),
        QStringLiteral(",usuario=") + literal(connection, who.login),
        QStringLiteral(",status='INICIADO'"),
        QStringLiteral(",pesoEntrada=") + weight,
        QStringLiteral(",codfornec=") + somenteNumeros(sameDepartment.codFornec),
        QStringLiteral(",DataHoraInicio=CURRENT_TIMESTAMP"),
        QStringLiteral(",reparticao=") + literal(connection, sameDepartment.reparticao.trimmed()),
        QStringLiteral(",codReparticao=") + somenteNumeros(sameDepartment.codReparticao),
    };
}

// Any row returned means the item already has a visit that is not ENCAMINHADO in this department,
// and the department is marked Reincidencia='N'.
QString reEntry(const QString &codItem, const QString &codReparticao)
{
    return QStringLiteral("select * from situacao,cadreparticao  where situacao.coditem=") + somenteNumeros(codItem)
        + QStringLiteral(" and situacao.codReparticao=") + somenteNumeros(codReparticao)
        + QStringLiteral(" and cadreparticao.codReparticao=situacao.codReparticao")
        + QStringLiteral(" and situacao.status<>'ENCAMINHADO'") + QStringLiteral(" and cadreparticao.Reincidencia='N'");
}

// Newest first, so the first row is the latest open visit.
QString openVisits(const QString &codItem)
{
    return QStringLiteral("select * from situacao  where situacao.coditem=") + somenteNumeros(codItem)
        + QStringLiteral(" and situacao.usuariofinalizacao is null") + QStringLiteral(" ORDER BY codsituacao desc");
}

QString department(const QString &codReparticao)
{
    return QStringLiteral("select * from cadreparticao  where codreparticao=") + somenteNumeros(codReparticao);
}

// Puts the permanencia fragment before DiasDemora, the opposite of waitingClosing, so each text
// stays as the stations send it.
QString finishClosing(db::Connection &connection, const Operator &who, const QString &weight, const QString &codItem,
                      Permanencia permanencia)
{
    return QStringLiteral("update situacao set  codusurfinalizacao=") + somenteNumeros(who.code)
        + QStringLiteral(",usuariofinalizacao=") + literal(connection, who.login)
        + QStringLiteral(",DataHoraFim=CURRENT_TIMESTAMP") + QStringLiteral(",status='FINALIZADO'")
        + permanenciaFragment(permanencia) + DiasDemora + QStringLiteral(",pesoSaida=") + weight
        + QStringLiteral(" where usuariofinalizacao is null") + QStringLiteral(" AND status='INICIADO'")
        + QStringLiteral(" and coditem=") + somenteNumeros(codItem);
}

QString waitingClosing(db::Connection &connection, const Operator &who, const QString &weight, const QString &codItem,
                       Permanencia permanencia)
{
    return QStringLiteral("update situacao set  codusurfinalizacao=") + somenteNumeros(who.code)
        + QStringLiteral(",usuariofinalizacao=") + literal(connection, who.login)
        + QStringLiteral(",DataHoraFim=CURRENT_TIMESTAMP") + DiasDemora + permanenciaFragment(permanencia)
        + QStringLiteral(",pesoSaida=") + weight + QStringLiteral(" where usuariofinalizacao is null")
        + QStringLiteral(" AND status='ENCAMINHADO'") + QStringLiteral(" and coditem=") + somenteNumeros(codItem);
}

// The three kinds share the same fragments but join them in different orders; only
// StartAfterWaiting writes INICIADO.
QString routingOpening(db::Connection &connection, RoutingOpening kind, const Operator &who, const OrderItem &item,
                       const QString &weight, const Destination &to)
{
    const QString status = kind == RoutingOpening::StartAfterWaiting ? data::status::Iniciado : data::status::Encaminhado;
    const QString start = QStringLiteral(" insert into situacao set  codUsuario=") + somenteNumeros(who.code)
        + QStringLiteral(",numped=") + somenteNumeros(item.numPed) + QStringLiteral(",codcli=")
        + somenteNumeros(item.codCli) + QStringLiteral(",codItem=") + somenteNumeros(item.codItem)
        + QStringLiteral(",usuario=") + literal(connection, who.login) + QStringLiteral(",status='") + status
        + QLatin1Char('\'');

    const QString codFornec = QStringLiteral(",codfornec=") + somenteNumeros(to.codFornec);
    const QString pesoEntrada = QStringLiteral(",pesoEntrada=") + weight;
    const QString inicio = QStringLiteral(",DataHoraInicio=CURRENT_TIMESTAMP");
    const QString place = QStringLiteral(",reparticao=") + literal(connection, to.reparticao.trimmed())
        + QStringLiteral(",codReparticao=") + somenteNumeros(to.codReparticao);

    // For example, SendOnAfterFinish gives start, codfornec, pesoEntrada, DataHoraInicio, then the
    // department, while SendOnWithoutOpenVisit swaps pesoEntrada and DataHoraInicio.
    switch (kind) {
    case RoutingOpening::SendOnAfterFinish:
        return start + codFornec + pesoEntrada + inicio + place;
    case RoutingOpening::SendOnWithoutOpenVisit:
        return start + codFornec + inicio + pesoEntrada + place;
    case RoutingOpening::StartAfterWaiting:
        break;
    }
    // StartAfterWaiting puts pesoEntrada before codfornec.
    return start + pesoEntrada + codFornec + inicio + place;
}

// Matches names containing the typed text, through data::likeContains, and keeps only suppliers of
// type 'O', sorted by name.
QString workshopsNamed(db::Connection &connection, const QString &typed)
{
    return QStringLiteral("select * from cadfornec  where fornecedor like ") + data::likeContains(connection, typed)
        + QStringLiteral(" and tipofornec='O'") + QStringLiteral(" order by fornecedor");
}

// Run inside the step's transaction: FOR UPDATE makes the read wait until locks held by another
// station's step on this item are released.
QString lockItemVisits(const QString &codItem)
{
    return QStringLiteral("select codSituacao from situacao where coditem=") + somenteNumeros(codItem)
        + QStringLiteral(" for update");
}

// Locks and returns only the newest visit (highest codSituacao), with the status and finishing
// user the step checks.
QString latestVisitLocked(const QString &codItem)
{
    return QStringLiteral("select codSituacao, status, usuariofinalizacao from situacao where coditem=")
        + somenteNumeros(codItem) + QStringLiteral(" order by codSituacao desc limit 1 for update");
}

// For example, seconds 5 gives "SET SESSION innodb_lock_wait_timeout=5"; sessionLockWaitDefault
// puts the session back to the server's value afterwards.
QString sessionLockWait(unsigned seconds)
{
    return QStringLiteral("SET SESSION innodb_lock_wait_timeout=") + QString::number(seconds);
}

QString sessionLockWaitDefault()
{
    return QStringLiteral("SET SESSION innodb_lock_wait_timeout=DEFAULT");
}

} // namespace stations::statements
