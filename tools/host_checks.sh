#!/usr/bin/env bash
# The built modules in real hosts: Qtractor's CLAP scanner and Ardour's VST3
# scanner must each find the one instrument.
set -euo pipefail
dist="$(cd "$(dirname "$0")/.." && pwd)/build/release/dist"
clap="$dist/Vesk Solvane.clap"
vst3="$dist/Vesk Solvane.vst3"
failed=0

line=$(echo "CLAP:$clap" | timeout 120 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan 2>/dev/null || true)
if [[ "$line" == CLAP\|Vesk\ Solvane\|* ]]; then
    echo "qtractor: $line"
else
    echo "qtractor: the CLAP scanner did not list the plug-in" >&2
    failed=1
fi

scan_home=$(mktemp -d)
scan=$(HOME="$scan_home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$vst3" \
    2>&1 </dev/null || true)
if [[ "$scan" == *"Found Plugin: Vesk Solvane"* ]]; then
    echo "ardour: the VST3 scanner found the plug-in"
else
    echo "ardour: the VST3 scanner did not find the plug-in" >&2
    failed=1
fi
rm -rf "$scan_home"

echo "$((2 - failed)) passed, $failed failed"
exit "$failed"
