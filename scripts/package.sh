#!/usr/bin/env bash
# Builds the Debian package of ORDEM DE PRODUÇÃO: an optimised, hardened
# build of the program alone (no tests) in build-release/, installed under
# /usr with its settings in /etc/ordem-producao, packed by CPack. Prints the
# package's path on its last line.
#
# Usage: scripts/package.sh            (after scripts/install-deps.sh)
# Env:   ORDEM_PACKAGE_BUILD_DIR       build folder (default: build-release)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
dir="${ORDEM_PACKAGE_BUILD_DIR:-build-release}"

mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DORDEM_WERROR=ON -DORDEM_BUILD_TESTS=OFF -DORDEM_BUILD_BENCH=OFF >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log" >&2; exit 1; }
cmake --build "$dir" --target ordem-producao -j "$(nproc)"
rm -f "$dir"/ordem-producao_*.deb
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
ls "$repo/$dir"/ordem-producao_*.deb
