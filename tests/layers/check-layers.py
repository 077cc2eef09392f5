#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when an include in src/, or a header that the window's form names, breaks the layers.

The folders of src/ are stacked: each may include from itself and from the folders below it in
LAYERS, never from one above. The project's own headers are included in quotes by their path from
src/, so the folder of an include is its layer. The libraries' links keep most of this order too,
but one library holds several layers (the engine's five folders), and a header needs no link to be
included.

Every #include is read as the compiler reads it: after joining lines ended by a backslash, past
comments, and also where #if leaves the code out. It is a fault when an include
- names its header through a macro, or anything but a "header" or a <header>, since its layer
  cannot be read;
- names one of the project's headers (its first folder is one of src/, or it ends the path of a
  file in src/) in angle brackets;
- names a header other than by its path from src/: bare, from the file's own folder, or naming no
  file;
- names a header from a layer above its own;
- in a file that builds without Qt (QT_FREE), names a Qt header, or a header of src/ outside
  QT_FREE.
Generated headers, which are no files of src/, pass by the rule of the tool that writes each: uic's
ui_<form>.h of a form in FORMS, at the form's layer; AUTOMOC's moc_<file>.cpp and <file>.moc in
that file; and the adaptor that qt_add_dbus_adaptor writes under the folder whose CMakeLists.txt
asks for it, by its path from src/ ("bus/KalviraAdaptor.h").

A form's custom widget <header>s and its <include>s are what uic includes in ui_<form>.h, and are
held to the same rules at the layer whose library compiles the form.

The Qt-free libraries compile with src/ as their only include path, so their build refuses a Qt
header already. The check keeps the rule anyway: src/kalvira/ holds Qt-free files beside the
window's Qt code, and there the folder's layer does not tell which a file is.

Usage: check-layers.py ROOT, where ROOT holds the project's src/ and resources/.
"""
import bisect
import pathlib
import posixpath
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
    "follow",
    "record",
    "bus",
    "app",
]
# Files that the tests and the core build without Qt: they include no Qt header, and from src/
# only one another. These are the sources of kalvira_textcore, kalvira_typing and kalvira_run.
QT_FREE = [re.compile(p) for p in (r"textcore/", r"typing/", r"kalvira/TypingRun\.",
                                   r"kalvira/TypingTimer\.", r"kalvira/TypingView\.h")]
# The forms, from the project's root, and the layer whose library compiles each.
FORMS = {"resources/TForm1.ui": "kalvira"}

SOURCES = {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tcc", ".c", ".cc", ".cpp", ".cxx"}
DIRECTIVES = {"include", "include_next", "import"}

JOINED_LINE = re.compile(r"\\[ \t]*\n")
RAW_STRING = re.compile(r'(?:u8|[uUL])?R"([^ ()\\\t\n]{0,16})\(')
QUOTED = re.compile(r"""(?:u8|[uUL])?(?:"(?:[^"\\\n]|\\.)*"?|'(?:[^'\\\n]|\\.)*'?)""")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
# With its digit separators, so that 1'000 opens no character literal.
NUMBER = re.compile(r"\.?\d(?:[eEpP][+-]|'\w|[\w.])*")
FORM_INCLUDE = re.compile(r"<(header|include)\b([^>]*)>\s*([^<]*?)\s*</\1>")
LOCATION = re.compile(r"""location\s*=\s*["'](\w+)["']""")
ADAPTOR = re.compile(r"\bqt6?_add_dbus_adaptor\s*\(([^)]*)\)", re.I)


def layer_of(path):
    for i in sorted(range(len(LAYERS)), key=lambda i: -len(LAYERS[i])):
        if path == LAYERS[i] or path.startswith(LAYERS[i] + "/"):
            return i
    return None


def is_qt_free(path):
    return any(p.match(path) for p in QT_FREE)


