/*
 * Runs a multithreaded load of production stations against the database and tallies what happened.
 * prepareWorkshop and resetVisits seed the departments, the items and one open visit per item.
 * runStations builds one Station per number, runs each on its own thread until the caller's
 * whileRunning returns, and then merges their Tally values. Each Station loops through a scan and
 * a step: it reads the item's visits, picks a reception or a routing, and records it. The outcome
 * is classed as committed, stale, in use, an error, or an unknown outcome resolved by reading the
 * step's unique weight back. CommitTimes keeps per-station commit timestamps for measuring pauses.
 */
#include "StationLoad.h"

#include "data/SchemaAdditions.h"
#include "data/SituacaoStatus.h"
#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"

#include <mysql.h>

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

namespace stationload {

namespace {

using namespace std::chrono_literals;

constexpr int Departments = 6;

QString departmentName(int code)
{
    static const char *const names[Departments] = {"RECEPÇÃO", "LIMPEZA", "POLIMENTO",
                                                   "BANHO D'ÁGUA", "CONTROLE", "MONTAGEM"};
    // The codes run from 1 to Departments; 0 or a larger code falls outside the array.
    return QString::fromUtf8(names[code - 1]);
}

// The station's own lock wait for a step, and how long its statements wait
// for an answer when it has other servers, as its settings ship.
constexpr unsigned StationLockWaitSeconds = 5;
constexpr unsigned StationAnswerSeconds = 10;

void exec(db::Connection &connection, const QString &sql)
{
    connection.run(sql, db::Connection::StatementKind::Write);
}

// A connection error of a server that is going away or coming back: the
// station waits a little before its next scan.
bool serverAway(const db::Error &error)
{
    // A lost connection, or a statement that never left the client, means the server is
    // unreachable, not that the statement failed.
    return error.connectionLost() || error.outcome() == db::Error::Outcome::NotSent;
}

// Whether the text the screen shows tells the operator that nothing was written.
Told toldBy(const QString &shown)
{
    return shown.contains(QLatin1String("Nada foi gravado")) ? Told::NothingWritten : Told::Unsure;
}

// One station: its own connection and operator, as a workstation at the
// station all day.
class Station
{
public:
    Station(int number, const Run &run)
        : m_number(number)
        , m_items(run.items)
        , m_random(run.seed * 1000003u + static_cast<std::uint32_t>(number))
        , m_who{QStringLiteral("EST%1").arg(number, 2, 10, QLatin1Char('0')), QString::number(number)}
        , m_onCommitted(run.onCommitted)
    {
        // Configured before any thread starts, since runStations builds every station first.
        run.configure(m_connection, number);
    }

    void work(const std::atomic<bool> &stop, std::atomic<std::int64_t> &committed)
    {
        // Connector/C keeps per-thread state (MariaDB's needs none, MySQL's does).
        mysql_thread_init();
        {
            db::Query qryEu(m_connection);
            db::Query qryAcha(m_connection);
            db::Query qryTesta(m_connection);
            // Every error ends only the current scan. The loop runs until stop is set, reopening
            // the connection after any error that closed it.
            while (!stop.load()) {
                try {
                    if (!m_connection.isOpen())
                        m_connection.open();
                    scanAndStep(qryEu, qryAcha, qryTesta, committed);
                } catch (const db::Error &error) {
                    // Counted by server or client error number, so the tally can show which errors
                    // occurred and how often.
                    ++m_tally.errors[error.number()];
                    if (serverAway(error))
                        std::this_thread::sleep_for(50ms);
                }
            }
            m_connection.close();
        }
        mysql_thread_end();
    }

    Tally tally() const { return m_tally; }

private:
    void read(db::Query &query, const QString &sql)
    {
        query.close();
        query.setSql(sql);
        query.open();
    }

