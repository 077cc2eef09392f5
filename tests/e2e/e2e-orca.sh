#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under the Orca screen reader, in a virtual X display with the accessibility
# bus, driven from the keyboard as a blind user would; what Orca said is read from its debug log
# (tests/e2e/orca_speech.py). Orca gets a home of its own and no speech server: it still logs
# every utterance it queues, with the time.
# Usage: e2e-orca.sh SCENARIO PATH-TO-KALVIRA
set -uo pipefail
scenario=$1
program=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e-lib.sh"

# A session bus of our own, with the accessibility bus on it; Orca and the buses keep their
# settings and anything else in a home of their own. KALVIRA_E2E_KEEP=1 keeps Orca's log and
# the rest for a look afterwards.
private_session_environment() { screen_reader_home; }
private_test "orca $scenario" "$@"

. "$here/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() {
    stop_process "${app:-}"
    # Orca handles its signals only when an event wakes it, which may never come: it is given a
    # moment, then killed. Its log is written a line at a time, so nothing of it is lost.
    if [ -n "${orca:-}" ] && kill "$orca" 2>/dev/null; then
        for _ in $(seq 20); do kill -0 "$orca" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$orca" 2>/dev/null
        wait "$orca" 2>/dev/null
    fi
}
start_virtual_display 1280x800 with-wm || fail "Xvfb did not start"

# Orca loads this file from its settings at start: its debug log is written a line at a time,
# so that the log can be read while Orca runs.
printf 'from orca import debug\ndebug.debugFile.reconfigure(line_buffering=True)\n' \
    >"$XDG_DATA_HOME/orca/orca-customizations.py"
log=$work/orca.log
speech() { /usr/bin/python3 -B "$here/orca_speech.py" "$log" "$@"; }

wait_for_no_screen_reader || fail "the Orca tests need the other Orca to end first"
orca --debug-file="$log" >"$work/orca-output" 2>&1 &
orca=$!
speech wait 'Screen reader on.' || fail "Orca did not start: $(tail -5 "$work/orca-output")"

# A text and an interval filled in on the command line; the run is started by hand.
arguments=()
sentence='Labas rytas, mieli draugai! Šiandien rašome lėtai ir aiškiai.'
case $scenario in
run_default) arguments=(--text "$sentence" --interval 100) ;;
run_fast)
    long=$(for _ in $(seq 40); do printf '%s ' "$sentence"; done)
    arguments=(--text "${long% }" --interval 1)
    ;;
# Long enough (18 s) that the tabs round the chain well before its end, on a slow machine too.
stop) arguments=(--text "$sentence $sentence $sentence" --interval 100) ;;
# A FIFO followed from the start, its writer coming once the window is presented.
follow)
    mkfifo "$work/in"
    arguments=(--text-file "$work/in" --follow --start --interval 50)
    speech mark >"$work/start"
    ;;
esac
"$program" "${arguments[@]}" >/dev/null 2>"$work/program-stderr" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
[ -n "$window" ] || fail "the window did not show"
xdotool windowactivate --sync "$window"
speech wait 'Ekranas read only text.' || fail "Orca did not present the window"

key() { # KEY EXPECTED: presses KEY and waits for Orca to say EXPECTED after it
    speech mark >"$work/mark"
    xdotool key "$1"
    speech wait --after "$(cat "$work/mark")" "$2" || fail "after $1 Orca did not say '$2'"
}

case $scenario in
controls)
    # Round the tab chain and back to the display, each control as Orca presents it.
    speech mark >"$work/start"
    for expected in 'Pradeti push button.' 'Laikas text.' 'Tekstas text.' 'Baigti push button.' \
        'Lauzyti eilutes? check box not checked.' 'Valyti push button.' 'Ekranas read only text.'; do
        key Tab "$expected"
    done
    speech check-controls --after "$(cat "$work/start")" || exit 1
    ;;
run_default | run_fast)
    key Tab 'Pradeti push button.'
    speech mark >"$work/start"
    xdotool key space
    speech wait --after "$(cat "$work/start")" --announced 'Baigta' --timeout 60 ||
        fail "Orca did not say Baigta"
    if [ "$scenario" = run_default ]; then
        speech check-run --after "$(cat "$work/start")" --typed "$sentence" --end Baigta || exit 1
    else
        speech check-run --after "$(cat "$work/start")" --typed "${long% }" --end Baigta --phrases ||
            exit 1
    fi
    ;;
stop)
    key Tab 'Pradeti push button.'
    speech mark >"$work/start"
    xdotool key space
    speech wait --after "$(cat "$work/start")" --announced 'rytas' || fail "no word was said"
    # During a run nothing has the focus, and the tab chain holds only the display and Baigti.
    # Round it a few times: a Tab to the display while it types is said each time.
    for _ in 1 2 3 4 5 6; do
        key Tab 'Ekranas read only text.'
        key Tab 'Baigti push button.'
    done
    # With the focus, a braille display shows the display's line growing a few times a second.
    key Tab 'Ekranas read only text.'
    speech mark >"$work/braille"
    sleep 2.5
    speech check-braille --after "$(cat "$work/braille")" --seconds 2 || exit 1
    key Tab 'Baigti push button.'
    speech mark >"$work/stop"
    xdotool key space
    speech wait --after "$(cat "$work/stop")" --announced 'Sustabdyta' || fail "Orca did not say Sustabdyta"
    speech check-run --after "$(cat "$work/start")" --typed "$sentence $sentence $sentence" --end Sustabdyta \
        --stopped || exit 1
    ;;
follow)
    # Heard as any run: a last word that waits with no space after it is said after a quiet
    # second, the rest once it comes, and Baigta at the input's end.
    { printf 'Labas rytas'; while [ ! -e "$work/go" ]; do sleep 0.1; done; printf ' draugai!'; } \
        >"$work/in" &
    speech wait --after "$(cat "$work/start")" --announced 'rytas' --timeout 30 ||
        fail "Orca did not say the word that waits"
    touch "$work/go"
    speech wait --after "$(cat "$work/start")" --announced 'Baigta' --timeout 30 ||
        fail "Orca did not say Baigta"
    speech check-run --after "$(cat "$work/start")" --typed 'Labas rytas draugai!' --end Baigta ||
        exit 1
    ;;
*)
    fail "unknown scenario"
    ;;
esac
pass "$work/program-stderr"
