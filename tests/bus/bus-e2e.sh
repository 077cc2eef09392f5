#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program in a virtual X display, on a session bus of its own, driven over the bus as a
# script would drive it: gdbus for the calls a user would type, bus_driver.py (GDBus from Python)
# for the hostile ones; what the window shows is read back through X (the clipboard).
# Usage: bus-e2e.sh SCENARIO PATH-TO-KALVIRA
set -uo pipefail
scenario=$1
program=$2
here=$(dirname "$0")
. "$here/../e2e/e2e-lib.sh"
test_name=$scenario

# A bus of its own, which ends with the script.
if [ -z "${KALVIRA_BUS_E2E:-}" ]; then
    KALVIRA_BUS_E2E=1 exec dbus-run-session -- "$0" "$@"
fi

. "$here/../../scripts/virtual-display.sh"
virtual_display_cleanup_hook() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null
    [ -n "${second:-}" ] && kill "$second" 2>/dev/null
    [ -n "${monitor:-}" ] && kill "$monitor" 2>/dev/null
}
start_virtual_display 1280x800 with-wm || fail "Xvfb did not start"
work=$virtual_display_dir

object=(--session --dest lt.kalvira.Kalvira --object-path /lt/kalvira/Kalvira)
call() { timeout 120 gdbus call "${object[@]}" --method "lt.kalvira.Kalvira.$1" "${@:2}" 2>&1; }
get() { timeout 120 gdbus call "${object[@]}" --method org.freedesktop.DBus.Properties.Get lt.kalvira.Kalvira "$1" 2>&1; }
expect_ok() { local got; got=$(call "$@") && [ "$got" = "()" ] || fail "$1 ${*:2}: $got"; }
expect_refused() { # MESSAGE METHOD ARGUMENTS...: refused with the interface's error and MESSAGE
    local got
    got=$(call "${@:2}")
    [ "$got" = "Error: GDBus.Error:lt.kalvira.Kalvira.Error.Refused: $1" ] || fail "$2 ${*:3}: $got"
}
expect_get() { local got; got=$(get "$1"); [ "$got" = "$2" ] || fail "$1 reads $got, expected $2"; }
wait_get() { # PROPERTY VALUE: waits up to 60 s
    for _ in $(seq 300); do [ "$(get "$1")" = "$2" ] && return 0; sleep 0.2; done
    fail "$1 reads $(get "$1"), expected $2"
}
# The hostile calls and the soak; the driver imports what the drivers share from tests/e2e.
bus_driver() {
    PYTHONPATH=$here/../e2e${PYTHONPATH:+:$PYTHONPATH} /usr/bin/python3 -B "$here/bus_driver.py" "$@"
}
# Every signal the program sends, one a line.
watch_signals() {
    gdbus monitor --session --dest lt.kalvira.Kalvira --object-path /lt/kalvira/Kalvira \
        >"$work/signals" 2>&1 &
    monitor=$!
    sleep 0.5
}
wait_signal() { # PATTERN: waits up to 60 s for a signal line matching PATTERN (grep -E)
    for _ in $(seq 300); do grep -Eq -- "$1" "$work/signals" && return 0; sleep 0.2; done
    fail "no signal matching '$1':$(printf '\n'; cat "$work/signals")"
}
piped_program() { # TEXT ARGUMENTS...: starts the program with the text read from a pipe by
    # --text-file -, and waits for its window and its name
    printf '%s' "$1" | "$program" --text-file - "${@:2}" >"$work/out" 2>"$work/err" &
    app=$!
    wait_window
}
wait_window() {
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
    [ -n "$window" ] || fail "the window did not show"
    for _ in $(seq 100); do get Running >/dev/null && break; sleep 0.1; done
    sleep 0.3
}
# What a control shows, read as a user would: click in it, select all, copy.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
copied() { # X Y
    click "$1" "$2"
    xdotool key ctrl+a ctrl+c
    sleep 0.2
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}
wait_shown() { # X Y TEXT: waits up to 10 s for the control at X Y to read TEXT
    local got=""
    for _ in $(seq 50); do
        got=$(copied "$1" "$2")
        [ "$got" = "$3" ] && return 0
        sleep 0.2
    done
    fail "the control at $1,$2 reads '$got', expected '$3'"
}
# A producer for a followed run (stream_writer.py), and what the run showed and echoed of it.
writer() { /usr/bin/python3 -B "$here/stream_writer.py" "$@"; }
# STEPS...: a writer of them on $work/in, a FIFO that followed_program reads as standard input,
# so that no one but the program holds its reading end.
feed() {
    rm -f "$work/in"
    mkfifo "$work/in"
    writer --to "$work/in" "$@" &
}
shown_bytes() { bus_driver shown >"$work/shown" || exit 1; }
wait_shown_bytes() { # BYTES: waits up to 60 s for the display to hold BYTES (printf's format)
    # shellcheck disable=SC2059
    printf "$1" >"$work/wanted"
    for _ in $(seq 300); do shown_bytes; cmp -s "$work/shown" "$work/wanted" && return 0; sleep 0.2; done
    fail "the display holds '$(head -c 300 "$work/shown")', expected '$(head -c 300 "$work/wanted")'"
}
shown_and_echoed() { # BYTES: the display holds BYTES, and the echo wrote them
    wait_shown_bytes "$1"
    cmp -s "$work/echo" "$work/wanted" || fail "the echo wrote '$(head -c 300 "$work/echo")', expected '$(head -c 300 "$work/wanted")'"
}
stderr_lines() { grep -v -e XDG_RUNTIME_DIR -e propagateSizeHints "$work/err"; }
# LINE: what the program wrote on stderr is LINE alone
stderr_is() { [ "$(stderr_lines)" = "$1" ] || fail "stderr: $(cat "$work/err"), expected '$1'"; }
followed_program() { # ARGUMENTS...: the program following --text-file's input (- for this
    # function's stdin), waiting at once
    "$program" --follow --start --echo --interval 2 "$@" <&0 >"$work/echo" 2>"$work/err" &
    app=$!
    wait_window
    watch_signals
    wait_get Running "(<true>,)"
}
follow_fault() { # STEP MESSAGE: a fault in mid-stream: what came before it typed and echoed, the
    # run ended as stopped, one line naming the byte, and exit status 1 once the window closes
    feed wait:"$work/go" 'bytes:abc' sleep:0.3 "$1"
    followed_program --text-file - <"$work/in"
    touch "$work/go"
    wait_signal "lt.kalvira.Kalvira.RunEnded \(false,\)"
    shown_and_echoed abcd
    wmctrl -i -c "$window"
    wait_exit 1 60 "$work/err"
    stderr_is "kalvira: The standard input $2"
}
waiting_writer() { # the program following a writer that sends 'ab', then waits for go to send more
    feed --log "$work/log" 'bytes:ab' wait:"$work/go" 'bytes:c'
    followed_program --text-file - --quit <"$work/in"
    wait_shown_bytes ab
    expect_get Pending "(<uint64 0>,)"
}
writer_saw_the_input_close() { # the writer, let go, finds the reader gone
    touch "$work/go"
    for _ in $(seq 100); do grep -q '^error BrokenPipeError' "$work/log" && return 0; sleep 0.1; done
    fail "the writer's log: $(cat "$work/log")"
}
whole_characters() { # FILE: its bytes without a UTF-8 sequence cut off at the end
    python3 -B -c '
import sys
data = open(sys.argv[1], "rb").read()
start = len(data) - 1
while start > 0 and data[start] & 0xC0 == 0x80:
    start -= 1
lead = data[start] if data else 0
length = 1 if lead < 0xC0 else 2 if lead < 0xE0 else 3 if lead < 0xF0 else 4
sys.stdout.buffer.write(data[:start] if len(data) - start < length else data)
' "$1"
}
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$app/status"; }
pending_bytes() { get Pending | sed 's/^(<uint64 \([0-9]*\)>,)$/\1/'; }
last_written() { grep '^written' "$work/log" | tail -1 | cut -d' ' -f2; }
report_count() { xdotool search --onlyvisible --name '^Kalvira$' | wc -l; }
wait_report() { for _ in $(seq 100); do [ "$(report_count)" -ge 2 ] && { sleep 0.5; return 0; }; sleep 0.2; done; fail "no report showed"; }

