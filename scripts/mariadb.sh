#!/usr/bin/env bash
# A private MariaDB server for the tests, the demo and the benchmarks of
# ORDEM DE PRODUÇÃO. Everything lives in one folder; the system-wide server
# and its configuration files are never used.
#
# Usage:
#   scripts/mariadb.sh start DIR [OPTIONS]
#                                       start (initialising DIR/data the first time);
#                                       prints "port=PORT" and writes DIR/port
#       --tls                           encrypted connections offered, with a test
#                                       certificate authority and certificates made
#                                       with openssl in DIR/tls (see make_certificates)
#       --require-secure-transport      also refuse TCP connections without TLS
#                                       (implies --tls; the Unix socket stays open)
#       --plain                         neither (the default of a new folder)
#     The options are kept in DIR/options: a start without any (a restart)
#     starts the server as it was started last.
#   scripts/mariadb.sh stop DIR         shut down; silent when not running
#   scripts/mariadb.sh sql DIR [ARGS]   the mariadb client as root over DIR's socket
#                                       e.g. scripts/mariadb.sh sql DIR -e "select 1"
#
# root's password is password1 of the [database] section of
# config/ordem-producao.ini (env ORDEM_DB_PASSWORD wins), the same password
# the program tries first, so the program logs in over TCP on 127.0.0.1.
set -euo pipefail

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=private-server.sh
source "$script_dir/private-server.sh"

usage() {
    echo "usage: $0 start DIR [--tls|--require-secure-transport|--plain]  |  $0 stop DIR  |  $0 sql DIR [mariadb client arguments...]" >&2
    exit 2
}

die() {
    echo "mariadb.sh: $*" >&2
    exit 1
}

running_pid() {
    local pid
    [[ -f "$pid_file" ]] || return 1
    pid="$(tr -dc '0-9' <"$pid_file")"
    [[ -n "$pid" ]] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    printf '%s' "$pid"
}

