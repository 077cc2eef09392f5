// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextBoundaries.h"

#include "TextSource.h"

#include <algorithm>

namespace gui {

namespace {

// Enough for nearly every cluster and word; flags and long words widen it.
constexpr qsizetype firstWindow = 64;
// A text of megabytes may hold no sentence end at all; a unit is cut this far out instead.
constexpr qsizetype widestWindow = 4096;

} // namespace

TextBoundaries::TextBoundaries(const TextSource& source)
    : m_source(source)
{
}

// Finds the nearest boundary strictly after or before pos by running Qt's finder on a window
// around it, doubling the reach from 64 up to 4096 units while the answer is only the window's
// edge. For pos 10000 the first window is [9936, 10064); a hit at 10064 is a cut, so the search
// repeats with reach 128. The result is an offset into the whole text.
TextBoundaries::Hit TextBoundaries::step(QTextBoundaryFinder::BoundaryType type, qsizetype pos,
                                         bool forward) const
{
    const qsizetype size = m_source.size();
    pos = std::clamp<qsizetype>(pos, 0, size);
    for (qsizetype reach = firstWindow;; reach *= 2) {
        const qsizetype from = std::max<qsizetype>(0, pos - reach);
        const qsizetype to = std::min(size, pos + reach);
        const QString window = m_source.text(from, to);
        QTextBoundaryFinder finder(type, window);
        finder.setPosition(pos - from);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (found < 0) {
            if (forward ? to == size : from == 0)
                return {forward ? size : 0, {}};
            continue;
        }
        // A window's cut edges look like boundaries; only the text's own ends are.
        const bool atCut = (found == 0 && from > 0) || (found == window.size() && to < size);
        if (!atCut)
            return {from + found, finder.boundaryReasons()};
        // The cut carries no reasons, so the word-start loops do not mistake it for a word and
        // search on from there.
        if (reach >= widestWindow)
            return {from + found, {}};
    }
}

qsizetype TextBoundaries::next(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const
{
    if (pos >= m_source.size())
        return m_source.size();
    return step(type, pos, true).pos;
}

qsizetype TextBoundaries::previous(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const
{
    if (pos <= 0)
        return 0;
    return step(type, pos, false).pos;
}

bool TextBoundaries::isBoundary(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const
{
    if (pos <= 0 || pos >= m_source.size())
        return true;
    // Going back one boundary and forward again returns to pos only if pos is itself a boundary.
    // In "ab cd", position 1 goes to 0 and then 2, so it is none.
    return next(type, previous(type, pos)) == pos;
}

qsizetype TextBoundaries::nextWordStart(qsizetype pos) const
{
    const qsizetype size = m_source.size();
    while (pos < size) {
        const Hit hit = step(QTextBoundaryFinder::Word, pos, true);
        pos = hit.pos;
        // Word boundaries also lie at the ends of words. From 0 in "ab cd" the first hit is 2, the
        // end of "ab", and the loop goes on to 3.
        if (hit.reasons & QTextBoundaryFinder::StartOfItem)
            return pos;
    }
    return size;
}

qsizetype TextBoundaries::previousWordStart(qsizetype pos) const
{
    while (pos > 0) {
        const Hit hit = step(QTextBoundaryFinder::Word, pos, false);
        pos = hit.pos;
        if (hit.reasons & QTextBoundaryFinder::StartOfItem)
            return pos;
    }
    return 0;
}

std::pair<qsizetype, qsizetype> TextBoundaries::wordAt(qsizetype pos) const
{
    const qsizetype size = m_source.size();
    if (size == 0)
        return {0, 0};
    pos = std::clamp<qsizetype>(pos, 0, size - 1);
    // The end is found first because previous looks strictly before its position: from the start
    // of a word it would give the preceding unit. In "ab cd", pos 3 gives end 5 and then start 3.
    const qsizetype end = next(QTextBoundaryFinder::Word, pos);
    return {previous(QTextBoundaryFinder::Word, end), end};
}

qsizetype TextBoundaries::pieceEnd(qsizetype start, qsizetype maxUnits) const
{
    const qsizetype size = m_source.size();
    if (size - start <= maxUnits)
        return size;
    // One unit beyond the limit is read so that window[i] exists when i equals maxUnits.
    const QString window = m_source.text(start, start + maxUnits + 1);
    for (qsizetype i = maxUnits; i > 0; --i) {
        // Breaks after the last run of spaces that fits, leaving the spaces with the earlier
        // piece. "ab cd ef" with a limit of 4 breaks at 3.
        if (window[i - 1].isSpace() && !window[i].isSpace())
            return start + i;
    }
    const qsizetype cluster = previous(QTextBoundaryFinder::Grapheme, start + maxUnits + 1);
    // A first cluster longer than maxUnits is taken whole, so the piece may exceed the limit but
    // is not empty.
    return cluster > start ? cluster : next(QTextBoundaryFinder::Grapheme, start);
}

} // namespace gui
