#!/usr/bin/env bash
# Loads each cross-built Windows module under Wine in the project's own check
# host, plays a note through it and checks the rendered audio.
#   tools/windows_check.sh [--expect-sound]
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

check vst3 "$dist/Vesk Solvane.vst3/Contents/x86_64-win/Vesk Solvane.vst3" "$@"
check clap "$dist/Vesk Solvane.clap" "$@"
# Let this prefix's server finish before the prefix is used again.
timeout 60 "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
echo "$((2 - failed)) passed, $failed failed"
exit "$failed"
