#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What a run costs the machine: the CPU that Kalvira and the X server take while Kalvira types a
# long text, beside a stock QPlainTextEdit typing the same (bench/plain_teletype.cpp) and beside
# the floors: a timer ticking at the same rate with nothing to do (the program's own timerfd, and
# a precise QTimer), and the same timerfd in a window that repaints one character's cell once a
# frame, its pixels sent as Kalvira sends them (the least a window that shows a change at every
# frame costs, the display server included).
#
# Every case starts the program under Xvfb with openbox (scripts/virtual-display.sh); Kalvira as
#   kalvira --text-file TEXT --interval MS [--wrap] --start
# with a Latin and an Arabic text of 30,000 characters on one line, at 1 and 10 ms, wrapping off
# and on. After a warm-up it reads the time every thread of the program and of the server has
# spent on a CPU, from /proc/PID/task/*/schedstat (nanoseconds, counted at every switch; the
# ticks of /proc/PID/stat miss a process that wakes in step with the kernel's tick), at the start
# and the end of the measurement. The table gives each as a share of one core, and both together,
# and how often a second the program's main thread woke (its voluntary context switches, from
# /proc/PID/task/PID/status; being put on a CPU would count preemptions too): once a tick in a
# run that keeps up and paints its frames in the wake-ups of its ticks, more for other events; a
# run that falls behind wakes less, and so costs less.
#
# The machine's speed moves from one minute to the next, so every run of Kalvira and of the
# stock widget is followed at once by a run of the painting floor at the same interval, and its
# cost is also given as a ratio to that floor's (program and server together); of the repeats,
# the run of median ratio is shown.
#
# With --accessibility orca, the cases run while the Orca screen reader listens on the
# accessibility bus of a session bus of the script's own (Orca with a home of its own and no
# speech server, as tests/e2e/e2e-orca.sh runs it): the program then tells the screen reader of
# what it types and announces it. The intervals are then 1, 10 and 100 ms (the default), and
# each Kalvira case is run four ways in turn, so that the machine's drift falls on all alike:
# with no screen reader (on a session bus of its own, with no accessibility bus), heard with the
# display focused (as --start leaves it), heard with the focus on Baigti (a Tab after the window
# shows), and the floor of being heard: the painting floor's window announcing the same text at
# the same times through the same announcer, and showing nothing else (plain_teletype --floor
# announce). Each run gives Orca's share of a core too, and what reached the program over the
# accessibility bus, from dbus-monitor there (bench/atspi_calls.py): the calls a second, and the
# events a second the program sent. The program's cost heard is given as a ratio to its cost
# unheard, and Orca's as a ratio to Orca's for the floor, of the same turn; of each figure, the
# median of the repeats. With --calls FILE, what Orca asked after each insertion event is written
# to FILE, run by run.
#
# Build the targets kalvira and plain_teletype first, then:
#   bench/run_cost.sh [--build DIR] [--against DIR] [--seconds S] [--warmup S] [--repeat N]
#                     [--csv FILE] [--only WHO]... [--accessibility orca [--calls FILE]]
#     --build DIR   the build directory (build)
#     --against DIR another build's kalvira, measured in turn with this one's, a run of each at a
#                   time, as the case "baseline"; each Kalvira case then says whether its median
#                   lies within the range of the baseline's runs (not with --accessibility)
#     --seconds S   how long each case is measured (4)
#     --repeat N    runs each case N times and gives the run of median cost (3)
#     --warmup S    how long each case runs before that (1)
#     --csv FILE    writes the table as CSV too
#     --only WHO    kalvira, plain, floor or followed: only those cases; may be given again;
#                   followed (not among the defaults) runs at 1 ms a followed run fed by cat of
#                   100 MB of the same text (reading stops while 64 MiB wait, and cat blocks) in
#                   turn with a plain run of the text, and says whether its median lies within
#                   the range of the plain runs
#     --accessibility orca   with the screen reader listening
#     --calls FILE  with it, the calls that reached the program after each insertion event
# Other work on the machine delays the ticks and moves the figures: the load average is printed
# with them.
set -euo pipefail

