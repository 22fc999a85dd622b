// Stations on a three-node Galera cluster against the same stations on one
// plain server, in one run. Each station is a thread with its own
// connection and operator recording steps through the station's own
// statements and stations::recordStep (bench/stationload); on the cluster
// station s starts on node 1, 2, 3, 1, … and lists the other nodes after
// its own ([database] hosts).
//
//  1. K = 8, 16 and 32 stations, on a hot set of 20 items and on a uniform
//     choice among 200: steps per second, latency (median, p99), errors by
//     number, on the plain server and on the cluster, and their ratios.
//  2. A node killed under 16 stations and brought back once its stations
//     recorded again on the other nodes: steps lost and doubled, the
//     invariants and the rows on every node, and the longest time a station
//     could not record a step, for the dead node's stations and the others.
//  2b. The same with the node hung instead of killed (its server process
//     stopped for HangSeconds, its links open and silent, then run again):
//     steps lost and doubled, false answers, the errors, and the longest
//     time a station could not record a step, against the station's answer
//     deadline.
//  3. 8 stations while another workstation logs in four times a second:
//     with the after-connect statements as they are (nothing sent when the
//     database lacks nothing) and with the four ALTERs every login used to
//     send; against a round without logins.
//
//   bench_cluster [seconds per round]     (12 by default)
//
// Run it with bench/run.sh cluster, which starts and stops the plain server
// and the cluster.

#include "PrivateCluster.h"
#include "StationInvariants.h"
#include "StationLoad.h"

#include "common/BenchDatabase.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/ServerAddress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = stationload::CommitTimes::Clock;

const QString Database = QStringLiteral("bench_cluster");
constexpr int Items = 200;
constexpr int Hot = 20;
constexpr int NodeKilled = 3;
constexpr int KillRoundStations = 16;
constexpr int LoginRoundStations = 8;
constexpr unsigned ConnectSeconds = 5;
constexpr auto LoginEvery = 250ms;
constexpr auto HangSeconds = 15s;
// The station's answer deadline with its settings as shipped (answerSeconds
// 10, lockWaitSeconds 5).
constexpr double AnswerSeconds = 10.0;

// Where the stations work: one plain server, or the cluster's nodes.
struct Servers
{
    const char *name;
    std::vector<unsigned> ports;
};

void pointAt(db::Connection &connection, const QString &database, unsigned port)
{
    bench::configure(connection, database, ConnectSeconds, 60, 60);
    connection.setPort(port);
}

// Station s starts on server (s - 1) mod n and lists the others after it.
void pointStation(db::Connection &connection, const Servers &servers, int station)
{
    const std::size_t count = servers.ports.size();
    const std::size_t home = static_cast<std::size_t>(station - 1) % count;
    pointAt(connection, Database, servers.ports[home]);
    QList<db::ServerAddress> others;
    for (std::size_t next = 1; next < count; ++next)
        others.append({QStringLiteral("127.0.0.1"), servers.ports[(home + next) % count]});
    connection.setOtherServers(others);
}

int homeServer(const Servers &servers, int station)
{
    return static_cast<int>(static_cast<std::size_t>(station - 1) % servers.ports.size()) + 1;
}

// The suite's tables and the workshop, on a server or (through node 1) on the whole cluster.
void prepare(unsigned port)
{
    {
        db::Connection server;
        pointAt(server, {}, port);
        server.open();
        bench::execute(server, QStringLiteral("drop database if exists ") + Database);
        bench::execute(server, QStringLiteral("create database ") + Database + QStringLiteral(" character set latin1"));
    }
    db::Connection admin;
    pointAt(admin, Database, port);
    admin.open();
    bench::loadSchema(admin);
    stationload::prepareWorkshop(admin, Items);
    // Every addition the program makes, so that a login finds nothing missing.
    for (const data::schema::Adicao &addition : data::schema::adicoesQueFaltam(admin))
        bench::execute(admin, addition.comando);
}

void resetVisits(unsigned port)
{
    db::Connection admin;
    pointAt(admin, Database, port);
    admin.open();
    stationload::resetVisits(admin, Items);
}

// What a round left in the database, checked on every server: the
// invariants, the answers the operators were given, and (on a cluster)
// the same rows on every node.
struct Checked
{
    QStringList broken;
    stationload::AnswerCheck answers;
};

