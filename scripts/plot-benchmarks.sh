#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Draws the benchmarks' figures as SVG plots into docs/plots/, which docs/benchmarks.md shows,
# from the CSV files the benchmarks write with --csv, kept in docs/plots/data/.
#
# To redraw the plots from the figures committed there:
#     scripts/plot-benchmarks.sh
# To measure anew and then draw (builds the benchmarks into build/ first; about a quarter of an
# hour; run it on a quiet machine, since every figure moves with the machine's load):
#     scripts/plot-benchmarks.sh --run [--build DIR]
# Each benchmark's printed tables are kept beside its CSV (docs/plots/data/NAME.txt), and the
# machine and its load in machine.txt. bench/run_cost.sh's figures are measured and drawn when
# the script is there, and so are bench/run_instructions.sh's (under valgrind, installed when
# missing); a plot whose CSV is missing is skipped with a note.
#
# gnuplot comes from Debian's gnuplot-nox, installed by scripts/install-deps.sh when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

out=docs/plots
data=$out/data
build=build
run=false
while [ $# -gt 0 ]; do
    case $1 in
    --run) run=true ;;
    --build)
        [ $# -ge 2 ] || { echo "plot-benchmarks.sh: --build needs a directory" >&2; exit 2; }
        build=$2
        shift
        ;;
    -h | --help)
        sed -n '5,17s/^# \{0,1\}//p' "$0"
        exit 0
        ;;
    *)
        echo "plot-benchmarks.sh: unknown option $1 (try --help)" >&2
        exit 2
        ;;
    esac
    shift
done

machine() {
    echo "$1: $(date -u '+%Y-%m-%d %H:%M UTC'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
}

measure() {
    scripts/install-deps.sh
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    nice -n 10 cmake --build "$build" -j"$(nproc)" --target kalvira bare_window engine_bench \
        timer_bench display_bench edit_bench window_bench plain_teletype fixed_schedule
    mkdir -p "$data"
    {
        echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
        echo "$(grep MemTotal /proc/meminfo | tr -s ' ')"
        machine "started"
    } >"$data/machine.txt"
    local b=$build/bench
    "$b/engine_bench" --csv "$data/engine.csv" | tee "$data/engine.txt"
    "$b/timer_bench" --csv "$data/timer.csv" --ticks-csv "$data/timer_ticks.csv" |
        tee "$data/timer.txt"
    "$b/display_bench" --csv "$data/display.csv" | tee "$data/display.txt"
    "$b/edit_bench" --csv "$data/edit.csv" | tee "$data/edit.txt"
    "$b/window_bench" --csv "$data/window.csv" | tee "$data/window.txt"
    bench/startup.sh --csv "$data/startup.csv" "$build/src/app/kalvira" 20 "$b/bare_window" |
        tee "$data/startup.txt"
    if [ -x bench/run_cost.sh ]; then
        bench/run_cost.sh --csv "$data/run_cost.csv" | tee "$data/run_cost.txt" ||
            echo "plot-benchmarks.sh: bench/run_cost.sh failed; its plot keeps the figures before" >&2
    fi
    if [ -x bench/run_instructions.sh ]; then
        bench/run_instructions.sh --csv "$data/run_instructions.csv" |
            tee "$data/run_instructions.txt" ||
            echo "plot-benchmarks.sh: bench/run_instructions.sh failed; its plot keeps the figures before" >&2
    fi
    machine "ended" >>"$data/machine.txt"
}

# rows FILE CONDITION FIELDS: the rows of a CSV file for which the awk CONDITION holds, as the
# awk expressions FIELDS separated by tabs; both name columns by header as col("name").
rows() {
    awk -F, -v OFS='\t' "
        function col(name) { return \$(column[name]) }
        NR == 1 { for (i = 1; i <= NF; i++) column[\$i] = i; next }
        $2 { print $3 }" "$1"
}

# block NAME: reads data for gnuplot on standard input and prints it as the datablock \$NAME.
block() {
    echo "\$$1 << EOD"
    cat
    echo "EOD"
}

