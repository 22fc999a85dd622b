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

// Points station `station`'s new connection (stations are numbered 1 …
// stations) at the database: each station has its own, and may have its own
// server.
using Configure = std::function<void(db::Connection &, int station)>;

// The workshop: six departments that take items again, none of them the
// last, one customer, order and product, and order items 1 … items.
void prepareWorkshop(db::Connection &admin, int items);
// Every item back at its first visit: one open "ENCAMINHADO" visit.
void resetVisits(db::Connection &admin, int items);

// Counted under this number: a read that came back without the rows every
// item has (its visits), seen when a connection is killed while a result
// is read.
inline constexpr unsigned ReadWithoutRows = 0;

// What the operator was told of a step, as the station's screen words it.
enum class Told {
    Written,        // the step was recorded
    NothingWritten, // "Nada foi gravado"
    Unsure,         // the answer leaves it open (the connection went during the COMMIT)
};

// One step a station tried: its operator and its weight (unique per step)
// find it in the visits.
struct Answer
{
    QString login;
    QString weight;
    Told told = Told::Unsure;
};

// What the stations did.
struct Tally
{
    std::int64_t committed = 0; // steps written (unknown outcomes found written included)
    std::int64_t stale = 0;     // refused: the item had moved since the lookup
    std::int64_t unknownFoundWritten = 0;
    std::int64_t unknownFoundNotWritten = 0;
    // Lookups that came back without the item's visits (every item has
    // some): the station would have told its operator that the item is not
    // in production. Also counted among the errors (ReadWithoutRows).
    std::int64_t lookupsWithoutVisits = 0;
    std::map<unsigned, std::int64_t> errors;    // by error number
    std::vector<std::int64_t> stepMicroseconds; // recordStep of each committed step
    std::vector<Answer> answers;                // every step tried, in no particular order

    void add(const Tally &other);
    // The step latency at quantile q (0 … 1), in microseconds; 0 without steps.
    std::int64_t latency(double q) const;
    double latencyMs(double q) const { return static_cast<double>(latency(q)) / 1000.0; }
    // The errors as "times×number, …"; "—" without any.
    QString errorList() const;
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
    // Called on station `station`'s own thread right after each step whose
    // COMMIT it saw succeed (not for a step found written after an unknown
    // outcome: that one was committed earlier).
    std::function<void(int station)> onCommitted;
};

// When each station committed its steps: fed by Run::onCommitted from the
// stations' threads, read while they work (latest) and after (longestPause).
class CommitTimes
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CommitTimes(int stations);

    // On station `station`'s thread only.
    void record(int station);
    // The station's latest step; Clock::time_point() before its first. From any thread.
    Clock::time_point latest(int station) const;
    // After the run: the longest time between `from` and `to` in which the
    // station committed no step (its first step after `from`, the steps
    // between, and `to` after its last one).
    std::chrono::milliseconds longestPause(int station, Clock::time_point from, Clock::time_point to) const;

private:
    std::vector<std::vector<Clock::time_point>> m_times;
    std::vector<std::atomic<Clock::rep>> m_latest;
};

Tally runStations(const Run &run);

// whileRunning for a run of a fixed length.
std::function<void(const std::atomic<std::int64_t> &)> runFor(std::chrono::milliseconds duration);

} // namespace stationload
