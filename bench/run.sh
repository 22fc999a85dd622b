#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/), starts a private
# MariaDB server for them in build-bench/bench-db, runs them and stops the
# server whatever happened. The board runs on the offscreen platform, with
# an empty folder of its own standing for drive C:.
#
#   bench/run.sh                       every benchmark
#   bench/run.sh statusgeral           the status board only
#   bench/run.sh painel                the wall display's memory over 10,000 refreshes
#   bench/run.sh estacoes [SECONDS]    the stations only (30 s per round by default;
#                                      fewer for a quick look)
#   bench/run.sh relatorios            the loss and time report on a million visits
#   bench/run.sh redemuda              how long a silent link blocks the wall display and the station
#   bench/run.sh cluster [SECONDS]     the stations on a three-node Galera cluster (scripts/galera.sh,
#                                      in build-bench/bench-cluster) against one plain server, a node
#                                      killed under load, logins during the run (12 s per round by default)
#   ORDEM_BENCH_KEEP=1 bench/run.sh    keeps the filled databases afterwards
#                                      (scripts/mariadb.sh sql build-bench/bench-db)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

which="${1:-all}"
seconds="${2:-}"
case "$which" in
all) targets=(bench_statusgeral bench_estacoes bench_relatorios bench_painel bench_redemuda bench_cluster) ;;
statusgeral) targets=(bench_statusgeral) ;;
painel) targets=(bench_painel) ;;
estacoes) targets=(bench_estacoes) ;;
relatorios) targets=(bench_relatorios) ;;
redemuda) targets=(bench_redemuda) ;;
cluster) targets=(bench_cluster) ;;
*) echo "usage: bench/run.sh [all|statusgeral|painel|estacoes [SECONDS]|relatorios|redemuda|cluster [SECONDS]]" >&2; exit 2 ;;
esac

mkdir -p build-bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DORDEM_BUILD_BENCH=ON -DORDEM_BUILD_TESTS=OFF \
    >build-bench/configure.log 2>&1 || { cat build-bench/configure.log; exit 1; }
cmake --build build-bench -j "$(nproc)" --target "${targets[@]}"

server_dir="$repo/build-bench/bench-db"
cluster_dir="$repo/build-bench/bench-cluster"
# shellcheck disable=SC2317  # called through the trap
stop_servers() {
    bash scripts/mariadb.sh stop "$server_dir" || true
    bash scripts/galera.sh stop "$cluster_dir" || true
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
port="$(bash scripts/mariadb.sh start "$server_dir" | sed -n 's/^port=//p')"
[[ -n "$port" ]] || { echo "the private MariaDB server did not start" >&2; exit 1; }
if [[ " ${targets[*]} " == *" bench_cluster "* ]]; then
    # As root the nodes run as the mysql user, which must reach the folder.
    chmod o+x "$repo/build-bench"
    bash scripts/galera.sh start "$cluster_dir" --nodes 3 >/dev/null ||
        { echo "the private Galera cluster did not start" >&2; exit 1; }
fi

mkdir -p build-bench/root
for target in "${targets[@]}"; do
    case "$target" in
    bench_statusgeral)
        ORDEM_BENCH_DB_PORT="$port" ORDEM_PRODUCAO_ROOT="$repo/build-bench/root" QT_QPA_PLATFORM=offscreen \
            ./build-bench/bench/bench_statusgeral
        ;;
    bench_relatorios)
        ORDEM_BENCH_DB_PORT="$port" ./build-bench/bench/bench_relatorios
        ;;
    bench_painel)
        ORDEM_BENCH_DB_PORT="$port" ORDEM_PRODUCAO_ROOT="$repo/build-bench/root" QT_QPA_PLATFORM=offscreen \
            ./build-bench/bench/bench_painel
        ;;
    bench_redemuda)
        ORDEM_BENCH_DB_PORT="$port" ORDEM_PRODUCAO_ROOT="$repo/build-bench/root" QT_QPA_PLATFORM=offscreen \
            ./build-bench/bench/bench_redemuda
        ;;
    bench_estacoes)
        # The server directory lets the benchmark restart the server mid-round.
        ORDEM_BENCH_DB_PORT="$port" ORDEM_BENCH_DB_DIR="$server_dir" ./build-bench/bench/bench_estacoes "${seconds:-30}"
        ;;
    bench_cluster)
        ORDEM_BENCH_DB_PORT="$port" ORDEM_BENCH_GALERA_DIR="$cluster_dir" ./build-bench/bench/bench_cluster "${seconds:-12}"
        ;;
    esac
done