    // The station's lookup, then the step the item's situation calls for:
    // a reception when it waits in its department, else a routing to
    // another department, as the routing window records it.
    void scanAndStep(db::Query &qryEu, db::Query &qryAcha, db::Query &qryTesta,
                     std::atomic<std::int64_t> &committed)
    {
        using namespace stations;
        // A random item code, from 1 to the item count, chosen uniformly.
        const QString code = QString::number(std::uniform_int_distribution<int>(1, m_items)(m_random));
        // As the station's screens bound the lookup and the step.
        const db::AnswerDeadline bounded(
            m_connection, answerDeadlineMs(m_connection, StationAnswerSeconds, StationLockWaitSeconds));

        // The reads the station's screens make "as of now" on a cluster node.
        read(qryEu, m_connection.causalRead(statements::visitsOf(code)));
        if (qryEu.isEmpty()) {
            ++m_tally.lookupsWithoutVisits;
            // Counted both as a lookup without visits and, through work(), as an error under
            // ReadWithoutRows.
            throw db::Error(ReadWithoutRows, QStringLiteral("item %1 without visits").arg(code));
        }
        read(qryAcha, statements::itemRow(code));
        read(qryEu, statements::visitsLatestFirst(code));
        // The latest-first query makes its first row the item's current visit.
        const auto latest = [&](const char *column) { return qryEu.fieldByName(QLatin1String(column)); };
        const VisitSeen seen{latest("codSituacao").asString(), latest("status").asString(),
                             latest("usuariofinalizacao").isNull()};
        const Destination sameDepartment{latest("codreparticao").asString(), latest("reparticao").asString(),
                                         data::somenteNumeros(latest("codfornec").asString())};
        const OrderItem item{qryAcha.fieldByName(QStringLiteral("coditem")).asString(),
                             qryAcha.fieldByName(QStringLiteral("numped")).asString(),
                             qryAcha.fieldByName(QStringLiteral("codcli")).asString()};
        read(qryTesta, m_connection.causalRead(statements::lastDepartment(item.codItem)));

        // A weight of its own for every step of every station, so that the
        // visits tell which step wrote them.
        const QString weight = QStringLiteral("%1.%2").arg(++m_steps).arg(m_number, 3, 10, QLatin1Char('0'));
        using statements::Permanencia;
        StepStatements step;
        // A waiting item is received into its own department: a closing with a measured stay, a
        // fallback with a fixed stay, then the opening.
        if (seen.status == data::status::Encaminhado) {
            step = {statements::receptionClosing(m_connection, m_who, weight, item.codItem, Permanencia::Measured),
                    statements::receptionClosing(m_connection, m_who, weight, item.codItem, Permanencia::Fixed),
                    statements::receptionOpening(m_connection, m_who, item, weight, sameDepartment)};
        } else {
            // Any department may be chosen, including the current one. For example, 3 becomes code
            // "03".
            const int next = std::uniform_int_distribution<int>(1, Departments)(m_random);
            const Destination to{QStringLiteral("%1").arg(next, 2, 10, QLatin1Char('0')), departmentName(next),
                                 QStringLiteral("0")};
            read(qryEu, m_connection.causalRead(statements::reEntry(item.codItem, to.codReparticao)));
            read(qryEu, statements::openVisits(item.codItem));
            const bool hasOpenVisit = !qryEu.isEmpty();
            const QString openStatus
                = hasOpenVisit ? qryEu.fieldByName(QStringLiteral("status")).asString() : QString();
            read(qryTesta, statements::department(to.codReparticao));
            using statements::RoutingOpening;
            // Each routing branch has a single statement per part, wrapped as a one-line list.
            const auto line = [](const QString &sql) { return QStringList{sql}; };
            // With no open visit the item is only sent on; there is nothing to close.
            if (!hasOpenVisit) {
                step.opening = line(statements::routingOpening(m_connection, RoutingOpening::SendOnWithoutOpenVisit,
                                                               m_who, item, weight, to));
            } else if (openStatus == data::status::Encaminhado) {
                step.closing = line(
                    statements::waitingClosing(m_connection, m_who, weight, item.codItem, Permanencia::Measured));
                step.closingFallback
                    = line(statements::waitingClosing(m_connection, m_who, weight, item.codItem, Permanencia::Fixed));
                step.opening = line(statements::routingOpening(m_connection, RoutingOpening::StartAfterWaiting, m_who,
                                                               item, weight, to));
            } else {
                step.closing = line(
                    statements::finishClosing(m_connection, m_who, weight, item.codItem, Permanencia::Measured));
                step.closingFallback
                    = line(statements::finishClosing(m_connection, m_who, weight, item.codItem, Permanencia::Fixed));
                step.opening = line(statements::routingOpening(m_connection, RoutingOpening::SendOnAfterFinish, m_who,
                                                               item, weight, to));
            }
        }

        QElapsedTimer timer;
        timer.start();
        // The answer starts as Unsure and is set on every path below, so the checks can hold what
        // the operator was told against the visits.
        Answer &answer = m_tally.answers.emplace_back(Answer{m_who.login, weight, Told::Unsure});
        try {
            recordStep(qryEu, item.codItem, seen, step, StationLockWaitSeconds);
        } catch (const ItemMovedElsewhere &) {
            // The item changed under the station: the step is counted as stale and not as an
            // error.
            answer.told = toldBy(ItemMovedElsewhere::message());
            ++m_tally.stale;
            return;
        } catch (const ItemInUseElsewhere &inUse) {
            // A lock wait or a deadlock: nothing was written, the operator tries again.
            answer.told = toldBy(ItemInUseElsewhere::message());
            ++m_tally.errors[inUse.cause().number()];
            return;
        } catch (const db::Error &error) {
            answer.told = toldBy(error.userMessage());
            ++m_tally.errors[error.number()];
            // Only an unknown outcome or a lost connection calls for the read-back. Any other
            // error is one the server answered, so nothing was written.
            if (error.outcome() == db::Error::Outcome::Unknown || error.connectionLost()) {
                if (!foundWritten(item.codItem, weight)) {
                    ++m_tally.unknownFoundNotWritten;
                    return;
                }
                ++m_tally.unknownFoundWritten;
                // Written before the connection went: no news of when.
                ++m_tally.committed;
                ++committed;
            }
            if (serverAway(error))
                std::this_thread::sleep_for(50ms);
            return;
        }
        answer.told = Told::Written;
        // Latency runs from before recordStep to its return, in microseconds.
        m_tally.stepMicroseconds.push_back(timer.nsecsElapsed() / 1000);
        ++m_tally.committed;
        ++committed;
        if (m_onCommitted)
            m_onCommitted(m_number);
    }

