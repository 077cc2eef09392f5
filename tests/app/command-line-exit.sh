#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program's answers to its command line, given before any window shows: help and the
# version on stdout with 0, a mistake on stderr with 2 and nothing on stdout. There is no display,
# so a program that went on to open its window would fail here.
# Usage: command-line-exit.sh PATH-TO-KALVIRA
set -uo pipefail
program=$1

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

[ "$failures" = 0 ] || exit 1
echo PASS
