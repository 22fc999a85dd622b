# shellcheck shell=bash
# The pieces that scripts/mariadb.sh (one private server) and
# scripts/galera.sh (a private cluster) share: root's password, free ports on
# 127.0.0.1, and root's accounts on a freshly initialised data folder.
# Sourced, not run. The caller defines die() and sets `password` (from
# root_password) before it calls with_password, secure_root or check_root.

private_server_settings="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/config/ordem-producao.ini"

# password1 of the [database] section of the settings file.
settings_password() {
    [[ -f "$private_server_settings" ]] || die "settings file $private_server_settings not found"
    awk '
        /^[[:space:]]*\[/ {
            section = $0
            gsub(/[[:space:]\[\]]/, "", section)
            next
        }
        section == "database" && /^[[:space:]]*password1[[:space:]]*=/ {
            value = $0
            sub(/^[^=]*=[[:space:]]*/, "", value)
            sub(/[[:space:]\r]*$/, "", value)
            print value
            exit
        }
    ' "$private_server_settings"
}

# root's password: ORDEM_DB_PASSWORD, else password1 of the settings file.
root_password() {
    if [[ -n "${ORDEM_DB_PASSWORD:-}" ]]; then
        printf '%s' "$ORDEM_DB_PASSWORD"
    else
        settings_password
    fi
}

# Dies unless `password` holds one.
require_password() {
    [[ -n "$password" ]] || die "no password1 in the [database] section of $private_server_settings"
}

# SQL string literal of $1: backslashes and single quotes doubled.
sql_literal() {
    local value="${1//\\/\\\\}"
    value="${value//\'/\'\'}"
    printf "'%s'" "$value"
}

# Runs a client program over the socket as root. The password goes through
# the environment variable MYSQL_PWD, never through the command line, so it
# does not show in the process list.
with_password() {
    MYSQL_PWD="$password" "$@"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port below the system's range for outgoing connections: a port of that
# range may be free when it is picked and taken by a client's connection (or
# its TIME-WAIT) before the server binds it, on a busy machine.
pick_free_port() {
    local tries port low=32768 first=10000
    if [[ -r /proc/sys/net/ipv4/ip_local_port_range ]]; then
        read -r low _ </proc/sys/net/ipv4/ip_local_port_range || low=32768
    fi
    ((low - first >= 2000)) || { first=20000; low=60000; }
    for ((tries = 0; tries < 200; tries++)); do
        port=$((first + RANDOM % (low - first)))
        if ! port_in_use "$port"; then
            printf '%s' "$port"
            return 0
        fi
    done
    die "no free TCP port found on 127.0.0.1"
}

# A new data folder $1/data for a server that runs as user $2; further
# arguments are server options. mariadb-install-db's output goes to
# $1/install.log.
install_data_folder() {
    local folder="$1" user="$2"
    shift 2
    if ! mariadb-install-db --no-defaults \
        --datadir="$folder/data" \
        --auth-root-authentication-method=normal \
        --user="$user" \
        "$@" \
        >"$folder/install.log" 2>&1; then
        tail -n 25 "$folder/install.log" >&2
        rm -rf "$folder/data"
        die "mariadb-install-db failed; see $folder/install.log"
    fi
}

# True when a server answers on socket $1 (also when it refuses the login).
ping_server() {
    mariadb-admin --no-defaults --socket="$1" --user=root --connect-timeout=2 ping >/dev/null 2>&1
}

# On a folder that was just initialised root has no password yet: give
# root@localhost the password and let root log in over TCP with it. $1: the
# server's socket.
secure_root() {
    local socket="$1" literal
    literal="$(sql_literal "$password")"
    mariadb --no-defaults --socket="$socket" --user=root <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY $literal;
CREATE USER IF NOT EXISTS 'root'@'%' IDENTIFIED BY $literal;
ALTER USER 'root'@'%' IDENTIFIED BY $literal;
GRANT ALL PRIVILEGES ON *.* TO 'root'@'%' WITH GRANT OPTION;
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY $literal;
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY $literal;
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
SQL
    # mariadb-install-db also leaves anonymous accounts and root accounts
    # without a password for the machine's own names: drop the first, give
    # the second the password.
    with_password mariadb --no-defaults --socket="$socket" --user=root --batch --raw --skip-column-names <<SQL |
SELECT CONCAT('DROP USER ', QUOTE(User), '@', QUOTE(Host), ';')
  FROM mysql.user WHERE User = '' AND Host <> '';
SELECT CONCAT('ALTER USER ', QUOTE(User), '@', QUOTE(Host), ' IDENTIFIED BY ', QUOTE($literal), ';')
  FROM mysql.user WHERE User = 'root' AND Host NOT IN ('localhost', '%', '127.0.0.1');
SQL
        with_password mariadb --no-defaults --socket="$socket" --user=root
    with_password mariadb --no-defaults --socket="$socket" --user=root -e 'FLUSH PRIVILEGES'
}

# On later starts: root must get in with the password; a folder left without
# one (a start interrupted before secure_root) is secured now. $1: the
# server's socket, $2: its folder (for the message).
check_root() {
    local socket="$1"
    if with_password mariadb --no-defaults --socket="$socket" --user=root -e 'SELECT 1' >/dev/null 2>&1; then
        return 0
    fi
    if mariadb --no-defaults --socket="$socket" --user=root -e 'SELECT 1' >/dev/null 2>&1; then
        secure_root "$socket"
        return 0
    fi
    die "root cannot log in to the server in $2 with the settings' password"
}
