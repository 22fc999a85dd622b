#!/usr/bin/env bash
# The Debian package as a workshop's administrator meets it: built, checked
# by lintian, installed over the layout of the 1.0.0 package (sys.txt a link
# of the administrator's), configured, reinstalled and upgraded with the
# settings kept, taken back to 1.0.0 and up again with the settings file's
# mode kept, run from the menu's command under Xvfb against the private test
# server by a member of the package's group, removed and purged with nothing
# left behind. An installation and an upgrade that fail half way (a package
# whose files cannot be unpacked) put back what they moved.
#
#   tests/packaging/package-cycle.sh OUT_DIR
# Needs root, dpkg-deb and lintian, and ORDEM_TEST_DB_DIR / ORDEM_TEST_DB_PORT
# (scripts/test.sh sets them). Exits 0 with a "skipped" line when the
# machine cannot run it. Whatever happens, the package is purged and the
# machine left as it was found.
set -euo pipefail

mkdir -p "$1"
out="$(cd "$1" && pwd)"
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
: "${ORDEM_TEST_DB_DIR:?run through scripts/test.sh}" "${ORDEM_TEST_DB_PORT:?run through scripts/test.sh}"

package=ordem-producao
group=ordem-producao
etc=/etc/ordem-producao
lib=/usr/lib/ordem-producao
ini="$etc/ordem-producao.ini"

# lintian tags the package may carry (warnings and errors fail the cycle),
# each with its reason. None at present.
accepted_tags=()

skip() { echo "== package cycle skipped: $*"; exit 0; }
[[ "$(id -u)" -eq 0 ]] || skip "it installs the package, which needs root"
for tool in dpkg-deb lintian apt-get Xvfb xdotool setpriv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
[[ -z "$status" || "$status" == *not-installed ]] \
    || skip "$package is on this machine ($status): the cycle would replace it"
[[ ! -e "$etc" && ! -e "$lib" ]] || skip "$etc or $lib exists: the cycle would change it"

# One cycle at a time on a machine (dpkg has one database).
exec 9>"${TMPDIR:-/tmp}/ordem-producao-package-cycle.lock"
flock 9