Checked check(const Servers &servers, const stationload::Tally &tally)
{
    Checked checked;
    QStringList firstRows;
    for (std::size_t at = 0; at < servers.ports.size(); ++at) {
        db::Connection connection;
        pointAt(connection, Database, servers.ports[at]);
        connection.open();
        if (servers.ports.size() > 1) // reads wait until the node applied what the cluster committed
            bench::execute(connection, QStringLiteral("set session wsrep_sync_wait = 1"));
        for (const QString &broken : stationload::checkInvariants(connection, tally.committed))
            checked.broken.append(QStringLiteral("node %1: %2").arg(at + 1).arg(broken));
        const QStringList rows = stationload::visitRows(connection);
        if (at == 0) {
            firstRows = rows;
            checked.answers = stationload::checkAnswers(connection, tally.answers);
        } else if (rows != firstRows) {
            checked.broken.append(QStringLiteral("node %1 holds other rows than node 1").arg(at + 1));
        }
    }
    return checked;
}

struct Round
{
    stationload::Tally tally;
    double seconds = 0;
    Checked checked;

    double stepsPerSecond() const { return static_cast<double>(tally.committed) / seconds; }
    QString verdict() const
    {
        QStringList wrong = checked.broken;
        wrong.append(checked.answers.falseAnswers.mid(0, 3));
        return wrong.isEmpty() ? QStringLiteral("hold") : wrong.join(QStringLiteral("; "));
    }
};

Round runRound(const Servers &servers, int stations, int items,
               const std::function<void(const std::atomic<std::int64_t> &)> &whileRunning,
               stationload::CommitTimes *times = nullptr)
{
    resetVisits(servers.ports.front());
    stationload::Run run;
    run.stations = stations;
    run.items = items;
    run.seed = static_cast<std::uint32_t>(stations * 7 + items);
    run.configure = [&servers](db::Connection &connection, int station) { pointStation(connection, servers, station); };
    if (times)
        run.onCommitted = [times](int station) { times->record(station); };
    run.whileRunning = whileRunning;
    Round round;
    QElapsedTimer clock;
    clock.start();
    round.tally = stationload::runStations(run);
    round.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    round.checked = check(servers, round.tally);
    round.tally.answers = {}; // checked: a run keeps a dozen rounds
    return round;
}

void printRound(const char *set, int stations, const char *where, const Round &round)
{
    const stationload::Tally &t = round.tally;
    std::printf("| %s | %d | %s | %lld | %.1f | %lld | %s | %.2f | %.2f | %s |\n", set, stations, where,
                static_cast<long long>(t.committed), round.stepsPerSecond(), static_cast<long long>(t.stale),
                qPrintable(t.errorList()), t.latencyMs(0.5), t.latencyMs(0.99), qPrintable(round.verdict()));
    std::fflush(stdout);
}

// Galera's time to declare a silent node dead (evs.suspect_timeout), from node 1.
double suspectSeconds(unsigned port)
{
    db::Connection connection;
    pointAt(connection, {}, port);
    connection.open();
    const db::ResultSet options
        = connection.run(QStringLiteral("select @@wsrep_provider_options"), db::Connection::StatementKind::Read);
    const QString text = options.rows.empty() ? QString() : options.rows.front().front().value_or(QString());
    const QRegularExpressionMatch found
        = QRegularExpression(QStringLiteral(R"(evs\.suspect_timeout\s*=\s*PT([0-9.]+)S)")).match(text);
    return found.hasMatch() ? found.captured(1).toDouble() : 5.0;
}