case $scenario in
run_over_the_bus)
    piped_program "Bandymas"
    watch_signals
    expect_ok SetText "Labas rytas"
    expect_ok SetInterval 5
    expect_ok SetWrap true
    # The window shows every change made over the bus.
    wait_shown 100 179 "Labas rytas"
    wait_shown 50 227 "5"
    expect_get Wrap "(<true>,)"
    expect_ok Start
    wait_signal "lt.kalvira.Kalvira.RunEnded \(true,\)"
    grep -q "lt.kalvira.Kalvira.RunStarted ()" "$work/signals" || fail "no RunStarted"
    grep -q "'Running': <false>" "$work/signals" || fail "no change of Running"
    grep -q "\['Shown'\]" "$work/signals" || fail "Shown never invalidated"
    expect_get Shown "(<'Labas rytas'>,)"
    expect_get Running "(<false>,)"
    wait_shown 100 50 "Labas rytas"
    expect_ok Clear
    expect_get Shown "(<''>,)"
    ;;
stop_over_the_bus)
    piped_program "$(printf 'x%.0s' $(seq 2000))" --interval 20
    watch_signals
    expect_ok Start
    wait_get Running "(<true>,)"
    # Refused while the run goes on, the window unchanged.
    expect_refused "Pradeti is disabled during a run." Start
    expect_refused "Valyti is disabled during a run." Clear
    expect_refused "Tekstas is disabled during a run." SetText kitas
    expect_refused "Laikas is disabled during a run." SetInterval 5
    expect_refused "Lauzyti eilutes? is disabled during a run." SetWrap true
    expect_get Interval "(<'20'>,)"
    expect_ok Stop
    wait_signal "lt.kalvira.Kalvira.RunEnded \(false,\)"
    expect_get Running "(<false>,)"
    # Nothing typed after Stop's reply: what the display holds stays, through later calls.
    shown=$(get Shown)
    [ "$shown" != "(<''>,)" ] || fail "nothing was typed before Stop"
    expect_ok SetText kitas
    wait_shown 100 179 kitas
    expect_get Shown "$shown"
    ;;