rm -rf "${out:?}"/*
database="pacote_$$"
root_dir=""
group_existed=0
getent group "$group" >/dev/null && group_existed=1
xvfb_pid=""
program_pid=""

sql() { "$repo_root/scripts/mariadb.sh" sql "$ORDEM_TEST_DB_DIR" "$@"; }
fail() { echo "PACKAGE CYCLE FAILED: $*" >&2; exit 1; }
expect() { # expect DESCRIPTION ACTUAL WANTED
    [[ "$2" == "$3" ]] || fail "$1: got '$2', wanted '$3'"
    echo "ok - $1"
}
check() { # check DESCRIPTION COMMAND...
    local what="$1"; shift
    "$@" || fail "$what"
    echo "ok - $what"
}
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" >>"$out/apt.log" 2>&1 || { tail -n 30 "$out/apt.log" >&2; fail "apt-get $*"; }; }
cleanup() {
    [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    DEBIAN_FRONTEND=noninteractive dpkg --purge "$package" >/dev/null 2>&1 || true
    rm -rf "$etc" "$lib"
    if ((group_existed == 0)) && getent group "$group" >/dev/null; then groupdel "$group" || true; fi
    [[ -n "$root_dir" ]] && rm -rf "$root_dir"
    sql -e "DROP DATABASE IF EXISTS $database" >/dev/null 2>&1 || true
}
trap cleanup EXIT

mode_of() { stat -c '%a %U %G' "$1"; }
# Whether user nobody, in the given group ("" for none), can read a file.
nobody_reads() {
    local groups=(--clear-groups)
    [[ -n "$1" ]] && groups=(--groups="$1")
    setpriv --reuid=65534 --regid=65534 "${groups[@]}" cat "$2" >/dev/null 2>&1
}

echo "== package cycle: building the package"
deb="$(bash "$repo_root/scripts/package.sh" | tail -n 1)"
[[ -f "$deb" ]] || fail "no package was built"
version="$(dpkg-deb -f "$deb" Version)"
# The file dialogs speak Portuguese only with Qt's own translations installed.
check "the package depends on Qt's translations" \
    grep -qE '(^|, )qt6-translations-l10n($|,| )' <<<"$(dpkg-deb -f "$deb" Depends)"

echo "== package cycle: lintian"
suppress=()
((${#accepted_tags[@]} == 0)) || suppress=(--suppress-tags "$(IFS=,; echo "${accepted_tags[*]}")")
lintian --tag-display-limit 0 --fail-on error,warning "${suppress[@]}" "$deb" >"$out/lintian.log" 2>&1 \
    || { cat "$out/lintian.log" >&2; fail "lintian reports errors or warnings"; }
grep -E '^[EW]: ' "$out/lintian.log" && fail "lintian reports errors or warnings"
echo "ok - lintian: no errors, no warnings"

# What a hardened, stripped program shows in its ELF headers (PIE, full
# RELRO, stack protector; no symbol table). Prints what is missing.
not_hardened() {
    # Whole outputs first: grep -q would close the pipe early (pipefail).
    local header segments dynamic symbols sections missing=""
    header="$(readelf -W -h "$1")" segments="$(readelf -W -l "$1")" dynamic="$(readelf -W -d "$1")"
    symbols="$(readelf -W --dyn-syms "$1")" sections="$(readelf -W -S "$1")"
    grep -q 'Type:[[:space:]]*DYN' <<<"$header" || missing+=" PIE"
    grep -q GNU_RELRO <<<"$segments" || missing+=" RELRO"
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || missing+=" BIND_NOW"
    grep -q __stack_chk_fail <<<"$symbols" || missing+=" stack-protector"
    grep -q '\.symtab' <<<"$sections" && missing+=" stripped"
    echo "$missing"
}

# Packages made from the built one: the 1.0.0 layout (everything beside the
# program, no configuration files of dpkg's, no maintainer scripts) and a
# higher version whose shipped settings file changed.
repack() { # repack TREE VERSION OUTPUT
    sed -i "s/^Version: .*/Version: $2/" "$1/DEBIAN/control"
    (cd "$1" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | xargs -0 md5sum >DEBIAN/md5sums)
    dpkg-deb --root-owner-group -b "$1" "$3" >/dev/null
}
old_tree="$out/old"
dpkg-deb -R "$deb" "$old_tree"
rm -f "$old_tree"/usr/lib/ordem-producao/{ordem-producao.ini,sys.txt,banco.txt} "$old_tree"/DEBIAN/{conffiles,preinst,postinst,postrm}
mv "$old_tree$ini" "$old_tree$lib/ordem-producao.ini"
rm -r "$old_tree/etc"
repack "$old_tree" 1.0.0 "$out/old.deb"
new_tree="$out/new"
dpkg-deb -R "$deb" "$new_tree"
printf '; A comment the next version added.\n' >>"$new_tree$ini"
repack "$new_tree" "$version+1" "$out/higher.deb"
# This version cut off half way: dpkg runs its preinst, fails to unpack its
# files and calls its postrm with abort-install or abort-upgrade.
head -c "$(($(stat -c %s "$deb") / 2))" "$deb" >"$out/broken.deb"
broken_install() {
    if DEBIAN_FRONTEND=noninteractive dpkg -i "$out/broken.deb" >>"$out/apt.log" 2>&1; then
        fail "a package cut off half way installed"
    fi
}
expect "the packaged program is hardened and stripped (missing:)" "$(not_hardened "$old_tree$lib/ordem-producao")" ""