// Until the node is back in the cluster: Synced in the primary component,
// and a read that waits for the cluster answered, three times in a row half
// a second apart (a node that ran again after a hang says Synced for a few
// seconds before it finds itself outside, then rejoins by itself).
void waitUntilBack(unsigned port)
{
    const auto until = Clock::now() + 180s;
    int inARow = 0;
    while (inARow < 3) {
        if (Clock::now() > until)
            qFatal("the node on port %u did not come back", port);
        try {
            db::Connection connection;
            pointAt(connection, {}, port);
            connection.open();
            const db::ResultSet state = connection.run(
                QStringLiteral("set statement wsrep_sync_wait=1 for select (select variable_value from "
                               "information_schema.global_status where variable_name = 'wsrep_local_state_comment'), "
                               "(select variable_value from information_schema.global_status where variable_name = "
                               "'wsrep_cluster_status')"),
                db::Connection::StatementKind::Read);
            const bool synced = !state.rows.empty() && state.rows.front().at(0) == QStringLiteral("Synced")
                && state.rows.front().at(1) == QStringLiteral("Primary");
            inARow = synced ? inARow + 1 : 0;
        } catch (const db::Error &) {
            inARow = 0;
        }
        std::this_thread::sleep_for(500ms);
    }
}

enum class Fault { Kill, Hang };

// 2. A node killed (or hung) under load and brought back.
bool faultRound(const Servers &cluster, const stationload::PrivateCluster &nodes, std::chrono::milliseconds duration,
                Fault fault)
{
    stationload::CommitTimes times(KillRoundStations);
    Clock::time_point killed;
    Clock::time_point restarting;
    Clock::time_point back;
    Clock::time_point end;
    const auto ofDeadNode = [&cluster](int station) { return homeServer(cluster, station) == NodeKilled; };
    const auto killAndBringBack = [&](const std::atomic<std::int64_t> &) {
        const auto lead = std::min<std::chrono::milliseconds>(duration / 4, 3s);
        std::this_thread::sleep_for(lead);
        if (fault == Fault::Hang) {
            nodes.pause(NodeKilled);
            killed = Clock::now();
            std::this_thread::sleep_for(HangSeconds);
            restarting = Clock::now();
            nodes.resume(NodeKilled);
            waitUntilBack(cluster.ports[NodeKilled - 1]);
            back = Clock::now();
            std::this_thread::sleep_for(lead);
            end = Clock::now();
            return;
        }
        nodes.kill(NodeKilled);
        killed = Clock::now();
        // Until each of its stations recorded on another node (at most 60 s), and 2 s more.
        const auto allBack = [&] {
            for (int station = 1; station <= KillRoundStations; ++station)
                if (ofDeadNode(station) && times.latest(station) <= killed)
                    return false;
            return true;
        };
        while (!allBack() && Clock::now() - killed < 60s)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(2s);
        restarting = Clock::now();
        nodes.restart(NodeKilled);
        back = Clock::now();
        std::this_thread::sleep_for(lead);
        end = Clock::now();
    };
    const Round round = runRound(cluster, KillRoundStations, Hot, killAndBringBack, &times);
    std::chrono::milliseconds deadNodeLongest{0};
    std::chrono::milliseconds othersLongest{0};
    for (int station = 1; station <= KillRoundStations; ++station) {
        const std::chrono::milliseconds pause = times.longestPause(station, killed, end);
        auto &longest = ofDeadNode(station) ? deadNodeLongest : othersLongest;
        longest = std::max(longest, pause);
    }
    const double suspect = suspectSeconds(cluster.ports.front());
    const double target = fault == Fault::Hang ? AnswerSeconds + 2.0 : ConnectSeconds + suspect + 2.0;
    const auto seconds = [](auto from, auto to) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count() / 1000.0;
    };
    const stationload::AnswerCheck &answers = round.checked.answers;
    if (fault == Fault::Hang)
        std::printf("\nA node hung under load: %d stations over the three nodes, hot %d items; node %d's server "
                    "stopped (SIGSTOP) for %.1f s and run again, back in the cluster %.1f s after that; the round "
                    "went on %.1f s more\n\n",
                    KillRoundStations, Hot, NodeKilled, seconds(killed, restarting), seconds(restarting, back),
                    seconds(back, end));
    else
        std::printf("\nA node killed under load: %d stations over the three nodes, hot %d items; node %d killed, "
                    "restarted %.1f s later (once its stations recorded on the others, + 2 s), Synced again %.1f s "
                    "after that; the round went on %.1f s more\n\n",
                    KillRoundStations, Hot, NodeKilled, seconds(killed, restarting), seconds(restarting, back),
                    seconds(back, end));
    std::printf("| committed | steps/s | steps lost | steps doubled | told \"nada foi gravado\" but written | "
                "errors (times×number) | invariants, rows on every node |\n|---:|---:|---:|---:|---:|---|---|\n");
    std::printf("| %lld | %.1f | %lld | %lld | %lld | %s | %s |\n", static_cast<long long>(round.tally.committed),
                round.stepsPerSecond(), static_cast<long long>(answers.lost), static_cast<long long>(answers.doubled),
                static_cast<long long>(answers.writtenAfterAll), qPrintable(round.tally.errorList()),
                qPrintable(round.verdict()));
    if (round.tally.unknownFoundWritten + round.tally.unknownFoundNotWritten > 0)
        std::printf("\noutcome unknown (connection lost at COMMIT): %lld found written, %lld not written\n",
                    static_cast<long long>(round.tally.unknownFoundWritten),
                    static_cast<long long>(round.tally.unknownFoundNotWritten));
    const char *what = fault == Fault::Hang ? "hang" : "kill";
    std::printf("\n| longest time a station could not record a step, from the %s to the end | s |\n|---|---:|\n",
                what);
    std::printf("| stations of the %s node | %.1f |\n", fault == Fault::Hang ? "hung" : "dead",
                static_cast<double>(deadNodeLongest.count()) / 1000.0);
    std::printf("| the other stations | %.1f |\n", static_cast<double>(othersLongest.count()) / 1000.0);
    if (fault == Fault::Hang)
        std::printf("| target: the station's answer deadline %.0f s + 2 s | %.1f |\n", AnswerSeconds, target);
    else
        std::printf("| target: connect timeout %u s + Galera's suspect timeout %.1f s + 2 s | %.1f |\n",
                    ConnectSeconds, suspect, target);
    std::fflush(stdout);
    const bool withinTarget = static_cast<double>(std::max(deadNodeLongest, othersLongest).count()) / 1000.0 <= target;
    return round.checked.broken.isEmpty() && answers.falseAnswers.isEmpty() && withinTarget;
}

