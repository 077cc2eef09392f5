#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds Kalvira and runs every test through ctest: first the normal
# build with the end-to-end tests and the package's checkers, then everything but those again
# under AddressSanitizer and UndefinedBehaviorSanitizer (built with clang), with a bounded run of
# each fuzz target.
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
