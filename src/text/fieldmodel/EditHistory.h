// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/Utf8Text.h"

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace text {

// Undo and redo for a text field, kept as what each edit took out and put in rather than as
// copies of the whole text, so that a field holding megabytes costs only what was changed; a
// step shares its blocks with the text it came from or went into.
// A run of typing, or of deleting in one direction, is one step.
class EditHistory {
public:
    // One edit: at pos, `removed` was replaced by `inserted`; the selection was
    // anchorBefore..caretBefore before it.
    struct Step {
        qsizetype pos = 0;
        textcore::Utf8Text removed;
        textcore::Utf8Text inserted;
        qsizetype anchorBefore = 0;
        qsizetype caretBefore = 0;
    };
    enum class Kind { Typing, DeletingBackward, DeletingForward, Other };

    // An edit just made; steps that were undone are dropped. Typing joins the step before if
    // it continues where that typing ended, deleting if it continues where that deleting
    // stopped, as long as nothing sealed the step in between.
    void record(Step step, Kind kind);
    // The next edit starts a step of its own (the caret moved, the text was pasted...).
    void seal() { m_sealed = true; }
    void clear();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    // The step an undo or a redo would apply; only valid while canUndo() or canRedo().
    const Step& nextUndo() const { return m_steps[m_done - 1]; }
    const Step& nextRedo() const { return m_steps[m_done]; }
    // Called once the step is applied to the text.
    void undone();
    void redone();

private:
    bool joins(const Step& step, Kind kind) const;

    std::vector<Step> m_steps;
    // Steps [0, m_done) are in the text; the rest can be redone.
    std::size_t m_done = 0;
    Kind m_lastKind = Kind::Other;
    bool m_sealed = true;
};

} // namespace text