// What a workstation sends when it logs in: as the main window's
// after-connect hook does now, or the four ALTERs it used to send each time.
enum class Login { None, AsNow, AlterEachTime };

void logIn(unsigned port, Login kind)
{
    db::Connection connection;
    pointAt(connection, Database, port);
    connection.open();
    QStringList statements;
    if (kind == Login::AsNow) {
        for (const data::schema::Adicao &missing : data::schema::adicoesQueFaltam(connection))
            if (!data::schema::daTabelaDeUso(missing))
                statements.append(missing.comando);
    } else {
        statements = {data::schema::AddVersaoExterna, data::schema::AddTipoFornec, data::schema::AddCodFornec,
                      data::schema::AddExterno};
    }
    for (const QString &statement : statements) {
        try {
            bench::execute(connection, statement);
        } catch (const db::Error &) {
            // Already there (1060): as the program, the login goes on.
        }
    }
    connection.run(data::schema::SelectVersaoExterna, db::Connection::StatementKind::Read);
}

// 3. Logins during the run.
bool loginRounds(const Servers &cluster, std::chrono::milliseconds duration)
{
    std::printf("\nLogins during the run: %d stations over the three nodes, hot %d items; another workstation "
                "logs in every %lld ms, on node 1, 2, 3, … in turn\n\n",
                LoginRoundStations, Hot, static_cast<long long>(LoginEvery.count()));
    std::printf("| logins | done | committed | steps/s | stale | errors (times×number) | p99 (ms) | invariants |\n");
    std::printf("|---|---:|---:|---:|---:|---|---:|---|\n");
    bool allHeld = true;
    for (const auto &[name, kind] : {std::pair{"none", Login::None},
                                      std::pair{"after-connect as now (nothing missing: nothing sent)", Login::AsNow},
                                      std::pair{"the four ALTERs each time, as before", Login::AlterEachTime}}) {
        int logins = 0;
        const Round round = runRound(cluster, LoginRoundStations, Hot, [&](const std::atomic<std::int64_t> &) {
            const auto end = Clock::now() + duration;
            while (Clock::now() < end) {
                const auto next = Clock::now() + LoginEvery;
                if (kind != Login::None) {
                    try {
                        logIn(cluster.ports[static_cast<std::size_t>(logins) % cluster.ports.size()], kind);
                        ++logins;
                    } catch (const db::Error &error) {
                        std::fprintf(stderr, "login: %s\n", qPrintable(error.text()));
                    }
                }
                std::this_thread::sleep_until(next);
            }
        });
        std::printf("| %s | %d | %lld | %.1f | %lld | %s | %.2f | %s |\n", name, logins,
                    static_cast<long long>(round.tally.committed), round.stepsPerSecond(),
                    static_cast<long long>(round.tally.stale), qPrintable(round.tally.errorList()),
                    round.tally.latencyMs(0.99), qPrintable(round.verdict()));
        std::fflush(stdout);
        allHeld = round.checked.broken.isEmpty() && round.checked.answers.falseAnswers.isEmpty() && allHeld;
    }
    return allHeld;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 12;
    const QString clusterDir = qEnvironmentVariable("ORDEM_BENCH_GALERA_DIR");
    if (seconds <= 0 || clusterDir.isEmpty())
        qFatal("usage: ORDEM_BENCH_GALERA_DIR=DIR bench_cluster [seconds per round] (bench/run.sh cluster sets it)");
    const std::chrono::milliseconds duration(seconds * 1000);

    const stationload::PrivateCluster nodes(clusterDir);
    Servers plain{"plain", {bench::serverPort()}};
    Servers cluster{"cluster", {}};
    for (int node = 1; node <= nodes.nodeCount(); ++node)
        cluster.ports.push_back(nodes.port(node));
    prepare(plain.ports.front());
    prepare(cluster.ports.front());

    std::printf("Stations on one plain server and on a %zu-node Galera cluster (127.0.0.1, one machine): %d s per "
                "round, %u cores; each station a thread with its own connection; latency of recordStep (lock, "
                "check, closing, opening, COMMIT)\n\n",
                cluster.ports.size(), seconds, std::thread::hardware_concurrency());
    std::printf("| items | stations | server | committed | steps/s | stale | errors (times×number) | p50 (ms) | "
                "p99 (ms) | invariants |\n");
    std::printf("|---|---:|---|---:|---:|---:|---|---:|---:|---|\n");
    std::fflush(stdout);
    struct Pair
    {
        const char *set;
        int stations;
        Round plain;
        Round cluster;
    };
    std::vector<Pair> pairs;
    bool allHeld = true;
    for (const auto &[set, items] : {std::pair{"hot 20", Hot}, std::pair{"uniform 200", Items}}) {
        for (int stations : {8, 16, 32}) {
            Pair pair{set, stations, {}, {}};
            for (auto [servers, round] : {std::pair{&plain, &pair.plain}, std::pair{&cluster, &pair.cluster}}) {
                *round = runRound(*servers, stations, items, stationload::runFor(duration));
                printRound(set, stations, servers->name, *round);
                allHeld = round->checked.broken.isEmpty() && round->checked.answers.falseAnswers.isEmpty() && allHeld;
            }
            pairs.push_back(pair);
        }
    }
    std::printf("\n| items | stations | steps/s cluster ÷ plain | p50 cluster ÷ plain | p99 cluster ÷ plain |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const Pair &pair : pairs) {
        const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("| %s | %d | %.2f | %.2f | %.2f |\n", pair.set, pair.stations,
                    ratio(pair.cluster.stepsPerSecond(), pair.plain.stepsPerSecond()),
                    ratio(static_cast<double>(pair.cluster.tally.latency(0.5)),
                          static_cast<double>(pair.plain.tally.latency(0.5))),
                    ratio(static_cast<double>(pair.cluster.tally.latency(0.99)),
                          static_cast<double>(pair.plain.tally.latency(0.99))));
    }
    std::fflush(stdout);

    allHeld = faultRound(cluster, nodes, duration, Fault::Kill) && allHeld;
    allHeld = faultRound(cluster, nodes, duration, Fault::Hang) && allHeld;
    allHeld = loginRounds(cluster, duration) && allHeld;

    if (qEnvironmentVariableIsEmpty("ORDEM_BENCH_KEEP")) {
        for (const unsigned port : {plain.ports.front(), cluster.ports.front()}) {
            db::Connection server;
            pointAt(server, {}, port);
            server.open();
            bench::execute(server, QStringLiteral("drop database ") + Database);
        }
    }
    return allHeld ? 0 : 1;
}
