#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""check-layers.py on small trees under the real LAYERS: a tree that keeps every rule, the text
that must not read as an include, and each way of breaking a rule with the fault it reports."""
import pathlib
import re
import runpy
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE / "check-layers.py"
SRC = HERE.parents[1] / "src"


def form(widget="<header>gui/text/display/TMemo.h</header>", includes=""):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TForm1</class>
 <customwidgets>
  <customwidget>
   <class>gui::TMemo</class>
   <extends>QWidget</extends>
   {widget}
  </customwidget>
 </customwidgets>
 <includes>{includes}</includes>
</ui>
"""


TMEMO = '#include "gui/text/display/TMemo.h"\n'
TTIMER = '#include "typing/TTimer.h"\n'

SOUND = {
    "src/typing/TTimer.h": "#pragma once\n#include <chrono>\n",
    "src/typing/TTimer.cpp": TTIMER + "\n#include <sys/timerfd.h>\n",
    "src/kalvira/TypingView.h": "#pragma once\n" + TTIMER,
    "src/kalvira/TypingTimer.h": "#pragma once\n" + TTIMER,
    "src/kalvira/TypingTimer.cpp": '#include "kalvira/TypingTimer.h"\n',
    "src/kalvira/TForm1.h": '#pragma once\n#include "kalvira/TypingView.h"\n'
                            '#include "ui_TForm1.h"\n\n#include <QWidget>\n',
    "src/gui/controls/TButton.h": "#pragma once\n#include <QPushButton>\n",
    "src/gui/text/display/TMemo.h": '#pragma once\n#include "gui/controls/TButton.h"\n',
    "src/gui/text/display/TMemo.cpp": TMEMO + "\n#include <QPainter>\n#include <vector>\n",
    "src/gui/hints/HintWindow.h": "#pragma once\n",
    "src/gui/announcements/RunAnnouncer.h": '#pragma once\n#include "gui/hints/HintWindow.h"\n',
    "src/bus/CMakeLists.txt": "qt_add_dbus_adaptor(adaptor lt.kalvira.Kalvira.xml\n"
                              "    bus/BusService.h bus::BusService\n"
                              "    bus/KalviraAdaptor KalviraAdaptor)\n",
    "src/bus/BusService.h": '#pragma once\n#include "kalvira/TForm1.h"\n',
    "src/bus/BusService.cpp": '#include "bus/BusService.h"\n\n#include "bus/KalviraAdaptor.h"\n',
    "resources/TForm1.ui": form(),
}

# Text that the compiler does not read as an include, each in the display's source.
QUIET = [
    ("includes in comments", '// #include "bus/BusService.h"\n/* #include <kalvira/TForm1.h> */\n'),
    ("an include in a raw string",
     'const char* const text = R"x(\n#include "bus/BusService.h"\n)x";\n'),
    ("a digit separator beside a character",
     "const int n = f(1'000, '/'); /* a comment\n#include \"bus/BusService.h\"\n*/\n"),
    ("the file's own moc", '#include "moc_TMemo.cpp"\n#include "TMemo.moc"\n'),
]

ANGLE = "a header of the project, in angle brackets; name it in quotes"
MACRO = 'which is no "header" nor <header>: an include through a macro hides its layer'
HINT_ABOVE = 'includes "gui/hints/HintWindow.h" from gui/hints, a layer above gui/text/display'
BUS_ABOVE = 'includes "bus/BusService.h" from bus, a layer above gui/text/display'
MEMO = "src/gui/text/display/TMemo.cpp"

