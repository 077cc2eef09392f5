// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/fieldmodel/EditModel.h"

#include "text/store/TextScanner.h"
#include "text/store/TextUnits.h"

#include <QInputMethodEvent>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace text {

namespace {

// The field shows one line: a line break put in becomes one space, "\r\n" included.
textcore::Utf8Text oneLine(QStringView text)
{
    return TextStore::fromUtf16(text, textcore::Utf8Text::LineBreaks::AsSpaces);
}

// Counts UTF-16 units, the measure of positions and limits here, not the bytes of the UTF-8 text.
qsizetype unitsOf(const textcore::Utf8Text& text)
{
    return static_cast<qsizetype>(text.units());
}

} // namespace

EditModel::EditModel()
{
    findDirection();
}

QString EditModel::textRange(qsizetype start, qsizetype end) const
{
    // start is clamped first because it is the lower bound for end, so a reversed range comes out
    // empty: with five units, (4, 2) becomes (4, 4).
    start = std::clamp<qsizetype>(start, 0, size());
    end = std::clamp<qsizetype>(end, start, size());
    return m_text.text(start, end);
}

EditModel::Outcome EditModel::setText(const QString& text)
{
    // Done ahead of the length check, so a refused text drops the preedit too, while the text,
    // selection and undo history stay.
    clearPreedit();
    Outcome outcome;
    if (text.size() > m_maxLength) {
        outcome.refused = true;
        return told(std::move(outcome));
    }
    try {
        textcore::Utf8Text bytes = TextStore::fromUtf16(text);
        // Setting the text already there gives an outcome with neither refusal nor change, but
        // still drops the history and puts the caret at the end.
        if (bytes == m_text.bytes()) {
            m_history.clear();
            m_selection.select(size(), size());
            return outcome;
        }
        // The old bytes are taken before the replacement, and the change enters the outcome only
        // after it, so running out of memory reports a refusal and no change.
        Change change{0, m_text.bytes(), bytes, true};
        m_text.replace(0, size(), bytes);
        outcome.change = std::move(change);
    } catch (const std::bad_alloc&) {
        outcome.refused = true;
        return told(std::move(outcome));
    }
    m_history.clear();
    m_selection.select(size(), size());
    // A whole new text is scanned from its start; edits go through directionAfterEdit, which reads
    // less. The listener is told last, when selection and direction already fit the text.
    findDirection();
    return told(std::move(outcome));
}

bool EditModel::setSelection(qsizetype anchor, qsizetype caret)
{
    if (!m_selection.select(anchor, caret))
        return false;
    // Typing after the caret has moved must not join the undo step from before the move.
    m_history.seal();
    if (m_listener)
        m_listener->selectionMoved();
    return true;
}

EditModel::Outcome EditModel::told(Outcome outcome)
{
    // A refusal goes before a change, and an outcome with neither is passed on in silence.
    if (m_listener && outcome.refused)
        m_listener->refused();
    else if (m_listener && outcome.change)
        m_listener->textReplaced(*outcome.change);
    return outcome;
}

EditModel::Outcome EditModel::edit(qsizetype from, qsizetype to, QStringView inserted,
                                   EditHistory::Kind kind)
{
    if (from == to && inserted.isEmpty())
        return {};
    // What is put in is checked against the limit before it is converted: a paste far too
    // long costs nothing.
    Outcome outcome{true, std::nullopt};
    // The room left counts the units about to go: with a limit of 10 and 8 units of text,
    // replacing 3 leaves room for 10 - (8 - 3) = 5. The outcome starts out refused, so failing
    // this check needs no branch of its own.
    try {
        if (inserted.size() <= m_maxLength - (size() - (to - from)))
            outcome = apply(from, to, oneLine(inserted), kind);
    } catch (const std::bad_alloc&) {
        outcome = {true, std::nullopt};
    }
    return told(std::move(outcome));
}

