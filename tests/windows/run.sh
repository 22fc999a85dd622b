#!/usr/bin/env bash
# Runs the Windows build's test programs under wine64 with the offscreen
# platform, against the private MariaDB server of scripts/test.sh, in a wine
# prefix of their own (made on first use). Prints one line per test program
# and a closing "N passed, N failed"; exits non-zero on any failure.
#
#   tests/windows/run.sh BUILD_DIR SDK_DIR [TEST ...]
#
# Needs ORDEM_TEST_DB_PORT and ORDEM_TEST_DB_DIR (scripts/test.sh sets them).
set -euo pipefail

build="$(cd "$1" && pwd)"
sdk="$2"
shift 2
: "${ORDEM_TEST_DB_DIR:?run through scripts/test.sh}" "${ORDEM_TEST_DB_PORT:?run through scripts/test.sh}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tests/windows/wine.sh
source "$here/wine.sh"

wine_prefix "$build/wine-tests"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH
WINEPATH="$(windows_path "$sdk/bin");$(windows_path "$sdk/lib/mariadb")"
# Qt for Windows has no offscreen platform: the minimal one draws nowhere too.
export QT_QPA_PLATFORM=minimal QT_PLUGIN_PATH QT_LOGGING_RULES="qt.qpa.*=false"
QT_PLUGIN_PATH="$(windows_path "$sdk/plugins")"

tests=("$@")
if ((${#tests[@]} == 0)); then
    mapfile -t tests <"$build/tests/windows-tests.txt"
fi
passed=0
failed=0
logs="$build/wine-test-logs"
mkdir -p "$logs"
for test in "${tests[@]}"; do
    [[ -n "$test" ]] || continue
    started=$SECONDS
    # Under wine a test's console output is lost: Qt Test writes its own file.
    rm -f "$build/tests/$test.txt"
    if (cd "$build/tests" && timeout 600 "$WINE" "./$test.exe" -o "$test.txt,txt" >"$logs/$test.wine.log" 2>&1); then
        passed=$((passed + 1))
        mv -f "$build/tests/$test.txt" "$logs/$test.log" 2>/dev/null || true
        echo "wine: $test passed ($((SECONDS - started)) s)"
    else
        failed=$((failed + 1))
        mv -f "$build/tests/$test.txt" "$logs/$test.log" 2>/dev/null || true
        echo "wine: $test FAILED ($((SECONDS - started)) s); its output:"
        grep -E '^(FAIL!|   Loc:|QWARN|QFATAL|SKIP)|Totals' "$logs/$test.log" | head -40 || tail -n 40 "$logs/$test.log"
    fi
    # What wine cannot do is said, never skipped in silence.
    grep -E '^SKIP' "$logs/$test.log" | sed "s/^/wine: $test: /" || true
done
wine_stop
echo "windows: $passed passed, $failed failed"
((failed == 0))
