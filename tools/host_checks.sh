#!/usr/bin/env bash
# The built modules in real hosts: Qtractor's CLAP scanner and Ardour's VST3
# scanner must each find the one instrument, Qtractor must show the CLAP
# editor in its own window (screenshots in build/release/hosts/), and Ardour,
# without a display, must play a note through the VST3 and export it at the
# right pitch.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
release="$top/build/release"
dist="$release/dist"
clap="$dist/Vesk Solvane.clap"
vst3="$dist/Vesk Solvane.vst3"
failed=0

line=$(echo "CLAP:$clap" | timeout 120 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan 2>/dev/null || true)
if [[ "$line" == CLAP\|Vesk\ Solvane\|* ]]; then
    echo "qtractor: $line"
else
    echo "qtractor: the CLAP scanner did not list the plug-in" >&2
    failed=$((failed + 1))
fi

# On a busy machine a step of the editor check now and then comes too late,
# so it is tried again once.
for attempt in 1 2; do
    if "$top/tools/qtractor/editor_check.sh" "$clap" "$release/hosts"; then
        break
    elif ((attempt == 2)); then
        failed=$((failed + 1))
    fi
done

scan_home=$(mktemp -d)
scan=$(HOME="$scan_home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f "$vst3" \
    2>&1 </dev/null || true)
if [[ "$scan" == *"Found Plugin: Vesk Solvane"* ]]; then
    echo "ardour: the VST3 scanner found the plug-in"
else
    echo "ardour: the VST3 scanner did not find the plug-in" >&2
    failed=$((failed + 1))
fi
rm -rf "$scan_home"

# A home of its own with a root of sounds, Ardour's plug-in cache and the note script.
ardour_home=$(mktemp -d)
"$release/tools/demo/vesk_demo_root" /usr/share/sounds/sf2/TimGM6mb.sf2 "$ardour_home/root" "$ardour_home" >/dev/null
mkdir -p "$ardour_home/.config/ardour7/scripts" "$ardour_home/vst3" "$ardour_home/export"
cp "$top/tools/ardour/notes.lua" "$ardour_home/.config/ardour7/scripts/vesk_check_notes.lua"
cp -R "$vst3" "$ardour_home/vst3/"
# Ardour lists a scanned plug-in only in a home where it has run once before the
# scan; on a busy machine a scan now and then comes too late, so it is tried again.
HOME="$ardour_home" timeout 120 ardour7-lua "$top/tools/ardour/first_run.lua" </dev/null >/dev/null 2>&1 || true
for attempt in 1 2 3; do
    HOME="$ardour_home" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -f \
        "$ardour_home/vst3/Vesk Solvane.vst3" >/dev/null 2>&1 </dev/null || true
    rm -rf "$ardour_home/session"
    rendered=$(HOME="$ardour_home" VST3_PATH="$ardour_home/vst3" VESK_SESSION="$ardour_home/session" \
        VESK_EXPORT="$ardour_home/export" timeout 300 ardour7-lua "$top/tools/ardour/render.lua" </dev/null \
        2>&1 | grep "^ardour check" || true)
    echo "$rendered (attempt $attempt)"
    if [[ "$rendered" == *exported* ]]; then
        break
    fi
done
# The note sounds from 0.5 s to 1.5 s; its middle is measured.
if pitch=$("$release/tools/demo/vesk_wav_pitch" "$ardour_home/export/vesk.wav" 0.7 1.2 440 2>&1); then
    echo "ardour: $pitch"
else
    echo "ardour: the exported note is missing or out of tune: $pitch" >&2
    failed=$((failed + 1))
fi
rm -rf "$ardour_home"

echo "$((4 - failed)) passed, $failed failed"
exit "$failed"
