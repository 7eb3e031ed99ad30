#!/usr/bin/env bash
# Loads each cross-built Windows module under Wine in the project's own check
# host, plays a note through it and checks the rendered audio.
#   tools/windows_check.sh [--expect-sound <root folder>]
# With --expect-sound the plug-in finds its sounds in the given root (a demo
# root made on this machine) and the note must be heard; without it the check
# asks only for finite audio, since a plug-in without a root is silent.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
out="$repo/build/windows"
dist="$out/dist"
host="$out/tools/winhost/vesk_winhost.exe"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64)"

export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
export LC_ALL=C.UTF-8
unset DISPLAY
mkdir -p "$WINEPREFIX"

host_args=()
if [ "${1:-}" = "--expect-sound" ]; then
    root="$(cd "${2:?--expect-sound needs the root folder}" && pwd)"
    host_args=(--expect-sound)
    # The plug-in's locator in the prefix's application-data folder names the
    # root as Windows sees it.
    appdata="$("$wine" cmd.exe /c echo %APPDATA% </dev/null | tr -d '\r')"
    appdata="$("$wine" winepath.exe -u "$appdata" </dev/null | tr -d '\r')"
    root_windows="$("$wine" winepath.exe -w "$root" </dev/null | tr -d '\r')"
    root_windows="$(printf '%s' "$root_windows" | sed 's/&/\&amp;/g; s/"/\&quot;/g; s/</\&lt;/g')"
    locator="$appdata/Pemro Team/Vesk Solvane/locator.xml"
    mkdir -p "$(dirname "$locator")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<CorvinthalLocator version="1" rootFolder="%s"/>\n' \
        "$root_windows" >"$locator"
fi

failed=0
check() {
    local kind="$1" module="$2"
    shift 2
    if [ ! -f "$module" ]; then
        echo "$kind: $module was not built" >&2
        failed=$((failed + 1))
        return
    fi
    if ! timeout 180 "$wine" "$host" "$kind" "$module" "$@" </dev/null; then
        echo "$kind: the check failed" >&2
        failed=$((failed + 1))
    fi
}

check vst3 "$dist/Vesk Solvane.vst3/Contents/x86_64-win/Vesk Solvane.vst3" "${host_args[@]}"
check clap "$dist/Vesk Solvane.clap" "${host_args[@]}"
# Let this prefix's server finish before the prefix is used again.
timeout 60 "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
echo "$((2 - failed)) passed, $failed failed"
exit "$failed"
