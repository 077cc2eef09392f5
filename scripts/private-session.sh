# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that run the real program on a session bus of their own, on which the
# accessibility bus and its registry start on demand and end with it.
#   private_session [--stream] SCRIPT ARGUMENTS...
# Unless already there, runs the script again under dbus-run-session, with a directory of its
# own in $work and a private XDG_RUNTIME_DIR in it, shows what the buses said only when the run
# failed (with --stream, what the script says as it comes, the bus daemon's lines left out),
# and exits with its status; in that run it sets $work and returns. With
# KALVIRA_E2E_KEEP=1 the directory is kept for a look afterwards. A function
# private_session_environment, if the script defines one, sets up the run's environment first.
#   screen_reader_home
# Gives Orca and the buses a home of their own in $work, settings in memory and no speech
# server (Orca still logs what it would say).
#   wait_for_no_screen_reader
# Orca runs once for a user: a second one refuses to start, and one started with --replace kills
# every other, the user's own screen reader too. So this waits up to a minute for any other to
# end, and fails if it does not.

private_session() {
    local stream=
    if [ "$1" = --stream ]; then
        stream=1
        shift
    fi
    if [ -n "${KALVIRA_SESSION_WORK:-}" ]; then
        work=$KALVIRA_SESSION_WORK
        return 0
    fi
    work=$(mktemp -d)
    if [ -n "${KALVIRA_E2E_KEEP:-}" ]; then
        echo "kept in $work"
    else
        trap 'rm -rf "$work"' EXIT
    fi
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    if declare -F private_session_environment >/dev/null; then private_session_environment; fi
    if [ -n "$stream" ]; then
        KALVIRA_SESSION_WORK=$work dbus-run-session -- "$@" 2> >(grep -v '^dbus-daemon' >&2)
        exit
    fi
    local code
    KALVIRA_SESSION_WORK=$work dbus-run-session -- "$@" 2>"$work/stderr"
    code=$?
    [ "$code" -eq 0 ] || cat "$work/stderr" >&2
    exit "$code"
}

screen_reader_home() {
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    export XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
    export GSETTINGS_BACKEND=memory
    export SPEECHD_CMD=/bin/false SPEECHD_ADDRESS=unix_socket:$XDG_RUNTIME_DIR/no-speech-dispatcher
    mkdir -p "$XDG_DATA_HOME/orca" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

wait_for_no_screen_reader() {
    for _ in $(seq 120); do pgrep -u "$(id -u)" -x orca >/dev/null || return 0; sleep 0.5; done
    echo "another Orca runs for this user; it must end first" >&2
    return 1
}
