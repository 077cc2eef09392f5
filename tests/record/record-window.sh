#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A recording shows what the window shows: the real window under Xvfb, with a window manager,
# runs a text started with a click on Pradeti, and the inside of its display, grabbed from the X
# server once the run is over, equals the last frame of a recording of the same run, pixel for
# pixel, and a recording made with the display and a session bus at hand holds no socket. Each row
# is a text, an interval, wrapped or not, and a zoom given to both. How far a line
# is scrolled sideways depends on where the caret was at the frames before (the view jumps by a
# quarter of its width once the caret passes its edge), and the window's frames come at its own
# screen's pace, every 16 ms, not every 1/60 s as the recording's: a line that scrolls sideways is
# typed at 20 ms, where both draw a frame for every tick.
# Usage: record-window.sh PATH-TO-KALVIRA
set -uo pipefail
program=$1
here=$(dirname "$0")
. "$here/../e2e/e2e-lib.sh"
test_name=record_window

. "$here/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; }
start_virtual_display 1280x800 with-wm || fail "Xvfb did not start"
dir=$virtual_display_dir
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

mixed=$(/usr/bin/python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); import record_check
print(record_check.sample("mixed"))' "$here")
latin=$(/usr/bin/python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); import record_check
print(record_check.sample("latin"))' "$here")

pixels() { # IMAGE: its pixels as RGB bytes
    convert "$1" -depth 8 rgb:-
}

# NAME TEXT INTERVAL OPTIONS...: the window's display after the run against the recording's last
# frame.
compare_row() {
    local name=$1 text=$2 interval=$3 window frame width height border stable previous="" now
    shift 3
    "$program" --text "$text" --interval "$interval" "$@" >/dev/null 2>"$dir/window-err" &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
    [ -n "$window" ] || fail "$name: the window did not show"
    for _ in $(seq 100); do
        xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = ' && break
        sleep 0.1
    done
    # Pradeti, as a user starts a run: the focus goes to the buttons, and the display shows no
    # caret.
    xdotool mousemove --window "$window" 157 220 click 1
    "$program" --text "$text" --interval "$interval" "$@" --hold 1 --record "$dir/run.apng" \
        || fail "$name: the recording failed"
    ffmpeg -v error -y -i "$dir/run.apng" -fps_mode passthrough -update 1 "$dir/last.png" \
        || fail "$name: the recording could not be read"
    read -r width height < <(identify -format '%w %h' "$dir/last.png")
    # The panel is at 8, 8 in the window, 382 pixels wide, within its border.
    border=$(((382 - width) / 2))
    frame="${width}x${height}+$((8 + border))+$((8 + border))"
    # Over once the run's time is past and the display stays as it is.
    sleep "$((${#text} * interval / 1000))"
    stable=0
    for _ in $(seq 100); do
        sleep 0.2
        import -window "$window" -crop "$frame" +repage "$dir/window.png"
        now=$(pixels "$dir/window.png" | sha256sum)
        [ "$now" = "$previous" ] && stable=$((stable + 1)) || stable=0
        previous=$now
        [ "$stable" -ge 3 ] && break
    done
    stop_process "$app"
    app=
    if ! cmp -s <(pixels "$dir/window.png") <(pixels "$dir/last.png"); then
        mkdir -p "${RECORD_WINDOW_KEEP:-$dir}"
        cp "$dir/window.png" "$dir/last.png" "${RECORD_WINDOW_KEEP:-$dir}/" 2>/dev/null
        fail "$name: the window's display differs from the recording's last frame"
    fi
    echo "PASS ($test_name: $name)"
}

# With a display and a session bus at hand, a recording still reaches neither: it holds no socket.
long="$dir/long.txt"
for _ in $(seq 1500); do printf 'Labas rytas pasauli ' >>"$long"; done
bus_address=${DBUS_SESSION_BUS_ADDRESS:-}
[ -n "$bus_address" ] || { eval "$(dbus-launch --sh-syntax)"; bus_daemon=$DBUS_SESSION_BUS_PID; }
"$program" --text-file "$long" --interval 1 --size 1920x1080 --zoom 4 --record "$dir/long.webm" \
    2>"$dir/long-err" &
app=$!
for _ in $(seq 200); do
    [ -n "$(find "$dir" -name '.long.webm.*' -size +0 2>/dev/null)" ] && break
    sleep 0.05
done
sockets=$(find "/proc/$app/fd" -lname 'socket:*' 2>/dev/null | wc -l)
stop_process "$app"
app=
[ -n "$bus_address" ] || { kill "$bus_daemon"; unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID; }
[ "$sockets" = 0 ] || fail "a recording holds $sockets sockets with DISPLAY=$DISPLAY"
echo "PASS ($test_name: no socket while recording)"

compare_row "every script, wrapped" "$mixed" 1 --wrap
compare_row "every script, wrapped, zoomed 0.75x" "$mixed" 1 --wrap --zoom 0.75
compare_row "every script on one line, zoomed 0.3x" "$mixed" 1 --zoom 0.3
compare_row "every script, scrolled sideways" "$mixed" 20
compare_row "latin, scrolled sideways" "$latin" 20
compare_row "latin, wrapped, zoomed 2x" "$latin" 1 --wrap --zoom 2
pass
