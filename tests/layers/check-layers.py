#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a file in src/ includes from a layer above its own.

The folders of src/ are stacked: each may include from itself and from the folders below it in
LAYERS, never from one above. Headers are included by their path from src/, so the folder of an
include is its layer. The libraries' links keep most of this order too, but one library holds
several layers (the engine's five folders), and a header needs no link to be included.
"""
import pathlib
import re
import sys

# From the bottom. A folder not named here takes the layer of the nearest folder above it.
LAYERS = [
    "textcore",
    "typing",
    "text/store",
    "text/shaping",
    "text/layout",
    "text/editing",
    "text/fieldmodel",
    "gui/controls",
    "gui/text/display",
    "gui/text/field",
    "gui/text/accessibility",
    "gui/timer",
    "gui/hints",
    "gui/application",
    "gui/announcements",
    "kalvira",
    "record",
    "bus",
    "app",
]
# Files that the tests and the core build without Qt: they include no Qt header, and from src/
# only one another.
QT_FREE = [re.compile(p) for p in (r"textcore/", r"typing/", r"kalvira/TypingRun\.", r"kalvira/TypingTimer\.", r"kalvira/TypingView\.h")]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(path):
    for i in sorted(range(len(LAYERS)), key=lambda i: -len(LAYERS[i])):
        if path == LAYERS[i] or path.startswith(LAYERS[i] + "/"):
            return i
    return None


def main(src):
    src = pathlib.Path(src)
    faults = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        rel = file.relative_to(src).as_posix()
        own = layer_of(rel)
        if own is None:
            faults.append(f"{rel}: in no layer; name its folder in tests/layers/check-layers.py")
            continue
        qt_free = any(p.match(rel) for p in QT_FREE)
        for kind, name in INCLUDE.findall(file.read_text(encoding="utf-8")):
            if kind == "<":
                if qt_free and name.startswith("Q"):
                    faults.append(f"{rel}: includes <{name}>, but builds without Qt")
                continue
            if "/" not in name:
                if not name.startswith("ui_") and not (file.parent / name).exists():
                    faults.append(f'{rel}: includes "{name}" without its folder')
                continue
            theirs = layer_of(name)
            if theirs is None:
                faults.append(f'{rel}: includes "{name}", which is in no layer')
            elif theirs > own:
                faults.append(f'{rel} ({LAYERS[own]}) includes "{name}" from {LAYERS[theirs]}, '
                              "a layer above it")
            elif qt_free and not any(p.match(name) for p in QT_FREE):
                faults.append(f'{rel}: includes "{name}", but builds without Qt')
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
