#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds Kalvira and runs every test through ctest: first the normal
# build with the end-to-end tests and the package's checkers, then everything but those again
# under AddressSanitizer and UndefinedBehaviorSanitizer (built with clang), with a bounded run of
# each fuzz target, and last the programs that lay text out on a thread of their own (the display
# layout, the display, the window, the layout and display fuzz targets and the session soak test)
# under ThreadSanitizer, where any report fails the test; tests/tsan.supp lists what it is told to
# pass over in the libraries that are not built with it, and why.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKALVIRA_BENCH=OFF \
    -DKALVIRA_FUZZ=ON -DKALVIRA_SANITIZE=address,undefined >/dev/null
cmake --build build-sanitize -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -E '^(e2e|pkg)_'

CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKALVIRA_BENCH=OFF \
    -DKALVIRA_FUZZ=ON -DKALVIRA_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target thread_checks
QT_QPA_PLATFORM=offscreen \
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
    -R '^(display_layout_tests|tmemo_tests|window_tests|fuzz_layout|fuzz_display|session_soak)$'