# (what it breaks, the files it changes, every fault reported)
FAULTS = [
    ("an own header in angle brackets, from a layer above",
     {"src/typing/TTimer.cpp": TTIMER + "#include <kalvira/TypingView.h>\n"},
     [f"src/typing/TTimer.cpp:2: includes <kalvira/TypingView.h>, {ANGLE}",
      "src/typing/TTimer.cpp:2: includes <kalvira/TypingView.h> from kalvira, a layer above "
      "typing"]),
    ("an own header in angle brackets, between the widgets' folders",
     {MEMO: TMEMO + "#include <gui/announcements/RunAnnouncer.h>\n"},
     [f"{MEMO}:2: includes <gui/announcements/RunAnnouncer.h>, {ANGLE}",
      f"{MEMO}:2: includes <gui/announcements/RunAnnouncer.h> from gui/announcements, a layer "
      "above gui/text/display"]),
    ("an own header in angle brackets, by its file's name",
     {MEMO: TMEMO + "#include <TButton.h>\n"},
     [f"{MEMO}:2: includes <TButton.h>, {ANGLE}",
      f'{MEMO}:2: includes <TButton.h> without its folder: name it by its path from src/, '
      '"gui/controls/TButton.h"']),
    ("a bare include of the header beside it",
     {MEMO: '#include "TMemo.h"\n'},
     [f'{MEMO}:1: includes "TMemo.h" without its folder: name it by its path from src/, '
      '"gui/text/display/TMemo.h"']),
    ("a path from the file's own folder",
     {MEMO: TMEMO + '#include "../../hints/HintWindow.h"\n'},
     [f'{MEMO}:2: includes "../../hints/HintWindow.h" from its own folder: name it by its path '
      'from src/, "gui/hints/HintWindow.h"']),
    ("a header that is no file",
     {MEMO: TMEMO + '#include "gui/hints/Hint.h"\n'},
     [f'{MEMO}:2: includes "gui/hints/Hint.h", which is no file of src/']),
    ("another file's moc",
     {MEMO: TMEMO + '#include "moc_TButton.cpp"\n'},
     [f'{MEMO}:2: includes "moc_TButton.cpp" without its folder']),
    ("an include through a macro",
     {MEMO: '#define KALVIRA_HEADER "gui/hints/HintWindow.h"\n#include KALVIRA_HEADER\n'},
     [f"{MEMO}:2: includes KALVIRA_HEADER, {MACRO}"]),
    ("spaces and a comment in the directive",
     {MEMO: '#  include /* the hint */ "gui/hints/HintWindow.h"\n'},
     [f"{MEMO}:1: {HINT_ABOVE}"]),
    ("a directive after a comment, on a line joined by a backslash",
     {MEMO: '/* two\n   lines */ #inc\\\nlude "gui/hints/HintWindow.h"\n'
            '#include "bus/BusService.h"\n'},
     [f"{MEMO}:2: {HINT_ABOVE}", f"{MEMO}:4: {BUS_ABOVE}"]),
    ("a directive opened by a digraph",
     {MEMO: '%:include "gui/hints/HintWindow.h"\n'},
     [f"{MEMO}:1: {HINT_ABOVE}"]),
    ("an include after a string that opens no comment",
     {MEMO: 'const char* const opener = "/*";\n#include "bus/BusService.h"\n// */\n'},
     [f"{MEMO}:2: {BUS_ABOVE}"]),
    ("an include that #if leaves out",
     {MEMO: '#if 0\n#include "bus/BusService.h"\n#endif\n'},
     [f"{MEMO}:2: {BUS_ABOVE}"]),
    ("a Qt header in a Qt-free file",
     {"src/typing/TTimer.cpp": TTIMER + "#include <QString>\n"},
     ["src/typing/TTimer.cpp:2: includes <QString>, but builds without Qt"]),
    ("Qt's lowercase header in a Qt-free file",
     {"src/typing/TTimer.cpp": TTIMER + "#include <qnamespace.h>\n"},
     ["src/typing/TTimer.cpp:2: includes <qnamespace.h>, but builds without Qt"]),
    ("a Qt header in the Qt-free timer beside the window",
     {"src/kalvira/TypingTimer.cpp": '#include "kalvira/TypingTimer.h"\n#include <QObject>\n'},
     ["src/kalvira/TypingTimer.cpp:2: includes <QObject>, but builds without Qt"]),
    ("a Qt header of src/ in a Qt-free file",
     {"src/kalvira/TypingView.h": '#pragma once\n#include "gui/controls/TButton.h"\n'},
     ['src/kalvira/TypingView.h:2: includes "gui/controls/TButton.h", but builds without Qt']),
    ("the generated form in a Qt-free file",
     {"src/kalvira/TypingView.h": '#pragma once\n#include "ui_TForm1.h"\n'},
     ['src/kalvira/TypingView.h:2: includes "ui_TForm1.h", but builds without Qt']),
    ("the generated form below the window",
     {"src/gui/controls/TButton.h": '#pragma once\n#include "ui_TForm1.h"\n'},
     ['src/gui/controls/TButton.h:2: includes "ui_TForm1.h" from kalvira, a layer above '
      "gui/controls"]),
    ("a form's widget from a layer above the window",
     {"resources/TForm1.ui": form("<header>bus/BusService.h</header>")},
     ['resources/TForm1.ui:8: includes "bus/BusService.h" from bus, a layer above kalvira']),
    ("a form's widget without its folder",
     {"resources/TForm1.ui": form("<header>TMemo.h</header>")},
     ['resources/TForm1.ui:8: includes "TMemo.h" without its folder: name it by its path from '
      'src/, "gui/text/display/TMemo.h"']),
    ("a form's widget in angle brackets",
     {"resources/TForm1.ui": form('<header location="global">gui/text/display/TMemo.h</header>')},
     [f"resources/TForm1.ui:8: includes <gui/text/display/TMemo.h>, {ANGLE}"]),
    ("a form's include, in angle brackets unless it is local",
     {"resources/TForm1.ui": form(includes="<include>gui/hints/HintWindow.h</include>")},
     [f"resources/TForm1.ui:11: includes <gui/hints/HintWindow.h>, {ANGLE}"]),
    ("a file in no layer",
     {"src/scratch/Helper.h": "#pragma once\n"},
     ["src/scratch/Helper.h: in no layer; name its folder in tests/layers/check-layers.py"]),
    ("the form gone",
     {"resources/TForm1.ui": None},
     ["resources/TForm1.ui: no such form; name the forms in tests/layers/check-layers.py"]),
]


