#!/usr/bin/env bash
# A private MariaDB Galera cluster on 127.0.0.1 for the tests, the benchmarks
# and the demo of ORDEM DE PRODUÇÃO: N nodes on one machine, each with its own
# folder and ports. Everything lives in one folder; the system-wide server and
# its configuration files are never used.
#
# Usage:
#   scripts/galera.sh start DIR [--nodes N]
#                           start the nodes that do not run (initialising DIR
#                           the first time, 3 nodes unless --nodes says 1 to 9)
#                           and wait until every node is Synced in one cluster
#                           of N; prints "nodeK_port=PORT" for each node, then
#                           "port=PORT" of node 1, and writes DIR/port
#   scripts/galera.sh stop DIR
#                           shut every node down (also what a failed start left);
#                           silent when nothing runs
#   scripts/galera.sh kill DIR K
#                           SIGKILL node K and what it started (a crash)
#   scripts/galera.sh pause DIR K
#                           SIGSTOP node K's server: it hangs as a machine
#                           thrashing its swap or a frozen disk makes it hang,
#                           its connections open and silent
#   scripts/galera.sh resume DIR K
#                           SIGCONT node K's server after pause
#   scripts/galera.sh restart DIR K
#                           stop node K if it runs, recover its position
#                           (--wsrep-recover) and let it rejoin the others (by
#                           IST when their cache still holds what it missed);
#                           prints "nodeK_port=PORT" and "transfer=IST|SST|none"
#   scripts/galera.sh sql DIR K [ARGS]
#                           the mariadb client as root over node K's socket
#
# DIR/nodeK holds node K: data/, tmp/, my.cnf, error.log, mysqld.sock, its ports.
# Run as root, the nodes run as the mysql user in folders it owns (the rsync
# state transfer's daemon would otherwise drop to nobody and fail). The first
# start bootstraps node 1; later starts bootstrap the node with the most recent
# state (after a crash of every node too) and the others join it.
# Waiting is bounded: ORDEM_GALERA_TIMEOUT seconds (default 180) per command.
#
# The server settings are those of scripts/mariadb.sh (lower_case_table_names=1,
# 127.0.0.1 only, no binary log), with utf8mb4 as the server's character set
# (the tests create their databases in latin1 themselves), plus what Galera
# needs: binlog_format=ROW, innodb_autoinc_lock_mode=2, InnoDB as the default
# engine. root's password is
# the same as there (password1 of config/ordem-producao.ini, env
# ORDEM_DB_PASSWORD wins).
set -euo pipefail
# A failure inside $(...) ends the command too, as anywhere else.
shopt -s inherit_errexit

script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=private-server.sh
source "$script_dir/private-server.sh"

galera_library=/usr/lib/galera/libgalera_smm.so
max_nodes=9

usage() {
    echo "usage: $0 start DIR [--nodes N]  |  $0 stop DIR  |  $0 kill DIR K  |  $0 pause DIR K  |  $0 resume DIR K  |  $0 restart DIR K  |  $0 sql DIR K [mariadb client arguments...]" >&2
    exit 2
}

die() {
    echo "galera.sh: $*" >&2
    exit 1
}

node_dir() {
    printf '%s/node%d' "$dir" "$1"
}

socket_of() {
    printf '%s/mysqld.sock' "$(node_dir "$1")"
}

# ---- processes -------------------------------------------------------------

# Each node's server is started in a process group of its own (setsid); the
# group's id, the server's pid, is kept in nodeK/group. The state transfer
# scripts and rsync daemons the server starts stay in that group, so stopping
# the group leaves nothing behind.

group_members() {
    local pgid="$1" stat_file stat state pid pgrp
    for stat_file in /proc/[0-9]*/stat; do
        { read -r stat <"$stat_file"; } 2>/dev/null || continue
        # Fields after the command name (which may hold spaces): state ppid
        # pgrp ... A zombie has ended already (its parent may never reap it).
        read -r state _ pgrp _ <<<"${stat##*) }"
        if [[ "$pgrp" == "$pgid" && "$state" != Z ]]; then
            pid="${stat_file#/proc/}"
            printf '%s\n' "${pid%/stat}"
        fi
    done
}