refused_interval)
    piped_program Labas
    expect_ok SetInterval abc
    # Answered at once, before the report is; the report is the one a click brings up.
    expect_refused '"abc" is an invalid integer.' Start
    wait_report
    # While it is up, every call is refused and changes nothing; reading answers.
    for method in Start Stop Clear; do
        expect_refused "A failure report is open: the window takes no call until it is answered." $method
    done
    expect_refused "A failure report is open: the window takes no call until it is answered." SetText x
    expect_get Interval "(<'abc'>,)"
    xdotool key Return
    for _ in $(seq 50); do [ "$(report_count)" -eq 1 ] && break; sleep 0.1; done
    [ "$(report_count)" -eq 1 ] || fail "the report stayed open"
    expect_ok SetInterval "'-5'"
    expect_refused "No timers available." Start
    wait_report
    xdotool key Return
    for _ in $(seq 50); do [ "$(report_count)" -eq 1 ] && break; sleep 0.1; done
    expect_ok SetInterval 1
    expect_ok Start
    wait_get Shown "(<'Labas'>,)"
    ;;
second_instance)
    piped_program Bandymas
    "$program" >/dev/null 2>"$work/err2" &
    second=$!
    for _ in $(seq 100); do
        gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.NameHasOwner "lt.kalvira.Kalvira.instance$second" \
            2>/dev/null | grep -q true && break
        sleep 0.1
    done
    gdbus call --session --dest "lt.kalvira.Kalvira.instance$second" --object-path /lt/kalvira/Kalvira \
        --method org.freedesktop.DBus.Properties.Get lt.kalvira.Kalvira Running | grep -q false \
        || fail "the second instance does not answer as lt.kalvira.Kalvira.instance$second"
    # The first keeps the name, and the second says nothing of it but on the bus.
    expect_get Running "(<false>,)"
    kill "$second"; wait "$second" 2>/dev/null; second=
    grep -v -e XDG_RUNTIME_DIR -e propagateSizeHints "$work/err2" | grep -q . && fail "the second instance wrote: $(cat "$work/err2")"
    ;;