echo "== package cycle: 1.0.0 removed with its settings left beside the program, then an installation that fails"
apt_get install "$out/old.deb"
# sys.txt is a link of the administrator's, to a file shared elsewhere.
shared="$out/shared"
mkdir -p "$shared"
printf '127.0.0.1\n' >"$shared/sys.txt"
ln -s "$shared/sys.txt" "$lib/sys.txt"
printf '%s\n' "$database" >"$lib/banco.txt"
apt_get remove "$package"
broken_install
expect "abort-install: sys.txt is the administrator's link again" "$(readlink "$lib/sys.txt")" "$shared/sys.txt"
expect "abort-install: banco.txt is back beside the program" "$(cat "$lib/banco.txt")" "$database"
check "abort-install: $etc is gone" test ! -e "$etc"

echo "== package cycle: 1.0.0, with the administrator's settings beside the program"
apt_get install "$out/old.deb"
printf '127.0.0.1\n' >"$lib/sys.txt"
printf '%s\n' "$database" >"$lib/banco.txt"
sed -i "s/^port=.*/port=$ORDEM_TEST_DB_PORT/" "$lib/ordem-producao.ini"
administrators_ini="$(cat "$lib/ordem-producao.ini")"

echo "== package cycle: an upgrade that fails half way leaves 1.0.0 as it was"
broken_install
expect "abort-upgrade: 1.0.0 is still installed" "$(dpkg-query -W -f='${Status} ${Version}' "$package")" \
    "install ok installed 1.0.0"
expect "abort-upgrade: sys.txt is the administrator's link again" "$(readlink "$lib/sys.txt")" "$shared/sys.txt"
expect "abort-upgrade: banco.txt is back beside the program" "$(cat "$lib/banco.txt")" "$database"
expect "abort-upgrade: the settings file is as it was" "$(cat "$lib/ordem-producao.ini")" "$administrators_ini"
check "abort-upgrade: $etc is gone" test ! -e "$etc"

echo "== package cycle: install $version over it"
apt_get install "$deb"
expect "installed version" "$(dpkg-query -W -f='${Version}' "$package")" "$version"
expect "the settings file is a configuration file of dpkg's" \
    "$(dpkg-query -W -f='${Conffiles}' "$package" | awk '{print $1}')" "$ini"
expect "the administrator's settings moved to $etc" "$(cat "$ini")" "$administrators_ini"
expect "sys.txt moved to $etc" "$(cat "$etc/sys.txt")" "127.0.0.1"
expect "sys.txt in $etc is still the administrator's link" "$(readlink "$etc/sys.txt")" "$shared/sys.txt"
expect "banco.txt moved to $etc" "$(cat "$etc/banco.txt")" "$database"
for file in ordem-producao.ini sys.txt banco.txt; do
    expect "$lib/$file leads to $etc" "$(readlink "$lib/$file")" "$etc/$file"
done
expect "settings file: owner, group, mode" "$(mode_of "$ini")" "640 root $group"
gid="$(getent group "$group" | cut -d: -f3)"
if nobody_reads "" "$ini"; then fail "a user outside the group can read the settings file"; fi
echo "ok - a user outside the group cannot read the settings file"
check "a member of the group can" nobody_reads "$gid" "$ini"

echo "== package cycle: reinstall, then a higher version whose settings file changed"
sed -i "s/^telephone=.*/telephone=(11) 5555-0101/" "$ini"
administrators_ini="$(cat "$ini")"
apt_get install --reinstall "$deb"
expect "a reinstall keeps the settings" "$(cat "$ini")" "$administrators_ini"
expect "a reinstall keeps the mode" "$(mode_of "$ini")" "640 root $group"
apt_get -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold install "$out/higher.deb"
expect "upgraded version" "$(dpkg-query -W -f='${Version}' "$package")" "$version+1"
expect "an upgrade keeps the settings" "$(cat "$ini")" "$administrators_ini"
expect "an upgrade keeps the mode" "$(mode_of "$ini")" "640 root $group"
check "the changed shipped file is kept beside them" grep -q '^; A comment the next version added.' "$ini.dpkg-dist"
expect "sys.txt and banco.txt kept" "$(cat "$etc/sys.txt" "$etc/banco.txt")" "127.0.0.1
$database"