build=build
against=
seconds=4
repeat=3
warmup=1
csv=
only=()
accessibility=
calls=
script_arguments=("$@")
usage() { echo "usage: $0 [--build DIR] [--against DIR] [--seconds S] [--warmup S] [--repeat N] [--csv FILE] [--only kalvira|plain|floor|followed]... [--accessibility orca [--calls FILE]]" >&2; exit 2; }
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case $1 in
    --build) build=$2 ;;
    --against) against=$2 ;;
    --seconds) seconds=$2 ;;
    --warmup) warmup=$2 ;;
    --repeat) repeat=$2 ;;
    --csv) csv=$2 ;;
    --only) only+=("$2") ;;
    --accessibility) [ "$2" = orca ] || usage; accessibility=$2 ;;
    --calls) calls=$(realpath "$2") ;;
    *) usage ;;
    esac
    shift 2
done
[ ${#only[@]} -gt 0 ] || only=(kalvira plain floor)
[ -z "$accessibility" ] || [ "${only[*]}" = "${only[*]/followed/}" ] || usage
[ -z "$calls" ] || [ -n "$accessibility" ] || usage
[ -z "$accessibility" ] || [ -z "$against" ] || usage
kalvira=$build/src/app/kalvira
plain=$build/bench/plain_teletype
baseline=
[ -z "$against" ] || baseline=$against/src/app/kalvira
for p in "$kalvira" "$plain" $baseline; do
    [ -x "$p" ] || { echo "$p is not a program; build the targets kalvira and plain_teletype" >&2; exit 2; }
done

# Under the screen reader the script runs again in a session bus of its own, on which the
# accessibility bus and its registry start on demand and end with it; the figures still show as
# they come.
. "$(dirname "$0")/../scripts/private-session.sh"
if [ -n "$accessibility" ]; then
    private_session_environment() { screen_reader_home; }
    private_session --stream "$0" "${script_arguments[@]}"
fi

. "$(dirname "$0")/../scripts/virtual-display.sh"
. "$(dirname "$0")/process-counts.sh"
# Never fails: under set -e a failing hook would end the clean-up before the server is stopped.
virtual_display_cleanup_hook() {
    if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; fi
    if [ -n "${monitor:-}" ]; then kill "$monitor" 2>/dev/null || true; fi
    if [ -n "${quiet_bus:-}" ]; then kill "$quiet_bus" 2>/dev/null || true; fi
    # Orca handles signals only when an event wakes it.
    if [ -n "${orca:-}" ]; then kill -KILL "$orca" 2>/dev/null || true; fi
}
start_virtual_display 1280x800 with-wm
work=$virtual_display_dir

if [ -n "$accessibility" ]; then
    wait_for_no_screen_reader || exit 1
    orca >/dev/null 2>&1 &
    orca=$!
    # Listening once it has asked the registry for the events it handles.
    listening=
    for _ in $(seq 200); do
        address=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
            --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p")
        if [ -n "$address" ] && gdbus call --address "$address" --dest org.a11y.atspi.Registry \
            --object-path /org/a11y/atspi/registry \
            --method org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
            grep -q 'Object:TextChanged'; then
            listening=1
            break
        fi
        sleep 0.1
    done
    [ -n "$listening" ] || { echo "Orca did not start listening" >&2; exit 1; }
    # The runs that no screen reader hears: a session bus of their own, which starts no service,
    # so that no accessibility bus is found on it.
    cat >"$work/quiet-bus.conf" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
    dbus-daemon --config-file="$work/quiet-bus.conf" --nofork --print-address=3 3>"$work/quiet-bus" &
    quiet_bus=$!
    for _ in $(seq 100); do [ -s "$work/quiet-bus" ] && break; sleep 0.1; done
    quiet_address=$(head -1 "$work/quiet-bus")
    [ -n "$quiet_address" ] || { echo "the session bus for the runs unheard did not start" >&2; exit 1; }
fi

# The words of bench/display_bench.cpp, repeated to 30,000 characters with no line break. The
# Arabic words join and carry vowel marks; each of their characters is two bytes, so Kalvira,
# which types a byte a tick, shows a new letter every other tick.
repeat() { # WORDS CHARACTERS-IN-WORDS
    local i
    for ((i = 0; i < 30000 / $2; i++)); do printf '%s' "$1"; done
}
repeat "Labas rytas pasauli " 20 >"$work/latin.txt"
repeat "مَرْحَبًا بِكُمْ فِي " 21 >"$work/arabic.txt"
# TEXT: the text over and over, to 100 MB, for a followed run to be fed.
large() {
    cp "$work/$1.txt" "$work/$1-large.txt"
    while [ "$(stat -c %s "$work/$1-large.txt")" -lt 100000000 ]; do
        cat "$work/$1-large.txt" "$work/$1-large.txt" >"$work/$1-double.txt"
        mv "$work/$1-double.txt" "$work/$1-large.txt"
    done
}

# The connection of process PID on the accessibility bus.
bus_name_of() {
    local name pid
    for name in $(gdbus call --address "$address" --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.ListNames |
        grep -o "':[0-9.]*'" | tr -d "'"); do
        pid=$(gdbus call --address "$address" --dest org.freedesktop.DBus \
            --object-path /org/freedesktop/DBus \
            --method org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null |
            sed -n 's/^(uint32 \([0-9]*\),)$/\1/p')
        [ "$pid" = "$1" ] && { echo "$name"; return 0; }
    done
    return 1
}

# Orca works through the events of a run for a while after it ended (the stock widget at 1 ms
# floods it): the next run waits until it is idle, for up to a minute.
orca_settles() {
    local i before
    for ((i = 0; i < 120; i++)); do
        before=$(cpu_ns "$orca")
        sleep 0.5
        [ $(($(cpu_ns "$orca") - before)) -lt 10000000 ] && return 0
    done
    echo "  (Orca is still busy from the run before)" >&2
}

# WHO TEXT INTERVAL WRAP: one run of a case; sets run to its row, and with the screen reader,
# heard to Orca's share, the calls and the events a second.
measure_once() {
    local who=$1 text=$2 interval=$3 wrap=$4 title= arguments t0 a0 x0 w0 t1 a1 x1 w1 o0 o1
    local environment=() window name
    [ -z "$accessibility" ] || orca_settles
    case $who in
    followed)
        arguments=("$kalvira" --text-file - --follow --interval "$interval" --start)
        title=Kalvira
        ;;
    kalvira | baseline | kalvira-*)
        arguments=("$kalvira" --text-file "$work/$text.txt" --interval "$interval" --start)
        [ "$who" = baseline ] && arguments[0]=$baseline
        [ -n "$accessibility" ] && [ "$who" = kalvira ] &&
            environment=(env DBUS_SESSION_BUS_ADDRESS="$quiet_address")
        title=Kalvira
        ;;
    plain)
        arguments=("$plain" --text-file "$work/$text.txt" --interval "$interval")
        title=plain_teletype
        ;;
    floor-*)
        arguments=("$plain" --floor "${who#floor-}" --interval "$interval")
        [ "$who" = floor-announce ] && arguments+=(--text-file "$work/$text.txt")
        [ "$who" = floor-paint ] || [ "$who" = floor-announce ] && title=plain_teletype
        ;;
    esac
    [ "$wrap" = on ] && arguments+=(--wrap)
    if [ "$who" = followed ]; then
        # $! is the program's, the last of the pipeline.
        cat "$work/$text-large.txt" | "${arguments[@]}" >/dev/null 2>"$work/stderr" &
    else
        "${environment[@]}" "${arguments[@]}" >/dev/null 2>"$work/stderr" &
    fi
    app=$!
    if [ -n "$title" ]; then
        window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -1)
        if [ -z "$window" ]; then
            echo "the window of $who did not show:" >&2
            cat "$work/stderr" >&2
            exit 1
        fi
        if [ -n "$accessibility" ]; then
            xdotool windowactivate --sync "$window" 2>/dev/null || true
            # A run leaves only the display and Baigti in the tab chain.
            [ "$who" = kalvira-baigti ] && xdotool key Tab
        fi
    fi
    sleep "$warmup"
    kill -0 "$app" 2>/dev/null || { echo "$who ended early:" >&2; cat "$work/stderr" >&2; exit 1; }
    name=
    if [ -n "$accessibility" ] && [ "$who" = kalvira ] && bus_name_of "$app" >/dev/null; then
        echo "the run unheard is on the accessibility bus" >&2
        exit 1
    fi
    if [ -n "$accessibility" ] && [ "$who" != kalvira ]; then
        name=$(bus_name_of "$app") || { echo "$who is not on the accessibility bus" >&2; exit 1; }
        dbus-monitor --address "$address" >"$work/monitor" 2>/dev/null &
        monitor=$!
    fi
    t0=$(date +%s%N) a0=$(cpu_ns "$app") x0=$(cpu_ns "$virtual_xvfb") w0=$(wakeups "$app")
    [ -n "$accessibility" ] && o0=$(cpu_ns "$orca")
    sleep "$seconds"
    t1=$(date +%s%N) a1=$(cpu_ns "$app") x1=$(cpu_ns "$virtual_xvfb") w1=$(wakeups "$app")
    heard=
    if [ -n "$accessibility" ]; then
        o1=$(cpu_ns "$orca")
        heard=$(awk -v share=$((o1 - o0)) -v wall=$((t1 - t0)) 'BEGIN { printf "%.1f", 100 * share / wall }'),-,-
        if [ -n "$name" ]; then
            kill "$monitor"
            wait "$monitor" 2>/dev/null || true
            monitor=
            heard=${heard%,-,-},$(python3 "$(dirname "$0")/atspi_calls.py" "$work/monitor" "$name" \
                "$(awk -v wall=$((t1 - t0)) 'BEGIN { print wall / 1e9 }')" \
                ${calls:+--breakdown "$calls" --label "$who $text $interval ms wrap $wrap"} | cut -d, -f1-2)
        fi
    fi
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
    run=$(awk -v who="$who" -v text="$text" -v interval="$interval" -v wrap="$wrap" \
        -v wall=$((t1 - t0)) -v program=$((a1 - a0)) -v server=$((x1 - x0)) \
        -v wakeups=$((w1 - w0)) 'BEGIN {
            p = 100 * program / wall; s = 100 * server / wall
            printf "%s,%s,%s,%s,%.1f,%.1f,%.1f,%.0f\n", who, text, interval, wrap, p, s, p + s,
                wakeups * 1e9 / wall
        }')
    [ -z "$heard" ] || run+=",$heard"
}