def is_qt(name):
    # <QObject>, <QtCore/QObject>, and Qt's lowercase headers such as <qnamespace.h>.
    return name.startswith("Q") or re.fullmatch(r"q\w*\.h", posixpath.basename(name)) is not None


def joined(text):
    """The text with its backslash-ended lines joined, and a function from an offset in it to the
    line of the file that the offset stands on."""
    parts, joins, length, last = [], [], 0, 0
    for m in JOINED_LINE.finditer(text):
        parts.append(text[last:m.start()])
        length += m.start() - last
        joins.append(length)
        last = m.end()
    parts.append(text[last:])
    out = "".join(parts)
    return out, lambda offset: out.count("\n", 0, offset) + bisect.bisect_right(joins, offset) + 1


def token(text, i):
    """The next token from i on, past spaces and comments: its kind, start and end. The end of a
    line is a token, since it ends a directive."""
    n = len(text)
    while i < n:
        if text[i] == "\n":
            return "newline", i, i + 1
        if text[i] in " \t\v\f\r":
            i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif m := RAW_STRING.match(text, i):
            end = text.find(")" + m.group(1) + '"', m.end())
            return "string", i, n if end < 0 else end + len(m.group(1)) + 2
        else:
            for kind, pattern in (("string", QUOTED), ("word", IDENTIFIER), ("number", NUMBER)):
                if m := pattern.match(text, i):
                    return kind, i, m.end()
            return "punctuator", i, i + 1
    return "end", n, n


def operand(text, i):
    """What an include names, as written from i on, and where it ends."""
    kind, start, end = token(text, i)
    close = {'"': '"', "<": ">"}.get(text[start:start + 1])
    if close:
        stop = text.find(close, start + 1)
        if stop > 0:
            return text[start:stop + 1], stop + 1
    words = []
    while kind not in ("newline", "end"):
        words.append(text[start:end])
        kind, start, end = token(text, end)
    return " ".join(words), start


def includes(text):
    """The offset and the operand of each #include (#include_next, #import) of a joined text."""
    i = 0
    while True:
        kind, start, end = token(text, i)
        if kind == "end":
            return
        if kind == "punctuator" and text.startswith(("#", "%:"), start):
            end = start + (1 if text[start] == "#" else 2)
            kind, word, word_end = token(text, end)
            if kind == "word" and text[word:word_end] in DIRECTIVES:
                written, end = operand(text, word_end)
                yield start, written
        i = end


