#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Drives the real program in a virtual X display, with a window manager, through real X input.
# Usage: e2e.sh SCENARIO PATH-TO-KALVIRA
set -uo pipefail
scenario=$1
program=$2
. "$(dirname "$0")/e2e-lib.sh"
test_name=$scenario

within() { # TRIES COMMAND...: runs COMMAND until it succeeds, at most TRIES times 0.1 s apart
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; }
start_virtual_display 1280x800 with-wm || fail "Xvfb did not start"

# A run prepared on the command line; every other scenario starts the window as it comes.
arguments=()
case $scenario in
command_line_run) arguments=(--text "Labas rytas" --interval 5 --start) ;;
command_line_text_file)
    printf 'Labas\r\nrytas\n' >"$virtual_display_dir/text.txt"
    arguments=(--text-file "$virtual_display_dir/text.txt" --interval 5 --wrap --start)
    ;;
command_line_refused_interval) arguments=(--text "Labas" --interval -5 --start) ;;
esac
# The machine's autolaunched session bus for this display, if one was started, notes its address
# here (dbus-launch --autolaunch).
autolaunched_bus=~/.dbus/session-bus/$(cat /etc/machine-id 2>/dev/null)-${DISPLAY#:}
# One left by an earlier server on the same display number stays as it is.
autolaunched_before=$(cat "$autolaunched_bus" 2>/dev/null)
case $scenario in
closed_descriptors) "$program" <&- >&- 2>&- & ;;
no_session_bus | bus_on_the_display)
    # A session with no bus: no address and an empty runtime directory; in the second, a bus
    # that an earlier program had started for the display, which the program is to join.
    if [ "$scenario" = bus_on_the_display ]; then
        eval "$(env -u DBUS_SESSION_BUS_ADDRESS dbus-launch --autolaunch="$(cat /etc/machine-id)" --sh-syntax)"
        bus=$DBUS_SESSION_BUS_ADDRESS
        bus_daemon=$DBUS_SESSION_BUS_PID
        virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; kill "$bus_daemon" 2>/dev/null; }
    fi
    mkdir -m 700 "$virtual_display_dir/runtime"
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$virtual_display_dir/runtime" \
        "$program" >/dev/null 2>&1 &
    ;;
*) "$program" "${arguments[@]}" >/dev/null 2>&1 & ;;
esac
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
[ -n "$window" ] || fail "the window did not show"
shown_windows() { xdotool search --onlyvisible --name '^Kalvira$'; }
focused() { shown_windows | grep -qx "$(xdotool getactivewindow 2>/dev/null)"; }
# Input goes where it is meant to once the window manager has framed the window and given a
# window of the program the focus.
ready() { xprop -id "$window" _NET_FRAME_EXTENTS | grep -q ' = ' && focused; }
within 100 ready || fail "the window was never framed and focused"

# Window-relative points of the controls.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
start() { click 157 220; }
stop() { click 245 220; }
clear_display() { click 333 220; }
set_interval() { click 50 227; xdotool key ctrl+a type --delay 20 "$1"; }
set_text() { click 100 179; xdotool key ctrl+a type --delay 20 "$1"; }
display_text() {
    click 100 50
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}
selection_is() { [ "$(timeout 5 xclip -o -selection "$1" 2>/dev/null)" = "$2" ]; }
unclaimed="no control's text $$"
claim() { # SELECTION: xclip takes the X selection, with a text that no control holds
    printf '%s' "$unclaimed" | xclip -selection "$1" -i >/dev/null 2>&1
    within 50 selection_is "$1" "$unclaimed"
}
display_is_empty() { # INTERVAL: with no run under way and INTERVAL in the interval field
    { claim clipboard && claim primary; } || fail "xclip could not take the selections"
    click 100 50
    xdotool key ctrl+a ctrl+c
    # Selecting the interval field's text offers it as the primary selection, which shows that
    # the copy before it has been handled: the clipboard is then the display's text, or ours
    # where there was none to copy.
    click 50 227
    xdotool key ctrl+a
    within 50 selection_is primary "$1" || fail "the interval field's text was never selected"
    selection_is clipboard "$unclaimed"
}
wait_display() { # TEXT: waits up to 10 s for the display to read TEXT
    local got=""
    for _ in $(seq 50); do
        got=$(display_text)
        [ "$got" = "$1" ] && return 0
        sleep 0.2
    done
    fail "display reads '$got', expected '$1'"
}
width_of() { xwininfo -id "$1" | awk '/^  Width:/ { print $2 }'; }
report_focused() { # the focus is in a window of the program other than the 400 pixels wide main one
    local active
    active=$(xdotool getactivewindow 2>/dev/null) && focused && [ "$(width_of "$active")" != 400 ]
}
wait_report() { # waits for the failure report to show and take the focus
    within 100 report_focused || fail "no failure report showed and took the focus"
}
one_window() { [ "$(shown_windows | wc -l)" -eq 1 ]; }
wait_report_closed() { within 100 one_window || fail "the report stayed open"; }
report_window() { # the failure report's window id
    shown_windows | grep -vx "$window" | head -1
}
screen_size() { xwininfo -root | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }'; }
frame_of() { # WINDOW: the outer corner and size of the window with its frame: x y width height
    local extents left right top bottom x y w h
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p')
    [ -n "$extents" ] || return 1
    IFS=', ' read -r left right top bottom <<<"$extents"
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 }
        /Absolute upper-left Y:/ { y = $4 } /^  Width:/ { w = $2 } /^  Height:/ { h = $2 }
        END { print x, y, w, h }')
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}
wait_frame() { # WINDOW CHECK: waits up to 5 s for CHECK (a function of x y width height) to hold
    local frame="" x y w h
    for _ in $(seq 50); do
        if frame=$(frame_of "$1"); then
            read -r x y w h <<<"$frame"
            "$2" "$x" "$y" "$w" "$h" && return 0
        fi
        sleep 0.1
    done
    fail "the frame of window $1 is at '$frame' (x y width height), screen $(screen_size)"
}
wm_state() { xprop -id "$window" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
wait_wm_state() { # STATE: waits up to 5 s for the main window's ICCCM state
    for _ in $(seq 50); do
        [ "$(wm_state)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window's state is '$(wm_state)', expected '$1'"
}

case $scenario in
default_run)
    start
    wait_display "Bandymas"
    ;;
report_ok_then_run)
    set_interval abc
    start
    wait_report
    xdotool key Return
    wait_report_closed
    set_text "Labas"
    set_interval 10
    start
    wait_display "Labas"
    ;;