# WHO TEXT INTERVAL WRAP: a case run `repeat` times; appends the row of the run of median cost
# (program and server together) to rows, and shows every run on stderr. A run of Kalvira or of
# the stock widget is paired with a run of the painting floor after it, and the run of median
# ratio to it is taken.
measure() {
    local runs=() i run_of_case ratio
    for ((i = 0; i < repeat; i++)); do
        measure_once "$@"
        run_of_case=$run
        ratio=
        case $1 in
        kalvira | plain)
            measure_once floor-paint - "$3" -
            ratio=$(awk -F, -v a="$run_of_case" -v b="$run" 'BEGIN {
                split(a, x, ","); split(b, y, ","); printf "%.2f", x[7] / y[7] }')
            echo "  $run (the floor paired)" >&2
            ;;
        esac
        runs+=("$run_of_case,$ratio")
        echo "  ${runs[-1]}" >&2
    done
    local key=7
    [ -n "$ratio" ] && key=9
    rows+=("$(printf '%s\n' "${runs[@]}" | sort -t, -k$key -g | sed -n "$((repeat / 2 + 1))p")")
}

# TEXT INTERVAL WRAP: a Kalvira case run `repeat` times for each build, a run of each in turn so
# that the machine's drift falls on both alike; appends both medians to rows, and to verdicts
# whether this build's median lies within the range of the baseline's runs.
measure_against() {
    local ours=() theirs=() i median low high
    for ((i = 0; i < repeat; i++)); do
        measure_once kalvira "$@"
        ours+=("$run")
        echo "  $run" >&2
        measure_once baseline "$@"
        theirs+=("$run")
        echo "  $run" >&2
    done
    median=$(printf '%s\n' "${ours[@]}" | sort -t, -k7 -g | sed -n "$((repeat / 2 + 1))p")
    rows+=("$median")
    rows+=("$(printf '%s\n' "${theirs[@]}" | sort -t, -k7 -g | sed -n "$((repeat / 2 + 1))p")")
    read -r low high < <(printf '%s\n' "${theirs[@]}" | cut -d, -f7 | sort -g | sed -n '1p;$p' | paste -sd' ')
    verdicts+=("$(awk -F, -v low="$low" -v high="${high:-$low}" '{
        where = $7 < low ? "below" : $7 > high ? "ABOVE" : "within"
        printf "%-7s %6s ms %4s: median %5.1f, baseline runs %5.1f to %5.1f: %s\n", $2, $3, $4, $7,
            low, high, where
    }' <<<"$median")")
}

