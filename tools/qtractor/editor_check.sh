#!/usr/bin/env bash
# The CLAP module's editor inside Qtractor's window. On a private display and a
# private JACK server (dummy driver), Qtractor opens a session with one MIDI
# track carrying the module; the editor is opened from the track's mixer strip.
# Screenshots must show it embedded in Qtractor's window, painting its MAIN
# page, animating over time (Qtractor's timers and descriptors drive it),
# switching to STYLES on a click, then closing, reopening on MAIN, following
# its frame when Qtractor makes it smaller, and Qtractor quitting with the
# editor open within a deadline and with exit code 0.
# Usage: editor_check.sh MODULE.clap [SCREENSHOT_FOLDER]
# VESK_DISPLAY picks the first display number tried.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
module="$1"
shots="${2:-}"
work=$(mktemp -d)
pids=()

# Places on the editor as fractions of its width and height.
main_tab="0.386 0.285"
styles_tab="0.453 0.285"
banner="0.35 0.04 0.60 0.14"
page="0.37 0.34 0.56 0.45"
# Least changed pixels for "it moved" (banner) and "the page changed".
min_animated=50
min_page_changed=20000
quit_deadline_s=30
# The first plug-in row of the first track strip, in the mixer's coordinates.
plugin_row="209 46"

# A child that has exited stays a zombie until it is waited for.
stopped() { [[ "$(ps -o stat= -p "$1" 2>/dev/null)" == @(|Z*) ]]; }

# Stops what the check started, newest first; what ignores a request to stop
# within five seconds is killed.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        within 5 stopped "${pids[i]}" || kill -KILL "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "qtractor editor: $*" >&2
    [[ -n "$shots" ]] && import -window root "$shots/qtractor-failed.png" 2>/dev/null
    exit 1
}

# Polls a condition for up to $1 seconds.
within() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}

# The server writes its number once it takes connections, and exits when the
# number is taken.
started() { [[ -s "$work/display" ]] || stopped "$1"; }

start_display() {
    local n first="${VESK_DISPLAY:-$((100 + $$ % 400))}"
    for ((n = first; n < first + 20; n++)); do
        : >"$work/display"
        Xvfb ":$n" -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" 2>/dev/null &
        local server=$!
        if within 10 started "$server" && [[ -s "$work/display" ]]; then
            pids+=("$server")
            export DISPLAY=":$n"
            return 0
        fi
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    done
    fail "no display could be started"
}

manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

jack_running() { [[ -S "/dev/shm/jack-$(id -u)/$JACK_DEFAULT_SERVER/jack_0" ]]; }

# The first window whose name matches the pattern, if any.
window() { xdotool search --name "$1" 2>/dev/null | head -1; }
has_window() { [[ -n "$(window "$1")" ]]; }
no_window() { [[ -z "$(window "$1")" ]]; }

# Qtractor finds no ALSA sequencer here and says so in a modal box before it
# goes on with JACK alone; the box is answered until the session is open.
answer_errors_until_open() {
    local box
    box=$(window "^Error$")
    if [[ -n "$box" ]]; then
        xdotool windowactivate --sync "$box" 2>/dev/null || true
        xdotool key Return
    fi
    has_window "vesk\.qtr$"
}

# Pixels of fractions of the editor: "x y" gives a point, "x y w h" a region
# in the form "WxH+X+Y".
pixels() {
    python3 -c 'import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
f = [float(v) for v in sys.argv[3].split()]
x, y = round(f[0] * w), round(f[1] * h)
print("%d,%d" % (x, y) if len(f) == 2 else "%dx%d+%d+%d" % (round(f[2] * w), round(f[3] * h), x, y))' \
        "$editor_w" "$editor_h" "$1"
}
capture() {
    import -window "$embedded" "$work/$1.png"
    [[ "$(identify -format %wx%h "$work/$1.png")" == "${editor_w}x${editor_h}" ]] ||
        fail "the editor is not wholly on screen ($1)"
}
colour_at() { convert "$work/$1.png" -format "%[pixel:p{$(pixels "$2")}]" info:; }
# How many pixels of a region differ between two pictures.
changed() {
    local area
    area=$(pixels "$3")
    convert "$work/$1.png" -crop "$area" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$area" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | awk '{printf "%d", $1}' || true
}
keep() { [[ -z "$shots" ]] || cp "$work/$1.png" "$shots/qtractor-$1.png"; }

size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}'; }

# Opens the editor from the plug-in's row in the track's mixer strip.
open_editor() {
    local mixer
    mixer=$(window "^Mixer$")
    [[ -n "$mixer" ]] || fail "the mixer did not open"
    # shellcheck disable=SC2086 # two numbers
    xdotool mousemove --window "$mixer" $plugin_row sleep 0.3 click --repeat 2 --delay 80 1
    within 20 has_window "^Vesk Solvane - " || fail "the editor did not open from the mixer strip"
    local frame
    frame=$(window "^Vesk Solvane - ")
    # The editor is the frame's child window made by the plug-in's own X connection.
    local line
    line=$(xwininfo -children -id "$frame" | grep -m1 -E '^ +0x[0-9a-f]+ ') || fail "the editor window is empty"
    embedded=$(awk '{print $1}' <<<"$line")
    if (((embedded & ~0x1fffff) == (frame & ~0x1fffff))); then
        fail "the window inside Qtractor's frame is Qtractor's own, not the editor"
    fi
    read -r editor_w editor_h < <(size_of "$embedded")
    ((editor_w >= 800 && editor_h >= 400)) || fail "the embedded editor is ${editor_w}x${editor_h}"
    # A picture shows only what is on screen; the frame may open partly off it.
    xdotool windowmove --sync "$frame" 0 0 2>/dev/null || true
}

