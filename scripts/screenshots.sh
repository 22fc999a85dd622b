#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots/ again, of the real screens, the
# way the others were taken: a private MariaDB server with the demo database
# loaded afresh (its times are relative to the moment it is loaded), a
# display of its own (Xvfb), each screen created through the registry of
# screens and grabbed from the display.
#
# Usage: scripts/screenshots.sh [--out DIR] [SCREEN[:FILE][=INPUT]]...
#   SCREEN  a registered screen's instance name (frmStatusGeral); none named:
#           every registered screen. A screen registered after this script was
#           written gets FILE from its caption ("ITENS PARADOS": itens-parados).
#   FILE    the picture's name without .png; the screens of the table below
#           keep the names the docs use.
#   INPUT   what is typed into the screen before it is grabbed: keys by the
#           key map's names (F5, Enter, Down) and text, separated by commas
#           ("1001,Enter" shows item 1001); "OPENER>text" types into the
#           screen below that opens it ("frmCadProd>ANEL SOL" picks the
#           product whose composition is shown).
#   --out   the folder the pictures go to (default docs/screenshots).
# Environment: ORDEM_BUILD_DIR (default build-test), the build the tool
# capturadetelas is built in; ORDEM_CAPTURADETELAS, the tool already built
# (nothing is built then); ORDEM_SCREENSHOTS_SIZE (default 1600x900), the
# display's size (the status board fills it); ORDEM_TEST_DB_DIR and
# ORDEM_TEST_DB_PORT, a private server already running (the tests'), used
# instead of starting one, with a database of its own dropped at the end.
# Exits non-zero when a screen could not be shown or grabbed, or showed an
# error while it was created or typed into.
#
# The main window (frmOrdemProducao) is taken too, with the demo's operator
# logged in. The wall display (ordem-producao --painel), the login and the
# base screen's calculator are no registered screens: their pictures are
# taken by hand (see docs/DEPLOYMENT.md for the wall display's settings).
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"

out="$repo_root/docs/screenshots"
screens=()
while (($#)); do
    case "$1" in
    --out)
        out="$(realpath -m "$2")"
        shift 2
        ;;
    -h | --help)
        sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    -*)
        echo "screenshots: unknown option $1 (try --help)" >&2
        exit 2
        ;;
    *)
        screens+=("$1")
        shift
        ;;
    esac
done

# How the docs' pictures of the registered screens were taken: their file
# names and what was typed.
declare -A known=(
    [frmPontoPartida]='frmPontoPartida:estacao-item-consultado=1001,Enter'
    [frmEncaminhamento]='frmEncaminhamento:encaminhamento=Down,Down,Down,Down'
    [frmProcOficina]='frmProcOficina:procura-oficina=BANHO'
    [frmStatusGeral]='frmStatusGeral:status-geral'
    [frmCadOficina]='frmCadOficina:cadastro-oficina-listagem'
    [frmCadProd]='frmCadProd:produtos=SOLIT'
    [frmComposicao]='frmComposicao:composicao=frmCadProd>ANEL SOL'
    [frmHistoricoItem]='frmHistoricoItem:historico-item=1007,Enter'
    [frmPerdasTempos]='frmPerdasTempos:perdas-e-tempos=F5'
    [frmOrdemProducao]='frmOrdemProducao:main-window'
)
requests=()
if ((${#screens[@]} == 0)); then
    requests=(--todas "${known[@]}")
else
    for screen in "${screens[@]}"; do
        if [[ "$screen" != *[:=]* && -n "${known[$screen]:-}" ]]; then
            requests+=("${known[$screen]}")
        else
            requests+=("$screen")
        fi
    done
fi

build_dir="${ORDEM_BUILD_DIR:-$repo_root/build-test}"
say() { echo "screenshots: $*"; }

tool="${ORDEM_CAPTURADETELAS:-}"
if [[ -z "$tool" ]]; then
    if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
        say "configuring $build_dir"
        mkdir -p "$build_dir"
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug >"$build_dir/screenshots-configure.log" 2>&1 ||
            { cat "$build_dir/screenshots-configure.log" >&2; exit 1; }
    fi
    say "building the tool (capturadetelas)"
    cmake --build "$build_dir" --target capturadetelas >/dev/null
    tool="$build_dir/tests/capturadetelas"
fi
[[ -x "$tool" ]] || { echo "screenshots: $tool was not built" >&2; exit 1; }
work="$(dirname "$tool")/screenshots"

if [[ -n "${ORDEM_TEST_DB_DIR:-}" && -n "${ORDEM_TEST_DB_PORT:-}" ]]; then
    db_dir="$ORDEM_TEST_DB_DIR"
    port="$ORDEM_TEST_DB_PORT"
    database=ordem_screenshots
    own_server=0
else
    db_dir="$work/db"
    database=ordem_demo
    own_server=1
fi
sql() { "$repo_root/scripts/mariadb.sh" sql "$db_dir" "$@"; }

xvfb_pid=
server_started=0
# shellcheck disable=SC2317  # called through the trap
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    if ((own_server)); then
        ((server_started)) && "$repo_root/scripts/mariadb.sh" stop "$db_dir" >/dev/null
    else
        sql -e "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1
    fi
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work" "$out"
if ((own_server)); then
    start_output="$("$repo_root/scripts/mariadb.sh" start "$db_dir")"
    server_started=1
    port="${start_output##*port=}"
    [[ "$port" =~ ^[0-9]+$ ]] || { echo "screenshots: the database server gave no port ($start_output)" >&2; exit 1; }
fi
say "loading the demo database afresh"
sql -e "DROP DATABASE IF EXISTS $database"
"$repo_root/scripts/demo-database.sh" load "$db_dir" "$database"
"$repo_root/scripts/demo-database.sh" workstation "$work/programa" "$port" "$database"
rm -rf "$work/C"
mkdir -p "$work/C"

# A display of our own, on a number nobody uses (never :0 or :1).
display=
for n in $(seq 90 140); do
    if [[ ! -e "/tmp/.X11-unix/X$n" && ! -e "/tmp/.X$n-lock" ]]; then
        display=":$n"
        break
    fi
done
[[ -n "$display" ]] || { echo "screenshots: no free display between :90 and :140" >&2; exit 1; }
Xvfb "$display" -screen 0 "${ORDEM_SCREENSHOTS_SIZE:-1600x900}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done

say "taking the pictures into $out"
# In the workshop's language: decimal commas, dates day first.
DISPLAY="$display" QT_QPA_PLATFORM=xcb LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 ORDEM_PRODUCAO_ROOT="$work/C" QT_LOGGING_RULES='qt.qpa.*=false' \
    "$tool" "$work/programa" "$out" "${requests[@]}"
