#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds Kalvira into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

# Standard output is the program's alone, for pipelines with --echo: the set-up speaks on
# standard error.
{
    scripts/install-deps.sh
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target kalvira
} >&2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); run it from a desktop session, or under a virtual one: xvfb-run ./run.sh" >&2
    exit 2
fi
exec build/src/app/kalvira "$@"
