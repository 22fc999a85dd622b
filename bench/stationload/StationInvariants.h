#pragma once

#include "StationLoad.h"

#include <QStringList>

#include <cstdint>
#include <vector>

namespace db {
class Connection;
}

namespace stationload {

// What the visits must hold after stations ran, whatever the load, killed
// connections or a restarted server: every item exactly one open visit;
// as many closed visits as steps committed (the first visits were all
// open); no visit closed twice (each step closes one visit, and each
// closed visit is followed by the visit its step opened); no visit without
// its user; each item's chain consistent (a visit starts no earlier than
// the one before it ended, and comes in with the weight that one left
// with). Returns one line per broken rule; empty when all hold.
QStringList checkInvariants(db::Connection &connection, std::int64_t committedSteps);

// The answers the operators were given, held against the visits (each
// step's operator and weight find the visit it opened).
struct AnswerCheck
{
    std::int64_t lost = 0;            // told written, no visit opened
    std::int64_t doubled = 0;         // told written, more than one visit opened
    std::int64_t writtenAfterAll = 0; // told "nothing was written", a visit opened
    QStringList falseAnswers;         // one line each of those; empty when every answer was true
};
AnswerCheck checkAnswers(db::Connection &connection, const std::vector<Answer> &answers);

// Every row of the visits, in their order, one line each: for comparing
// what several servers hold.
QStringList visitRows(db::Connection &connection);

} // namespace stationload
