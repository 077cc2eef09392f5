#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# ./run.sh as the head of a pipeline: what it does before the program starts (the packages it
# looks for, the build it checks) goes to standard error, so that standard output holds exactly
# the bytes that --echo wrote.
# Usage: e2e-run-script.sh PATH-TO-RUN.SH
set -uo pipefail
run_script=$1

. "$(dirname "$0")/../../scripts/virtual-display.sh"
start_virtual_display 640x480 || exit 1

out=$virtual_display_dir/out
err=$virtual_display_dir/err
text='Labas rytas, ąžuolai'
printf '%s' "$text" >"$virtual_display_dir/expected"
# A build that had to be done for real would take long; bounded all the same.
printf '%s' "$text" | timeout 240 "$run_script" --text-file - --interval 5 --start --quit --echo \
    >"$out" 2>"$err"
code=$?
if [ "$code" != 0 ]; then
    echo "FAIL: run.sh ended with $code; its standard error:" >&2
    cat "$err" >&2
    exit 1
fi
if ! cmp -s "$virtual_display_dir/expected" "$out"; then
    echo "FAIL: run.sh's standard output is not the text typed; it holds:" >&2
    od -c "$out" | head -8 >&2
    exit 1
fi
exit 0