EditModel::Outcome EditModel::editUtf8(qsizetype from, qsizetype to, textcore::Utf8Text inserted,
                                       EditHistory::Kind kind)
{
    Outcome outcome{true, std::nullopt};
    try {
        // Line breaks are joined before apply measures the text, so the limit applies to what is
        // really put in.
        inserted.joinLines();
        outcome = apply(from, to, std::move(inserted), kind);
    } catch (const std::bad_alloc&) {
        outcome = {true, std::nullopt};
    }
    return told(std::move(outcome));
}

EditModel::Outcome EditModel::deleteSelectionOr(qsizetype from, qsizetype to,
                                                EditHistory::Kind kind)
{
    if (hasSelection())
        return edit(selectionStart(), selectionEnd(), {}, kind);
    return edit(from, to, {}, kind);
}

EditModel::Outcome EditModel::moveSelection(qsizetype pos)
{
    const qsizetype start = selectionStart();
    const qsizetype end = selectionEnd();
    // A drop inside the selection or at either of its edges would leave the text as it is.
    if (pos >= start && pos <= end)
        return {};
    m_history.seal();
    Outcome outcome;
    try {
        // One edit over the span from the selection to the drop, so that one undo puts it back.
        const textcore::Utf8Text moved = m_text.slice(start, end);
        textcore::Utf8Text span;
        // In "abcdef" with "bc" selected, a drop at 5 replaces [1, 5) with "de" + "bc", giving
        // "adebcf". With "de" selected, a drop at 1 replaces the same span with "de" + "bc", the
        // moved text now going first.
        if (pos > end) {
            span = m_text.slice(end, pos);
            span.insert(span.units(), moved);
            outcome = apply(start, pos, std::move(span), EditHistory::Kind::Other);
        } else {
            span = moved;
            span.insert(span.units(), m_text.slice(pos, start));
            outcome = apply(pos, end, std::move(span), EditHistory::Kind::Other);
        }
    } catch (const std::bad_alloc&) {
        outcome = {true, std::nullopt};
    }
    if (outcome.change) {
        // A move forward lands earlier by the length taken out before it: dropping [1, 3) at 5
        // selects from 5 - 2 = 3. The ends are then widened to whole graphemes, as the moved text
        // may combine with its new neighbours. This replaces the caret apply has set.
        const qsizetype at = pos > end ? pos - (end - start) : pos;
        m_selection.select(m_boundaries.graphemeStart(at),
                           m_boundaries.graphemeEnd(at + (end - start)));
    }
    m_history.seal();
    return told(std::move(outcome));
}

// The shared step behind edit, editUtf8 and moveSelection. It expects from <= to within the text
// and leaves telling the listener to them. A bad_alloc leaves it only while the text is still
// unchanged, which lets them report it as a refusal.
EditModel::Outcome EditModel::apply(qsizetype from, qsizetype to, textcore::Utf8Text inserted,
                                    EditHistory::Kind kind)
{
    if (from == to && inserted.empty())
        return {};
    // Measured on the converted text; for editUtf8 and moveSelection this is the only check
    // against m_maxLength.
    if (unitsOf(inserted) > m_maxLength - (size() - (to - from)))
        return {true, std::nullopt};
    Change change{from, m_text.slice(from, to), std::move(inserted)};
    // Taken before the text changes, since undo puts back this selection.
    const qsizetype anchorBefore = anchor();
    const qsizetype caretBefore = caret();
    replace(from, to - from, change.inserted);
    // The text has changed by now, so a failure to record must stay in here: the callers would
    // report the edit as refused.
    try {
        m_history.record({from, change.removed, change.inserted, anchorBefore, caretBefore}, kind);
    } catch (const std::bad_alloc&) {
        // A history that misses this edit would undo the wrong text.
        m_history.clear();
    }
    // An "e" put in at 0 before a combining accent forms one cluster with it, so the caret goes to
    // 2 and not to 1, inside the cluster.
    const qsizetype end = m_boundaries.graphemeEnd(from + unitsOf(change.inserted));
    m_selection.select(end, end);
    return {false, std::move(change)};
}

