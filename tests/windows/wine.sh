# Wine for the Windows tests: sourced by the scripts that run Windows
# programs. Debian puts no wine64 on the PATH.
WINE=/usr/lib/wine/wine64
[[ -x "$WINE" ]] || WINE="$(command -v wine64 || command -v wine)"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Uses (and makes, when missing) the wine prefix in folder $1.
wine_prefix() {
    WINEPREFIX="$(realpath -m "$1")"
    export WINEPREFIX
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        mkdir -p "$WINEPREFIX"
        # wineboot's own status says little (a service that failed to start
        # on a busy machine): the prefix is there when its registry is.
        timeout 300 "$WINE" wineboot --init >"$WINEPREFIX.wineboot.log" 2>&1 || true
        timeout 120 wineserver -w 2>/dev/null || true
        [[ -f "$WINEPREFIX/system.reg" ]] || { echo "wine: wineboot made no prefix (see $WINEPREFIX.wineboot.log)" >&2; return 1; }
    fi
}

wine_stop() {
    wineserver -k 2>/dev/null || true
}
