#!/usr/bin/env bash
# Demo of ORDEM DE PRODUÇÃO: installs what is missing, builds the program,
# starts a private MariaDB server in build/demo-db with the demo database
# ordem_demo, and runs the program against it. Everything the demo writes
# stays inside build/.
#
# Usage: scripts/demo.sh [--no-run] [--reset] [--cluster]
#   --no-run  prepare everything but do not start the program; the server is
#             left running (stop it with: scripts/mariadb.sh stop build/demo-db).
#             Also: DEMO_NO_RUN=1.
#   --reset   drop and reload the demo database (its times are relative to the
#             moment it was loaded, so reload it to get the same picture again).
#   --cluster the same on a private three-node MariaDB Galera cluster in
#             build/demo-cluster (scripts/galera.sh) in place of the single
#             server: the program's settings name node 1 as its server and
#             nodes 2 and 3 in [database] hosts, so that it goes on on another
#             node when its own stops (try: scripts/galera.sh kill
#             build/demo-cluster 1, and restart ... 1 to bring it back).
set -euo pipefail

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo_root="$(cd "$script_dir/.." && pwd)"
cd "$repo_root"

no_run="${DEMO_NO_RUN:-0}"
[[ "$no_run" == "1" ]] || no_run=0
reset=0
cluster=0
for arg in "$@"; do
    case "$arg" in
    --no-run) no_run=1 ;;
    --reset) reset=1 ;;
    --cluster) cluster=1 ;;
    -h | --help)
        sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
        exit 0
        ;;
    *)
        echo "demo: unknown option $arg (try --help)" >&2
        exit 2
        ;;
    esac
done

build_dir="$repo_root/build"
db_dir="$build_dir/demo-db"
demo_root="$build_dir/demo-root"
program="$build_dir/ordem-producao"
database=ordem_demo
mariadb_sh="$repo_root/scripts/mariadb.sh"
galera_sh="$repo_root/scripts/galera.sh"
if ((cluster)); then
    db_dir="$build_dir/demo-cluster"
    server_script="$galera_sh"
    stop_command="scripts/galera.sh stop build/demo-cluster"
else
    server_script="$mariadb_sh"
    stop_command="scripts/mariadb.sh stop build/demo-db"
fi

say() { echo "demo: $*"; }

if ((cluster)); then
    sql() { "$galera_sh" sql "$db_dir" 1 "$@"; }
else
    sql() { "$mariadb_sh" sql "$db_dir" "$@"; }
fi

"$repo_root/scripts/install-deps.sh"

say "building (build log: build/demo-build.log)"
mkdir -p "$build_dir"
if ! {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDEM_BUILD_TESTS=OFF &&
        cmake --build build
} >"$build_dir/demo-build.log" 2>&1; then
    tail -n 40 "$build_dir/demo-build.log" >&2
    echo "demo: the build failed; the whole log is in build/demo-build.log" >&2
    exit 1
fi
if [[ ! -x "$program" ]]; then
    echo "demo: the build produced no build/ordem-producao; the program is not there yet" >&2
    exit 1
fi

hosts=""
if ((cluster)); then
    say "starting the private three-node cluster in build/demo-cluster"
    # As root the nodes run as the mysql user, which must reach the folder.
    chmod o+x "$build_dir"
    start_output="$("$galera_sh" start "$db_dir" --nodes 3)"
    # Node 1 is the workstation's server (sys.txt and port); the others are
    # its [database] hosts.
    for node in 2 3; do
        node_port="$(sed -n "s/^node${node}_port=//p" <<<"$start_output")"
        [[ "$node_port" =~ ^[0-9]+$ ]] || {
            echo "demo: the cluster gave no port for node $node ($start_output)" >&2
            exit 1
        }
        hosts+="${hosts:+,}127.0.0.1:$node_port"
    done
else
    say "starting the private database server in build/demo-db"
    start_output="$("$mariadb_sh" start "$db_dir")"