no_bus)
    # No bus to join: the program runs as it does without one.
    printf Labas | DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "$program" --text-file - \
        --interval 5 --start --quit >/dev/null 2>"$work/err" &
    app=$!
    wait_exit 0 60 "$work/err"
    ;;
quit_after_run)
    # Once the last byte is typed (the echo shows it was), and not before.
    printf Labas | "$program" --text-file - --interval 5 --start --quit --echo >"$work/echo.txt" 2>"$work/err" &
    app=$!
    wait_exit 0 60 "$work/err"
    [ "$(cat "$work/echo.txt")" = Labas ] || fail "the run typed '$(cat "$work/echo.txt")'"
    ;;
quit_after_stop)
    piped_program Labas --interval 0 --start --quit
    expect_ok Stop
    wait_exit 0 60 "$work/err"
    ;;
echo_pipeline)
    # The text as the field holds it, its line breaks made spaces, and nothing else.
    printf 'Lab\xc4\x85s\r\nrytas\n' >"$work/in.txt"
    "$program" --text-file - --interval 5 --start --quit --echo <"$work/in.txt" >"$work/echo.txt" 2>"$work/err" &
    app=$!
    wait_exit 0 60 "$work/err"
    printf 'Lab\xc4\x85s rytas ' | cmp - "$work/echo.txt" || fail "the echo differs: $(od -c "$work/echo.txt")"
    # From a pipe into a pipe, and a file named too.
    cat "$work/in.txt" | "$program" --text-file - --interval 5 --start --quit --echo 2>"$work/err" | cat >"$work/piped.txt"
    printf 'Lab\xc4\x85s rytas ' | cmp - "$work/piped.txt" || fail "the piped echo differs"
    "$program" --text-file "$work/in.txt" --interval 5 --start --quit --echo >"$work/named.txt" 2>"$work/err"
    printf 'Lab\xc4\x85s rytas ' | cmp - "$work/named.txt" || fail "the echo of a named file differs"
    ;;
echo_per_tick)
    # Whenever the run is stopped, the pipe has held exactly one byte for every tick: what the
    # display shows (ASCII, a byte a character), however fast the reader read.
    mkfifo "$work/echo"
    /usr/bin/python3 -c '
import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
with open(sys.argv[2], "wb", buffering=0) as out:
    while chunk := os.read(fd, 65536):
        out.write(chunk)
' "$work/echo" "$work/read" &
    reader=$!
    printf 'abcdefghij%.0s' $(seq 100) | "$program" --text-file - --interval 5 --echo \
        >"$work/echo" 2>"$work/err" &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
    for _ in $(seq 100); do get Running >/dev/null && break; sleep 0.1; done
    for round in 1 2 3; do
        expect_ok Start
        sleep 0.$((round * 2))
        expect_ok Stop
        shown=$(get Shown | sed "s/^(<'//; s/'>,)\$//")
        for _ in $(seq 100); do [ "$(stat -c %s "$work/read")" -ge "${#shown}" ] && break; sleep 0.1; done
        [ "$(cat "$work/read")" = "$shown" ] || fail "round $round: read $(stat -c %s "$work/read") bytes, the display shows ${#shown}"
    done
    kill "$app"; wait "$app" 2>/dev/null; app=
    wait "$reader"
    ;;
