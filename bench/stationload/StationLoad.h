#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace db {
class Connection;
}

// Stations at work: K threads, each a station with its own connection and
// operator, scanning items and recording the next step of each through the
// station's own statements and stations::recordStep.
namespace stationload {

// Points a new connection at the database (each station has its own).
using Configure = std::function<void(db::Connection &)>;

// The workshop: six departments that take items again, none of them the
// last, one customer, order and product, and order items 1 … items.
void prepareWorkshop(db::Connection &admin, int items);
// Every item back at its first visit: one open "ENCAMINHADO" visit.
void resetVisits(db::Connection &admin, int items);

// Counted under this number: a read that came back without the rows every
// item has (its visits), seen when a connection is killed while a result
// is read.
inline constexpr unsigned ReadWithoutRows = 0;

// What the stations did.
struct Tally
{
    std::int64_t committed = 0; // steps written (unknown outcomes found written included)
    std::int64_t stale = 0;     // refused: the item had moved since the lookup
    std::int64_t unknownFoundWritten = 0;
    std::int64_t unknownFoundNotWritten = 0;
    std::map<unsigned, std::int64_t> errors;    // by error number
    std::vector<std::int64_t> stepMicroseconds; // recordStep of each committed step

    void add(const Tally &other);
    // The step latency at quantile q (0 … 1), in microseconds; 0 without steps.
    std::int64_t latency(double q) const;
};

struct Run
{
    int stations = 1;
    int items = 200;          // each scan picks one of items 1 … items, uniformly
    std::uint32_t seed = 1;
    Configure configure;
    // Runs on the calling thread while the stations work; they stop when
    // it returns. It sees the steps committed so far.
    std::function<void(const std::atomic<std::int64_t> &committed)> whileRunning;
};

Tally runStations(const Run &run);

// whileRunning for a run of a fixed length.
std::function<void(const std::atomic<std::int64_t> &)> runFor(std::chrono::milliseconds duration);

} // namespace stationload
