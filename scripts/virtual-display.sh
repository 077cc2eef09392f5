# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that run the real program: starts an X server of its own (Xvfb, on a
# free display number) and, if asked, a window manager, and stops both when the script exits.
#   start_virtual_display WIDTHxHEIGHT [with-wm]
# Sets DISPLAY; the caller's own clean-up goes in virtual_display_cleanup_hook. A command set in
# the array virtual_display_server_runner (valgrind, say) runs the server.

virtual_display_dir=$(mktemp -d)
virtual_display_cleanup_hook() { :; }
stop_virtual_display() {
    virtual_display_cleanup_hook
    # Waited for, so that the next server started does not race this one's shutdown.
    [ -n "${virtual_wm:-}" ] && { kill "$virtual_wm"; wait "$virtual_wm"; } 2>/dev/null
    [ -n "${virtual_xvfb:-}" ] && { kill "$virtual_xvfb"; wait "$virtual_xvfb"; } 2>/dev/null
    rm -rf "$virtual_display_dir"
}
trap stop_virtual_display EXIT

start_virtual_display() {
    local attempt
    for attempt in 1 2 3; do
        # The server writes the display number it took to the pipe.
        rm -f "$virtual_display_dir/display"
        "${virtual_display_server_runner[@]}" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$virtual_display_dir/display" 2>/dev/null &
        virtual_xvfb=$!
        for _ in $(seq 600); do
            [ -s "$virtual_display_dir/display" ] && break
            kill -0 "$virtual_xvfb" 2>/dev/null || break
            sleep 0.1
        done
        export DISPLAY=":$(head -1 "$virtual_display_dir/display" 2>/dev/null)"
        xdpyinfo >/dev/null 2>&1 && break
        { kill "$virtual_xvfb"; wait "$virtual_xvfb"; } 2>/dev/null
        virtual_xvfb=
    done
    if [ -z "$virtual_xvfb" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    if [ "${2:-}" = with-wm ]; then
        openbox >/dev/null 2>&1 &
        virtual_wm=$!
        # Ready once it has named itself on the root window, as a window manager does.
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
    fi
}
