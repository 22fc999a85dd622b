#!/usr/bin/env bash
# Builds the Windows libraries the program needs, cross-compiled on Debian
# with mingw-w64 (posix threads): Qt 6.4.2 base (what the program and its
# tests use), Qt Serial Port 6.4.2 and MariaDB Connector/C 3.3.19 with
# Schannel for TLS. The sources come from the shared windows/ folder beside
# the working copy (or ORDEM_WINDOWS_SOURCES) and are checked against its
# SHA256SUMS before anything is unpacked.
#
# The result is cached outside the working copy, keyed by the sources'
# checksums, this script's options and the compiler's version: a second run
# prints the cached folder at once. Qt base, the long part, is cached on its
# own, so a change to the other libraries' options rebuilds only those.
#
# Usage: scripts/windows-sdk.sh            builds what is missing; the last
#                                          line printed is sdk=<folder>
# Env:   ORDEM_WINDOWS_SOURCES    the sources' folder
#        ORDEM_WINDOWS_SDK_CACHE  the cache's folder (default: /var/cache/
#                                 ordem-producao-windows-sdk as root, else
#                                 ~/.cache/ordem-producao-windows-sdk)
#        ORDEM_WINDOWS_SDK_JOBS   parallel compile jobs (default: nproc)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sources="${ORDEM_WINDOWS_SOURCES:-$repo/../shared/windows}"
if (($(id -u) == 0)); then
    default_cache=/var/cache/ordem-producao-windows-sdk
else
    default_cache="${XDG_CACHE_HOME:-$HOME/.cache}/ordem-producao-windows-sdk"
fi
cache="${ORDEM_WINDOWS_SDK_CACHE:-$default_cache}"
jobs="${ORDEM_WINDOWS_SDK_JOBS:-$(nproc)}"
triplet=x86_64-w64-mingw32

say() { echo "windows-sdk: $*" >&2; }
die() { say "$*"; exit 1; }

# ---- The options: everything here is part of the cache's key. ----
qtbase_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_freetype=OFF
    -DFEATURE_schannel=ON
    -DFEATURE_openssl=OFF
    # The +dfsg tarball has no src/3rdparty/wintab.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_doubleconversion=OFF
)
module_options=(-DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF)
connector_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DWITH_SSL=SCHANNEL
    -DWITH_UNIT_TESTS=OFF
    -DWITH_CURL=OFF
    -DWITH_EXTERNAL_ZLIB=OFF
    -DCLIENT_PLUGIN_REMOTE_IO=OFF
    # The authentication plugins the server may ask for are built into the
    # library: its compiled-in plugin folder would be a Linux path.
    -DCLIENT_PLUGIN_DIALOG=STATIC
    -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC
    -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC
    -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC
    -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=STATIC
)

# ---- Tools ----
for tool in ${triplet}-g++-posix ${triplet}-gcc-posix cmake ninja dpkg-source sha256sum tar xz; do
    command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-deps.sh --windows"
done
[[ -x /usr/lib/qt6/libexec/moc ]] || die "Debian's Qt 6 host tools are missing: run scripts/install-deps.sh --windows"

# ---- The sources, checked ----
[[ -f "$sources/SHA256SUMS" ]] || die "no SHA256SUMS in $sources (set ORDEM_WINDOWS_SOURCES)"
(cd "$sources" && sha256sum --quiet --strict -c SHA256SUMS) >&2 ||
    die "the sources in $sources do not match their SHA256SUMS: nothing was built"

compiler_version="$(${triplet}-g++-posix --version | head -n 1)"
host_qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo unknown)"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
key_of() { printf '%s\n' "$@" | sha256sum | cut -c1-16; }
qtbase_key="$(key_of "$(cat "$sources/SHA256SUMS")" "${qtbase_options[@]}" "$compiler_version" \
    "$host_qt_version" "$(cat "$toolchain")")"
sdk_key="$(key_of "$qtbase_key" "${module_options[@]}" "${connector_options[@]}")"
qtbase_dir="$cache/qtbase-$qtbase_key"
sdk_dir="$cache/sdk-$sdk_key"