void EditModel::replace(qsizetype pos, qsizetype removedSize, const textcore::Utf8Text& inserted)
{
    try {
        m_text.replace(pos, pos + removedSize, inserted);
    } catch (const std::length_error&) {
        // The store's length error becomes the one exception the callers catch, so too long and
        // out of memory both end as a refusal.
        throw std::bad_alloc();
    }
    directionAfterEdit(pos, removedSize, unitsOf(inserted));
}

EditModel::Outcome EditModel::undo()
{
    if (!m_history.canUndo())
        return {};
    const EditHistory::Step step = m_history.nextUndo();
    try {
        // Calls replace rather than apply, so undoing records no new step and does not consult
        // m_maxLength. The inserted text is what stands at step.pos now, hence its units are the
        // ones removed.
        replace(step.pos, unitsOf(step.inserted), step.removed);
    } catch (const std::bad_alloc&) {
        return told({true, std::nullopt});
    }
    // The history moves only once the text has, so a refused undo leaves the step in place.
    m_history.undone();
    m_selection.select(step.anchorBefore, step.caretBefore);
    // The listener hears the reverse edit: undoing "ab" typed at 3 reports "ab" removed and
    // nothing inserted at 3.
    return told({false, Change{step.pos, step.inserted, step.removed}});
}

EditModel::Outcome EditModel::redo()
{
    if (!m_history.canRedo())
        return {};
    const EditHistory::Step step = m_history.nextRedo();
    try {
        replace(step.pos, unitsOf(step.removed), step.inserted);
    } catch (const std::bad_alloc&) {
        return told({true, std::nullopt});
    }
    m_history.redone();
    // Redo puts the caret after the text put back, as the first edit did, where undo restores the
    // earlier anchor and caret.
    const qsizetype end = m_boundaries.graphemeEnd(step.pos + unitsOf(step.inserted));
    m_selection.select(end, end);
    return told({false, Change{step.pos, step.removed, step.inserted}});
}

EditModel::Outcome EditModel::inputMethod(const QInputMethodEvent& event, qsizetype windowStart)
{
    // Cleared before any edit below, so a listener told of the commit finds no old preedit still
    // standing at the caret.
    m_preedit = {};
    Outcome outcome;
    if (!event.commitString().isEmpty() || event.replacementLength() > 0) {
        qsizetype from = selectionStart();
        qsizetype to = selectionEnd();
        // A replacement range counts from the caret and takes the place of the selection: with the
        // caret at 10, start -3 and length 3 give [7, 10). Both ends are snapped to keep surrogate
        // pairs whole, and the end never falls before the start.
        if (event.replacementStart() != 0 || event.replacementLength() > 0) {
            from = snapped(caret() + event.replacementStart());
            to = std::max(from, snapped(from + event.replacementLength()));
        }
        outcome = edit(from, to, event.commitString(), EditHistory::Kind::Typing);
        if (outcome.refused)
            return outcome;
    }
    // What is being composed takes the place of the selection.
    if (!event.preeditString().isEmpty() && hasSelection()) {
        outcome = edit(selectionStart(), selectionEnd(), {}, EditHistory::Kind::Other);
        if (outcome.refused)
            return outcome;
    }
    // Converted there and back so that line breaks show as the spaces they would become when
    // committed. The position is read after the edits above, which move the caret.
    m_preedit.text = TextStore::toUtf16(oneLine(event.preeditString()));
    m_preedit.position = caret();
    // Without a Cursor attribute the caret shows at the preedit's end.
    m_preeditCaret = static_cast<int>(m_preedit.text.size());
    m_preeditCaretShown = true;
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        switch (attribute.type) {
        case QInputMethodEvent::Selection:
            // Honoured only when nothing is being composed. Offsets count from windowStart, and a
            // negative length puts the caret before the anchor: window 100, start 4 and length -2
            // give anchor 104, caret 102.
            if (m_preedit.text.isEmpty()) {
                const qsizetype anchor = snapped(windowStart + attribute.start);
                setSelection(anchor, snapped(windowStart + attribute.start + attribute.length));
            }
            break;
        case QInputMethodEvent::Cursor:
            m_preeditCaret = attribute.start;
            // For this attribute the length is a flag: zero hides the caret.
            m_preeditCaretShown = attribute.length > 0;
            break;
        case QInputMethodEvent::TextFormat: {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            // A value that holds no character format comes out invalid and is skipped.
            if (format.isValid() && attribute.length > 0)
                m_preedit.formats.append({attribute.start, attribute.length, format});
            break;
        }
        default:
            break;
        }
    }
    if (m_listener)
        m_listener->preeditChanged();
    return outcome;
}