echo "== package cycle: back to 1.0.0, its settings beside the program edited, and up again"
apt_get install --allow-downgrades "$out/old.deb"
expect "downgraded version" "$(dpkg-query -W -f='${Version}' "$package")" "1.0.0"
sed "s/^telephone=.*/telephone=(11) 5555-0202/" <<<"$administrators_ini" >"$lib/ordem-producao.ini"
administrators_ini="$(cat "$lib/ordem-producao.ini")"
expect "1.0.0's settings file beside the program is readable by all" "$(stat -c '%a' "$lib/ordem-producao.ini")" "644"
apt_get -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold install "$out/higher.deb"
expect "upgraded again" "$(dpkg-query -W -f='${Version}' "$package")" "$version+1"
expect "the settings edited under 1.0.0 moved to $etc" "$(cat "$ini")" "$administrators_ini"
expect "the moved settings file has the registered mode" "$(mode_of "$ini")" "640 root $group"
if nobody_reads "" "$ini"; then fail "a user outside the group can read the moved settings file"; fi
echo "ok - a user outside the group cannot read the moved settings file"

echo "== package cycle: the installed program shows its main window to a member of the group"
"$repo_root/scripts/demo-database.sh" load "$ORDEM_TEST_DB_DIR" "$database"
root_dir="$(mktemp -d)"
chown 65534:65534 "$root_dir"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do
    [[ -s "$out/display" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$out/xvfb.log")"
    sleep 0.1
done
export DISPLAY=":$(tr -dc '0-9' <"$out/display")"
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
wait_window() {
    local id=""
    for _ in $(seq 300); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)" && [[ -n "$id" ]] && break
        sleep 0.1
    done
    [[ -n "$id" ]] || { import -display "$DISPLAY" -window root "$out/falha.png" 2>/dev/null || true; fail "no window '$1' (see $out/programa.log)"; }
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.3
}
start_program() {
    setpriv --reuid=65534 --regid=65534 --groups="$gid" \
        env HOME="$root_dir" ORDEM_PRODUCAO_ROOT="$root_dir" QT_QPA_PLATFORM=xcb QT_LOGGING_RULES= \
        ordem-producao >>"$out/programa.log" 2>&1 &
    program_pid=$!
}
start_program
# As in the acceptance test: on a loaded machine the xcb platform now and
# then fails to open a display that answers; the program then ends at once.
sleep 3
if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "note: the program ended at start-up (see $out/programa.log); starting it once more" >&2
    start_program
fi
wait_window "Orvane"
xdotool type --delay 60 "OPERADOR"; xdotool key Return; sleep 0.3
xdotool type --delay 60 "123"; xdotool key Return; sleep 0.3
wait_window "ORDEM DE PRODU"
echo "ok - the main window is shown"
import -display "$DISPLAY" -window root "$out/janela-principal.png" 2>/dev/null || true
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=""

echo "== package cycle: remove, then purge"
installed_files="$(dpkg -L "$package" | grep -v '^/\.$')"
apt_get remove "$package"
check "remove leaves nothing in $lib" test ! -e "$lib"
check "remove leaves the launcher out of the PATH" test ! -e /usr/bin/ordem-producao
check "remove keeps the settings" test -f "$ini" -a -f "$etc/sys.txt"
apt_get purge "$package"
check "purge removes $etc" test ! -e "$etc"
if dpkg-statoverride --list "$ini" >/dev/null; then fail "purge left the settings file's mode registered"; fi
echo "ok - purge forgets the settings file's mode"
left=""
while IFS= read -r path; do
    # Shared folders (/usr/share/man/man1, ...) stay; the package's own go.
    [[ -d "$path" && ! -L "$path" && "$path" != *ordem-producao* ]] && continue
    if [[ -e "$path" || -L "$path" ]]; then left+=" $path"; fi
done <<<"$installed_files"
expect "nothing of the package is left" "$left" ""
status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
[[ -z "$status" || "$status" == *not-installed ]] || fail "dpkg still knows the package: $status"
echo "ok - dpkg knows the package as not installed"
echo "== package cycle passed"