# What every plot shares: SVG at the README's width, white behind it so that it reads on a dark
# page too, and Kalvira in green beside the stock Qt widget in grey.
preamble() {
    cat <<EOF
set terminal svg size 800,$1 dynamic enhanced font "DejaVu Sans,13" background "white"
set output "$out/$2.svg"
set datafile separator "\t"
set grid lc rgb "#dddddd"
set border lc rgb "#555555"
set key opaque
set style line 1 lc rgb "#1a8f3c" lw 2 pt 7 ps 1.0
set style line 2 lc rgb "#1a8f3c" lw 2 pt 5 ps 1.0 dt 2
set style line 3 lc rgb "#66c266" lw 2 pt 9 ps 1.2
set style line 4 lc rgb "#66c266" lw 2 pt 11 ps 1.2 dt 2
set style line 5 lc rgb "#555555" lw 2 pt 6 ps 1.0
set style line 6 lc rgb "#555555" lw 2 pt 4 ps 1.0 dt 2
set style line 7 lc rgb "#aaaaaa" lw 2 pt 8 ps 1.2
set style line 8 lc rgb "#aaaaaa" lw 2 pt 10 ps 1.2 dt 2
EOF
}

have() {
    if [ -s "$data/$1.csv" ]; then
        return 0
    fi
    echo "plot-benchmarks.sh: no $data/$1.csv, so no $2 plot" >&2
    return 1
}

