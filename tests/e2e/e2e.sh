#!/usr/bin/env bash
# Drives the real program in a virtual X display, with a window manager, through real X input.
# Usage: e2e.sh SCENARIO PATH-TO-KALVIRA
set -uo pipefail
scenario=$1
program=$2

fail() { echo "FAIL ($scenario): $*" >&2; exit 1; }

. "$(dirname "$0")/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; }
start_virtual_display 1280x800 with-wm || fail "Xvfb did not start"

"$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
[ -n "$window" ] || fail "the window did not show"
sleep 0.3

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
wait_display() { # TEXT: waits up to 10 s for the display to read TEXT
    local got=""
    for _ in $(seq 50); do
        got=$(display_text)
        [ "$got" = "$1" ] && return 0
        sleep 0.2
    done
    fail "display reads '$got', expected '$1'"
}
wait_report() { # waits for the failure report to show and be focused
    for _ in $(seq 50); do
        [ "$(xdotool search --onlyvisible --name '^Kalvira$' | wc -l)" -ge 2 ] && { sleep 0.5; return 0; }
        sleep 0.2
    done
    fail "no failure report showed"
}
wait_exit() { # CODE: waits up to 10 s for the program to end with CODE
    for _ in $(seq 100); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app"
            local code=$?
            app=
            [ "$code" = "$1" ] || fail "exit code $code, expected $1"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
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
    sleep 0.5
    [ "$(xdotool search --onlyvisible --name '^Kalvira$' | wc -l)" -eq 1 ] || fail "the report stayed open"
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
close_during_run)
    set_text "$(printf 'x%.0s' $(seq 200))"
    set_interval 20
    start
    sleep 0.5
    wmctrl -c Kalvira
    wait_exit 0
    ;;
*)
    fail "unknown scenario"
    ;;
esac
if [ -n "${app:-}" ] && kill -0 "$app" 2>/dev/null; then
    kill "$app"
    wait "$app" 2>/dev/null
    app=
fi
echo "PASS ($scenario)"