if [[ -f "$sdk_dir/.complete" ]]; then
    say "cached: $sdk_dir"
    echo "sdk=$sdk_dir"
    exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9 # a second run waits for the first instead of building the same again
if [[ -f "$sdk_dir/.complete" ]]; then
    echo "sdk=$sdk_dir"
    exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ordem-windows-sdk.XXXXXX")"
trap 'rm -rf "$work"' EXIT
log="$cache/build-$sdk_key.log"
: >"$log"
run() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; die "failed: $* (log: $log)"; }; }
started=$SECONDS

unpack() { # archive → folder; prints the folder
    local archive="$1" into="$work/src"
    mkdir -p "$into"
    tar -xf "$archive" -C "$into"
}

# ---- Qt base ----
if [[ ! -f "$qtbase_dir/.complete" ]]; then
    say "building Qt base (20 to 45 minutes; log: $log)"
    # Only a folder with .complete counts: a build cut off half way is redone.
    rm -rf "$qtbase_dir"
    # The toolchain file is kept with the libraries: Qt's own toolchain file
    # loads it by its full path, and the working copy may move.
    mkdir -p "$qtbase_dir/share/ordem-toolchain"
    cp "$toolchain" "$qtbase_dir/share/ordem-toolchain/"
    run dpkg-source -x "$sources/qt6-base_6.4.2+dfsg-10.dsc" "$work/qtbase"
    run cmake -S "$work/qtbase" -B "$work/qtbase-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qtbase_dir/share/ordem-toolchain/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qtbase_dir" "${qtbase_options[@]}"
    run cmake --build "$work/qtbase-build" -j "$jobs"
    run cmake --install "$work/qtbase-build"
    rm -rf "$work/qtbase" "$work/qtbase-build"
    echo "built in $((SECONDS - started)) s on $(nproc) cores" >"$qtbase_dir/.complete"
    say "Qt base built in $((SECONDS - started)) s"
fi

# ---- The SDK: Qt base, Qt Serial Port, Connector/C ----
say "assembling $sdk_dir"
rm -rf "$sdk_dir"
cp -a "$qtbase_dir" "$sdk_dir"
rm -f "$sdk_dir/.complete"
module_started=$SECONDS

unpack "$sources/qtserialport-6.4.2.tar.xz"
serialport_src="$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qtserialport*' | head -n 1)"
run "$sdk_dir/bin/qt-cmake" -S "$serialport_src" -B "$work/serialport-build" -G Ninja \
    -DCMAKE_INSTALL_PREFIX="$sdk_dir" "${module_options[@]}"
run cmake --build "$work/serialport-build" -j "$jobs"
run cmake --install "$work/serialport-build"

unpack "$sources/mariadb-connector-c-3.3.19.tar.xz"
connector_src="$(find "$work/src" -mindepth 2 -maxdepth 2 -type d -name libmariadb | head -n 1)"
[[ -n "$connector_src" ]] || die "Connector/C's folder not found in its archive"
run cmake -S "$connector_src" -B "$work/connector-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$sdk_dir/share/ordem-toolchain/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$sdk_dir" "${connector_options[@]}"
run cmake --build "$work/connector-build" -j "$jobs"
run cmake --install "$work/connector-build"

# The compiler's own run-time libraries travel with the program.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    found="$(${triplet}-g++-posix -print-file-name="$dll")"
    [[ -f "$found" ]] || found="$(find /usr/lib/gcc/$triplet /usr/$triplet -name "$dll" -path '*posix*' 2>/dev/null | head -n 1)"
    [[ -f "$found" ]] || found="$(find /usr/lib/gcc/$triplet /usr/$triplet -name "$dll" 2>/dev/null | head -n 1)"
    [[ -f "$found" ]] || die "$dll not found"
    cp "$found" "$sdk_dir/bin/"
done

{
    echo "qtbase: $(cat "$qtbase_dir/.complete")"
    echo "modules and Connector/C: $((SECONDS - module_started)) s"
    echo "size: $(du -sh "$sdk_dir" | cut -f1)"
} >"$sdk_dir/.complete"
say "done in $((SECONDS - started)) s: $sdk_dir ($(du -sh "$sdk_dir" | cut -f1))"
echo "sdk=$sdk_dir"
