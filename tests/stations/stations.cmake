# The production stations: a small workshop on a fresh database, shared by
# their tests.
add_library(ordem_station_fixture STATIC stations/StationFixture.cpp stations/StationFixture.h)
target_link_libraries(ordem_station_fixture PUBLIC ordem_test_support)

ordem_add_test(tst_productionstep stations/tst_productionstep.cpp)
target_link_libraries(tst_productionstep PRIVATE ordem_station_fixture)

add_library(ordem_station_session STATIC stations/StationSession.cpp stations/StationSession.h)
target_link_libraries(ordem_station_session PUBLIC ordem_station_fixture)

ordem_add_test(tst_pontopartida stations/tst_pontopartida.cpp)
target_link_libraries(tst_pontopartida PRIVATE ordem_station_session)
ordem_add_test(tst_encaminhamento stations/tst_encaminhamento.cpp)
target_link_libraries(tst_encaminhamento PRIVATE ordem_station_session)
ordem_add_test(tst_procoficina stations/tst_procoficina.cpp)
target_link_libraries(tst_procoficina PRIVATE ordem_station_session)
ordem_add_test(tst_itemjourney stations/tst_itemjourney.cpp)
target_link_libraries(tst_itemjourney PRIVATE ordem_station_session)
ordem_add_test(tst_stationstep stations/tst_stationstep.cpp)
target_link_libraries(tst_stationstep PRIVATE ordem_station_session)

# Stations at work together, each on its own connection: the invariants of
# the visits hold (bench/stationload, shared with the stations benchmark).
ordem_add_test(tst_estacoesconcorrentes stations/tst_estacoesconcorrentes.cpp)
target_link_libraries(tst_estacoesconcorrentes PRIVATE ordem_station_load)

# The station reading the weight from a simulated serial scale.
ordem_add_test(tst_balanca stations/tst_balanca.cpp)
target_link_libraries(tst_balanca PRIVATE ordem_station_session)

# Stations at work together on the three nodes of a Galera cluster (scripts/galera.sh, started
# by scripts/test.sh), one of them killed and brought back meanwhile.
ordem_add_test(tst_estacoesnocluster stations/tst_estacoesnocluster.cpp)
target_link_libraries(tst_estacoesnocluster PRIVATE ordem_station_load)

# A step and the engine notice on a Galera cluster (skipped without one).
ordem_add_test(tst_passonocluster stations/tst_passonocluster.cpp)