def check(changes):
    """The check's exit code and faults on the sound tree with changes (None takes a file away)."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in {**SOUND, **changes}.items():
            if text is not None:
                path = pathlib.Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
        run = subprocess.run([sys.executable, "-B", str(CHECK), root], capture_output=True,
                             text=True, check=False)
    return run.returncode, run.stdout.splitlines()


def cmake_libraries(src):
    """Each library of src/: its files from src/, and the targets it links."""
    libraries = {}
    keywords = {"STATIC", "SHARED", "OBJECT", "MODULE", "INTERFACE", "PUBLIC", "PRIVATE"}
    for cmake in sorted(src.rglob("CMakeLists.txt")):
        folder = cmake.parent.relative_to(src).as_posix()
        text = re.sub(r"#.*", "", cmake.read_text(encoding="utf-8"))
        for command, arguments in re.findall(
                r"\b(add_library|target_sources|target_link_libraries)\s*\(([^)]*)\)", text):
            name, *words = [w for w in arguments.split() if w not in keywords]
            files, links = libraries.setdefault(name, (set(), set()))
            if command == "target_link_libraries":
                links.update(words)
            else:
                files.update(f"{folder}/{w}" for w in words if "$" not in w)
    return libraries


class CheckLayersTest(unittest.TestCase):
    def test_sound_tree_passes(self):
        self.assertEqual(check({}), (0, []))

    def test_what_is_no_include_passes(self):
        for name, text in QUIET:
            with self.subTest(name):
                self.assertEqual(check({"src/gui/text/display/TMemo.cpp": TMEMO + text}), (0, []))

    def test_each_broken_rule_fails_with_its_fault(self):
        for name, changes, faults in FAULTS:
            with self.subTest(name):
                code, printed = check(changes)
                self.assertEqual(code, 1)
                self.assertEqual(sorted(printed), sorted(faults))

    def test_qt_free_names_the_files_of_the_libraries_that_link_no_qt(self):
        is_qt_free = runpy.run_path(str(CHECK))["is_qt_free"]
        libraries = cmake_libraries(SRC)

        def without_qt(name):
            links = libraries[name][1]
            return not any(link.startswith("Qt") for link in links) and all(
                without_qt(link) for link in links if link in libraries)

        qt_free = [name for name in libraries if without_qt(name)]
        self.assertIn("kalvira_run", qt_free)
        for name, (files, _) in libraries.items():
            for file in sorted(files):
                with self.subTest(file, library=name):
                    self.assertEqual(is_qt_free(file), name in qt_free)


if __name__ == "__main__":
    unittest.main()