EditModel::Outcome EditModel::commitPreedit()
{
    if (!composing())
        return {};
    // Copied first, because clearPreedit empties m_preedit.
    const QString text = m_preedit.text;
    clearPreedit();
    return edit(caret(), caret(), text, EditHistory::Kind::Other);
}

bool EditModel::clearPreedit()
{
    if (!composing() && m_preedit.formats.isEmpty())
        return false;
    m_preedit = {};
    if (m_listener)
        m_listener->preeditChanged();
    return true;
}

void EditModel::setEmptyDirection(Qt::LayoutDirection direction)
{
    m_emptyDirection = direction;
    // An empty text takes the new direction at once; any other comes out as before.
    findDirection();
}

qsizetype EditModel::snapped(qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, size());
    // With a surrogate pair at units 2 and 3, position 3 lies between its halves and becomes 2.
    return splitsPair(m_text, pos) ? pos - 1 : pos;
}

qsizetype EditModel::previousCodePoint(qsizetype pos) const
{
    if (pos <= 0)
        return 0;
    // With a pair at units 2 and 3, going back from 4 tries 3, finds it inside the pair and
    // returns 2.
    return splitsPair(m_text, pos - 1) ? pos - 2 : pos - 1;
}

qsizetype EditModel::nextGrapheme(qsizetype pos) const
{
    return m_boundaries.next(QTextBoundaryFinder::Grapheme, pos);
}

qsizetype EditModel::previousGrapheme(qsizetype pos) const
{
    return m_boundaries.previous(QTextBoundaryFinder::Grapheme, pos);
}

std::pair<qsizetype, std::optional<Qt::LayoutDirection>> EditModel::strongIn(qsizetype from,
                                                                             qsizetype to) const
{
    if (const auto strong = TextScanner(m_text).firstStrong(from, to))
        return {strong->pos, strong->direction};
    return {to, std::nullopt};
}

void EditModel::findDirection()
{
    const auto [at, direction] = strongIn(0, size());
    setDirection(at, direction);
}

void EditModel::directionAfterEdit(qsizetype pos, qsizetype removedSize, qsizetype insertedSize)
{
    // Only an edit up to the first strong character can change the direction, and only the
    // text it put in or the character it took out can; a whole text of digits and spaces is
    // never read again at each key.
    const qsizetype first = m_firstStrong;
    if (pos > first)
        return;
    // Everything before pos is known to hold no strong character, so one found in the inserted
    // text is the first of the whole text.
    const auto [at, direction] = strongIn(pos, pos + insertedSize);
    if (direction) {
        setDirection(at, direction);
    } else if (pos + removedSize <= first) {
        // The old first strong character survives and only shifts: putting "5" before "12 a" moves
        // it from 3 to 4. In a text without one the mark is the size, so appending "4" to "123"
        // gives 4, equal to the new size, and no direction is passed on.
        const qsizetype moved = first + insertedSize - removedSize;
        setDirection(moved, moved < size() ? std::optional(m_direction) : std::nullopt);
    } else {
        // The edit took out the first strong character, so the search goes on behind the inserted
        // text, which was just found to have none.
        const auto [after, found] = strongIn(pos + insertedSize, size());
        setDirection(after, found);
    }
}

void EditModel::setDirection(qsizetype firstStrong, std::optional<Qt::LayoutDirection> direction)
{
    m_firstStrong = firstStrong;
    if (direction)
        m_direction = *direction;
    else
        m_direction = isEmpty() ? m_emptyDirection : Qt::LeftToRight;
}

} // namespace text
