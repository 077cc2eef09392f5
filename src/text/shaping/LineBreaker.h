// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace text {

class ShapedText;
class TextSource;

// Where the display's pieces end, each decided from the text around its own start only, so
// that a text laid out as it is typed, set at once or rewrapped gives the same lines.
//
// A wrapped line is the first line Qt lays out at the width from the line's start, in a window
// of the paragraph. A line that starts with spaces, punctuation or digits has its window begin
// a little before it: that context is laid out as a line of its own first, so that those get
// the script (and font) they have in the whole paragraph. The window grows until the text that
// decided the break (up to the next break opportunity, or the one after for a line cut inside
// its only word) lies well inside it, as in a pass over the whole paragraph. Text past that
// is taken to change nothing, so a line is laid out again only when text is added there
// (sawEnd); fuzz/display_fuzz.cpp checks that a text grown so is laid out as the same text set
// at once.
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
        // The rest of the paragraph as shapeRest shaped it, when the line holds all of it.
        std::shared_ptr<const ShapedText> shaped;
    };
    // Shapes [start, end), the rest of a paragraph, as one piece with no context around it.
    using ShapeRest = std::function<std::shared_ptr<const ShapedText>(qsizetype, qsizetype)>;
    // The wrapped line starting at start in the paragraph [paragraphStart, paragraphEnd); with
    // shapeLast, the last line of a paragraph comes shaped by shapeRest, if given, unless it
    // holds what Qt sets otherwise on a wrapped line.
    Line wrapped(qsizetype paragraphStart, qsizetype paragraphEnd, qsizetype start, double width,
                 Qt::LayoutDirection direction, bool shapeLast, const ShapeRest& shapeRest) const;

    struct Cut {
        qsizetype end;
        bool sawEnd;
        // The piece ends in a line separator: the next one starts a line.
        bool endsLine = false;
    };
    // Where the unwrapped piece starting at start ends.
    Cut unwrapped(qsizetype paragraphEnd, qsizetype start, Qt::LayoutDirection direction) const;

private:
    // Where the window of the wrapped line starting at start begins: a little before it when
    // its first characters take their script from the text before them.
    qsizetype contextStart(qsizetype paragraphStart, qsizetype paragraphEnd, qsizetype start) const;
    // The rest of the paragraph from start as one line, when Qt breaks it nowhere at width.
    std::optional<Line> restOnOneLine(qsizetype paragraphEnd, qsizetype start, double width,
                                      Qt::LayoutDirection direction,
                                      const ShapeRest& shapeRest) const;
    // The line starting at start that holds more than maxUnits, cut at a cluster and laid out
    // unwrapped.
    Line cutAtCluster(qsizetype start, Qt::LayoutDirection direction, bool sawEnd) const;
    // Where the piece would end if no line separator came first.
    Cut pieceEnd(qsizetype paragraphEnd, qsizetype start, Qt::LayoutDirection direction) const;
    // The last cluster boundary at most `units` after start (the first one past start for one
    // longer cluster); the text must go on past start + units.
    qsizetype clusterCut(qsizetype start, qsizetype units) const;
    qsizetype initialWindow(double width) const;

    const TextSource& m_source;
    QFont m_font;
    double m_averageCharWidth;
    double m_ascent;
    double m_descent;
    double m_lineHeight;
};

} // namespace text