echo_reader_gone)
    # The reader leaves after three bytes: the echo stops with a line on stderr, the run goes
    # on to its end, and the exit status says the echo failed.
    printf 'x%.0s' $(seq 200) | "$program" --text-file - --interval 2 --start --quit --echo 2>"$work/err" | head -c 3 >/dev/null
    status=${PIPESTATUS[1]}
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(grep -c -- '--echo stopped' "$work/err")" = 1 ] || fail "stderr: $(cat "$work/err")"
    ;;
follow_pipe)
    # Pauses, a character split between two writes a second apart, line breaks and a tab.
    feed wait:"$work/go" 'bytes:Labas ' sleep:0.5 'bytes:ryt\xc4' sleep:1 'bytes:\x85\nantra\r\n' \
        sleep:0.3 'bytes:\ttrecia '
    followed_program --text-file - <"$work/in"
    touch "$work/go"
    wait_signal "lt.kalvira.Kalvira.RunEnded \(true,\)"
    shown_and_echoed 'Labas ryt\xc4\x85\nantra\r\n\ttrecia '
    # Tekstas kept what it held.
    expect_get Text "(<'Bandymas'>,)"
    stderr_is ""
    ;;
follow_malformed)
    follow_fault 'bytes:d\xffef' "is not valid UTF-8 (at byte 4)."
    ;;
follow_nul)
    follow_fault 'bytes:d\x00ef' "is not text: it holds a NUL byte (at byte 4)."
    ;;
follow_fifo_writer_first)
    mkfifo "$work/fifo"
    writer --to "$work/fifo" wait:"$work/go" 'bytes:one ' sleep:0.3 'bytes:two\n' sleep:0.3 'bytes:three' &
    second=$!
    sleep 0.5
    followed_program --text-file "$work/fifo"
    touch "$work/go"
    wait_signal "lt.kalvira.Kalvira.RunEnded \(true,\)"
    shown_and_echoed 'one two\nthree'
    ;;
follow_fifo_reader_first)
    mkfifo "$work/fifo"
    followed_program --text-file "$work/fifo"
    # Without a writer the FIFO reads as ended; that is no end.
    sleep 1
    expect_get Running "(<true>,)"
    writer --to "$work/fifo" 'bytes:one ' sleep:0.3 'bytes:two\n' sleep:0.3 'bytes:three'
    wait_signal "lt.kalvira.Kalvira.RunEnded \(true,\)"
    shown_and_echoed 'one two\nthree'
    ;;
follow_file)
    # Followed as tail -f follows a file: through a rename, a truncation and its deletion.
    printf 'one ' >"$work/log.txt"
    followed_program --text-file "$work/log.txt"
    wait_shown_bytes 'one '
    printf 'two ' >>"$work/log.txt"
    wait_shown_bytes 'one two '
    mv "$work/log.txt" "$work/moved.txt"
    printf 'three ' >>"$work/moved.txt"
    wait_shown_bytes 'one two three '
    : >"$work/moved.txt"
    for _ in $(seq 100); do grep -q truncated "$work/err" && break; sleep 0.1; done
    printf 'four ' >>"$work/moved.txt"
    wait_shown_bytes 'one two three four '
    exec 5>>"$work/moved.txt"
    rm "$work/moved.txt"
    printf 'five' >&5
    exec 5>&-
    shown_and_echoed 'one two three four five'
    # It never ends by itself.
    expect_get Running "(<true>,)"
    expect_ok Stop
    wait_signal "lt.kalvira.Kalvira.RunEnded \(false,\)"
    stderr_is "kalvira: The text file '$work/log.txt' was truncated; it is read again from its start."
    ;;
follow_eof_first)
    # Its end before its first byte: the run ends at once, having typed nothing.
    for input in /dev/null pipe; do
        if [ "$input" = pipe ]; then
            : | "$program" --text-file - --follow --start --quit --echo >"$work/echo" 2>"$work/err" &
        else
            "$program" --text-file - --follow --start --quit --echo <"$input" >"$work/echo" 2>"$work/err" &
        fi
        app=$!
        wait_exit 0 60 "$work/err"
        [ -s "$work/echo" ] && fail "$input: the echo wrote $(cat "$work/echo")"
        stderr_is ""
    done
    ;;