# One tick against the text already shown, log-log, from display_bench.
plot_ticks() {
    have display "tick" || return 0
    local series=() i=0 control text wrap label
    {
        for control in gui::TMemo QPlainTextEdit; do
            for text in latin arabic; do
                for wrap in off on; do
                    i=$((i + 1))
                    rows "$data/display.csv" "col(\"measurement\") == \"tick\" &&
                        col(\"control\") == \"$control\" && col(\"text\") == \"$text\" &&
                        col(\"wrap\") == \"$wrap\"" 'col("shown_bytes"), col("value")' |
                        sort -n | block "s$i"
                    label=$([ "$control" = gui::TMemo ] && echo Kalvira || echo QPlainTextEdit)
                    label="$label, ${text^}, wrap $wrap"
                    series+=("\$s$i using 1:2 with linespoints ls $i title \"$label\"")
                done
            done
        done
        preamble 520 tick-cost
        cat <<'EOF'
set title "One typing tick on the display: append a character, repaint (382×136 px)"
set logscale xy
set format x "%.0s %cB"
set format y "10^{%L}"
set xlabel "text already shown (bytes)"
set ylabel "time per tick (µs)"
set xrange [500:20e6]
set yrange [5:*]
set key top right maxrows 8 width -2 font ",11"
EOF
        local IFS=,
        echo "plot ${series[*]}"
    } | gnuplot
}

# Every tick's lateness over a run, for each period, ours beside a precise QTimer, from
# timer_bench --ticks-csv.
plot_timer() {
    have timer_ticks "timer lateness" || return 0
    local period timer
    {
        for period in 1 10 100; do
            for timer in "QtPlatformTimer" "QTimer precise"; do
                rows "$data/timer_ticks.csv" "col(\"timer\") == \"$timer\" &&
                    col(\"period_ms\") == $period" 'col("at_ms") / 1000, col("lateness_us")' |
                    block "t${period}_${timer%% *}"
            done
        done
        preamble 760 timer-lateness
        cat <<'EOF'
set multiplot layout 3,1 title "Timer: how late each tick came against its ideal time (3 s runs)\n"
set ylabel "lateness (µs)"
set xrange [0:3]
set logscale y
set format y "10^{%L}"
set yrange [1:*]
set lmargin 10
set key at screen 0.5, 0.945 center horizontal samplen 1 font ",12"
do for [p in "1 10 100"] {
    if (p eq "100") { set xlabel "time since the timer was armed (s)" }
    size = p eq "1" ? 0.25 : 0.5
    set title sprintf("period %s ms", p) offset 0,-0.5
    plot sprintf("$t%s_QTimer", p) using 1:2 with points pt 7 ps size lc rgb "#888888" notitle, \
         sprintf("$t%s_QtPlatformTimer", p) using 1:2 with points pt 7 ps size lc rgb "#1a8f3c" \
             notitle, \
         NaN with points pt 7 ps 1.2 lc rgb "#888888" title "stock QTimer, Qt::PreciseTimer", \
         NaN with points pt 7 ps 1.2 lc rgb "#1a8f3c" title "Kalvira's timer"
    unset key
}
unset multiplot
EOF
    } | gnuplot
}

# A new layout of 10 MB to the first frame, ours beside QPlainTextEdit, from display_bench.
plot_layouts() {
    have display "layout" || return 0
    {
        local step text title
        for text in 80-char paragraph; do
            for step in settext wrap_on wrap_off; do
                title=$(case $step in settext) echo "setText" ;; wrap_on) echo "wrap on" ;;
                    wrap_off) echo "wrap off" ;; esac)
                title="\"$title\" \"$([ $text = 80-char ] && echo '80-char lines' || echo 'one paragraph')\""
                rows "$data/display.csv" "col(\"text\") == \"$text\" && col(\"caret\") == \"start\" &&
                    (col(\"measurement\") == \"${step}_first_frame\" ||
                     col(\"measurement\") == \"${step}_whole\")" \
                    'col("control") "/" col("measurement"), col("value")' |
                    awk -F'\t' -v title="$title" -v step="$step" '
                        { v[$1] = $2 }
                        END {
                            print title, v["gui::TMemo/" step "_first_frame"],
                                v["QPlainTextEdit/" step "_first_frame"],
                                v["gui::TMemo/" step "_whole"]
                        }'
            done
        done | block layouts
        preamble 480 layout-first-frame
        cat <<'EOF'
set datafile separator whitespace
set title "A new layout of 10 MB in a 382×136 px view (caret at the start)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.9 border -1
set boxwidth 0.9
set logscale y
set format y "10^{%L}"
set yrange [0.5:1e6]
set xrange [-0.6:5.6]
set bmargin 4
set ylabel "time (ms)"
set xtics scale 0 font ",11"
set key top left width -2 font ",11"
plot $layouts using 3:xtic(sprintf("%s\n%s", strcol(1), strcol(2))) lc rgb "#1a8f3c" \
         title "Kalvira: to the first frame", \
     '' using 4 lc rgb "#777777" title "QPlainTextEdit: to the first frame", \
     '' using 5 lc rgb "#b5e3b5" title "Kalvira: whole text laid out, in the background"
EOF
    } | gnuplot
}

# The text fields with 10 MB, ours beside QLineEdit, from edit_bench.
plot_edit() {
    have edit "text field" || return 0
    {
        rows "$data/edit.csv" 'col("unit") == "ms"' \
            'col("measurement"), col("control") "/" col("text"), col("value")' |
            awk -F'\t' '
                { if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } v[$1, $2] = $3 }
                END {
                    split("settext:setText: |paste:paste: |key_after_paste:first key:after paste|" \
                          "key_after_settext:first key:after setText|key_at_end:key at:the end|" \
                          "key_at_start:key at:the start|read_as_utf8:read as:UTF-8", names, "|")
                    for (i in names) {
                        split(names[i], part, ":")
                        label[part[1]] = "\"" part[2] "\" \"" part[3] "\""
                    }
                    for (i = 1; i <= n; i++) {
                        m = order[i]
                        printf "%s %s %s %s\n", label[m], value(m, "gui::TEdit/lithuanian"),
                            value(m, "gui::TEdit/arabic"), value(m, "QLineEdit/lithuanian")
                    }
                }
                function value(m, k) { return ((m, k) in v) ? v[m, k] : "NaN" }' |
            block edit
        preamble 480 edit-field
        cat <<'EOF'
set datafile separator whitespace
set title "A text field holding 10 MB (medians of 3)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.9 border -1
set boxwidth 0.9
set logscale y
set format y "10^{%L}"
set yrange [0.05:1e6]
set xrange [-0.6:6.6]
set bmargin 4
set ylabel "time (ms)"
set xtics scale 0 font ",11"
set key top right font ",11"
plot $edit using 3:xtic(sprintf("%s\n%s", strcol(1), strcol(2))) lc rgb "#1a8f3c" \
         title "Kalvira, Lithuanian", \
     '' using 4 lc rgb "#66c266" title "Kalvira, Arabic with marks", \
     '' using 5 lc rgb "#777777" title "QLineEdit, Lithuanian"
EOF
    } | gnuplot
}

# Start-up to the first shown window, every run, from bench/startup.sh.
plot_startup() {
    have startup "start-up" || return 0
    {
        rows "$data/startup.csv" 'col("program") == "kalvira"' 'col("run"), col("startup_ms")' |
            block kalvira
        rows "$data/startup.csv" 'col("program") == "bare"' 'col("run"), col("startup_ms")' |
            block bare
        preamble 420 startup
        cat <<'EOF'
set title "Start-up to the first shown window under Xvfb, started in turn"
set xlabel "run"
set ylabel "time to the window (ms)"
set yrange [0:*]
set xtics 1
set key bottom right
stats $kalvira using 2 name "K" nooutput
stats $bare using 2 name "B" nooutput
plot $kalvira using 1:2 with linespoints ls 1 title sprintf("Kalvira (median %.0f ms)", K_median), \
     $bare using 1:2 with linespoints ls 5 title sprintf("bare Qt window (median %.0f ms)", B_median)
EOF
    } | gnuplot
}

# The machine's CPU time while a run types at 1 ms, from bench/run_cost.sh: the program's own
# and the display server's, the mean of the rows measured for each case.
plot_run_cost() {
    have run_cost "run cost" || return 0
    {
        rows "$data/run_cost.csv" 'col("interval_ms") == 1' \
            'col("program") "\t" (col("wrap") == "-" ? "no text" : col("text") " " col("wrap")),
                col("program_percent"), col("server_percent"), col("together_percent")' |
            awk -F'\t' '
                {
                    k = $1 "\t" $2
                    if (!(k in n)) order[++count] = k
                    n[k]++; p[k] += $3; s[k] += $4; t[k] += $5
                }
                END {
                    for (i = 1; i <= count; i++) {
                        k = order[i]
                        split(k, label, "\t")
                        sub(/^kalvira$/, "Kalvira", label[1])
                        sub(/^plain$/, "stock Qt", label[1])
                        sub(/^floor-timerfd$/, "timerfd", label[1])
                        sub(/^floor-qtimer$/, "QTimer", label[1])
                        sub(/^floor-paint$/, "a cell", label[1])
                        if (label[1] == "a cell")
                            label[2] = "painted"
                        printf "\"%s\" \"%s\" %.3f %.3f %.3f\n", label[1], label[2], p[k] / n[k],
                            s[k] / n[k], t[k] / n[k]
                    }
                }' |
            block cost
        preamble 420 run-cost
        cat <<'EOF'
set datafile separator whitespace
set title "The machine's CPU while a run types at 1 ms, wrapping off or on (bench/run\\_cost.sh)"
set style data histograms
set style histogram rowstacked
set style fill solid 0.9 border -1
set boxwidth 0.6
stats $cost using 5 name "T" nooutput
set yrange [0:T_max * 1.3]
set xrange [-0.6:T_records - 0.4]
set bmargin 4
set ylabel "CPU use (%)"
set xtics scale 0 font ",9"
set key top left
plot $cost using 3:xtic(sprintf("%s\n%s", strcol(1), strcol(2))) lc rgb "#1a8f3c" \
         title "the program", \
     '' using 4 lc rgb "#999999" title "the display server", \
     '' using 0:5:(sprintf("%.1f", $5)) with labels offset 0,0.8 notitle
EOF
    } | gnuplot
}

# The instructions a tick of a run on a fixed schedule takes, the program's and the display
# server's, each case beside the painting floor at the same interval, from
# bench/run_instructions.sh.
plot_run_instructions() {
    have run_instructions "run instructions" || return 0
    local interval
    {
        for interval in 1 10; do
            rows "$data/run_instructions.csv" "col(\"interval_ms\") == $interval" \
                '(col("program") == "floor" ? "\"painting\" \"floor\"" : "\"" (col("text") == "latin" ? "Latin" : "Arabic") "\" \"wrap " col("wrap") "\""), col("program_instructions") / col("ticks") / 1000, col("server_instructions") / col("ticks") / 1000' |
                tr '\t' ' ' | block "i$interval"
        done
        preamble 440 run-instructions
        cat <<'EOF'
set datafile separator whitespace
set multiplot layout 1,2 title "Instructions a tick of a run on a fixed schedule, under callgrind (bench/run\\_instructions.sh)"
set style data histograms
set style histogram rowstacked
set style fill solid 0.9 border -1
set boxwidth 0.6
set ylabel "thousand instructions a tick"
set xtics scale 0 font ",9"
set bmargin 4
set key top left font ",10"
set title "a tick every 1 ms, a frame every 16 ticks"
stats $i1 using ($3 + $4) name "A" nooutput
set yrange [0:A_max * 1.25]
plot $i1 using 3:xtic(sprintf("%s\n%s", strcol(1), strcol(2))) lc rgb "#1a8f3c" \
         title "the program", \
     '' using 4 lc rgb "#999999" title "the display server", \
     '' using 0:($3 + $4):(sprintf("%.0f", $3 + $4)) with labels offset 0,0.7 notitle
unset key
set title "a tick every 10 ms, a frame every 2 ticks"
stats $i10 using ($3 + $4) name "B" nooutput
set yrange [0:B_max * 1.25]
plot $i10 using 3:xtic(sprintf("%s\n%s", strcol(1), strcol(2))) lc rgb "#1a8f3c" notitle, \
     '' using 4 lc rgb "#999999" notitle, \
     '' using 0:($3 + $4):(sprintf("%.0f", $3 + $4)) with labels offset 0,0.7 notitle
unset multiplot
EOF
    } | gnuplot
}

scripts/install-deps.sh gnuplot-nox
if $run; then
    measure
fi
mkdir -p "$out"
plot_ticks
plot_timer
plot_layouts
plot_edit
plot_startup
plot_run_cost
plot_run_instructions
echo "plots in $out/"
