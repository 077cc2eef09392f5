// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/store/TextBoundaries.h"

#include "text/store/TextSource.h"
#include "text/store/TextUnits.h"

#include <algorithm>

namespace text {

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
        qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // Qt's finder (6.4) makes every unit a grapheme boundary in a run that follows Thai
        // text with no Latin between, the two units of a pair too; no boundary lies there.
        while (splitsPair(window, found))
            found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (found < 0) {
            if (forward ? to == size : from == 0)
                return {forward ? size : 0, {}};
            continue;
        }
        // A window's cut edges look like boundaries; only the text's own ends are.
        const bool atCut = (found == 0 && from > 0) || (found == window.size() && to < size);
        if (!atCut)
            return {from + found, finder.boundaryReasons()};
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
    return next(type, previous(type, pos)) == pos;
}

qsizetype TextBoundaries::graphemeStart(qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, m_source.size());
    return isBoundary(QTextBoundaryFinder::Grapheme, pos)
               ? pos
               : previous(QTextBoundaryFinder::Grapheme, pos);
}

qsizetype TextBoundaries::graphemeEnd(qsizetype pos) const
{
    return isBoundary(QTextBoundaryFinder::Grapheme, pos)
               ? pos
               : next(QTextBoundaryFinder::Grapheme, pos);
}

qsizetype TextBoundaries::nextWordStart(qsizetype pos) const
{
    // One finder a wide window rather than one a boundary: a run of punctuation has a
    // boundary at every character and no word start.
    const qsizetype size = m_source.size();
    qsizetype at = std::max<qsizetype>(0, pos);
    while (at < size) {
        const qsizetype from = std::max<qsizetype>(0, at - firstWindow);
        const qsizetype to = std::min(size, at + widestWindow);
        const QString window = m_source.text(from, to);
        // Boundaries this near a cut edge may be the cut's doing.
        const qsizetype trusted = to < size ? window.size() - firstWindow : window.size();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, window);
        finder.setPosition(at - from);
        const qsizetype before = at;
        for (qsizetype found = finder.toNextBoundary(); found >= 0 && found <= trusted;
             found = finder.toNextBoundary()) {
            at = from + found;
            if (at >= size || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                return at;
        }
        // A word longer than the window is cut at its edge.
        if (at == before)
            at = from + trusted;
    }
    return size;
}

qsizetype TextBoundaries::previousWordStart(qsizetype pos) const
{
    const qsizetype size = m_source.size();
    qsizetype at = std::min(pos, size);
    while (at > 0) {
        const qsizetype from = std::max<qsizetype>(0, at - widestWindow);
        const qsizetype to = std::min(size, at + firstWindow);
        const QString window = m_source.text(from, to);
        const qsizetype trusted = from > 0 ? firstWindow : 0;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, window);
        finder.setPosition(at - from);
        const qsizetype before = at;
        for (qsizetype found = finder.toPreviousBoundary(); found >= trusted;
             found = finder.toPreviousBoundary()) {
            at = from + found;
            if (at <= 0 || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
                return at;
        }
        if (at == before)
            at = from + trusted;
    }
    return 0;
}

std::pair<qsizetype, qsizetype> TextBoundaries::wordAt(qsizetype pos) const
{
    const qsizetype size = m_source.size();
    if (size == 0)
        return {0, 0};
    pos = std::clamp<qsizetype>(pos, 0, size - 1);
    const qsizetype end = next(QTextBoundaryFinder::Word, pos);
    return {previous(QTextBoundaryFinder::Word, end), end};
}

} // namespace text
