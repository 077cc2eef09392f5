#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program's answers to its command line, given before any window shows: help and the
# version on stdout with 0, a mistake on stderr with 2 and nothing on stdout. There is no display,
# so a program that went on to open its window would fail here; with no platform that can
# show one at all it says so in one line and ends with 1. A text file is read only as far as
# needed to refuse it, which /proc/PID/io tells (count-reads.py).
# Usage: command-line-exit.sh PATH-TO-KALVIRA
set -uo pipefail
program=$1
count_reads="$(dirname "$0")/count-reads.py"

unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'Lab\xe0s' >"$dir/latin1.txt"
printf 'Labas' >"$dir/labas.txt"

failures=0
# CODE PATTERN ARGUMENTS...: the program ends with CODE, and PATTERN (grep -E) is found on stdout
# for 0, on stderr for anything else, when stdout must stay empty.
check() {
    local code=$1 pattern=$2 stream=out got
    shift 2
    timeout 20 "$program" "$@" >"$dir/out" 2>"$dir/err"
    got=$?
    [ "$code" = 0 ] || stream=err
    if [ "$got" != "$code" ]; then
        echo "FAIL: kalvira $*: exit code $got, expected $code" >&2
    elif ! grep -Eq -- "$pattern" "$dir/$stream"; then
        echo "FAIL: kalvira $*: std$stream lacks '$pattern':" >&2
        cat "$dir/$stream" >&2
    elif [ "$code" != 0 ] && [ -s "$dir/out" ]; then
        echo "FAIL: kalvira $*: wrote on stdout" >&2
    else
        return 0
    fi
    failures=$((failures + 1))
}

check 0 '^kalvira [0-9]+\.[0-9]+\.[0-9]+$' --version
check 0 '--text-file <FILE>' --help
check 0 '--interval <MS>' -h
check 0 '-platform' --help-all
# Help and the version need no window system at all.
QT_QPA_PLATFORM=xcb check 0 '^kalvira [0-9]+\.[0-9]+\.[0-9]+$' --version
QT_QPA_PLATFORM=xcb check 0 '--interval <MS>' --help
# Qt's own options are Qt's, wherever they stand.
QT_QPA_PLATFORM=xcb check 0 '^kalvira ' --version -platform offscreen
check 2 "Unknown option 'bogus'" --bogus
check 2 "Missing value after '--interval'" --wrap --interval
check 2 "Unexpected argument 'Labas'" Labas
check 2 '--text and --text-file' --text a --text-file "$dir/labas.txt"
check 2 "$dir/missing.txt.*No such file" --text-file "$dir/missing.txt"
check 2 "$dir/latin1.txt.*UTF-8" --start --text-file "$dir/latin1.txt"
check 2 "Try 'kalvira --help'" --bogus
# A followed input is opened before any window too, a FIFO without waiting for its writer.
check 2 '--follow.*--text-file.*--start' --follow --start
check 2 '--follow.*--text-file.*--start' --follow --text-file "$dir/labas.txt"
check 2 '--follow.*--record' --follow --start --text-file "$dir/labas.txt" --record "$dir/run.mp4"
check 2 "$dir/missing.txt.*No such file" --follow --start --text-file "$dir/missing.txt"
mkfifo "$dir/followed-fifo"
check 2 '--follow.*--start' --follow --text-file "$dir/followed-fifo"