# The process group of node $1 when it still has a member that belongs to the
# node (a recycled group id is not ours).
node_group() {
    local group_file pgid member
    group_file="$(node_dir "$1")/group"
    [[ -f "$group_file" ]] || return 1
    pgid="$(tr -dc '0-9' <"$group_file")"
    [[ -n "$pgid" ]] || return 1
    for member in $(group_members "$pgid"); do
        if grep -qaF -- "$(node_dir "$1")/" "/proc/$member/cmdline" 2>/dev/null; then
            printf '%s' "$pgid"
            return 0
        fi
    done
    return 1
}

# The pid of node $1's server when it runs.
server_pid() {
    local pid
    pid="$(node_group "$1")" || return 1
    grep -qaF -- "--defaults-file=$(node_dir "$1")/my.cnf" "/proc/$pid/cmdline" 2>/dev/null || return 1
    printf '%s' "$pid"
}

node_running() {
    server_pid "$1" >/dev/null
}

# Sends signal $2 to node $1's group and waits up to $3 tenths of a second
# until no member is left.
signal_group_and_wait() {
    local pgid="$1" signal="$2" tenths="$3" waited
    kill "-$signal" -- "-$pgid" 2>/dev/null || true
    for ((waited = 0; waited < tenths; waited++)); do
        [[ -z "$(group_members "$pgid")" ]] && return 0
        sleep 0.1
    done
    [[ -z "$(group_members "$pgid")" ]]
}

forget_processes() {
    rm -f "$(node_dir "$1")/group" "$(node_dir "$1")/mariadbd.pid"
}

