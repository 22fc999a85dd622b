#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The statements of the production stations, each joined from the same
// fragments, in the same order, as the suite's other stations send them, so
// that support recognises them in the list the station shows after a
// failure. Codes pass through the digits-only rule, text values through the
// connection's quoting; the weight comes already checked
// (stations::weightForStatement).
namespace stations {

// Who records a step: the login's LoginUsuario and CodUsuario.
struct Operator
{
    QString login;
    QString code;
};

// The order item behind the scanned bar code, from the lookup's joined row.
struct OrderItem
{
    QString codItem;
    QString numPed;
    QString codCli;
};

// Where the new visit of a step takes place.
struct Destination
{
    QString codReparticao;
    QString reparticao; // written trimmed
    QString codFornec;  // the external workshop; 0 (or no digits) for in house
};

namespace statements {

// How a closing update fills permanencia: measured by the server, or the
// fixed value the stations fall back on when the measured one is refused
// (a stay longer than a TIME column holds).
enum class Permanencia { Measured, Fixed };

// The station's item lookup.
QString visitsOf(const QString &code);
QString visitsLatestFirst(const QString &code);
QString itemRow(const QString &code);

// The weight step.
QString lastDepartment(const QString &codItem);
// Reception: the waiting visit is closed and a visit "INICIADO" opened in the
// same department. One fragment per line.
QStringList receptionClosing(db::Connection &connection, const Operator &who, const QString &weight,
                             const QString &codItem, Permanencia permanencia);
QStringList receptionOpening(db::Connection &connection, const Operator &who, const OrderItem &item,
                             const QString &weight, const Destination &sameDepartment);

// The routing window.
QString reEntry(const QString &codItem, const QString &codReparticao);
QString openVisits(const QString &codItem);
QString department(const QString &codReparticao);
// The open "INICIADO" visits become "FINALIZADO".
QString finishClosing(db::Connection &connection, const Operator &who, const QString &weight, const QString &codItem,
                      Permanencia permanencia);
// The open "ENCAMINHADO" visits are closed, status unchanged.
QString waitingClosing(db::Connection &connection, const Operator &who, const QString &weight, const QString &codItem,
                       Permanencia permanencia);

enum class RoutingOpening {
    SendOnAfterFinish,      // "ENCAMINHADO" after the finish closing
    SendOnWithoutOpenVisit, // "ENCAMINHADO" for an item with no open visit
    StartAfterWaiting,      // "INICIADO" after the waiting-visit closing
};
QString routingOpening(db::Connection &connection, RoutingOpening kind, const Operator &who, const OrderItem &item,
                       const QString &weight, const Destination &to);

// The workshop lookup: workshops whose name contains the typed text.
QString workshopsNamed(db::Connection &connection, const QString &typed);

// Inside a step's transaction: waits for any other station's step on the
// item, then reads its latest visit.
QString lockItemVisits(const QString &codItem);
QString latestVisitLocked(const QString &codItem);
// How long the step's locking reads wait for another station's locks, and
// back to the server's default for the session's other statements.
QString sessionLockWait(unsigned seconds);
QString sessionLockWaitDefault();

} // namespace statements
} // namespace stations