    // After a step whose outcome is unknown (the connection went during the
    // COMMIT): its weight and operator tell whether it was written. Asked
    // until the server answers.
    bool foundWritten(const QString &codItem, const QString &weight)
    {
        // No limit on retries: the read-back keeps going until the server answers, even after stop
        // is set.
        for (;;) {
            try {
                if (!m_connection.isOpen())
                    m_connection.open();
                const QString sql = QStringLiteral("select count(*) from situacao where coditem=") + codItem
                    + QStringLiteral(" and usuario=") + m_connection.quote(m_who.login)
                    + QStringLiteral(" and pesoEntrada=") + weight;
                // On a cluster node, after every write the cluster committed:
                // a step committed on a node that died right after may reach
                // the others only once they have seen it go.
                const db::ResultSet answer
                    = m_connection.run(m_connection.causalRead(sql), db::Connection::StatementKind::Read);
                // A count always has its row; an answer without it is a read
                // the client library lost on the way: asked again.
                if (!answer.rows.empty())
                    return answer.rows.front().front().value_or(QString()).toInt() > 0;
                // The empty answer is tallied under ReadWithoutRows, like a lookup that found no
                // visits.
                ++m_tally.errors[ReadWithoutRows];
            } catch (const db::Error &error) {
                ++m_tally.errors[error.number()];
                // Waits 100 ms between failed attempts, so a server that is down is not hammered
                // with reconnects.
                std::this_thread::sleep_for(100ms);
            }
        }
    }