follow_stop_while_waiting)
    waiting_writer
    expect_ok Stop
    wait_exit 0 60 "$work/err"
    writer_saw_the_input_close
    cmp -s "$work/echo" <(printf ab) || fail "the echo wrote $(cat "$work/echo")"
    ;;
follow_close_while_waiting)
    waiting_writer
    wmctrl -i -c "$window"
    wait_exit 0 60 "$work/err"
    writer_saw_the_input_close
    ;;
follow_fast_writer)
    # 256 MiB at full speed into a run of 1 ms: reading stops while 64 MiB wait, the writer
    # blocks, memory stays bounded, and what was typed is a prefix of what was sent.
    feed --log "$work/log" wait:"$work/go" pattern:256
    followed_program --text-file - --interval 1 <"$work/in"
    sleep 1
    idle=$(rss_kib)
    touch "$work/go"
    # Blocked: what it wrote stays the same for 3 s, however slow the machine is to get there.
    written=
    for _ in $(seq 40); do
        [ -n "$written" ] && [ "$(last_written)" = "$written" ] && break
        written=$(last_written)
        sleep 3
    done
    [ "$(last_written)" = "$written" ] || fail "the writer never blocked: $(last_written) bytes"
    [ "$written" -lt $((100 * 1024 * 1024)) ] || fail "the writer wrote $written bytes"
    pending=$(pending_bytes)
    [ "$pending" -ge $((63 * 1024 * 1024)) ] && [ "$pending" -le $((64 * 1024 * 1024)) ] ||
        fail "$pending bytes wait"
    rss=$(rss_kib)
    [ "$rss" -le $((idle + 96 * 1024)) ] || fail "resident $rss KiB, idle $idle KiB"
    echo "fast writer: $written bytes written, resident $idle KiB idle, $rss KiB blocked" >&2
    expect_ok Stop
    wait_signal "lt.kalvira.Kalvira.RunEnded \(false,\)"
    writer_saw_the_input_close
    shown_bytes
    [ -s "$work/shown" ] || fail "nothing was typed"
    # Stop may come between the two bytes of a letter: the echo has the first, and the display
    # shows a letter only once it is whole.
    whole_characters "$work/echo" >"$work/echo-whole"
    cmp -s "$work/shown" "$work/echo-whole" || fail "the display and the echo differ"
    writer --prefix "$work/echo" || fail "what was typed is not what was sent"
    ;;
follow_over_the_bus)
    # A chat fed over the bus, a line at a time.
    piped_program "Pokalbis: " --interval 2
    watch_signals
    expect_refused "No run is in progress: Append adds to the text of a running run." Append x
    expect_refused "No followed run is in progress: EndOfText ends the run that Follow began." EndOfText
    expect_ok Follow
    wait_get Running "(<true>,)"
    expect_ok Append "'Labas\\n'"
    sleep 0.5
    expect_ok Append "'Kaip sekasi?\\n'"
    expect_refused "Pradeti is disabled during a run." Follow
    expect_ok EndOfText
    wait_signal "lt.kalvira.Kalvira.RunEnded \(true,\)"
    wait_shown_bytes 'Pokalbis: Labas\nKaip sekasi?\n'
    expect_get Text "(<'Pokalbis: '>,)"
    ;;
hostile)
    piped_program Bandymas
    bus_driver hostile || exit 1
    expect_get Text "(<'Labas'>,)"
    ;;
soak)
    piped_program Labas --interval 1
    bus_driver soak 1 || exit 1
    kill -0 "$app" 2>/dev/null || fail "the program ended"
    expect_get Running "$(get Running)"
    ;;
*)
    fail "unknown scenario"
    ;;
esac
pass