report_cancel)
    set_interval abc
    start
    wait_report
    xdotool key Tab Return
    wait_exit 0
    ;;
report_escape)
    set_interval abc
    start
    wait_report
    xdotool key Escape
    wait_exit 0
    ;;
main_window_placement)
    # The outer corner, frame included, at the centre less half the window's client size.
    read -r screen_w screen_h < <(screen_size)
    at_desktop_centre() { [ "$1" -eq $(((screen_w - 400) / 2)) ] && [ "$2" -eq $(((screen_h - 270) / 2)) ]; }
    wait_frame "$window" at_desktop_centre
    ;;
report_centred)
    read -r screen_w screen_h < <(screen_size)
    # As far from the left as from the right, from the top as from the bottom, give or take
    # the odd pixel.
    centred() {
        local dx=$((screen_w - $3 - 2 * $1)) dy=$((screen_h - $4 - 2 * $2))
        [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
    }
    set_interval abc
    start
    wait_report
    wait_frame "$(report_window)" centred
    ;;
minimise_restore)
    start
    wait_display "Bandymas"
    xdotool windowminimize "$window"
    wait_wm_state Iconic
    wmctrl -i -a "$window"
    wait_wm_state Normal
    kill -0 "$app" 2>/dev/null || fail "the program ended on a minimise"
    wait_display "Bandymas"
    ;;
report_close_box)
    set_interval abc
    start
    wait_report
    # wmctrl asks the window manager to close the window, which sends WM_DELETE_WINDOW.
    wmctrl -i -c "$(report_window)"
    wait_exit 0
    ;;
wm_class)
    # A dock finds the launcher of a window by the class the desktop entry names.
    desktop_file="$(dirname "$0")/../../resources/desktop/lt.kalvira.Kalvira.desktop"
    expected=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
    [ -n "$expected" ] || fail "the desktop entry names no StartupWMClass"
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p')
    [ "$class" = "$expected" ] || fail "WM_CLASS class is '$class', the desktop entry says '$expected'"
    ;;
command_line_run)
    wait_display "Labas rytas"
    ;;
window_destroyed)
    # Destroyed by another client, as xkill -id or a misbehaving panel would: the program ends
    # as if the window were closed.
    xdotool windowclose "$window"
    wait_exit 0
    ;;
closed_descriptors)
    # Started with standard input, output and error closed: they are /dev/null, and the X
    # connection took a number of its own.
    for fd in 0 1 2; do
        [ "$(readlink "/proc/$app/fd/$fd")" = /dev/null ] || fail "descriptor $fd is $(readlink "/proc/$app/fd/$fd")"
    done
    wmctrl -i -c "$window"
    wait_exit 0
    ;;
no_session_bus)
    # No bus daemon is started for the program, nor left behind once it ends.
    start
    wait_display "Bandymas"
    wmctrl -i -c "$window"
    wait_exit 0
    for daemon in $(pgrep -x dbus-daemon); do
        if tr '\0' '\n' <"/proc/$daemon/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY"; then
            kill "$daemon"
            fail "a bus daemon was started for the display"
        fi
    done
    [ "$(cat "$autolaunched_bus" 2>/dev/null)" = "$autolaunched_before" ] || fail "a bus was autolaunched"
    ;;
bus_on_the_display)
    # The program is among the bus's connections, as the accessibility bridge joined it.
    joined=
    for _ in $(seq 50); do
        for name in $(dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.ListNames | sed -n 's/^ *string "\(:[^"]*\)"$/\1/p'); do
            pid=$(dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / \
                org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null \
                | sed -n 's/^ *uint32 //p')
            [ "$pid" = "$app" ] && joined=yes
        done
        [ -n "$joined" ] && break
        sleep 0.1
    done
    [ -n "$joined" ] || fail "the program did not join the bus registered on the display"
    wmctrl -i -c "$window"
    wait_exit 0
    ;;
command_line_text_file)
    # The line breaks became spaces in the text field, as in a paste.
    wait_display "Labas rytas "
    ;;
command_line_refused_interval)
    # The report of a Start by hand: OK carries on, with the window as it was.
    wait_report
    # The report may have shown before the search above, so the main window is told by its size.
    for shown in $(shown_windows); do
        [ "$(width_of "$shown")" = 400 ] && window=$shown
    done
    xdotool key Return
    wait_report_closed
    display_is_empty -5 || fail "the display is not empty"
    set_interval 5
    start
    wait_display "Labas"
    ;;
close_during_run)
    set_text "$(printf 'x%.0s' $(seq 200))"
    set_interval 20
    start
    # Closed once the run is seen typing.
    typing_shown() { [ -n "$(display_text)" ]; }
    within 30 typing_shown || fail "the run typed nothing"
    wmctrl -c Kalvira
    wait_exit 0
    ;;
*)
    fail "unknown scenario"
    ;;
esac
pass
