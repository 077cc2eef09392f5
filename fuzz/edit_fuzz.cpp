// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The field's edit model driven by random keys, pastes, selections, input method events, undo
// and redo, beside a plain QString that takes the same edits. After every step the model holds
// the reference's text and its caret stands on a grapheme boundary; undoing everything gives
// back the text last set, and redoing everything then gives what it was with every step done.

#include "text/fieldmodel/EditModel.h"

#include <QInputMethodEvent>
#include <QTextBoundaryFinder>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Pieces that meet in clusters, joining and bidi: marks, ZWJ sequences, flags, pairs, lone
// surrogates, line breaks.
const QString pieces[] = {
    QStringLiteral("a"),
    QStringLiteral(" "),
    QStringLiteral("\u0105"),
    QStringLiteral("e\u0301"),
    QStringLiteral("\u0301"),
    QStringLiteral("\u05D0"),
    QStringLiteral("\u0645\u064E"),
    QStringLiteral("1"),
    QStringLiteral("\U0001F600"),
    QStringLiteral("\u200D"),
    QStringLiteral("\U0001F1F1"),
    QStringLiteral("\U0001F1F9"),
    QStringLiteral("\r\n"),
    QStringLiteral("\n"),
    QStringLiteral("\u2028"),
    QString(QChar(0xD800)),
    QString(QChar(0xDC00)),
    QStringLiteral("\t"),
};

// Joins between none and maxPieces random pieces. Neighbours can combine into something neither is
// alone: the lone halves 0xD800 and 0xDC00 side by side make a valid pair, and two flag letters
// one flag. Once the input has run out every draw gives its minimum, so the text is then empty.
QString randomText(FuzzedDataProvider& data, int maxPieces)
{
    QString text;
    const int count = data.ConsumeIntegralInRange(0, maxPieces);
    for (int i = 0; i < count; ++i)
        text += pieces[data.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
    return text;
}

// What the model makes of text put in: one line, an unpaired surrogate read as '?'.
QString asPutIn(const QString& text)
{
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR before an LF is dropped and the LF then gives the one space, so "a\r\n1" becomes "a
        // 1", while a CR alone still gives a space of its own.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            line += u' ';
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            line += c;
            // Steps past the low half as well, which the next turn would otherwise take for an
            // unpaired one and add a '?'.
            line += text[++i];
        } else {
            line += c.isSurrogate() ? QChar(u'?') : c;
        }
    }
    return line;
}

// Unpaired surrogates only: a text set keeps its line breaks.
QString asSet(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept += c;
            kept += text[++i];
        } else {
            kept += c.isSurrogate() ? QChar(u'?') : c;
        }
    }
    return kept;
}

// Aborts by itself rather than through assert, so that it also holds where NDEBUG is defined, and
// libFuzzer reports the input.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