# With no display and no platform chosen, as over ssh or from a service.
unset QT_QPA_PLATFORM
# The program read at most MAX bytes in all, libraries and files included: far less than any
# text it was given. What it reads before any text, of its libraries and the system's files, is
# counted once and added: far more under the sanitizers, which read the process's maps, the longer
# the more libraries it links. Set before a check_reads.
before_text=$({ "$count_reads" "$program" --bogus </dev/null >/dev/null 2>&1; } 3>&1)
before_text=${before_text#* }
max_read=$((before_text + 1024 * 1024))
# CODE PATTERN ARGUMENTS...: as check, with stdin from $input, stderr one line and the bytes read
# bounded.
input=/dev/null
check_reads() {
    local code=$1 pattern=$2 result got read
    shift 2
    result=$({ timeout 20 "$count_reads" "$program" "$@" <"$input" >"$dir/out" 2>"$dir/err"; } 3>&1)
    read -r got read <<<"$result"
    if [ "$got" != "$code" ]; then
        echo "FAIL: kalvira $*: exit code $got, expected $code" >&2
        cat "$dir/err" >&2
    elif ! grep -Eq -- "$pattern" "$dir/err"; then
        echo "FAIL: kalvira $*: stderr lacks '$pattern':" >&2
        cat "$dir/err" >&2
    elif grep -q 'Reinstalling' "$dir/err"; then
        echo "FAIL: kalvira $*: Qt's advice to reinstall" >&2
    elif [ "$code" = 1 ] && [ "$(wc -l <"$dir/err")" != 1 ]; then
        echo "FAIL: kalvira $*: more than one line on stderr:" >&2
        cat "$dir/err" >&2
    elif [ "$read" -gt "$max_read" ]; then
        echo "FAIL: kalvira $*: read $read bytes, at most $max_read expected" >&2
    else
        return 0
    fi
    failures=$((failures + 1))
}
no_display='no display to show the window on'
check_reads 2 "Unknown option 'bogus'" --bogus
check_reads 2 "Missing value after '--text'" --text
check_reads 2 "/nonexistent.*No such file" --text-file /nonexistent
check_reads 2 "Unexpected argument 'Labas'" Labas
check_reads 2 "Unknown option '\\?'" -?
check_reads 1 "^kalvira: $no_display \(DISPLAY is not set\)$"
check_reads 1 "^kalvira: $no_display" --text Labas --start
check_reads 1 "^kalvira: no platform plugin 'bogus'" -platform bogus
check_reads 1 "^kalvira: no platform plugin 'bogus'" --platform bogus --wrap
DISPLAY=:99999 check_reads 1 "^kalvira: cannot open display ':99999'$"
# Refused at the first byte that cannot be text, or by its size, at once.
check_reads 2 "/dev/zero' is not text: it holds a NUL byte \(at byte 0\)" --text-file /dev/zero
check_reads 2 "/dev/urandom' is (not valid UTF-8|not text)" --text-file /dev/urandom
truncate -s 1G "$dir/nul.txt"
check_reads 2 "nul.txt' is not text" --text-file "$dir/nul.txt"
truncate -s 5G "$dir/sparse.txt"
check_reads 2 "sparse.txt' is too long for a run, which types at most 2147483647 bytes" \
    --text-file "$dir/sparse.txt"
{ printf 'Labas '; head -c 2M /dev/zero | tr '\0' a; printf '\0'; } >"$dir/late-nul.txt"
max_read=$((before_text + 4 * 1024 * 1024))
check_reads 2 "late-nul.txt' is not text: it holds a NUL byte \(at byte 2097158\)" \
    --text-file "$dir/late-nul.txt"
max_read=$((before_text + 1024 * 1024))
# A name that is not UTF-8 opens as cat opens it; the text it holds is fine, so the program goes
# on to find no display.
odd_name=$(printf '%s/caf\xe9.txt' "$dir")
printf 'Labas' >"$odd_name"
check_reads 1 "^kalvira: $no_display" --text-file "$odd_name"
check_reads 2 "The text is not valid UTF-8 \(at byte 3\)" --text "$(printf 'Lab\xe0s')"
check_reads 2 "The text file '.*latin1.txt' is not valid UTF-8 \(at byte 3\)" \
    --text-file "$dir/latin1.txt"
# Standard input, to its end.
printf 'Labas\nrytas' >"$dir/lines.txt"
input="$dir/lines.txt" check_reads 1 "^kalvira: $no_display" --text-file -
input=/dev/zero check_reads 2 "The standard input is not text" --text-file -
printf 'La\xffbas' >"$dir/bad.txt"
input="$dir/bad.txt" check_reads 2 "The standard input is not valid UTF-8 \(at byte 2\)" --text-file -
printf 'Labas' | timeout 20 "$program" --text-file - >/dev/null 2>"$dir/err"
grep -q "$no_display" "$dir/err" \
    || { echo "FAIL: a pipe on standard input:" >&2; cat "$dir/err" >&2; failures=$((failures + 1)); }
timeout 20 "$program" --text-file - <&- >/dev/null 2>"$dir/err"
grep -q "Cannot read the standard input: Bad file descriptor" "$dir/err" \
    || { echo "FAIL: closed standard input:" >&2; cat "$dir/err" >&2; failures=$((failures + 1)); }

# Help and the version that cannot be written out fail, as coreutils do.
for arguments in --help --version --help-all; do
    timeout 20 "$program" $arguments >/dev/full 2>"$dir/err"
    code=$?
    if [ "$code" = 0 ] || ! grep -q "cannot write to standard output: No space left" "$dir/err"; then
        echo "FAIL: kalvira $arguments >/dev/full: exit code $code" >&2
        cat "$dir/err" >&2
        failures=$((failures + 1))
    fi
    timeout 20 "$program" $arguments >&- 2>"$dir/err"
    code=$?
    if [ "$code" = 0 ]; then
        echo "FAIL: kalvira $arguments >&-: exit code 0" >&2
        failures=$((failures + 1))
    fi
done

# A recording needs no display, whichever platform is asked for: it renders offscreen and ends with
# 0 once its file is in place. A recording that cannot be made is refused before any window.
for platform in "" "-platform xcb" "-platform wayland"; do
    rm -f "$dir/run.gif"
    # shellcheck disable=SC2086
    timeout 60 "$program" --text Labas --interval 1 --hold 0.1 --record "$dir/run.gif" $platform \
        >"$dir/out" 2>"$dir/err"
    code=$?
    if [ "$code" != 0 ] || [ "$(head -c 6 "$dir/run.gif" 2>/dev/null)" != GIF89a ] || [ -s "$dir/out" ]; then
        echo "FAIL: kalvira --record $platform: exit code $code" >&2
        cat "$dir/err" >&2
        failures=$((failures + 1))
    fi
done
check_reads 2 "Cannot record '.*run.avi': the file's extension tells the format, one of \.mp4" \
    --record "$dir/run.avi"
check_reads 2 "^kalvira: \"abc\" is an invalid integer\.$" --record "$dir/run.gif" --interval abc
check_reads 2 "--record renders the run without a window, and cannot be given with --start" \
    --record "$dir/run.gif" --start

# A FIFO is waited on, as cat waits, with no display connection open meanwhile; once its writer
# has written and closed it, the text is read and the program goes on.
mkfifo "$dir/fifo"
"$program" --text-file "$dir/fifo" >/dev/null 2>"$dir/fifo-err" &
reader=$!
# Opening for writing returns once the program has opened the FIFO for reading.
exec 4>"$dir/fifo"
if ls -l "/proc/$reader/fd" 2>/dev/null | grep -q 'socket:'; then
    echo "FAIL: a connection open while the FIFO is waited on" >&2
    failures=$((failures + 1))
fi
printf 'Labas' >&4
exec 4>&-
wait "$reader"
code=$?
if [ "$code" != 1 ] || ! grep -q "$no_display" "$dir/fifo-err"; then
    echo "FAIL: kalvira --text-file FIFO: exit code $code" >&2
    cat "$dir/fifo-err" >&2
    failures=$((failures + 1))
fi

[ "$failures" = 0 ] || exit 1
echo PASS
