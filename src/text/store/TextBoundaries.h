// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextBoundaryFinder>

#include <utility>

namespace text {

class TextSource;

// Grapheme clusters, words and sentences as QTextBoundaryFinder finds them, looked for in a
// small window around a position rather than over the whole text: a finder reads everything it
// is given first, and the text may be megabytes. A window grows only when it holds no boundary
// away from its cut edges, and not past 4096 units on each side: a unit longer than that (a
// text with no sentence end, say) is cut at the window's edge.
class TextBoundaries {
public:
    explicit TextBoundaries(const TextSource& source);

    const TextSource& source() const { return m_source; }

    // The first boundary after pos (the end of the text when there is none).
    qsizetype next(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const;
    // The last boundary before pos (0 when there is none).
    qsizetype previous(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const;
    // Whether pos is a boundary; the text's two ends always are.
    bool isBoundary(QTextBoundaryFinder::BoundaryType type, qsizetype pos) const;

    // pos clamped to the text, or the start of the cluster it falls inside: where a caret or a
    // selection's end put at pos stands.
    qsizetype graphemeStart(qsizetype pos) const;
    // pos if it is a cluster boundary, else the end of the cluster it falls inside.
    qsizetype graphemeEnd(qsizetype pos) const;

    // Where a word starts after pos, or the end: the place Ctrl+Right goes to.
    qsizetype nextWordStart(qsizetype pos) const;
    // Where a word starts before pos, or 0: the place Ctrl+Left goes to.
    qsizetype previousWordStart(qsizetype pos) const;
    // The word, or the run of spaces or punctuation, holding the character at pos.
    std::pair<qsizetype, qsizetype> wordAt(qsizetype pos) const;

private:
    struct Hit {
        qsizetype pos;
        QTextBoundaryFinder::BoundaryReasons reasons;
    };
    // Steps from pos in a window [pos - behind, pos + ahead), widening it until the boundary
    // found is a true one.
    Hit step(QTextBoundaryFinder::BoundaryType type, qsizetype pos, bool forward) const;

    const TextSource& m_source;
};

} // namespace text
