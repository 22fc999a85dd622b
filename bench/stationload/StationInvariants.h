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

// Whether every operator was told the truth: a step told written opened
// exactly one visit, a step told "nothing was written" opened none (each
// step's operator and weight find its visit). Returns one line per false
// answer; empty when all were true.
QStringList checkAnswers(db::Connection &connection, const std::vector<Answer> &answers);

// Every row of the visits, in their order, one line each: for comparing
// what several servers hold.
QStringList visitRows(db::Connection &connection);

} // namespace stationload