# The editor shows its first page: the MAIN tab is lit and STYLES is not, and
# the banner moves between two pictures taken a second and a half apart.
check_main_page_animates() {
    local first=$1 second=$2
    sleep 1
    capture "$first"
    [[ -z "$shots" ]] || import -window root "$shots/qtractor-desktop-$first.png"
    sleep 1.5
    capture "$second"
    lit=$(colour_at "$first" "$main_tab")
    [[ "$lit" != "$(colour_at "$first" "$styles_tab")" ]] || fail "the MAIN tab is not lit ($first)"
    local moved
    moved=$(changed "$first" "$second" "$banner")
    ((moved >= min_animated)) || fail "the editor did not repaint over 1.5 s ($moved pixels changed)"
    echo "qtractor editor: MAIN page painted; $moved banner pixels changed in 1.5 s ($first)"
}

check_click_switches_page() {
    local at
    at=$(pixels "$styles_tab")
    xdotool mousemove --window "$embedded" "${at%,*}" "${at#*,}" sleep 0.3 click 1
    sleep 1.5
    capture styles
    local page_changed
    page_changed=$(changed main-1 styles "$page")
    ((page_changed >= min_page_changed)) || fail "a click on STYLES did not change the page ($page_changed pixels)"
    [[ "$(colour_at styles "$styles_tab")" == "$lit" ]] || fail "the STYLES tab is not lit after the click"
    echo "qtractor editor: a click on STYLES changed $page_changed page pixels"
}

# Qtractor's frame made smaller: the editor follows it and lays itself out
# again, its MAIN page in the same places relative to its size.
check_resize_follows() {
    local frame wanted_w=$((editor_w * 3 / 4)) wanted_h=$((editor_h * 3 / 4))
    frame=$(window "^Vesk Solvane - ")
    xdotool windowsize --sync "$frame" "$wanted_w" "$wanted_h" 2>/dev/null || true
    sleep 1
    local frame_size
    frame_size=$(size_of "$frame")
    read -r editor_w editor_h < <(size_of "$embedded")
    [[ "$editor_w $editor_h" == "$frame_size" ]] || fail "the editor is ${editor_w}x${editor_h} in a $frame_size frame"
    ((editor_w < wanted_w * 4 / 3 - 8)) || fail "the editor did not get smaller with its frame"
    echo "qtractor editor: resized with its frame to ${editor_w}x${editor_h}"
}

close_editor() {
    local frame
    frame=$(window "^Vesk Solvane - ")
    xdotool windowactivate --sync "$frame" 2>/dev/null || true
    xdotool key alt+F4
    within 10 no_window "^Vesk Solvane - " || fail "the editor did not close"
}

quit_qtractor() {
    local main
    main=$(window "vesk\.qtr$")
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    local start=$SECONDS
    xdotool key alt+f
    sleep 0.5
    xdotool key x
    within "$quit_deadline_s" stopped "$qtractor" || fail "Qtractor did not quit in ${quit_deadline_s} s"
    local code=0
    wait "$qtractor" || code=$?
    unset 'pids[-1]'
    ((code == 0)) || fail "Qtractor exited with code $code"
    echo "qtractor editor: Qtractor quit in $((SECONDS - start)) s with exit code 0"
}

begin=$SECONDS
[[ -z "$shots" ]] || mkdir -p "$shots"
mkdir -p "$work/home/clap" "$work/home/.config/rncbc.org" "$work/run" "$work/session"
chmod 700 "$work/run"
cp "$module" "$work/home/clap/"
clap="$work/home/clap/$(basename "$module")"
sed -e "s|@SESSION_DIR@|$work/session|" -e "s|@CLAP@|$clap|" "$here/editor.qtr" >"$work/session/vesk.qtr"
# The mixer shows at start; the session saves nothing behind the check's back.
printf '[AutoSave]\nEnabled=false\n[Geometry]\nqtractorMixer\\visible=true\n' \
    >"$work/home/.config/rncbc.org/Qtractor.conf"

start_display
openbox >/dev/null 2>&1 &
pids+=($!)
within 10 manager_running || fail "the window manager did not start"

export JACK_DEFAULT_SERVER="vesk$$" JACK_NO_START_SERVER=1
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
within 10 jack_running || fail "the JACK server did not start: $(tail -2 "$work/jackd.log")"

(cd "$work" && HOME="$work/home" XDG_RUNTIME_DIR="$work/run" CLAP_PATH="$work/home/clap" \
    exec qtractor "$work/session/vesk.qtr" >"$work/qtractor.log" 2>&1) &
qtractor=$!
pids+=("$qtractor")
within 60 answer_errors_until_open || fail "Qtractor did not open the session"
within 10 has_window "^Mixer$" || fail "the mixer did not show"
sleep 1

open_editor
check_main_page_animates main-1 main-2
keep main-1
check_click_switches_page
keep styles
close_editor
echo "qtractor editor: closed"
open_editor
check_main_page_animates main-3 main-4
keep main-3
check_resize_follows
check_main_page_animates small-1 small-2
keep small-1
# Quitting with the editor open takes it down with the host.
quit_qtractor
echo "qtractor editor: passed in $((SECONDS - begin)) s"
