#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows and makes its installer:
# build-windows/ordem-producao-<version>-instalador.exe (NSIS). The Windows
# libraries come from scripts/windows-sdk.sh (built once, then cached).
#
# Usage: scripts/package-windows.sh           the program and its installer
#        scripts/package-windows.sh --tests   also the test programs (for wine)
# Env:   ORDEM_WINDOWS_BUILD   the build folder (default: build-windows)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
tests=OFF
case "${1:-}" in
--tests) tests=ON ;;
"") ;;
*) echo "usage: scripts/package-windows.sh [--tests]" >&2; exit 2 ;;
esac
build="${ORDEM_WINDOWS_BUILD:-$repo/build-windows}"
triplet=x86_64-w64-mingw32

bash scripts/install-deps.sh --windows
sdk="$(bash scripts/windows-sdk.sh | sed -n 's/^sdk=//p')"
[[ -d "$sdk" ]] || { echo "package-windows: the Windows libraries are missing" >&2; exit 1; }

echo "== building $build"
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DMARIADB_ROOT="$sdk" -DORDEM_WERROR=ON -DORDEM_BUILD_TESTS="$tests" \
    >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
stage="$build/stage/files"
echo "== staging $version in $stage"
rm -rf "$build/stage"
mkdir -p "$stage"

# The program twice: a windowed one, and the same for the console
# (ordem-producao.com, which a command prompt prefers for "ordem-producao",
# so that --diagnostico prints where it was typed).
cp "$build/ordem-producao.exe" "$stage/"
cp "$build/ordem-producao-console.exe" "$stage/ordem-producao.com"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6SerialPort libstdc++-6 libgcc_s_seh-1 libwinpthread-1; do
    cp "$sdk/bin/$dll.dll" "$stage/"
done
cp "$sdk/lib/mariadb/libmariadb.dll" "$stage/"
copy_plugin() { # kind name
    mkdir -p "$stage/plugins/$1"
    cp "$sdk/plugins/$1/$2.dll" "$stage/plugins/$1/"
}
copy_plugin platforms qwindows
copy_plugin styles qwindowsvistastyle
copy_plugin imageformats qjpeg
copy_plugin imageformats qgif
copy_plugin imageformats qico
copy_plugin tls qschannelbackend
copy_plugin tls qcertonlybackend
# Qt's own Portuguese texts (file dialogs, standard buttons).
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$stage/translations/"
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
find "$stage" \( -name '*.dll' -o -name '*.exe' -o -name '*.com' \) -exec ${triplet}-strip --strip-unneeded {} +

cp config/ordem-producao.ini "$stage/"
cp resources/icons/ordem-producao.ico "$stage/"
bash packaging/windows/licences.sh "${ORDEM_WINDOWS_SOURCES:-$repo/../shared/windows}" "$stage/licencas"

# The installer's File lines and the uninstaller's Delete lines, from what
# was staged: what one version installed, its uninstaller removes. The
# settings file is the installer's own business (kept when present).
lists="$build/stage"
(
    cd "$stage"
    find . -type f ! -name ordem-producao.ini -printf '%h\t%P\n' | sort | while IFS=$'\t' read -r dir file; do
        dir="${dir#.}"; dir="${dir#/}"
        printf 'SetOutPath "$INSTDIR%s"\nFile "%s/%s"\n' "${dir:+\\${dir//\//\\}}" "$stage" "$file"
    done
    echo 'SetOutPath "$INSTDIR"'
) >"$lists/files.nsh"
(
    cd "$stage"
    find . -type f ! -name ordem-producao.ini -printf '%P\n' | sort | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
    find . -mindepth 1 -type d -printf '%P\n' | sort -r | while read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "${dir//\//\\}"
    done
) >"$lists/unfiles.nsh"

installer="$build/ordem-producao-$version-instalador.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DLISTS="$lists" -DOUTFILE="$installer" \
    packaging/windows/ordem-producao.nsi
echo "package-windows: $installer ($(du -h "$installer" | cut -f1); installed $(du -sh "$stage" | cut -f1))"
