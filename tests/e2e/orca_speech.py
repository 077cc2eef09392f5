# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads what Orca said from its debug log (orca --debug-file), for tests/e2e/e2e-orca.sh.

Usage: orca_speech.py LOG COMMAND [OPTIONS]
  mark                    prints where the log ends now, for --after
  wait TEXT               waits for Orca to say TEXT (a whole utterance); with --announced, for
                          the program's announcements to say the word TEXT
  check-controls          what Orca said for each Tab, against what it says for each control
  check-run               the announcements of a run: --typed TEXT --end WORD, and --phrases for a
                          run faster than speech, --stopped for one stopped by hand
  check-braille           the display's braille line growing, at least --rate times a second
                          (2) over --seconds SECONDS (2) from the first one
Options: --after OFFSET (only what was logged after it), --timeout SECONDS (for wait, 20).
Exits non-zero with a message on stderr when the check fails. Every utterance is logged with
the time it was queued; the display's insertions are logged with the time Orca heard of them,
and the check prints how long after its last letter each word was queued.
"""
import argparse
import re
import sys

from e2e_support import Failure, exit_status, wait_for

# What Orca says for each control as Tab reaches it, round the whole chain.
CONTROLS = [
    ["tab", "Pradeti push button."],
    ["tab", "Laikas text.", "100.",
     "Kas kiek laiko bus rasoma raide. Laikas vedamas milisekundemis. 1000 = 1 sek."],
    ["tab", "Tekstas text.", "Bandymas.", "Tekstas kuris bus rasomas."],
    ["tab", "Baigti push button."],
    ["tab", "Lauzyti eilutes? check box not checked."],
    ["tab", "Valyti push button."],
    ["tab", "Ekranas read only text."],
]

TIMESTAMP = r"(\d\d):(\d\d):(\d\d\.\d+) - "
SPEECH = re.compile(r"^" + TIMESTAMP + r"SPEECH OUTPUT: '(.*?)' ?(?: voice=\w+)?\{", re.M | re.S)
PROCESS = re.compile(r"^(vvvvv|\^\^\^\^\^) PROCESS (.*?) (?:vvvvv|\^\^\^\^\^)$", re.M)
INSERT = re.compile(r"^" + TIMESTAMP + r"EVENT MANAGER: object:text-changed:insert for "
                    r"\[text \| Ekranas\] in .*? \((\d+), (\d+), ", re.M)
# The display's line on a braille display, as Orca shows it: the control's name, then its line.
BRAILLE = re.compile(r"^" + TIMESTAMP + r"BRAILLE LINE:  '.*?\bEkranas (.*?) ?\$l", re.M)
# How the program's announcements reach Orca: an object starting to show.
ANNOUNCING_EVENT = "OBJECT EVENT object:state-changed:showing"
PUNCTUATION = ".,;:!?…\"'()"


def seconds(match, first):
    hours, minutes, rest = match.group(first, first + 1, first + 2)
    return int(hours) * 3600 + int(minutes) * 60 + float(rest)


def words(text):
    return [w for w in (w.strip(PUNCTUATION) for w in text.split()) if w]


def normal(text):
    return " ".join(text.split())


class Log:
    """The utterances (time, text, whether the program announced it) and the display's
    insertions (time, offset, length) logged after an offset."""

    def __init__(self, path, after):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                f.seek(after)
                text = f.read()
        except FileNotFoundError:
            text = ""
        marks = [(m.start(), m.group(1) == "vvvvv", m.group(2)) for m in PROCESS.finditer(text)]
        self.utterances = []
        for m in SPEECH.finditer(text):
            inside = None
            for start, opening, what in marks:
                if start > m.start():
                    break
                inside = what if opening else None
            self.utterances.append((seconds(m, 1), normal(m.group(4)), inside == ANNOUNCING_EVENT))
        self.insertions = [(seconds(m, 1), int(m.group(4)), int(m.group(5)))
                           for m in INSERT.finditer(text)]
        self.braille = [(seconds(m, 1), m.group(4)) for m in BRAILLE.finditer(text)]

    def said(self):
        return [text for _, text, _ in self.utterances]

    def announced(self):
        return [(when, text) for when, text, announced in self.utterances if announced]


def wait(args):
    def heard():
        log = Log(args.log, args.after)
        if args.announced:
            return any(args.text in words(text) for _, text in log.announced())
        return normal(args.text) in log.said()

    try:
        wait_for(f"'{args.text}'", heard, args.timeout)
    except Failure as failure:
        raise Failure(f"{failure}; said: {Log(args.log, args.after).said()[-8:]}") from None


def check_controls(args):
    said = Log(args.log, args.after).said()
    groups = []
    for text in said:
        if text.strip() == "tab":
            groups.append([])
        if groups:
            groups[-1].append(text.strip())
    if groups != CONTROLS:
        raise Failure("Orca said, Tab by Tab:\n" + "\n".join(map(str, groups))
                      + "\nexpected:\n" + "\n".join(map(str, CONTROLS)))


def word_spans(text):
    """Each word of text with the UTF-16 offset of its last letter."""
    spans = []
    for token in re.finditer(r"\S+", text):
        word = token.group().strip(PUNCTUATION)
        if word:
            last = token.start() + token.group().rindex(word[-1])
            spans.append((word, len(text[:last].encode("utf-16-le")) // 2))
    return spans


def arrival(insertions, offset):
    for when, start, length in insertions:
        if start <= offset < start + length:
            return when
    raise Failure(f"the display was never told of the letter at {offset}")


def check_run(args):
    log = Log(args.log, args.after)
    announced = log.announced()
    if not announced:
        raise Failure("nothing was announced")
    heard = [(when, words(text)) for when, text in announced]
    print("announced:")
    for when, text in announced:
        print(f"  {when - announced[0][0]:7.3f} s  {text}")
    last_words = heard[-1][1]
    if not last_words or last_words[-1] != args.end:
        raise Failure(f"the last announcement does not end with {args.end}")
    sequence = [w for _, ws in heard for w in ws][:-1]
    if args.end in sequence:
        raise Failure(f"{args.end} was said before the end")
    spans = word_spans(args.typed)
    expected = [w for w, _ in spans]
    if args.phrases:
        # Each announcement is a run of whole words of the text, each later in it than the last.
        # The last, before the end word, is the text's last words.
        position = 0
        for index, (when, ws) in enumerate(heard):
            last = index == len(heard) - 1
            ws = ws[:-1] if last else ws
            if len(ws) == 1 and len(ws[0]) == 1:
                raise Failure(f"a single letter was announced: {ws}")
            starts = [len(expected) - len(ws)] if last else range(position, len(expected))
            for start in starts:
                if start >= position and expected[start:start + len(ws)] == ws:
                    position = start + len(ws)
                    break
            else:
                raise Failure(f"'{' '.join(ws)}' is not the text's next words"
                              + (", the last of it" if last else ""))
    elif args.stopped:
        # Whole words only: the one the stop cut short is not said.
        if not sequence or sequence != expected[:len(sequence)]:
            raise Failure(f"the words said are not those typed, in order: {sequence}")
    elif sequence != expected:
        raise Failure(f"the words said are not every word of the text once, in order: {sequence}")

    # Figures: how long after its last letter each word was queued, and the gaps between
    # announcements.
    gaps = [b[0] - a[0] for a, b in zip(heard, heard[1:])]
    print(f"announcements: {len(heard)}, shortest gap between two: "
          f"{min(gaps) if gaps else 0:.3f} s")
    end = arrival(log.insertions, spans[-1][1]) if not args.stopped else None
    if end is not None:
        print(f"{args.end} queued {heard[-1][0] - end:.3f} s after the last letter showed")
    if not args.phrases:
        queued = [when for when, ws in heard for _ in ws][:len(sequence)]
        delays = [when - arrival(log.insertions, offset)
                  for when, (_, offset) in zip(queued, spans)]
        within = sum(1 for d in delays if d <= 1.0)
        print(f"words queued within 1 s of their last letter: {within} of {len(delays)}; "
              f"longest {max(delays):.3f} s")


def check_braille(args):
    lines = Log(args.log, args.after).braille
    if not lines:
        raise Failure("the display's line was never shown in braille")
    start = lines[0][0]
    grown = []
    for when, line in lines:
        if when > start + args.seconds:
            break
        shown = grown[-1][1] if grown else lines[0][1]
        if not line.startswith(shown):
            raise Failure(f"the braille line went from '{shown}' to '{line}'")
        if line != shown:
            grown.append((when, line))
    print(f"the display's braille line grew {len(grown)} times in {args.seconds:g} s")
    if len(grown) < args.rate * args.seconds:
        raise Failure(f"the braille line grew {len(grown)} times in {args.seconds:g} s, "
                      f"fewer than {args.rate:g} a second")


def mark(args):
    with open(args.log, "rb") as f:
        print(f.seek(0, 2))


COMMANDS = {"mark": mark, "wait": wait, "check-controls": check_controls, "check-run": check_run,
            "check-braille": check_braille}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("command", choices=COMMANDS)
    parser.add_argument("text", nargs="?")
    parser.add_argument("--after", type=int, default=0)
    parser.add_argument("--timeout", type=float, default=20)
    parser.add_argument("--announced", action="store_true")
    parser.add_argument("--typed")
    parser.add_argument("--end")
    parser.add_argument("--phrases", action="store_true")
    parser.add_argument("--stopped", action="store_true")
    parser.add_argument("--seconds", type=float, default=2)
    parser.add_argument("--rate", type=float, default=2)
    args = parser.parse_intermixed_args()
    return exit_status(lambda: COMMANDS[args.command](args))


if __name__ == "__main__":
    sys.exit(main())