class Check:
    """The faults of one project tree."""

    def __init__(self, root):
        self.root = pathlib.Path(root)
        self.src = self.root / "src"
        self.faults = [] if self.src.is_dir() else ["src/: no such folder"]
        self.files = {p.relative_to(self.src).as_posix()
                      for p in self.src.rglob("*") if p.is_file()}
        self.folders = {layer.split("/")[0] for layer in LAYERS}
        self.folders |= {f.split("/")[0] for f in self.files if "/" in f}
        # Every file by each ending of its path, to tell the project's headers in angle brackets
        # and to suggest a name's path from src/.
        self.endings = {}
        for file in sorted(self.files):
            parts = file.split("/")
            for i in range(len(parts)):
                self.endings.setdefault("/".join(parts[i:]), []).append(file)
        self.generated = {f"ui_{pathlib.PurePosixPath(form).stem}.h": LAYERS.index(layer)
                          for form, layer in FORMS.items()}
        self.generated.update(self.adaptors())

    def adaptors(self):
        found = {}
        for cmake in sorted(self.src.rglob("CMakeLists.txt")):
            folder = cmake.parent.relative_to(self.src).as_posix()
            text = re.sub(r"#.*", "", cmake.read_text(encoding="utf-8"))
            for m in ADAPTOR.finditer(text):
                # (variable, interface, parent header, parent class, basename, class)
                arguments = m.group(1).split()
                if len(arguments) > 4 and arguments[4].startswith(folder + "/"):
                    found[arguments[4] + ".h"] = layer_of(arguments[4])
        return found

    def run(self):
        for rel in sorted(self.files):
            if pathlib.PurePosixPath(rel).suffix in SOURCES:
                self.check_source(rel)
        for form, layer in FORMS.items():
            self.check_form(form, LAYERS.index(layer))
        return self.faults

    def check_source(self, rel):
        own = layer_of(rel)
        if own is None:
            self.faults.append(f"src/{rel}: in no layer; name its folder in "
                               "tests/layers/check-layers.py")
            return
        path = pathlib.PurePosixPath(rel)
        moc = {f"moc_{path.stem}.cpp": own, f"{path.stem}.moc": own}
        text, line = joined((self.src / rel).read_text(encoding="utf-8"))
        for offset, written in includes(text):
            self.check_include(f"src/{rel}:{line(offset)}", written, own, is_qt_free(rel),
                               path.parent.as_posix(), moc)

    def check_form(self, form, own):
        path = self.root / form
        if not path.is_file():
            self.faults.append(f"{form}: no such form; name the forms in "
                               "tests/layers/check-layers.py")
            return
        text = path.read_text(encoding="utf-8")
        for m in FORM_INCLUDE.finditer(text):
            tag, attributes, name = m.groups()
            location = LOCATION.search(attributes)
            # uic writes a custom widget's header in quotes unless it is global, an include in
            # angle brackets unless it is local.
            location = location.group(1) if location else ("local" if tag == "header" else "global")
            written = f"<{name}>" if location == "global" else f'"{name}"'
            where = f"{form}:{text.count(chr(10), 0, m.start()) + 1}"
            self.check_include(where, written, own, False)

    def check_include(self, where, written, own, qt_free, folder=None, moc=None):
        if len(written) < 2 or written[0] + written[-1] not in ('""', "<>"):
            self.faults.append(f"{where}: includes {written or 'nothing'}, which is no \"header\" "
                               "nor <header>: an include through a macro hides its layer")
            return
        name, quoted = written[1:-1], written[0] == '"'
        generated = {**self.generated, **(moc or {})}
        if not quoted:
            if name not in generated and name.split("/")[0] not in self.folders \
                    and name not in self.endings:
                if qt_free and is_qt(name):
                    self.faults.append(f"{where}: includes {written}, but builds without Qt")
                return
            self.faults.append(f"{where}: includes {written}, a header of the project, in angle "
                               "brackets; name it in quotes")
        header = self.header(name, folder if quoted else None, generated)
        if isinstance(header, str):
            self.faults.append(f"{where}: includes {written}{header}")
            return
        theirs, header_qt_free = header
        if theirs is None:
            self.faults.append(f"{where}: includes {written}, which is in no layer")
        elif theirs > own:
            self.faults.append(f"{where}: includes {written} from {LAYERS[theirs]}, a layer above "
                               f"{LAYERS[own]}")
        elif qt_free and not header_qt_free:
            self.faults.append(f"{where}: includes {written}, but builds without Qt")

    def header(self, name, folder, generated):
        """The layer of the project's header that an include names, and whether that header builds
        without Qt; or, when the name is not the header's path from src/, why not."""
        if name in generated:
            return generated[name], False
        # A quoted name is looked for beside the file that includes it first.
        if folder and not name.startswith("/") and (self.src / folder / name).is_file():
            path = posixpath.normpath(posixpath.join(folder, name))
            how = " without its folder" if "/" not in name else " from its own folder"
            return f'{how}: name it by its path from src/, "{path}"'
        if name in self.files:
            return layer_of(name), is_qt_free(name)
        found = self.endings.get(name, [])
        hint = f': name it by its path from src/, "{found[0]}"' if len(found) == 1 else ""
        return (" without its folder" if "/" not in name else ", which is no file of src/") + hint


def main(root):
    faults = Check(root).run()
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check-layers.py ROOT, the folder that holds src/ and resources/")
    sys.exit(main(sys.argv[1]))
