#!/usr/bin/env bash
# Black-box acceptance: the built program in a real X server, driven only by
# the keyboard as an operator with a bar-code scanner would, against the demo
# database on the private test server. Screenshots of each step are kept in
# OUT_DIR/screens.
#
#   tests/acceptance/acceptance.sh PROGRAM OUT_DIR [--station-account]
#
# --station-account: the program logs in with an account made by
# scripts/station-account.sql (the program's rights only, encrypted links
# only), over a link checked with ssl=verify-identity against the private
# server's test authority, after the schema additions were applied by the
# administrator's account.
# Needs ORDEM_TEST_DB_DIR and ORDEM_TEST_DB_PORT (scripts/test.sh sets them).
set -euo pipefail

program="$1"
out="$2"
station_account=0
[[ "${3:-}" == --station-account ]] && station_account=1
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=tests/acceptance/common.sh
source "$repo_root/tests/acceptance/common.sh"
: "${ORDEM_TEST_DB_DIR:?run through scripts/test.sh}" "${ORDEM_TEST_DB_PORT:?run through scripts/test.sh}"

database="aceitacao_$$"
program_dir="$out/programa"
shots="$out/screens"
rm -rf "$out"
mkdir -p "$program_dir" "$shots" "$out/raiz"

xvfb_pid=""
program_pid=""
station_user="estacao$$"
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    if ((station_account)); then
        "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" -e "DROP USER IF EXISTS '$station_user'@'%'" >/dev/null 2>&1 || true
    fi
    "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" -e "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1 || true
}
trap cleanup EXIT

"$repo_root/scripts/demo-database.sh" load "$ORDEM_TEST_DB_DIR" "$database"
cp "$program" "$program_dir/ordem-producao"
"$repo_root/scripts/demo-database.sh" workstation "$program_dir" "$ORDEM_TEST_DB_PORT" "$database"

# Sets KEY=VALUE in the [database] section of the program's settings.
database_setting() {
    local settings="$program_dir/ordem-producao.ini"
    awk -v key="$1" -v value="$2" '
        /^[[:space:]]*\[/ {
            if (section == "database" && !done) { print key "=" value; done = 1 }
            section = $0
            gsub(/[[:space:]\[\]]/, "", section)
            print
            next
        }
        section == "database" && $0 ~ "^[[:space:]]*" key "[[:space:]]*=" {
            if (!done) { print key "=" value; done = 1 }
            next
        }
        { print }
    ' "$settings" >"$settings.new"
    mv "$settings.new" "$settings"
}

if ((station_account)); then
    [[ -s "$ORDEM_TEST_DB_DIR/tls/ca.pem" ]] || fail "the private server runs without TLS (scripts/mariadb.sh start DIR --tls)"
    # The additions were applied by the administrator's account when the
    # demo database was loaded (scripts/schema-additions.sql).
    station_password="Est-$$-$RANDOM"
    { printf "SET @station_user = '%s', @station_host = '%%', @station_password = '%s', @station_require = 'SSL';\n" \
          "$station_user" "$station_password"
      cat "$repo_root/scripts/station-account.sql"; } |
        "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" "$database" || fail "scripts/station-account.sql failed"
    database_setting user "$station_user"
    database_setting password1 "$station_password"
    database_setting password2 "$station_password"
    database_setting ssl verify-identity
    database_setting sslCa "$ORDEM_TEST_DB_DIR/tls/ca.pem"
    echo "ok - the program uses the account $station_user over a checked encrypted link"
fi

start_display "$out"

start_program() {
    ORDEM_PRODUCAO_ROOT="$out/raiz" QT_QPA_PLATFORM=xcb QT_LOGGING_RULES= "$program_dir/ordem-producao" >>"$out/programa.log" 2>&1 &
    program_pid=$!
}
start_program
# Now and then the xcb platform cannot open a display that already answers
# xdpyinfo (seen on a loaded machine); the program then ends at once, before
# any window or statement. Give it one more start, and say so.
sleep 3
if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "note: the program ended at start-up (see $out/programa.log); starting it once more" >&2
    sleep 2
    start_program
fi

operator_walk
status=0
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program did not end"; fi
wait "$program_pid" || status=$?
program_pid=""
expect "the program ended with exit status 0" "$status" "0"
if ((station_account)); then
    # ... and it can do nothing more: a few of the things it must not do.
    as_station() {
        MYSQL_PWD="$station_password" mariadb --no-defaults --protocol=tcp -h 127.0.0.1 -P "$ORDEM_TEST_DB_PORT" \
            -u "$station_user" "$@" 2>&1 || true
    }
    tls_options=(--ssl --ssl-ca="$ORDEM_TEST_DB_DIR/tls/ca.pem" --ssl-verify-server-cert)
    refused() { # refused DESCRIPTION STATEMENT
        local answer
        answer="$(as_station "${tls_options[@]}" "$database" -e "$2")"
        [[ "$answer" == *"denied"* ]] || fail "the station account could $1: '$answer'"
        echo "ok - the station account cannot $1"
    }
    refused "delete a production step" "delete from situacao where coditem=1001"
    refused "change the schema" "alter table situacao add intruso int"
    refused "write the user table" "update cadusuario set status='S'"
    refused "read the server's accounts" "select count(*) from mysql.user"
    answer="$(as_station --skip-ssl "$database" -e "select 1")"
    [[ "$answer" == *"denied"* ]] || fail "the station account logged in without TLS: '$answer'"
    echo "ok - the station account cannot log in without TLS"
fi
support_log="$out/raiz/bkp/ordem-producao.log"
expect "no error in the support log" "$( [[ -f "$support_log" ]] && grep -c '| ERRO |' "$support_log" || echo 0)" "0"
echo "acceptance passed; screenshots in $shots"