# TEXT INTERVAL WRAP: a plain run and a followed run fed the same text, `repeat` times in turn;
# appends both medians to rows, and to followed_verdicts whether the followed run's median lies
# within the range of the plain runs.
measure_followed() {
    local plain=() followed=() i median low high
    for ((i = 0; i < repeat; i++)); do
        measure_once kalvira "$@"
        plain+=("$run")
        echo "  $run" >&2
        measure_once followed "$@"
        followed+=("$run")
        echo "  $run" >&2
    done
    rows+=("$(printf '%s\n' "${plain[@]}" | sort -t, -k7 -g | sed -n "$((repeat / 2 + 1))p")")
    median=$(printf '%s\n' "${followed[@]}" | sort -t, -k7 -g | sed -n "$((repeat / 2 + 1))p")
    rows+=("$median")
    read -r low high < <(printf '%s\n' "${plain[@]}" | cut -d, -f7 | sort -g | sed -n '1p;$p' | paste -sd' ')
    followed_verdicts+=("$(awk -F, -v low="$low" -v high="${high:-$low}" '{
        where = $7 < low ? "below" : $7 > high ? "ABOVE" : "within"
        printf "%-7s %6s ms %4s: median %5.1f, plain runs %5.1f to %5.1f: %s\n", $2, $3, $4, $7,
            low, high, where
    }' <<<"$median")")
}

