#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests, the demo and the
# benchmarks of ORDEM DE PRODUÇÃO need. Only missing packages are installed;
# apt's own output goes to a log file, one line per action is printed.
#
# Usage: scripts/install-deps.sh            the Linux build, tests, demo
#        scripts/install-deps.sh --windows  also the Windows cross build, its
#                                           installer and wine for its tests
# Env:   INSTALL_DEPS_LOG  log file (default: a file under ${TMPDIR:-/tmp})
set -euo pipefail

packages=(
    g++
    cmake
    ninja-build
    pkg-config
    qt6-base-dev
    qt6-serialport-dev
    qt6-translations-l10n
    libmariadb-dev
    mariadb-server
    mariadb-client
    galera-4
    rsync
    xvfb
    xdotool
    imagemagick
    poppler-utils
    x11-utils
    libbenchmark-dev
    fonts-dejavu-core
    python3
    dpkg-dev
    lintian
    openssl
)

if [[ "${1:-}" == --windows ]]; then
    packages+=(
        g++-mingw-w64-x86-64-posix
        mingw-w64-tools
        wine
        wine64
        nsis
        zstd
        xz-utils
    )
fi

is_installed() {
    local status
    status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)"
    [[ "$status" == "install ok installed" ]]
}

missing=()
for pkg in "${packages[@]}"; do
    if ! is_installed "$pkg"; then
        missing+=("$pkg")
    fi
done

if ((${#missing[@]} == 0)); then
    echo "install-deps: all ${#packages[@]} packages already installed"
    exit 0
fi

if [[ "$(id -u)" -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo available" >&2
    exit 1
fi

log="${INSTALL_DEPS_LOG:-${TMPDIR:-/tmp}/ordem-producao-install-deps.log}"
: >"$log"

run_apt() {
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "$@" >>"$log" 2>&1; then
        echo "install-deps: '$*' failed; last lines of $log:" >&2
        tail -n 30 "$log" >&2
        exit 1
    fi
}

echo "install-deps: updating the package lists"
run_apt apt-get update -q

echo "install-deps: installing ${missing[*]}"
run_apt apt-get install -y -q "${missing[@]}"

for pkg in "${missing[@]}"; do
    if ! is_installed "$pkg"; then
        echo "install-deps: $pkg is still not installed; see $log" >&2
        exit 1
    fi
done
echo "install-deps: done (log: $log)"
