#pragma once

#include <QStringList>

#include <cstdint>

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

} // namespace stationload