    const int m_number;
    const int m_items;
    std::mt19937 m_random;
    const stations::Operator m_who;
    const std::function<void(int)> m_onCommitted;
    db::Connection m_connection;
    // Counts the steps this station attempted; it feeds the weight's integer part.
    std::int64_t m_steps = 0;
    Tally m_tally;
};

} // namespace

void Tally::add(const Tally &other)
{
    committed += other.committed;
    stale += other.stale;
    unknownFoundWritten += other.unknownFoundWritten;
    unknownFoundNotWritten += other.unknownFoundNotWritten;
    lookupsWithoutVisits += other.lookupsWithoutVisits;
    // Error counts are added by error number; numbers seen by only one side carry over.
    for (const auto &[number, times] : other.errors)
        errors[number] += times;
    stepMicroseconds.insert(stepMicroseconds.end(), other.stepMicroseconds.begin(), other.stepMicroseconds.end());
    answers.insert(answers.end(), other.answers.begin(), other.answers.end());
}

std::int64_t Tally::latency(double q) const
{
    if (stepMicroseconds.empty())
        return 0;
    std::vector<std::int64_t> sorted = stepMicroseconds;
    // Nearest-rank index: for 10 samples and q 0.5, ceil(5) minus 1 is 4, the fifth smallest. For
    // q 0 the index is 0, the smallest; for q 1 it is 9, the largest.
    const auto at = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - (q > 0 ? 1 : 0);
    // The clamp keeps the index inside the vector when q is above 1.
    const auto nth = sorted.begin() + static_cast<std::ptrdiff_t>(std::min(at, sorted.size() - 1));
    // Partial sort of a copy, so the stored samples keep their order.
    std::nth_element(sorted.begin(), nth, sorted.end());
    return *nth;
}

QString Tally::errorList() const
{
    QStringList parts;
    // For example, "3×1205" means error 1205 occurred three times.
    for (const auto &[number, times] : errors)
        parts.append(QStringLiteral("%1×%2").arg(times).arg(number));
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(", "));
}

void prepareWorkshop(db::Connection &admin, int items)
{
    // The columns the program adds at start-up; already there is no fault.
    for (const QString &addition : {data::schema::AddCodFornec, data::schema::AddExterno}) {
        try {
            exec(admin, addition);
        } catch (const db::Error &) {
        }
    }
    QStringList departments;
    for (int code = 1; code <= Departments; ++code)
        departments.append(QStringLiteral("(%1, %2, NULL, 'S', 'N')").arg(code).arg(admin.quote(departmentName(code))));
    exec(admin, QStringLiteral("insert into cadreparticao (codreparticao, reparticao, iniciofim, Reincidencia, "
                               "Externo) values ")
                    + departments.join(QLatin1Char(',')));
    exec(admin, QStringLiteral("insert into cadcliente (codcli, nome) values (1, 'OURIVESARIA')"));
    exec(admin, QStringLiteral("insert into pedido (numped, codcli, dtpedido, dtprevisao) "
                               "values (1, 1, current_date, current_date + interval 10 day)"));
    exec(admin, QStringLiteral("insert into cadprod (codprod, descricao, Referencia) values (1, 'ANEL', 'AN-1')"));
    QStringList rows;
    for (int item = 1; item <= items; ++item)
        rows.append(QStringLiteral("(%1, 1, 1, 1, current_date, 'BANHO', '', 1000)").arg(item));
    exec(admin, QStringLiteral("insert into pedidoitens (coditem, numped, codcli, codprod, dtpedido, tiposervico, "
                               "obs, kgentrada) values ")
                    + rows.join(QLatin1Char(',')));
    // The reset leaves each item one open visit and no closed ones, which matches the invariants
    // with zero committed steps.
    resetVisits(admin, items);
}

