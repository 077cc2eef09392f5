// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextSelection.h"
#include "text/fieldmodel/EditHistory.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"
#include "text/store/TextStore.h"

#include <QString>

#include <optional>
#include <string>

class QInputMethodEvent;

namespace text {

// What a one-line text field edits, without the widget: the text, the selection, undo and
// redo, the input method's preedit and the base direction. Every change to the text goes
// through one place, which keeps the rules: line breaks put in become spaces, an edit past the
// length limit is refused whole, and undo steps record what was taken out and put in. A
// listener (the widget) hears of every change and refusal.
//
// Positions are UTF-16 units, as Qt counts; the text itself is UTF-8 (TextStore).
class EditModel {
public:
    // An edit as made: at pos, removed was replaced by inserted.
    struct Change {
        qsizetype pos = 0;
        textcore::Utf8Text removed;
        textcore::Utf8Text inserted;
        // The whole text was set rather than edited.
        bool reset = false;
    };
    // What an edit did: refused (past the length limit, or out of memory) and changing
    // nothing, or the change, or neither when there was nothing to do.
    struct Outcome {
        bool refused = false;
        std::optional<Change> change;
    };

    class Listener {
    public:
        virtual void textReplaced(const Change& change) = 0;
        virtual void selectionMoved() = 0;
        virtual void preeditChanged() = 0;
        virtual void refused() = 0;

    protected:
        ~Listener() = default;
    };

    EditModel();

    // Told of what follows; none by default.
    void setListener(Listener* listener) { m_listener = listener; }

    const TextStore& store() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    bool isEmpty() const { return m_text.size() == 0; }
    QString text() const { return m_text.text(); }
    std::string text8() const { return m_text.utf8(); }
    // Clamped to the text.
    QString textRange(qsizetype start, qsizetype end) const;
    // Takes the text as it is, line breaks included; the caret goes to its end, the preedit
    // and the undo history are dropped. Refused past the length limit.
    Outcome setText(const QString& text);

    // Past this many units an edit is refused; by default as much as the store takes.
    qsizetype maxLength() const { return m_maxLength; }
    void setMaxLength(qsizetype units) { m_maxLength = units; }

    const TextSelection& selection() const { return m_selection; }
    qsizetype caret() const { return m_selection.caret(); }
    qsizetype anchor() const { return m_selection.anchor(); }
    qsizetype selectionStart() const { return m_selection.start(); }
    qsizetype selectionEnd() const { return m_selection.end(); }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    QString selectedText() const { return textRange(selectionStart(), selectionEnd()); }
    // Both already snapped; returns whether anything moved. A move ends the undo step.
    bool setSelection(qsizetype anchor, qsizetype caret);

    // Replaces [from, to), both snapped, with inserted, its line breaks made spaces; the caret
    // goes after it, or past the end of the cluster it makes with what follows.
    Outcome edit(qsizetype from, qsizetype to, QStringView inserted, EditHistory::Kind kind);
    // The same for a text already in UTF-8, taken without a copy of its blocks where it holds
    // no line break.
    Outcome editUtf8(qsizetype from, qsizetype to, textcore::Utf8Text inserted,
                     EditHistory::Kind kind);
    // The selection if there is one, else [from, to), taken out.
    Outcome deleteSelectionOr(qsizetype from, qsizetype to, EditHistory::Kind kind);
    // Moves the selection to pos, as one undo step, and selects it there.
    Outcome moveSelection(qsizetype pos);
    Outcome undo();
    Outcome redo();
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }
    // The next edit starts an undo step of its own.
    void sealHistory() { m_history.seal(); }

    // The input method's event, with positions in the window of text from windowStart that it
    // was shown: commits, replaces and sets the preedit.
    Outcome inputMethod(const QInputMethodEvent& event, qsizetype windowStart);
    const ShapedText::Preedit& preedit() const { return m_preedit; }
    bool composing() const { return !m_preedit.text.isEmpty(); }
    // Where the caret shows in the preedit, and whether it shows at all.
    int preeditCaret() const { return m_preeditCaret; }
    bool preeditCaretShown() const { return m_preeditCaretShown; }
    // Puts the preedit into the text as if the input method had committed it.
    Outcome commitPreedit();
    // Returns whether there was one.
    bool clearPreedit();

    // The base direction, from the first strong character; a text without one reads as
    // emptyDirection when empty, else left to right, as stock fields take it.
    Qt::LayoutDirection direction() const { return m_direction; }
    void setEmptyDirection(Qt::LayoutDirection direction);

    const TextBoundaries& boundaries() const { return m_boundaries; }
    // Clamped to the text and moved off the middle of a surrogate pair.
    qsizetype snapped(qsizetype pos) const;
    // One code point back.
    qsizetype previousCodePoint(qsizetype pos) const;
    qsizetype nextGrapheme(qsizetype pos) const;
    qsizetype previousGrapheme(qsizetype pos) const;

private:
    // Tells the listener, and returns outcome.
    Outcome told(Outcome outcome);
    Outcome apply(qsizetype from, qsizetype to, textcore::Utf8Text inserted, EditHistory::Kind kind);
    // Replaces and keeps the direction; throws, changing nothing, past the limit or out of
    // memory.
    void replace(qsizetype pos, qsizetype removedSize, const textcore::Utf8Text& inserted);
    void findDirection();
    void directionAfterEdit(qsizetype pos, qsizetype removedSize, qsizetype insertedSize);
    void setDirection(qsizetype firstStrong, std::optional<Qt::LayoutDirection> direction);
    // Where the first strong character in [from, to) is and its direction, read a window at a
    // time; to and none without one.
    std::pair<qsizetype, std::optional<Qt::LayoutDirection>> strongIn(qsizetype from,
                                                                      qsizetype to) const;

    TextStore m_text;
    TextBoundaries m_boundaries{m_text};
    EditHistory m_history;
    Listener* m_listener = nullptr;
    qsizetype m_maxLength = TextStore::maxLength;
    TextSelection m_selection;
    ShapedText::Preedit m_preedit;
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    Qt::LayoutDirection m_emptyDirection = Qt::LeftToRight;
    // Where the first strong character is, the text's size without one.
    qsizetype m_firstStrong = 0;
};

} // namespace text