# ROWS on stdin, of one case: the case, and the median of each figure (a column of "-" stays).
medians() {
    awk -F, -v OFS=, '{ n++; for (i = 1; i <= NF; i++) cell[n, i] = $i; width = NF }
        END {
            for (i = 1; i <= width; i++) {
                if (i <= 4 || cell[1, i] == "-") { out[i] = cell[1, i]; continue }
                m = 0
                for (r = 1; r <= n; r++) v[++m] = cell[r, i] + 0
                for (a = 2; a <= m; a++)
                    for (b = a; b > 1 && v[b - 1] > v[b]; b--) { t = v[b]; v[b] = v[b - 1]; v[b - 1] = t }
                out[i] = m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
            }
            line = out[1]
            for (i = 2; i <= width; i++) line = line OFS out[i]
            print line
        }'
}

# TEXT INTERVAL WRAP: a Kalvira case run `repeat` times four ways in turn: unheard, heard with
# the display focused and with Baigti focused, and the floor of being heard announcing the same
# text. Appends each way's medians to rows; the ways heard with the program's cost as a ratio to
# its cost unheard and Orca's to Orca's for the floor, of the same turn.
measure_heard() {
    local -A turns=()
    local i who unheard floor display baigti
    for ((i = 0; i < repeat; i++)); do
        for who in kalvira kalvira-display kalvira-baigti floor-announce; do
            measure_once "$who" "$@"
            echo "  $run" >&2
            case $who in
            kalvira) unheard=$run ;;
            kalvira-display) display=$run ;;
            kalvira-baigti) baigti=$run ;;
            floor-announce) floor=$run ;;
            esac
        done
        turns[kalvira]+="$unheard,-,-"$'\n'
        turns[floor-announce]+="$floor,-,-"$'\n'
        for who in display baigti; do
            turns[kalvira-$who]+=$(awk -F, -v a="${!who}" -v u="$unheard" -v f="$floor" 'BEGIN {
                split(a, x, ","); split(u, y, ","); split(f, z, ",")
                printf "%s,%.2f,%.2f", a, x[5] / y[5], (z[9] > 0 ? x[9] / z[9] : 0) }')$'\n'
        done
    done
    for who in kalvira kalvira-display kalvira-baigti floor-announce; do
        rows+=("$(printf '%s' "${turns[$who]}" | medians)")
    done
}

