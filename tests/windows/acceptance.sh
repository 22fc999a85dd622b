#!/usr/bin/env bash
# The Windows program end to end, as a workshop gets it: the installer run
# silently into a fresh wine prefix (as an administrator deploys it), the
# installed program started from its folder in a real X display, an
# operator's walk with the keyboard (log in, scan, receive, route), each
# step checked in the database; then the installer run again over it (an
# upgrade) and the uninstaller, with the settings kept by both.
#
#   tests/windows/acceptance.sh INSTALLER OUT_DIR
#
# Needs ORDEM_TEST_DB_DIR and ORDEM_TEST_DB_PORT (scripts/test.sh sets them).
set -euo pipefail

installer="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$(realpath -m "$2")"
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=tests/acceptance/common.sh
source "$repo_root/tests/acceptance/common.sh"
# shellcheck source=tests/windows/wine.sh
source "$repo_root/tests/windows/wine.sh"
: "${ORDEM_TEST_DB_DIR:?run through scripts/test.sh}" "${ORDEM_TEST_DB_PORT:?run through scripts/test.sh}"

database="aceitacao_windows_$$"
shots="$out/screens"
rm -rf "$out"
mkdir -p "$shots"
xvfb_pid=""
program_pid=""
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    wine_stop
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" -e "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1 || true
}
trap cleanup EXIT

"$repo_root/scripts/demo-database.sh" load "$ORDEM_TEST_DB_DIR" "$database"
wine_prefix "$out/wine"
program_dir="$WINEPREFIX/drive_c/Program Files/Ordem de Produção"
settings="$program_dir/ordem-producao.ini"

# The display first: wine's session (its desktop) takes the display it
# starts with, and the installer starts it.
start_display "$out"

# Installed silently, per machine, with the server and the database given
# on the command line.
timeout 300 "$WINE" "$installer" /S /SERVIDOR=127.0.0.1 "/BANCO=$database" >"$out/instalador.log" 2>&1 ||
    fail "the silent installation failed (see $out/instalador.log)"
expect "the installer wrote sys.txt" "$(tr -d '\r' <"$program_dir/sys.txt")" "127.0.0.1"
expect "the installer wrote banco.txt" "$(tr -d '\r' <"$program_dir/banco.txt")" "$database"
for entry in "Ordem de Produção" "Painel de parede" "Diagnóstico"; do
    [[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ordem de Produção/$entry.lnk" ]] ||
        fail "no Start-menu entry '$entry'"
done
echo "ok - three Start-menu entries"
[[ -f "$program_dir/licencas/LEIA-ME.txt" ]] || fail "the licences were not installed"
# The private server's port in the installed settings, as an administrator
# edits them.
sed -i "s/^port=3306\r\?$/port=$ORDEM_TEST_DB_PORT/" "$settings"
grep -q "^port=$ORDEM_TEST_DB_PORT" "$settings" || fail "the installed settings have no port line"

start_program() {
    (cd "$program_dir" && QT_LOGGING_RULES= exec "$WINE" "C:\\Program Files\\Ordem de Produção\\ordem-producao.exe") \
        >>"$out/programa.log" 2>&1 &
    program_pid=$!
}
start_program
FIRST_WINDOW_SECONDS=180 operator_walk
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end"
status=0
wait "$program_pid" || status=$?
program_pid=""
expect "the program ended with exit status 0" "$status" "0"
support_log="$WINEPREFIX/drive_c/bkp/ordem-producao.log"
expect "no error in the support log" "$( [[ -f "$support_log" ]] && grep -c '| ERRO |' "$support_log" || echo 0)" "0"

# An upgrade over it keeps the administrator's settings as they are.
echo "; editado pelo administrador" >>"$settings"
before="$(sha256sum "$settings" "$program_dir/sys.txt" "$program_dir/banco.txt")"
timeout 300 "$WINE" "$installer" /S >>"$out/instalador.log" 2>&1 || fail "the upgrade failed"
expect "the upgrade kept the settings" "$(sha256sum "$settings" "$program_dir/sys.txt" "$program_dir/banco.txt")" "$before"
[[ -f "$program_dir/ordem-producao.exe" ]] || fail "the upgrade left no program"

# Uninstalled: the program goes, the settings and C:\bkp stay.
timeout 300 "$WINE" "$program_dir/desinstalar.exe" /S >>"$out/instalador.log" 2>&1 || fail "the uninstaller failed"
for _ in $(seq 100); do [[ -f "$program_dir/ordem-producao.exe" ]] || break; sleep 0.2; done
[[ ! -f "$program_dir/ordem-producao.exe" ]] || fail "the uninstaller left the program"
expect "the uninstaller kept the settings" "$(sha256sum "$settings" "$program_dir/sys.txt" "$program_dir/banco.txt")" "$before"
expect "the uninstaller left only the settings" "$(cd "$program_dir" && ls | sort | tr '\n' ' ')" "banco.txt ordem-producao.ini sys.txt "
[[ -d "$WINEPREFIX/drive_c/bkp" ]] || fail "the uninstaller removed C:\\bkp"
echo "windows acceptance passed; screenshots in $shots"
