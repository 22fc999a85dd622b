#include "StationInvariants.h"
#include "StationLoad.h"

#include "support/TestDatabase.h"

#include <QTest>

#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Four stations, each on its own connection, scanning the same twenty
// items and recording their steps as the station does: however their
// steps interleave, the visits keep their invariants.
class TestEstacoesConcorrentes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fourStationsOnTheSameItemsKeepTheVisitsWhole()
    {
        constexpr int Items = 20;
        TestDatabase db(u"concorrentes"_s);
        stationload::prepareWorkshop(db.admin(), Items);

        stationload::Run run;
        run.stations = 4;
        run.items = Items;
        run.configure = [name = db.name()](db::Connection &connection, int) {
            TestDatabase::configure(connection, name);
        };
        // A few hundred steps, or a few seconds on a busy machine.
        run.whileRunning = [](const std::atomic<std::int64_t> &committed) {
            for (int tenths = 0; tenths < 50 && committed.load() < 400; ++tenths)
                std::this_thread::sleep_for(100ms);
        };
        const stationload::Tally tally = stationload::runStations(run);

        qInfo("%lld steps committed, %lld refused as stale, %zu kinds of error", static_cast<long long>(tally.committed),
              static_cast<long long>(tally.stale), tally.errors.size());
        QVERIFY(tally.committed > 0);
        QCOMPARE(stationload::checkInvariants(db.admin(), tally.committed), QStringList());
        QCOMPARE(stationload::checkAnswers(db.admin(), tally.answers).falseAnswers, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEstacoesConcorrentes)
#include "tst_estacoesconcorrentes.moc"
