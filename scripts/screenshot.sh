#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Takes docs/screenshot.png: the real window under Xvfb with a window manager, after typing a
# line in several scripts with wrapping on. Usage: scripts/screenshot.sh [PATH-TO-KALVIRA]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/src/app/kalvira}

. scripts/virtual-display.sh
virtual_display_cleanup_hook() { [ -n "${app:-}" ] && kill "$app" 2>/dev/null; }
start_virtual_display 1024x768 with-wm
"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kalvira$' | head -1)
sleep 0.3
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
# Pasted, since xdotool types only what the keyboard map can reach.
printf '%s' "Labas! Kalvira rašo raidę po raidės, kaip teletaipas: ą̃ ė̃ ũ ì — שלום, مرحبا, नमस्ते, สวัสดี, 你好 👍🏽" |
    xclip -selection clipboard
click 100 179
xdotool key ctrl+a ctrl+v
click 50 227
xdotool key ctrl+a type "20"
click 12 256 # wrap lines
click 157 220
sleep 6
xdotool mousemove --window "$window" 395 265
sleep 0.2
import -frame -window "$window" docs/screenshot.png
echo "wrote docs/screenshot.png"