fi
port="${start_output##*port=}"
[[ "$port" =~ ^[0-9]+$ ]] || {
    echo "demo: the database server gave no port ($start_output)" >&2
    exit 1
}

# On exit: drop a half-loaded demo database, and stop the server unless it
# is meant to stay up (--no-run).
loading=0
stop_server=$((no_run == 0))
# shellcheck disable=SC2317  # called through the trap
cleanup() {
    if ((loading)); then
        sql -e "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1 || true
    fi
    if ((stop_server)); then
        "$server_script" stop "$db_dir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if ((reset)); then
    say "dropping the demo database"
    sql -e "DROP DATABASE IF EXISTS $database"
fi

exists="$(sql --batch --skip-column-names \
    -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '$database'")"
if [[ "$exists" == "0" ]]; then
    say "creating the demo database $database"
    loading=1
    "$repo_root/scripts/demo-database.sh" load "$db_dir" "$database"
    loading=0
else
    say "using the existing demo database $database (--reset reloads it)"
fi

# The workstation files beside the program: server, database, settings (the
# demo shows the main window's hidden PRODUTOS button).
"$repo_root/scripts/demo-database.sh" workstation "$build_dir" "$port" "$database" "$hosts"
sed -i 's/^showProducts=.*/showProducts=true/' "$build_dir/ordem-producao.ini"

# The folder that stands for drive C: (bkp, temp, windows\temp) of the workstation.
mkdir -p "$demo_root"
export ORDEM_PRODUCAO_ROOT="$demo_root"

cat <<'TEXT'

  Logins (user / password: what it shows)
    OPERADOR  / 123   operator; password stored enciphered (AES_ENCRYPT)
    MARIA     / abc   administrator; password stored as plain text
    1         / 123   a user code in place of the name logs OPERADOR in
    D'ANGELO  / 456   a name with an apostrophe
    BLOQUEADO / 123   registered but not allowed now: refused, the program ends
    SEMPERFIL / 123   user without a profile row: "Senha ou login errado"

  Bar codes to scan at SERVIÇOS
    1001  waiting at 02 LIMPEZA since 3 days (yellow on STATUS DA O.S); OURO | VCI
    1002  waiting at 03 POLIMENTO since 90 minutes (pale yellow)
    1003  waiting at 05 CONTROLE DE QUALIDADE since 2 minutes
    1004  being worked at 03 POLIMENTO, order late (red): answer 1 to route it
    1005  being worked at 06 VERNIZ, all options; routing to 03 is refused
    1006  waiting at 04 BANHO EXTERNO at OFICINA D'OURO (external workshop)
    1007  being worked at 04 BANHO EXTERNO; routing to 04 asks for a workshop
    1008  waiting at 08 EXPEDIÇÃO: last-department warning, then received
    1009  being worked at 08 EXPEDIÇÃO: last department, cannot be routed
    1010  delivered to the customer: refused
    1011  no production step: "Item não lançado na produção"
    1012  waiting at 01 RECEPÇÃO for 5 days, order late (red)
    1013  no open step (last one FINALIZADO)
    1014  a production step but no order item row

  Products (PRODUTOS): the suite keeps this button hidden; the demo's
  settings show it (workstation/showProducts=true). AN-100, BR-200 and
  CR-300 have pictures; ANEL SOLITÁRIO FOLHEADO has a composition; search
  PU lists the excluded PULSEIRA ANTIGA in white on silver.
  Workshops (OFICINAS): search OFICINA lists OFICINA D'OURO only.
TEXT
echo

if ((no_run)); then
    say "ready; the program is $program, the server stays running"
    say "stop it with: $stop_command"
    echo "port=$port"
    exit 0
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    say "warning: no display found (DISPLAY is empty); try: xvfb-run -a scripts/demo.sh"
fi
say "starting build/ordem-producao (the database server stops when it exits)"
status=0
"$program" || status=$?
exit "$status"