# WHO TEXT INTERVAL WRAP: a case heard, run `repeat` times; appends its medians to rows.
measure_plainly() {
    local runs=() i
    for ((i = 0; i < repeat; i++)); do
        measure_once "$@"
        echo "  $run" >&2
        runs+=("$run,-,-")
    done
    rows+=("$(printf '%s\n' "${runs[@]}" | medians)")
}

wanted() { local w; for w in "${only[@]}"; do [ "$w" = "$1" ] && return 0; done; return 1; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
rows=()
verdicts=()
followed_verdicts=()
intervals=(1 10)
[ -n "$accessibility" ] && intervals+=(100)
for interval in "${intervals[@]}"; do
    for who in kalvira plain; do
        wanted "$who" || continue
        for text in latin arabic; do
            for wrap in off on; do
                if [ -n "$accessibility" ]; then
                    if [ "$who" = kalvira ]; then
                        measure_heard "$text" "$interval" "$wrap"
                    else
                        measure_plainly "$who" "$text" "$interval" "$wrap"
                    fi
                elif [ "$who" = kalvira ] && [ -n "$baseline" ]; then
                    measure_against "$text" "$interval" "$wrap"
                else
                    measure "$who" "$text" "$interval" "$wrap"
                fi
            done
        done
    done
    if wanted followed && [ "$interval" = 1 ] && [ -z "$accessibility" ]; then
        for text in latin arabic; do
            large "$text"
            for wrap in off on; do
                measure_followed "$text" "$interval" "$wrap"
            done
        done
    fi
    if wanted floor && [ -z "$accessibility" ]; then
        for timer in timerfd qtimer paint; do
            measure "floor-$timer" - "$interval" -
        done
    fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

header="program,text,interval_ms,wrap,program_percent,server_percent,together_percent,main_thread_wakeups_per_s,ratio_to_paint_floor"
[ -n "$accessibility" ] &&
    header="program,text,interval_ms,wrap,program_percent,server_percent,together_percent,main_thread_wakeups_per_s,orca_percent,atspi_calls_per_s,atspi_events_per_s,program_ratio_to_unheard,orca_ratio_to_floor"
if [ -n "$csv" ]; then
    printf '%s\n' "$header" "${rows[@]}" >"$csv"
fi
echo
if [ -n "$accessibility" ]; then
    echo "CPU in percent of one core, over ${seconds} s after ${warmup} s of warm-up, the median of ${repeat} runs of each figure; kalvira unheard, and heard by $accessibility with the display or Baigti focused; the program's cost heard as a ratio to unheard, $accessibility's to its cost for the floor that announces:"
    printf '%s\n' "${rows[@]}" | awk -F, 'BEGIN {
            printf "%-15s %-7s %9s %5s %8s %8s %10s %6s %8s %8s %8s %8s\n", "program", "text",
                "interval", "wrap", "program", "server", "wakeups/s", "orca", "calls/s", "events/s",
                "program", "orca"
        } {
            printf "%-15s %-7s %6s ms %5s %8s %8s %10s %6s %8s %8s %8s %8s\n", $1, $2, $3, $4, $5, $6,
                $8, $9, $10, $11, $12 == "-" ? "" : $12 "x", $13 == "-" ? "" : $13 "x"
        }'
    exit 0
fi
echo "CPU in percent of one core, over ${seconds} s after ${warmup} s of warm-up; of ${repeat} runs of each case, the median:"
printf '%s\n' "${rows[@]}" | awk -F, 'BEGIN {
        printf "%-14s %-7s %9s %5s %8s %8s %9s %10s %9s\n", "program", "text", "interval", "wrap",
            "program", "server", "together", "wakeups/s", "ratio"
    } {
        printf "%-14s %-7s %6s ms %5s %8s %8s %9s %10s %9s\n", $1, $2, $3, $4, $5, $6, $7, $8,
            $9 == "" ? "" : $9 "x"
    }'
if [ ${#verdicts[@]} -gt 0 ]; then
    echo
    echo "Kalvira (together, percent of one core) against the baseline $against:"
    printf '%s\n' "${verdicts[@]}"
fi
if [ ${#followed_verdicts[@]} -gt 0 ]; then
    echo
    echo "A followed run fed by cat (together, percent of one core) against the plain runs:"
    printf '%s\n' "${followed_verdicts[@]}"
fi
