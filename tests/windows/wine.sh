# Wine for the Windows tests: sourced by the scripts that run Windows
# programs. Debian puts no wine64 on the PATH.
WINE=/usr/lib/wine/wine64
[[ -x "$WINE" ]] || WINE="$(command -v wine64 || command -v wine)"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Uses (and makes, when missing) the wine prefix in folder $1.
wine_prefix() {
    export WINEPREFIX="$1"
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        mkdir -p "$WINEPREFIX"
        timeout 300 "$WINE" wineboot --init >/dev/null 2>&1 || { echo "wine: wineboot failed" >&2; return 1; }
        timeout 60 wineserver -w 2>/dev/null || true
    fi
}

wine_stop() {
    wineserver -k 2>/dev/null || true
}
