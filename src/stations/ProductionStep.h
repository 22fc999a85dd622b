#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Query;
}

namespace stations {

// The latest visit of an item (its row of situacao with the highest
// codSituacao) as a station saw it when the bar code was read.
struct VisitSeen
{
    QString codSituacao; // empty: no visit was seen
    QString status;
    bool open = false;

    bool operator==(const VisitSeen &) const = default;
};

// The item's latest visit is no longer the one the station showed: another
// station recorded a step meanwhile. Nothing was written.
class ItemMovedElsewhere : public std::runtime_error
{
public:
    ItemMovedElsewhere();
    static QString message();
};

// The statements of one production step: the closing of the open visit (when
// there is one to close), the same closing with the fixed permanencia, and
// the opening of the next visit. Each is a list of lines as support sees it.
struct StepStatements
{
    QStringList closing;
    QStringList closingFallback;
    QStringList opening;
};

// Records a step as one transaction on the query's connection: the item's
// visits are locked, its latest visit must still be the one seen, the
// closing is sent (once more with the fallback when the server refuses it)
// and then the opening. Any failure leaves the database as it was.
//
// Throws ItemMovedElsewhere, or db::Error whose statement() is the one that
// failed. The query holds the last statement sent.
void recordStep(db::Query &query, const QString &codItem, const VisitSeen &seen, const StepStatements &step);

} // namespace stations
