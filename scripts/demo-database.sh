#!/usr/bin/env bash
# The demo database and the workstation files that point a program at it;
# shared by the demo and the acceptance test.
#
#   scripts/demo-database.sh load DIR DATABASE    create DATABASE on the private
#                                                 server in DIR and fill it with the demo data
#                                                 (DIR may hold a private cluster of
#                                                 scripts/galera.sh: loaded through node 1)
#   scripts/demo-database.sh workstation PROGRAM_DIR PORT DATABASE [HOSTS]
#                                                 sys.txt, banco.txt and ordem-producao.ini
#                                                 (the repository's, with PORT, and HOSTS
#                                                 as [database] hosts when given) in PROGRAM_DIR
set -euo pipefail

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mariadb_sh="$repo_root/scripts/mariadb.sh"

# SQL string literal of $1: backslashes and single quotes doubled.
sql_literal() {
    local value="${1//\\/\\\\}"
    value="${value//\'/\'\'}"
    printf "'%s'" "$value"
}

load() {
    local dir="$1" database="$2"
    if [[ -f "$dir/nodes" ]]; then
        sql() { "$repo_root/scripts/galera.sh" sql "$dir" 1 "$@"; }
    else
        sql() { "$mariadb_sh" sql "$dir" "$@"; }
    fi
    sql -e "CREATE DATABASE $database CHARACTER SET latin1 COLLATE latin1_swedish_ci"
    sql "$database" <"$repo_root/tests/fixtures/schema.sql"
    sql "$database" <"$repo_root/demo/demo-data.sql"
    # The columns and the table the program adds, added here as an
    # administrator does (errors ignored) so that the rest of the demo data
    # can fill them.
    sql --force "$database" <"$repo_root/scripts/schema-additions.sql" >/dev/null 2>&1 || true
    sql "$database" <"$repo_root/demo/demo-extras.sql"
    # Five weeks of finished visits for the reports.
    sql "$database" <"$repo_root/demo/demo-historico.sql"
    sql "$database" -e "UPDATE cadparametos SET fotos = $(sql_literal "$repo_root/demo/fotos/")"
}

workstation() {
    local program_dir="$1" port="$2" database="$3" hosts="${4:-}"
    mkdir -p "$program_dir"
    printf '127.0.0.1\n' >"$program_dir/sys.txt"
    printf '%s\n' "$database" >"$program_dir/banco.txt"
    # port= (and hosts= when given) where [database] sets its port, in place
    # of the file's own.
    awk -v port="$port" -v hosts="$hosts" '
        function ours() {
            print "port=" port
            if (hosts != "") print "hosts=" hosts
            done = 1
        }
        /^[[:space:]]*\[/ {
            if (section == "database" && !done) ours()
            section = $0
            gsub(/[[:space:]\[\]]/, "", section)
            print
            next
        }
        section == "database" && /^[[:space:]]*port[[:space:]]*=/ {
            if (!done) ours()
            next
        }
        section == "database" && hosts != "" && /^[[:space:]]*hosts[[:space:]]*=/ { next }
        { print }
        END { if (!done) { if (section != "database") print "[database]"; ours() } }
    ' "$repo_root/config/ordem-producao.ini" >"$program_dir/ordem-producao.ini"
}

case "${1:-}" in
load) shift; load "$@" ;;
workstation) shift; workstation "$@" ;;
*) echo "usage: scripts/demo-database.sh load DIR DATABASE | workstation PROGRAM_DIR PORT DATABASE [HOSTS]" >&2; exit 2 ;;
esac