# A clean shutdown (the node leaves the cluster and saves its position), then
# whatever is left of its group is ended.
stop_node() {
    local k="$1" pgid pid waited socket
    pgid="$(node_group "$k")" || {
        forget_processes "$k"
        return 0
    }
    socket="$(socket_of "$k")"
    if pid="$(server_pid "$k")"; then
        if ! with_password timeout 30 mariadb-admin --no-defaults --socket="$socket" --user=root shutdown >/dev/null 2>&1; then
            # root without a password yet: a first start stopped before it set one
            timeout 30 mariadb-admin --no-defaults --socket="$socket" --user=root shutdown >/dev/null 2>&1 ||
                kill -TERM "$pid" 2>/dev/null || true
        fi
        for ((waited = 0; waited < 300; waited++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    signal_group_and_wait "$pgid" TERM 50 || signal_group_and_wait "$pgid" KILL 50 ||
        die "node $k's processes (group $pgid) do not end"
    forget_processes "$k"
}

kill_node() {
    local k="$1" pgid
    pgid="$(node_group "$k")" || {
        forget_processes "$k"
        return 0
    }
    signal_group_and_wait "$pgid" KILL 100 || die "node $k's processes (group $pgid) do not end"
    forget_processes "$k"
}

# ---- the cluster's folder --------------------------------------------------

# The nodes run as the mysql user when the script runs as root.
server_user() {
    if (($(id -u) == 0)); then echo mysql; else id -un; fi
}

as_server_user() {
    if (($(id -u) == 0)); then runuser -u mysql -- "$@"; else "$@"; fi
}

check_prerequisites() {
    [[ -f "$galera_library" ]] || die "$galera_library not found: install galera-4 (scripts/install-deps.sh)"
    command -v rsync >/dev/null 2>&1 || die "rsync not found: it carries the state to a joining node (scripts/install-deps.sh)"
    command -v mariadbd >/dev/null 2>&1 || die "mariadbd not found: install mariadb-server (scripts/install-deps.sh)"
    if (($(id -u) == 0)); then
        id mysql >/dev/null 2>&1 || die "there is no mysql user to run the nodes as (mariadb-server makes it)"
    fi
    as_server_user test -x "$dir" ||
        die "the $(server_user) user cannot reach $dir: let it through every parent folder (chmod o+x) or choose another folder"
}

# The node count: DIR/nodes once the cluster exists.
read_node_count() {
    local requested="$1"
    if [[ -s "$dir/nodes" ]]; then
        count="$(tr -dc '0-9' <"$dir/nodes")"
        if [[ -n "$requested" && "$requested" != "$count" ]]; then
            die "$dir holds a cluster of $count nodes, not $requested: stop it and remove the folder to make another"
        fi
    else
        count="${requested:-3}"
        printf '%s\n' "$count" >"$dir/nodes"
    fi
    [[ "$count" =~ ^[1-9]$ ]] || die "the node count must be 1 to $max_nodes, not '$count'"
}

# An existing cluster's count, for the commands that take a node number.
existing_node() {
    [[ -s "$dir/nodes" ]] || die "no cluster in $dir (run: $0 start $dir)"
    count="$(tr -dc '0-9' <"$dir/nodes")"
    if [[ ! "$1" =~ ^[1-9]$ ]] || (($1 > count)); then die "node must be 1 to $count, not '$1'"; fi
}

# Every cluster gets a name of its own: a node that reaches another cluster's
# port by mistake is refused instead of joining it.
cluster_name() {
    [[ -s "$dir/cluster-name" ]] || printf 'ordem-%s\n' "$(printf '%s' "$dir" | cksum | cut -d' ' -f1)" >"$dir/cluster-name"
    tr -dc 'a-z0-9-' <"$dir/cluster-name"
}

prepare_node_dir() {
    local node
    node="$(node_dir "$1")"
    mkdir -p "$node/data" "$node/tmp"
    ((${#node} + 13 < 100)) || die "folder path too long for a Unix socket: $node/mysqld.sock"
    (($(id -u) == 0)) && chown -R mysql:mysql "$node"
    return 0
}

has_data() {
    [[ -d "$(node_dir "$1")/data/mysql" ]]
}

# Node $1's first data. The temporary files stay in the node's folder too: an
# install run beside another cluster's once lost its temporary table in the
# shared /tmp.
initialise() {
    local node
    node="$(node_dir "$1")"
    install_data_folder "$node" "$(server_user)" --tmpdir="$node/tmp"
}

# ---- ports -----------------------------------------------------------------

# Each node has four ports on 127.0.0.1, kept in nodeK/ports: the clients'
# (port), the cluster's traffic (galera), incremental state transfer (ist)
# and the rsync state transfer (sst).
port_kinds=(port galera ist sst)

node_port() {
    local ports_file
    ports_file="$(node_dir "$1")/ports"
    [[ -f "$ports_file" ]] || return 1
    sed -n "s/^$2=//p" "$ports_file" | tr -dc '0-9'
}

# Ports that the other nodes of this cluster keep, free or not.
ports_of_other_nodes() {
    local k kind
    for ((k = 1; k <= count; k++)); do
        ((k == $1)) && continue
        for kind in "${port_kinds[@]}"; do node_port "$k" "$kind" && echo; done
    done
    return 0
}

# Keeps node $1's ports when all are free (a restart keeps the ports clients
# know), else picks new ones; $2=new picks new ones anyway.
choose_ports() {
    local k="$1" fresh="${2:-}" kind port taken chosen=() keep=1
    if [[ -z "$fresh" ]]; then
        for kind in "${port_kinds[@]}"; do
            port="$(node_port "$k" "$kind")" || { keep=0; break; }
            if [[ -z "$port" ]] || port_in_use "$port"; then
                keep=0
                break
            fi
        done
        ((keep)) && return 0
    fi
    taken=" $(ports_of_other_nodes "$k" | tr '\n' ' ') "
    for kind in "${port_kinds[@]}"; do
        port="$(pick_free_port)"
        while [[ "$taken" == *" $port "* ]]; do port="$(pick_free_port)"; done
        taken+="$port "
        chosen+=("$kind=$port")
    done
    printf '%s\n' "${chosen[@]}" >"$(node_dir "$k")/ports"
}

cluster_address() {
    local k port addresses=()
    for ((k = 1; k <= count; k++)); do
        if port="$(node_port "$k" galera)" && [[ -n "$port" ]]; then
            addresses+=("127.0.0.1:$port")
        fi
    done
    local IFS=,
    printf 'gcomm://%s' "${addresses[*]}"
}

# ---- one node --------------------------------------------------------------

# The server settings are written to nodeK/my.cnf: the state transfer scripts
# read the server's settings from the same file.
write_config() {
    local k="$1" node galera
    node="$(node_dir "$k")"
    galera="$(node_port "$k" galera)"
    cat >"$node/my.cnf" <<CNF
[mysqld]
datadir=$node/data
tmpdir=$node/tmp
socket=$node/mysqld.sock
pid-file=$node/mariadbd.pid
log-error=$node/error.log
user=$(server_user)
port=$(node_port "$k" port)
bind-address=127.0.0.1
lower-case-table-names=1
skip-log-bin
innodb-buffer-pool-size=64M
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
binlog-format=ROW
innodb-autoinc-lock-mode=2
default-storage-engine=InnoDB
wsrep-on=ON
wsrep-provider=$galera_library
wsrep-cluster-name=$(cluster_name)
wsrep-cluster-address=$(cluster_address)
wsrep-node-name=node$k
wsrep-node-address=127.0.0.1:$galera
wsrep-node-incoming-address=127.0.0.1:$(node_port "$k" port)
wsrep-sst-method=rsync
wsrep-sst-receive-address=127.0.0.1:$(node_port "$k" sst)
wsrep-provider-options="base_host=127.0.0.1;base_port=$galera;gmcast.listen_addr=tcp://127.0.0.1:$galera;ist.recv_addr=127.0.0.1:$(node_port "$k" ist);gcache.size=64M"
CNF
    (($(id -u) == 0)) && chown mysql:mysql "$node/my.cnf"
    return 0
}

# Field $2 of node $1's saved Galera state; empty when it has none.
grastate_field() {
    local state
    state="$(node_dir "$1")/data/grastate.dat"
    [[ -f "$state" ]] || return 0
    sed -n "s/^$2:[[:space:]]*//p" "$state" | head -n 1
}

# The position (uuid:seqno) node $1 reached, when its saved state does not
# say it (after a crash): found by --wsrep-recover. Empty when the saved state
# says it or the node was never part of a cluster.
recover_position() {
    local k="$1" node seqno position
    node="$(node_dir "$k")"
    [[ -f "$node/data/grastate.dat" ]] || return 0
    seqno="$(grastate_field "$k" seqno)"
    [[ -n "$seqno" && "$seqno" != -1 ]] && return 0
    rm -f "$node/recover.log"
    timeout "$(remaining_seconds)" mariadbd --defaults-file="$node/my.cnf" --wsrep-recover \
        --log-error="$node/recover.log" </dev/null >/dev/null 2>&1 || true
    position="$(sed -n 's/.*WSREP: Recovered position:[[:space:]]*//p' "$node/recover.log" 2>/dev/null | tail -n 1 || true)"
    [[ "$position" =~ ^[0-9a-f-]+:-?[0-9]+$ ]] || {
        tail -n 15 "$node/recover.log" >&2 2>/dev/null || true
        die "node $k: --wsrep-recover found no position (see $node/recover.log)"
    }
    printf '%s' "$position"
}

show_error_log() {
    local log
    log="$(node_dir "$1")/error.log"
    if [[ -f "$log" ]]; then
        echo "---- last lines of $log ----" >&2
        tail -n 25 "$log" >&2
    fi
}

# Starts node $1 ($2: bootstrap or join, $3: a recovered position or empty)
# and waits until it answers on its socket. Returns 3 when one of its ports
# was taken by someone else in the meantime.
launch_node() {
    local k="$1" mode="$2" position="$3" node log_start=0 pid options=()
    node="$(node_dir "$k")"
    [[ -f "$node/error.log" ]] && log_start="$(wc -c <"$node/error.log")"
    rm -f "$node/mysqld.sock" "$node/mariadbd.pid"
    [[ "$mode" == bootstrap ]] && options+=(--wsrep-new-cluster)
    [[ -n "$position" ]] && options+=(--wsrep-start-position="$position")
    setsid nohup mariadbd --defaults-file="$node/my.cnf" "${options[@]}" \
        </dev/null >>"$node/mariadbd.out" 2>&1 &
    pid=$!
    disown "$pid" # its end is no news: the script watches it itself
    printf '%s\n' "$pid" >"$node/group"
    launched_here+=("$k")
    node_log_start[k]="$log_start"
    while ((SECONDS < deadline)); do
        ping_server "$(socket_of "$k")" && return 0
        if ! kill -0 "$pid" 2>/dev/null; then
            kill_node "$k"
            if tail -c +"$((log_start + 1))" "$node/error.log" 2>/dev/null | grep -q -i 'address already in use'; then
                return 3
            fi
            show_error_log "$k"
            die "node $k stopped during start-up"
        fi
        sleep 0.2
    done
    show_error_log "$k"
    die "node $k did not answer within the ${timeout} s the command may take (ORDEM_GALERA_TIMEOUT)"
}

# Starts node $1 ($2: bootstrap or join), on new ports when its own are taken.
start_node() {
    local k="$1" mode="$2" attempt rc position
    prepare_node_dir "$k"
    for ((attempt = 0; attempt < 5; attempt++)); do
        if ((attempt == 0)); then choose_ports "$k"; else choose_ports "$k" new; fi
        write_config "$k"
        position="$(recover_position "$k")"
        rc=0
        launch_node "$k" "$mode" "$position" || rc=$?
        ((rc == 3)) || return "$rc"
    done
    die "node $k: could not find ports it could listen on"
}

# ---- the whole cluster -----------------------------------------------------

remaining_seconds() {
    local left=$((deadline - SECONDS))
    ((left > 1)) || left=1
    echo "$left"
}

# "size state ready status" of node $1, or "down" / "no-answer".
node_state() {
    local k="$1" answer
    node_running "$k" || {
        echo down
        return 0
    }
    answer="$(with_password timeout 10 mariadb --no-defaults --socket="$(socket_of "$k")" --user=root \
        --batch --skip-column-names -e "SHOW GLOBAL STATUS WHERE Variable_name IN
            ('wsrep_cluster_size', 'wsrep_local_state_comment', 'wsrep_ready', 'wsrep_cluster_status')" \
        2>/dev/null)" || {
        echo no-answer
        return 0
    }
    awk -F'\t' '{ value[$1] = $2 }
        END { print value["wsrep_cluster_size"], value["wsrep_local_state_comment"],
                    value["wsrep_ready"], value["wsrep_cluster_status"] }' <<<"$answer"
}

# Waits until node $1, just bootstrapped and its root still without a
# password, is ready for statements: it accepts connections before that, and
# answers them with 1047 ("WSREP has not yet prepared node") meanwhile, the
# longer the busier the machine.
wait_until_ready_before_password() {
    local k="$1" ready
    while ((SECONDS < deadline)); do
        ready="$(timeout 10 mariadb --no-defaults --socket="$(socket_of "$k")" --user=root --batch \
            --skip-column-names -e "SHOW GLOBAL STATUS LIKE 'wsrep_ready'" 2>/dev/null | cut -f2)" || true
        [[ "$ready" == ON ]] && return 0
        sleep 0.5
    done
    die "node $k did not become ready within $timeout s (ORDEM_GALERA_TIMEOUT)"
}

# Waits until each of the nodes given is Synced, ready and in one primary
# component of as many nodes.
wait_until_synced() {
    local k state all report
    while :; do
        all=1
        report=""
        for k in "$@"; do
            state="$(node_state "$k")"
            [[ "$state" == "$# Synced ON Primary" ]] || all=0
            report+="$(printf '\n  node %d: %s' "$k" "$state")"
            if [[ "$state" == down ]]; then
                show_error_log "$k"
                die "node $k stopped while the cluster formed"
            fi
        done
        ((all)) && return 0
        ((SECONDS < deadline)) || break
        sleep 0.5
    done
    die "the cluster in $dir did not reach $# Synced nodes within $timeout s (ORDEM_GALERA_TIMEOUT); cluster size, state, ready, status:$report"
}

# The node to bootstrap when none runs: the one with the most recent state
# (its seqno, recovered after a crash); on a tie the one Galera marked safe to
# bootstrap, then the lowest number.
bootstrap_candidate() {
    local k seqno safe position best=0 best_seqno=-2 best_safe=0
    for ((k = 1; k <= count; k++)); do
        has_data "$k" || continue
        write_config "$k"
        seqno="$(grastate_field "$k" seqno)"
        if [[ -z "$seqno" || "$seqno" == -1 ]]; then
            position="$(recover_position "$k")"
            seqno="${position##*:}"
        fi
        # No saved state: initialised but never started, or a copy cut short.
        seqno="${seqno:--1}"
        safe="$(grastate_field "$k" safe_to_bootstrap)"
        safe="${safe:-0}"
        if ((seqno > best_seqno || (seqno == best_seqno && safe > best_safe))); then
            best="$k"
            best_seqno="$seqno"
            best_safe="$safe"
        fi
    done
    echo "$best"
}

# Galera refuses to bootstrap a node it did not mark safe (it was not the
# last to leave); the choice above makes it so.
mark_safe_to_bootstrap() {
    local state
    state="$(node_dir "$1")/data/grastate.dat"
    [[ -f "$state" ]] || return 0
    sed -i 's/^safe_to_bootstrap:.*/safe_to_bootstrap: 1/' "$state"
    (($(id -u) == 0)) && chown mysql:mysql "$state"
    return 0
}

print_ports() {
    local k
    for ((k = 1; k <= count; k++)); do
        echo "node${k}_port=$(node_port "$k" port)"
    done
}

# A failed or interrupted start or restart stops the nodes it launched, so
# that nothing it started is left running.
launched_here=()
node_log_start=() # where each node's error log stood when this command launched it
stop_launched_on_failure() {
    local status=$? k
    if ((status != 0 && ${#launched_here[@]} > 0)); then
        echo "galera.sh: stopping the nodes this command started (${launched_here[*]})" >&2
        for k in "${launched_here[@]}"; do kill_node "$k" || true; done
    fi
}

# An interruption (Ctrl-C, a test run's time limit) is a failure too.
watch_for_failure() {
    trap stop_launched_on_failure EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

cmd_start() {
    local requested="" k bootstrap fresh=0 any_running=0
    while (($#)); do
        case "$1" in
        --nodes)
            (($# >= 2)) || usage
            requested="$2"
            shift
            ;;
        *) usage ;;
        esac
        shift
    done
    check_prerequisites
    read_node_count "$requested"
    watch_for_failure
    for ((k = 1; k <= count; k++)); do
        prepare_node_dir "$k"
        node_running "$k" && any_running=1
    done
    if ((!any_running)); then
        bootstrap="$(bootstrap_candidate)"
        if ((bootstrap == 0)); then
            initialise 1
            bootstrap=1
            fresh=1
        fi
        mark_safe_to_bootstrap "$bootstrap"
        start_node "$bootstrap" bootstrap
        if ((fresh)); then
            wait_until_ready_before_password "$bootstrap"
            secure_root "$(socket_of "$bootstrap")"
        else
            check_root "$(socket_of "$bootstrap")" "$(node_dir "$bootstrap")"
        fi
    fi
    for ((k = 1; k <= count; k++)); do
        if ! node_running "$k"; then start_node "$k" join; fi
    done
    wait_until_synced $(seq 1 "$count")
    node_port 1 port >"$dir/port"
    echo >>"$dir/port"
    print_ports
    echo "port=$(node_port 1 port)"
}

cmd_stop() {
    local node k
    # Every node folder, also of a start that failed before it wrote the
    # count; the highest first, so that node 1 leaves last and is the one
    # Galera marks safe to bootstrap.
    for node in $(find "$dir" -maxdepth 1 -type d -name 'node[0-9]' -printf '%f\n' | sort -r); do
        k="${node#node}"
        stop_node "$k"
    done
}

cmd_kill() {
    existing_node "$1"
    kill_node "$1"
}

# SIGSTOP (pause) or SIGCONT (resume) to node $1's server only: the state
# transfer helpers of its group are left alone.
cmd_signal() {
    local pid
    existing_node "$1"
    pid="$(server_pid "$1")" || die "node $1 of the cluster in $dir does not run"
    kill "-$2" "$pid"
}

# How node $1 came back, from its log since the launch: IST, SST or none
# (its state was already the cluster's).
transfer_kind() {
    local log
    log="$(tail -c +"$((node_log_start[$1] + 1))" "$(node_dir "$1")/error.log" 2>/dev/null || true)"
    # A full copy may be followed by the writesets committed meanwhile, so
    # the copy is looked for first.
    if grep -q 'rsync SST completed on joiner' <<<"$log"; then
        echo SST
    elif grep -q -e 'rsync IST completed on joiner' -e 'Receiving IST' <<<"$log"; then
        echo IST
    else
        echo none
    fi
}

cmd_restart() {
    local k="$1" other others=()
    existing_node "$k"
    check_prerequisites
    for ((other = 1; other <= count; other++)); do
        if ((other != k)) && node_running "$other"; then others+=("$other"); fi
    done
    ((${#others[@]} > 0 || count == 1)) || die "no other node of the cluster in $dir runs for node $k to join: run $0 start $dir"
    stop_node "$k"
    watch_for_failure
    if ((count == 1)); then
        mark_safe_to_bootstrap "$k"
        start_node "$k" bootstrap
    else
        start_node "$k" join
    fi
    # The nodes that run: another one killed meanwhile stays out.
    wait_until_synced "${others[@]}" "$k"
    echo "node${k}_port=$(node_port "$k" port)"
    echo "transfer=$(transfer_kind "$k")"
}

cmd_sql() {
    local k="$1"
    shift
    existing_node "$k"
    node_running "$k" || die "node $k of the cluster in $dir does not run (run: $0 start $dir)"
    MYSQL_PWD="$password" exec mariadb --no-defaults --default-character-set=utf8mb4 \
        --socket="$(socket_of "$k")" --user=root "$@"
}

(($# >= 2)) || usage
command="$1"
dir="$2"
shift 2
[[ -n "$dir" ]] || usage
case "$command" in
start | sql) ;;
kill | pause | resume | restart) (($# == 1)) || usage ;;
*) (($# == 0)) || usage ;;
esac
if [[ "$command" == start ]]; then
    mkdir -p "$dir"
elif [[ ! -d "$dir" ]]; then
    [[ "$command" == stop ]] && exit 0
    die "no cluster in $dir"
fi
dir="$(cd "$dir" && pwd)"
password="$(root_password)"
require_password
timeout="${ORDEM_GALERA_TIMEOUT:-180}"
[[ "$timeout" =~ ^[1-9][0-9]*$ ]] || die "ORDEM_GALERA_TIMEOUT must be a number of seconds, not '$timeout'"
deadline=$((SECONDS + timeout))

case "$command" in
start) cmd_start "$@" ;;
stop) cmd_stop ;;
kill) cmd_kill "$1" ;;
pause) cmd_signal "$1" STOP ;;
resume) cmd_signal "$1" CONT ;;
restart) cmd_restart "$1" ;;
sql) (($# >= 1)) || usage; cmd_sql "$@" ;;
*) usage ;;
esac