void resetVisits(db::Connection &admin, int items)
{
    // Removes every visit before the reinsert, so rerunning leaves exactly one visit per item.
    exec(admin, QStringLiteral("delete from situacao"));
    QStringList rows;
    for (int item = 1; item <= items; ++item)
        rows.append(QStringLiteral("(%1, 1, 1, 2, 'MARIA', 'ENCAMINHADO', %2, 1, 0, now() - interval 1 hour, 1.000)")
                        .arg(item)
                        .arg(admin.quote(departmentName(1))));
    exec(admin, QStringLiteral("insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, "
                               "reparticao, codReparticao, codfornec, DataHoraInicio, pesoEntrada) values ")
                    + rows.join(QLatin1Char(',')));
}

Tally runStations(const Run &run)
{
    // Not thread-safe, so once before any station's thread.
    mysql_library_init(0, nullptr, nullptr);
    std::vector<std::unique_ptr<Station>> stations;
    for (int number = 1; number <= run.stations; ++number)
        stations.push_back(std::make_unique<Station>(number, run));

    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> committed{0};
    std::vector<std::thread> threads;
    for (auto &station : stations)
        threads.emplace_back([&stop, &committed, s = station.get()] { s->work(stop, committed); });
    // Runs on the calling thread and sets how long the load lasts; it can watch the committed
    // counter as it grows.
    run.whileRunning(committed);
    // Stations finish their current scan before they notice stop, so join waits for in-flight
    // steps and any read-back.
    stop = true;
    for (std::thread &thread : threads)
        thread.join();

    Tally total;
    for (const auto &station : stations)
        total.add(station->tally());
    return total;
}

CommitTimes::CommitTimes(int stations)
    : m_times(static_cast<std::size_t>(stations))
    , m_latest(static_cast<std::size_t>(stations))
{
}

void CommitTimes::record(int station)
{
    // Station numbers start at 1, so station n uses slot n minus 1. at() throws for an unknown
    // station.
    const Clock::time_point now = Clock::now();
    const auto at = static_cast<std::size_t>(station - 1);
    m_times.at(at).push_back(now);
    // The latest time is also kept in an atomic as a count of ticks, so latest() can read it from
    // another thread.
    m_latest.at(at).store(now.time_since_epoch().count());
}

CommitTimes::Clock::time_point CommitTimes::latest(int station) const
{
    return Clock::time_point(Clock::duration(m_latest.at(static_cast<std::size_t>(station - 1)).load()));
}

std::chrono::milliseconds CommitTimes::longestPause(int station, Clock::time_point from, Clock::time_point to) const
{
    // For example, with a window from 0 to 10 s and commits at 2 s and 7 s, the gaps are 2, 5 and
    // 3 s, so 5 s is returned. With no commit inside the window, the whole window is returned.
    Clock::duration longest{0};
    Clock::time_point previous = from;
    for (const Clock::time_point at : m_times.at(static_cast<std::size_t>(station - 1))) {
        // Times at or before the window are skipped, and the scan stops at the first time past its
        // end, relying on times being stored in order.
        if (at <= from)
            continue;
        if (at > to)
            break;
        longest = std::max(longest, at - previous);
        previous = at;
    }
    longest = std::max(longest, to - previous);
    return std::chrono::duration_cast<std::chrono::milliseconds>(longest);
}

std::function<void(const std::atomic<std::int64_t> &)> runFor(std::chrono::milliseconds duration)
{
    // The simplest whileRunning: it ignores the counter and just sleeps for the given duration.
    return [duration](const std::atomic<std::int64_t> &) { std::this_thread::sleep_for(duration); };
}

} // namespace stationload
