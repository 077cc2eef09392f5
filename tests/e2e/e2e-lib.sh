# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash

# Sourced by the end-to-end scripts, here and in tests/bus. The script names the test in
# $test_name, as its PASS and FAIL lines give it, and the program it started in $app.
#   fail MESSAGE
# Says the test failed, and why, and exits.
#   private_test NAME SCRIPT-ARGUMENTS...
# Names the test and runs the script again on a session bus of its own, with the accessibility
# bus on it (private_session in scripts/private-session.sh, which this sources).
#   stop_process PID
# Ends a process of ours, if it still runs, and waits for it.
#   wait_exit CODE [SECONDS [STDERR-FILE]]
# Waits up to SECONDS (10) for the program to end with CODE; if it ends with another, the
# failure shows what it wrote in STDERR-FILE.
#   pass [STDERR-FILE]
# Ends the program if it still runs and says the test passed, unless it wrote in STDERR-FILE.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private-session.sh"

fail() { echo "FAIL ($test_name): $*" >&2; exit 1; }

private_test() {
    test_name=$1
    shift
    private_session "$0" "$@"
}

stop_process() {
    [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null && { kill "$1"; wait "$1"; } 2>/dev/null
}

wait_exit() {
    for _ in $(seq $((${2:-10} * 10))); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app"
            local code=$?
            app=
            [ "$code" = "$1" ] || fail "exit code $code, expected $1${3:+; stderr: $(cat "$3")}"
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

pass() {
    stop_process "${app:-}"
    app=
    [ -n "${1:-}" ] && [ -s "$1" ] && fail "the program wrote on stderr: $(head -c 2000 "$1")"
    echo "PASS ($test_name)"
}