# The certificates of a server started with --tls, made once per folder:
#   ca.pem              the test certificate authority (its key: ca-key.pem)
#   server-cert.pem     the server's, for localhost and 127.0.0.1, signed by ca.pem
#   client-cert.pem     a client's, signed by ca.pem (for accounts that REQUIRE X509)
#   other-ca.pem        an authority that signed nothing here (an untrusted one)
# Keys are readable by the owner only. Elliptic-curve keys: quick to make.
make_certificates() {
    local tls="$dir/tls" ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
    [[ -s "$tls/server-cert.pem" && -s "$tls/client-cert.pem" && -s "$tls/other-ca.pem" ]] && return 0
    command -v openssl >/dev/null 2>&1 || die "openssl is needed for --tls (scripts/install-deps.sh installs it)"
    rm -rf "$tls"
    mkdir -p "$tls"
    chmod 700 "$tls"
    (
        cd "$tls"
        umask 077
        for ca in ca other-ca; do
            openssl req -x509 "${ec[@]}" -days 3650 -subj "/O=ORDEM DE PRODUCAO tests/CN=$ca" \
                -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
                -keyout "$ca-key.pem" -out "$ca.pem"
        done
        printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=CA:FALSE" \
            "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >server.ext
        printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
            "extendedKeyUsage=clientAuth" >client.ext
        for who in server client; do
            openssl req "${ec[@]}" -subj "/O=ORDEM DE PRODUCAO tests/CN=$([[ $who == server ]] && echo localhost || echo estacao)" \
                -keyout "$who-key.pem" -out "$who.csr"
            openssl x509 -req -in "$who.csr" -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 3650 \
                -extfile "$who.ext" -out "$who-cert.pem"
        done
        rm -f ./*.csr ./*.ext ca.srl
        chmod 644 ./*.pem
        chmod 600 ./*-key.pem
    ) >"$dir/tls.log" 2>&1 || { cat "$dir/tls.log" >&2; die "openssl could not make the test certificates"; }
}

# The options of this start: those given, else those of the last start
# (kept in DIR/options as "tls=0|1" and "require_secure=0|1").
read_options() {
    tls=0
    require_secure=0
    options_given=$(($# > 0))
    if ((!options_given)); then
        [[ -f "$dir/options" ]] || return 0
        grep -qx 'tls=1' "$dir/options" && tls=1
        grep -qx 'require_secure=1' "$dir/options" && require_secure=1
        return 0
    fi
    while (($#)); do
        case "$1" in
        --tls) tls=1 ;;
        --require-secure-transport) tls=1; require_secure=1 ;;
        --plain) tls=0; require_secure=0 ;;
        *) usage ;;
        esac
        shift
    done
}

options_text() {
    printf 'tls=%d\nrequire_secure=%d\n' "$tls" "$require_secure"
}

# The options the running server was started with (a folder from before
# options were kept: plain).
saved_options() {
    if [[ -f "$dir/options" ]]; then cat "$dir/options"; else printf 'tls=0\nrequire_secure=0\n'; fi
}

show_error_log() {
    if [[ -f "$dir/error.log" ]]; then
        echo "---- last lines of $dir/error.log ----" >&2
        tail -n 25 "$dir/error.log" >&2
    fi
}

# Starts mariadbd on $1 and waits until it answers on its socket.
# Returns 3 when the port was taken by someone else in the meantime.
launch_server() {
    local port="$1" log_start=0 waited security=()
    [[ -f "$dir/error.log" ]] && log_start="$(wc -c <"$dir/error.log")"
    rm -f "$socket" "$pid_file"
    if ((tls)); then
        security=(--ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server-cert.pem" --ssl-key="$dir/tls/server-key.pem")
        ((require_secure)) && security+=(--require-secure-transport=ON)
    fi
    setsid nohup mariadbd --no-defaults \
        --datadir="$dir/data" \
        --socket="$socket" \
        --port="$port" \
        --bind-address=127.0.0.1 \
        --lower-case-table-names=1 \
        --pid-file="$pid_file" \
        --log-error="$dir/error.log" \
        --user="$(id -un)" \
        --skip-log-bin \
        --innodb-buffer-pool-size=64M \
        --character-set-server=latin1 \
        --collation-server=latin1_swedish_ci \
        "${security[@]}" \
        </dev/null >>"$dir/mariadbd.out" 2>&1 &
    local launcher=$!
    for ((waited = 0; waited < 600; waited++)); do
        if ping_server "$socket"; then
            return 0
        fi
        if ! kill -0 "$launcher" 2>/dev/null; then
            if tail -c +"$((log_start + 1))" "$dir/error.log" 2>/dev/null |
                grep -q -i -e 'address already in use' -e 'Do you already have another server running'; then
                return 3
            fi
            show_error_log
            die "mariadbd stopped during start-up"
        fi
        sleep 0.1
    done
    show_error_log
    kill "$launcher" 2>/dev/null || true
    die "mariadbd did not answer within 60 s"
}

initialise() {
    mkdir -p "$dir"
    install_data_folder "$dir" "$(id -un)"
}

cmd_start() {
    local fresh=0 port rc attempt
    mkdir -p "$dir"
    read_options "$@"
    # A server already running with other options than those asked for
    # starts again with them.
    if running_pid >/dev/null && ((options_given)) && [[ "$(options_text)" != "$(saved_options)" ]]; then
        cmd_stop
    fi
    if running_pid >/dev/null; then
        if [[ ! -s "$dir/port" ]]; then
            with_password mariadb --no-defaults --socket="$socket" --user=root \
                --batch --skip-column-names -e 'SELECT @@port' >"$dir/port" ||
                die "a server runs in $dir but does not answer"
        fi
        echo "port=$(tr -dc '0-9' <"$dir/port")"
        return 0
    fi
    if [[ ! -d "$dir/data" ]]; then
        initialise
        fresh=1
    fi
    ((tls)) && make_certificates
    options_text >"$dir/options"
    # A restart keeps the port it had, so that clients can reconnect to it.
    local previous=""
    [[ -s "$dir/port" ]] && previous="$(tr -dc '0-9' <"$dir/port")"
    for ((attempt = 0; attempt < 5; attempt++)); do
        if ((attempt == 0)) && [[ -n "$previous" ]] && ! port_in_use "$previous"; then
            port="$previous"
        else
            port="$(pick_free_port)"
        fi
        rc=0
        launch_server "$port" || rc=$?
        if ((rc == 0)); then
            break
        fi
        ((rc == 3)) || exit "$rc"
    done
    ((rc == 0)) || die "could not find a port that mariadbd could listen on"
    if ((fresh)); then
        secure_root "$socket"
    else
        check_root "$socket" "$dir"
    fi
    printf '%s\n' "$port" >"$dir/port"
    echo "port=$port"
}

cmd_stop() {
    local pid waited
    pid="$(running_pid)" || {
        rm -f "$pid_file"
        return 0
    }
    if ! with_password mariadb-admin --no-defaults --socket="$socket" --user=root shutdown >/dev/null 2>&1; then
        mariadb-admin --no-defaults --socket="$socket" --user=root shutdown >/dev/null 2>&1 ||
            kill "$pid" 2>/dev/null || true
    fi
    for ((waited = 0; waited < 300; waited++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid" 2>/dev/null || true
        sleep 0.5
    fi
    rm -f "$pid_file"
}

cmd_sql() {
    running_pid >/dev/null || die "no server is running in $dir (run: $0 start $dir)"
    MYSQL_PWD="$password" exec mariadb --no-defaults --default-character-set=utf8mb4 \
        --socket="$socket" --user=root "$@"
}

(($# >= 2)) || usage
command="$1"
dir="$2"
shift 2
[[ "$command" == start || "$command" == sql || $# -eq 0 ]] || usage
[[ -n "$dir" ]] || usage
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
socket="$dir/mysqld.sock"
((${#socket} < 100)) || die "folder path too long for a Unix socket: $socket"
pid_file="$dir/mariadbd.pid"
password="$(root_password)"
require_password

case "$command" in
start) cmd_start "$@" ;;
stop) cmd_stop ;;
sql) cmd_sql "$@" ;;
*) usage ;;
esac