// A random place from 0 to the end of the text, the end included, moved back to the start of its
// grapheme, so that carets and selections are never asked for inside a cluster.
qsizetype graphemePosition(FuzzedDataProvider& data, const text::EditModel& model)
{
    return model.boundaries().graphemeStart(
        data.ConsumeIntegralInRange<qsizetype>(0, model.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    text::EditModel model;
    if (data.ConsumeBool())
        model.setMaxLength(data.ConsumeIntegralInRange(0, 40));
    // What undoing everything must come back to: empty until a text is set, as the model starts
    // empty.
    QString first;
    QString reference;
    // Puts text in over [from, to) in both, unless the model refuses it.
    const auto putIn = [&](qsizetype from, qsizetype to, const QString& text,
                           text::EditHistory::Kind kind) {
        const text::EditModel::Outcome outcome = model.edit(from, to, text, kind);
        // A refused edit must leave the model's text whole, so the reference is left alone too;
        // nothing is ever put in partly or cut to fit.
        if (!outcome.refused)
            reference.replace(from, to - from, asPutIn(text));
    };
    // Stops once the bytes are used up, since further draws would only repeat the minimum: step 0
    // with an empty text.
    for (int step = 0; step < 64 && data.remaining_bytes() > 0; ++step) {
        // Taken before the step, because the reference is edited at places in the old text, while
        // the model's own caret and selection move with the edit.
        const qsizetype caret = model.caret();
        const qsizetype start = model.selectionStart();
        const qsizetype end = model.selectionEnd();
        switch (data.ConsumeIntegralInRange(0, 12)) {
        case 0:
            putIn(start, end, randomText(data, 1), text::EditHistory::Kind::Typing);
            break;
        case 1:
            putIn(start, end, randomText(data, 12), text::EditHistory::Kind::Other);
            break;
        case 2: {
            const qsizetype from = model.hasSelection() ? start : model.previousCodePoint(caret);
            const qsizetype to = model.hasSelection() ? end : caret;
            if (!model
                     .deleteSelectionOr(model.previousCodePoint(caret), caret,
                                        text::EditHistory::Kind::DeletingBackward)
                     .refused)
                reference.remove(from, to - from);
            break;
        }
        case 3: {
            const qsizetype from = model.hasSelection() ? start : caret;
            const qsizetype to = model.hasSelection() ? end : model.nextGrapheme(caret);
            if (!model
                     .deleteSelectionOr(caret, model.nextGrapheme(caret),
                                        text::EditHistory::Kind::DeletingForward)
                     .refused)
                reference.remove(from, to - from);
            break;
        }
        case 4: {
            const qsizetype anchor = graphemePosition(data, model);
            model.setSelection(anchor, graphemePosition(data, model));
            break;
        }
        case 5:
        case 6: {
            // An undo or a redo, taken back at once, leaves the text as it was.
            const bool undoing = data.ConsumeBool();
            const QString before = model.text();
            if (undoing ? model.undo().change.has_value() : model.redo().change.has_value()) {
                check(undoing ? model.redo().change.has_value() : model.undo().change.has_value());
                check(model.text() == before);
                undoing ? model.undo() : model.redo();
            }
            // The plain string keeps no history, so it takes the model's text here; whether the
            // history is right is judged by the step back and forth above and by the full undo and
            // redo at the end.
            reference = model.text();
            break;
        }
        case 7: {
            // A preedit takes the place of the selection.
            const QString preedit = randomText(data, 3);
            // The preedit is not part of the text, so the reference only loses the selection, and
            // an empty preedit leaves even that in place. The cursor sent may lie past the
            // preedit's end, as 4 does for "a".
            const bool replaces = !preedit.isEmpty() && model.hasSelection();
            const text::EditModel::Outcome outcome = model.inputMethod(
                QInputMethodEvent(preedit, {{QInputMethodEvent::Cursor,
                                             data.ConsumeIntegralInRange(0, 4), 1, QVariant()}}),
                0);
            if (replaces && !outcome.refused)
                reference.remove(start, end - start);
            break;
        }
        case 8: {
            QInputMethodEvent event;
            const QString commit = randomText(data, 3);
            event.setCommitString(commit);
            // An empty commit must leave the text and the selected part of it as they are; without
            // a selection, start equals end and the replacement is an insertion.
            if (!model.inputMethod(event, 0).refused && (!commit.isEmpty()))
                reference.replace(start, end - start, asPutIn(commit));
            break;
        }
        case 9: {
            // Caret and preedit are read before the commit, which can change both. With no preedit
            // the insertion is empty and the reference stays the same.
            const qsizetype at = model.caret();
            const QString preedit = model.preedit().text;
            if (!model.commitPreedit().refused)
                reference.insert(at, asPutIn(preedit));
            break;
        }
        case 10: {
            const qsizetype pos = graphemePosition(data, model);
            // A drop inside the selection or at either edge would move nothing, so it is not
            // tried.
            if (pos >= start && pos <= end)
                break;
            const QString moved = reference.mid(start, end - start);
            if (model.moveSelection(pos).refused)
                break;
            // pos counts in the text before the move, so the later of the two places is edited
            // first. Moving "a" of "abcd" to 3 inserts it there, "abcad", then removes the one at
            // 0: "bcad". Moving "c" to 0 removes it first, "abd", then inserts: "cabd".
            if (pos > end) {
                reference.insert(pos, moved);
                reference.remove(start, moved.size());
            } else {
                reference.remove(start, moved.size());
                reference.insert(pos, moved);
            }
            break;
        }
        case 11: {
            const QString text = randomText(data, 8);
            if (!model.setText(text).refused) {
                // A text set becomes the new starting point: undoing must stop at it and not reach
                // the edits made before.
                first = asSet(text);
                reference = first;
            }
            break;
        }
        default: {
            // Deletes back to the start of the word before the caret, or the selection if there is
            // one.
            const qsizetype wordStart = model.boundaries().previousWordStart(caret);
            const qsizetype from = model.hasSelection() ? start : wordStart;
            const qsizetype to = model.hasSelection() ? end : caret;
            if (!model
                     .deleteSelectionOr(wordStart, caret, text::EditHistory::Kind::DeletingBackward)
                     .refused)
                reference.remove(from, to - from);
            break;
        }
        }
        check(model.text() == reference);
        check(model.size() <= model.maxLength());
        check(model.boundaries().isBoundary(QTextBoundaryFinder::Grapheme, model.caret()));
        // The model's UTF-8 form must agree with its UTF-16 text after each step, not just at the
        // end.
        check(model.text8() == reference.toStdString());
    }
    // The steps may have ended on an undo, so everything is redone first; otherwise last would
    // lack the undone edits and the final comparison would fail.
    while (model.canRedo())
        model.redo();
    const QString last = model.text();
    while (model.canUndo())
        model.undo();
    check(model.text() == first);
    while (model.canRedo())
        model.redo();
    check(model.text() == last);
    return 0;
}
