#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian packages that building, running and testing Kalvira need, only those
# missing; given package names, those instead (scripts/plot-benchmarks.sh asks for gnuplot so).
# Needs root (or sudo) when anything is missing.
set -euo pipefail

packages=(
    cmake g++ make pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libdbus-1-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libwebp-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth xdotool x11-utils xclip openbox wmctrl imagemagick ffmpeg python3-pil
    fonts-dejavu-core fonts-lohit-deva fonts-tlwg-garuda-ttf fonts-wqy-microhei
    fonts-noto-color-emoji
    weston qt6-wayland dbus dbus-x11 at-spi2-core python3-pyatspi orca libglib2.0-bin
    dpkg-dev file desktop-file-utils lintian appstream appstream-compose reuse
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# What it does goes to standard error, so that a script that installs before it runs the
# program (run.sh) keeps standard output for the program.
echo "Installing missing packages: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq >&2
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
