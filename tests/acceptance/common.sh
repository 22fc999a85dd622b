# What the acceptance runs share: the SQL of the test database, the
# screenshots, the private X display and the keyboard. Sourced after
# repo_root, database and shots are set; the caller's cleanup kills
# $xvfb_pid and $program_pid.

sql() { "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" --batch --skip-column-names "$database" -e "$1"; }
step=0
shot() { step=$((step + 1)); import -display "$DISPLAY" -window root "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || true; }
fail() {
    echo "ACCEPTANCE FAILED: $*" >&2
    shot falha
    exit 1
}
expect() { # expect DESCRIPTION ACTUAL WANTED
    [[ "$2" == "$3" ]] || fail "$1: got '$2', wanted '$3'"
    echo "ok - $1"
}

# Waits until a window whose title contains $1 is shown (and focused), for
# up to $2 seconds (30 unless given).
wait_window() {
    local id=""
    for _ in $(seq $((${2:-30} * 10))); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)" && [[ -n "$id" ]] && break
        sleep 0.1
    done
    [[ -n "$id" ]] || fail "no window '$1'"
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.3
}
# Waits until an SQL answer equals $2.
wait_sql() {
    local answer=""
    for _ in $(seq 300); do
        answer="$(sql "$1")"
        [[ "$answer" == "$2" ]] && return 0
        sleep 0.1
    done
    fail "database: '$1' gave '$answer', wanted '$2'"
}
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.2; }

# A display of our own in folder $1: Xvfb picks a free number and writes it
# once it accepts connections.
start_display() {
    local folder="$1"
    Xvfb -displayfd 3 -screen 0 "${ACCEPTANCE_SCREEN:-1024x768x24}" -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 600); do
        [[ -s "$folder/display" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$folder/xvfb.log")"
        sleep 0.1
    done
    [[ -s "$folder/display" ]] || fail "Xvfb gave no display within a minute"
    export DISPLAY=":$(tr -dc '0-9' <"$folder/display")"
    for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "the display $DISPLAY does not answer"
}

# An operator's walk through the program on the demo data, keyboard only:
# log in, open SERVIÇOS, receive item 1001 where it waits, scan it again
# and route it to the next department, then close the station and the
# main window with Esc. Each step is checked in the database.
operator_walk() {
    # Log in. A program's first start may take longer (wine makes its
    # caches then).
    wait_window "Orvane" "${FIRST_WINDOW_SECONDS:-30}"
    shot login
    type_text "OPERADOR"; keys Return
    type_text "123"; keys Return
    wait_window "ORDEM DE PRODU"
    shot janela-principal

    # SERVIÇOS is third in the tab order (Logoff, SAIR, SERVIÇOS).
    keys Tab Tab space
    wait_window "PONTO DE PARTIDA"
    shot estacao

    # Item 1001 waits at department 02: scan, confirm the weight with 1, received.
    type_text "1001"; keys Return
    shot item-lido
    keys Return
    wait_window "Confirma o Peso"
    type_text "1"; keys Return
    wait_window "Atenção"
    shot recebido
    keys Return
    wait_sql "select concat_ws('|', status, codReparticao, usuario, pesoEntrada) from situacao where coditem=1001 and usuariofinalizacao is null" "INICIADO|2|OPERADOR|1.500"
    expect "the waiting visit was closed by the operator" \
        "$(sql "select count(*) from situacao where coditem=1001 and status='ENCAMINHADO' and codReparticao=2 and usuariofinalizacao='OPERADOR' and pesoSaida=1.5 and DataHoraFim is not null")" "1"

    # Scan it again, confirm, and route it to the next department (03) with the arrows.
    wait_window "PONTO DE PARTIDA"
    type_text "1001"; keys Return
    keys Return
    wait_window "Confirma o Peso"
    type_text "1"; keys Return
    wait_window "DEPARTAMENTOS"
    keys Down Down Down
    shot encaminhamento
    keys Return
    wait_sql "select concat_ws('|', status, codReparticao, usuario) from situacao where coditem=1001 and usuariofinalizacao is null" "ENCAMINHADO|3|OPERADOR"
    expect "the worked visit was finished" \
        "$(sql "select count(*) from situacao where coditem=1001 and status='FINALIZADO' and codReparticao=2 and usuariofinalizacao='OPERADOR'")" "1"
    expect "one open visit" "$(sql "select count(*) from situacao where coditem=1001 and usuariofinalizacao is null")" "1"

    # Close everything with Esc: the station, then the main window ends the program.
    wait_window "PONTO DE PARTIDA"
    shot estacao-limpa
    keys Escape
    wait_window "ORDEM DE PRODU"
    keys Escape
}
