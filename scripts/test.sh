#!/usr/bin/env bash
# Builds the program and runs every test against a private MariaDB server
# and a private three-node Galera cluster (scripts/galera.sh, for the tests
# of the program on a cluster): once in a normal build (warnings are errors),
# once under AddressSanitizer
# and UndefinedBehaviorSanitizer, and, as root, the Debian package's cycle
# (tests/packaging/package-cycle.sh). Exits non-zero when anything failed.
#
# With --windows, then the Windows build, cross-compiled
# (scripts/package-windows.sh), its test programs and its installer end to
# end under wine (tests/windows/).
#
#   scripts/test.sh                  the normal and the sanitizer builds
#   scripts/test.sh --quick          the normal build only
#   scripts/test.sh --windows        also the Windows build under wine
#   scripts/test.sh -- -R startup    extra arguments go to ctest (the
#                                    Debian package and Windows skipped)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"

quick=0
windows=0
ctest_args=()
while (($#)); do
    case "$1" in
    --quick) quick=1 ;;
    --windows) windows=1 ;;
    --) shift; ctest_args=("$@"); break ;;
    *) echo "usage: scripts/test.sh [--quick] [--windows] [-- ctest arguments]" >&2; exit 2 ;;
    esac
    shift
done

((${#ctest_args[@]} == 0)) || windows=0
if ((windows)); then
    bash scripts/install-deps.sh --windows
    # The Windows libraries take 20 to 45 minutes the first time on a new
    # machine (then seconds, from their cache): built meanwhile, at a lower
    # priority than the tests.
    mkdir -p "$repo/build-test"
    nice -n 10 bash scripts/windows-sdk.sh >"$repo/build-test/windows-sdk.log" 2>&1 &
    sdk_job=$!
else
    bash scripts/install-deps.sh
fi

jobs="$(nproc)"
configure_and_build() {
    local dir="$1"; shift
    echo "== building $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORDEM_WERROR=ON -DORDEM_BUILD_BENCH=ON "$@" >"$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j "$jobs"
}

server_dir="$repo/build-test/test-db"
cluster_dir="$repo/build-test/test-cluster"
mkdir -p "$repo/build-test"
# shellcheck disable=SC2317  # called through the trap
stop_servers() {
    bash scripts/mariadb.sh stop "$server_dir" || true
    bash scripts/galera.sh stop "$cluster_dir" || true
    if [[ "$cluster_dir" == /tmp/ordem-test-cluster.* ]]; then rm -rf "$cluster_dir"; fi
}
trap stop_servers EXIT
# Interrupted (Ctrl-C, a CI time limit): the servers stop all the same.
trap 'exit 130' INT
trap 'exit 143' TERM

configure_and_build build-test
# With TLS offered (test certificates in $server_dir/tls): the program's
# default, a link in clear text, is tested on it as well as every encrypted mode.
port="$(bash scripts/mariadb.sh start "$server_dir" --tls | sed -n 's/^port=//p')"
[[ -n "$port" ]] || { echo "the private MariaDB server did not start" >&2; exit 1; }

# The cluster's nodes run as the mysql user when the tests run as root: it
# must reach the folder. Where a parent folder keeps it out (a home folder),
# the cluster lives in a folder of its own under /tmp.
chmod o+x "$repo/build-test"
if (($(id -u) == 0)) && ! runuser -u mysql -- test -x "$repo/build-test"; then
    cluster_dir="$(mktemp -d /tmp/ordem-test-cluster.XXXXXX)"
    chmod 755 "$cluster_dir"
fi
bash scripts/galera.sh start "$cluster_dir" --nodes 3 >/dev/null ||
    { echo "the private Galera cluster did not start" >&2; exit 1; }

export ORDEM_TEST_DB_PORT="$port" ORDEM_TEST_DB_DIR="$server_dir" ORDEM_TEST_GALERA_DIR="$cluster_dir" \
    QT_QPA_PLATFORM=offscreen

status=0
echo "== tests (build-test)"
ctest --test-dir build-test --output-on-failure "${ctest_args[@]}" || status=1

# The Debian package, built, installed, upgraded, run and purged: as root
# only (it installs the package and leaves the machine as it found it), and
# not in a run narrowed by ctest arguments.
if ((${#ctest_args[@]} == 0)); then
    echo "== Debian package cycle"
    bash tests/packaging/package-cycle.sh "$repo/build-test/package-cycle" || status=1
else
    echo "== package cycle skipped: a run narrowed by ctest arguments"
fi

if ((windows)); then
    echo "== Windows build (build-windows), its tests and its installer under wine"
    if wait "$sdk_job" && sdk="$(sed -n 's/^sdk=//p' "$repo/build-test/windows-sdk.log")" && [[ -d "$sdk" ]] &&
        bash scripts/package-windows.sh --tests; then
        bash tests/windows/run.sh build-windows "$sdk" || status=1
        bash tests/windows/acceptance.sh build-windows/ordem-producao-*-instalador.exe build-windows/acceptance ||
            status=1
    else
        echo "the Windows build failed (the libraries: build-test/windows-sdk.log)" >&2
        status=1
    fi
fi

if ((quick == 0)); then
    configure_and_build build-asan -DORDEM_SANITIZE=ON
    echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
    # Leak detection stays off: Qt keeps process-lifetime allocations on purpose.
    # No strict_string_checks: libxkbcommon-x11 hands strndup names without a
    # terminating NUL, which that check reports although the read is bounded.
    ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir build-asan --output-on-failure "${ctest_args[@]}" || status=1
fi

if ((status == 0)); then echo "== all tests passed"; else echo "== SOME TESTS FAILED" >&2; fi
exit "$status"
