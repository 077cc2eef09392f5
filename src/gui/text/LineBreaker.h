// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QtGlobal>

namespace gui {

class TextSource;

// Where the display's pieces end, each decided from the text around its own start only, so
// that a text laid out as it is typed, set at once or rewrapped gives the same lines.
//
// A wrapped line is the first line Qt lays out at the width from the line's start, in a window
// of the paragraph that begins a little before the start: that context is laid out as a line of
// its own first, so that the script (and font) of spaces and punctuation and the break
// opportunities at the start are those of the whole paragraph. The window grows until the line
// ends well inside it, so text past the window cannot move the break.
//
// An unwrapped paragraph is cut only where its bidi embedding level is its own on both sides:
// after a strong character of the paragraph's direction (with its marks, and any spaces after
// it) outside every explicit embedding and isolate. The pieces then stand in paragraph order
// and each may resolve its bidi alone, given the units before it as context. A paragraph with
// no such place within cutReach units (a long phrase of the other direction, or a run of
// punctuation) is cut at a cluster there instead, and its embedding count starts again.
class LineBreaker {
public:
    // Units a line or piece holds at most, so that a tick reshapes little.
    static constexpr qsizetype maxUnits = 256;
    // Unwrapped pieces aim at this many units.
    static constexpr qsizetype pieceUnits = 64;
    // How far a cut of an unwrapped paragraph is looked for.
    static constexpr qsizetype cutReach = 4096;

    LineBreaker(const TextSource& source, const QFont& font);

    struct Line {
        qsizetype end;
        // Without trailing spaces.
        double width;
        double ascent;
        double descent;
        // The text end was read to decide it: an append may change it.
        bool sawEnd;
    };
    // The wrapped line starting at start in the paragraph [paragraphStart, paragraphEnd).
    Line wrapped(qsizetype paragraphStart, qsizetype paragraphEnd, qsizetype start, double width,
                 Qt::LayoutDirection direction) const;

    struct Cut {
        qsizetype end;
        bool sawEnd;
    };
    // Where the unwrapped piece starting at start ends.
    Cut unwrapped(qsizetype paragraphEnd, qsizetype start, Qt::LayoutDirection direction) const;

private:
    // The last cluster boundary at most `units` after start (the first one past start for one
    // longer cluster); the text must go on past start + units.
    qsizetype clusterCut(qsizetype start, qsizetype units) const;
    qsizetype initialWindow(double width) const;

    const TextSource& m_source;
    QFont m_font;
    double m_averageCharWidth;
};

} // namespace gui
