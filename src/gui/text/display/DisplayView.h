// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextSurface.h"
#include "text/layout/ChangedSpans.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QWidget;

namespace text {
class DisplayLayout;
class TextSelection;
} // namespace text

namespace gui {

class FramePacer;

// What of the display's layout shows and where, in the display's coordinates: the top line
// shown and how far the lines are scrolled sideways, the layout asked for the view's width and
// font, and the lines in view drawn. The view never ends below the text's last line, and a
// change that renumbers the lines keeps the first character shown at the top.
class DisplayView : public text::TextSurface {
public:
    static constexpr int horizontalMargin = 2;
    static constexpr int verticalMargin = 1;

    // All must outlive this; display is repainted through frames where the view changes.
    DisplayView(QWidget& display, text::DisplayLayout& layout, FramePacer& frames);
    DisplayView(const DisplayView&) = delete;
    DisplayView& operator=(const DisplayView&) = delete;

    bool wordWrap() const { return m_wordWrap; }
    // Lays the text out again, wrapped at the view's width or not, from the left edge.
    void setWordWrap(bool wrap, qsizetype focus);
    // Lays the text out again for the display's size and the font given, or the one it has,
    // first around focus.
    void relayout(const std::optional<QFont>& font, qsizetype focus);

    // Whole lines from the top, and below the text, as many as the display's font would fit.
    int visibleLines() const;
    qsizetype positionAt(QPointF point) const override;
    qsizetype characterAt(QPointF point) const override;
    void scrollToRange(qsizetype start, qsizetype end) override;
    // The box of the character at pos (one pixel wide at a line's end).
    QRect characterRect(std::size_t pos) const;
    // The row a line takes across the display; empty out of view.
    QRect lineRect(std::size_t line) const;
    // The caret's box at caret; empty out of view.
    QRect caretRect(qsizetype caret) const;

    // Scrolls as little as it takes to show pos.
    void ensureVisible(std::size_t pos);
    // Scrolls by lines down and by steps of a line's height to the right; negative goes back.
    void scrollBy(std::ptrdiff_t lines, int steps);
    // Scrolls by a wheel's turn, in eighths of a degree.
    void turnWheel(QPoint angleDelta);
    // Runs a change that renumbers the lines and keeps the first character shown the first.
    void keepFirstShown(const std::function<void()>& change);
    // Shows the text from its start.
    void reset();

    // Repaints the lines in view from line down to the lower of oldHeight and the text's end.
    void repaintFrom(std::size_t line, double oldHeight);
    // Repaints the spans of the lines in view, with what antialiasing adds at their edges.
    void repaintSpans(const std::vector<text::LineSpan>& spans);
    // Repaints the lines in view that hold any of [from, to].
    void repaintRange(std::size_t from, std::size_t to);
    // Draws the lines in dirty, selection highlighted, and the caret when shown. The layout
    // keeps the pieces drawn for the next repaint.
    void paint(QPainter& painter, const QRegion& dirty, const text::TextSelection& selection,
               bool caretShown);

private:
    QRect textArea() const;
    std::optional<double> wrapWidth() const;
    // The width a line has to stand in, wrapped or not.
    double lineRoom() const;
    // About how many units the view shows at once in this font.
    qsizetype viewUnits(const QFont& font) const;
    // The top line's y in the layout.
    double viewTop() const;
    // The first top line that shows everything down to bottom (a y in the layout).
    std::size_t topLineShowing(double bottom) const;
    void scrollTo(std::size_t topLine, double scrollX);
    // While a large text is laid out, lays out the lines around the first one shown when it
    // nears the edge of those laid out, so that the wheel can scroll on.
    void windowFollowsView();
    // Returns how many pieces it drew.
    std::size_t paintLine(QPainter& painter, std::size_t line, const QRegion& dirty,
                          const text::TextSelection& selection) const;

    QWidget& m_display;
    text::DisplayLayout& m_layout;
    FramePacer& m_frames;
    bool m_wordWrap = false;
    std::size_t m_topLine = 0;
    double m_scrollX = 0;
    // Wheel turns not yet worth a line, in eighths of a degree.
    QPoint m_wheelRest;
};

} // namespace gui
