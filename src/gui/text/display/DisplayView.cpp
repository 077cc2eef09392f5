// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/DisplayView.h"

#include "gui/text/display/FramePacer.h"
#include "text/editing/TextSelection.h"
#include "text/layout/DisplayLayout.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextBoundaries.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace gui {

namespace {

// Converts between text positions and pixels, keeps the scroll position and paints the dirty part
// of the display. The scroll position is a top line and a sideways offset. Scrolling by caret,
// wheel or lines ends in scrollTo(), which limits the position and hands the shift to the frame
// pacer. Changes that may renumber lines run inside keepFirstShown(), so that the text at the top
// stays there. The layout works with a window of text around a focus, which has to be moved when
// the view or caret leaves it.
constexpr int caretWidth = 2;
// turnWheel() divides a notch by this, 120 / 3 = 40 units a line. Keep it a divisor of wheelNotch,
// so that a notch makes whole lines.
constexpr int wheelLines = 3;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int wheelNotch = 120;
const QColor textColour(0, 255, 0);

} // namespace

DisplayView::DisplayView(QWidget& display, text::DisplayLayout& layout, FramePacer& frames)
    : m_display(display)
    , m_layout(layout)
    , m_frames(frames)
{
}

void DisplayView::setWordWrap(bool wrap, qsizetype focus)
{
    m_wordWrap = wrap;
    // The old offset was measured on lines of the other wrapping, so both modes start at the left
    // edge.
    m_scrollX = 0;
    relayout(std::nullopt, focus);
}

void DisplayView::relayout(const std::optional<QFont>& font, qsizetype focus)
{
    const QFont shown = font.value_or(m_layout.font());
    m_layout.setFocus(focus);
    m_layout.setViewUnits(viewUnits(shown));
    // Width and look can change where lines break, so they are set while the first shown text is
    // being held in place.
    keepFirstShown([this, &shown] {
        m_layout.setViewWidth(lineRoom());
        m_layout.setLook(shown, wrapWidth());
    });
}

QRect DisplayView::textArea() const
{
    return m_display.contentsRect().adjusted(horizontalMargin, verticalMargin, -horizontalMargin,
                                             -verticalMargin);
}

std::optional<double> DisplayView::wrapWidth() const
{
    if (!m_wordWrap)
        return std::nullopt;
    return lineRoom();
}

double DisplayView::lineRoom() const
{
    return std::max(1, textArea().width() - caretWidth);
}

qsizetype DisplayView::viewUnits(const QFont& font) const
{
    // Rows by columns of letters of average width, a row and a column more for those cut.
    const QFontMetricsF metrics(font);
    const QRect area = textArea();
    // An area 400 wide and 200 high, with letters 8 wide and 16 high, gives 14 rows by 51 columns,
    // so 714 units. The lower bounds of 1.0 prevent a division by zero.
    const double rows = std::ceil(area.height() / std::max(1.0, metrics.height())) + 1;
    const double columns = std::ceil(area.width() / std::max(1.0, metrics.averageCharWidth())) + 1;
    return static_cast<qsizetype>(rows * columns);
}

double DisplayView::viewTop() const
{
    return m_layout.lineTable().lineTop(m_topLine);
}

int DisplayView::visibleLines() const
{
    // A line cut off at the bottom is not counted. Room below the text counts as lines of the
    // usual height, so a page stays the same size in a short text: five lines of 20 pixels in a
    // height of 210 leave 110, which adds 5 and makes 10.
    const double bottom = viewTop() + textArea().height();
    const std::size_t below = m_layout.lineTable().lineAtY(bottom);
    const double used = m_layout.lineTable().lineTop(below) + m_layout.lineTable().heightOf(below);
    auto lines = static_cast<std::ptrdiff_t>(below - m_topLine) + 1;
    if (used > bottom)
        --lines;
    else
        lines += static_cast<std::ptrdiff_t>((bottom - used) / m_layout.lineHeight());
    return static_cast<int>(std::clamp<std::ptrdiff_t>(lines, 1, INT_MAX));
}

std::size_t DisplayView::topLineShowing(double bottom) const
{
    const double top = bottom - textArea().height();
    if (top <= 0)
        return 0;
    const std::size_t line = m_layout.lineTable().lineAtY(top);
    return m_layout.lineTable().lineTop(line) < top ? std::min(line + 1, m_layout.lineCount() - 1)
                                                    : line;
}

qsizetype DisplayView::positionAt(QPointF point) const
{
    const QRect area = textArea();
    const std::size_t line = m_layout.lineTable().lineAtY(viewTop() + point.y() - area.top());
    const qsizetype pos = m_layout.positionAt(line, point.x() - area.left() + m_scrollX);
    // Keeps a click beyond the end of a line on the line that was clicked.
    return std::min(pos, m_layout.caretEnd(line));
}

QRect DisplayView::characterRect(std::size_t pos) const
{
    const std::size_t line = m_layout.lineOf(static_cast<qsizetype>(pos));
    double left = m_layout.xOf(line, static_cast<qsizetype>(pos));
    // One pixel wide unless a character is measured below, as at the end of a line there is none.
    double right = left + 1;
    if (static_cast<qsizetype>(pos) < m_layout.lineEnd(line)) {
        // The range runs to the next grapheme boundary, so a letter and its combining accent are
        // measured as one.
        const qsizetype end = text::TextBoundaries(m_layout.text())
                                  .next(QTextBoundaryFinder::Grapheme, static_cast<qsizetype>(pos));
        const auto spans = m_layout.spans(static_cast<qsizetype>(pos), end);
        if (!spans.empty()) {
            left = spans.front().first;
            right = spans.back().second;
        }
    }
    const QRect area = textArea();
    return QRect(
        area.left() + static_cast<int>(std::floor(left - m_scrollX)),
        area.top() + static_cast<int>(std::lround(m_layout.lineTable().lineTop(line) - viewTop())),
        std::max(1, static_cast<int>(std::ceil(right - left))),
        m_layout.lineTable().heightOf(line));
}

qsizetype DisplayView::characterAt(QPointF pointF) const
{
    const QPoint point = pointF.toPoint();
    const QRect area = textArea();
    const int dy = point.y() - area.top();
    const double y = viewTop() + dy;
    // Unlike positionAt(), which gives a position for a point outside the text too, this answers
    // -1 there.
    if (dy < 0 || point.x() < area.left() || y >= m_layout.lineTable().height())
        return -1;
    const std::size_t line = m_layout.lineTable().lineAtY(y);
    const auto pos = m_layout.characterAt(line, point.x() - area.left() + m_scrollX);
    return pos ? static_cast<qsizetype>(*pos) : -1;
}

void DisplayView::scrollToRange(qsizetype start, qsizetype end)
{
    // The start comes last, so that it is the end shown when the range does not fit the view.
    ensureVisible(static_cast<std::size_t>(end));
    ensureVisible(static_cast<std::size_t>(start));
}

QRect DisplayView::lineRect(std::size_t line) const
{
    const QRect area = textArea();
    // Callers take an empty rectangle to mean that the line is not on screen.
    if (line < m_topLine)
        return {};
    const double y = m_layout.lineTable().lineTop(line) - viewTop();
    if (y > area.height())
        return {};
    const QRect contents = m_display.contentsRect();
    // Cut to the contents rather than the text area, so a line partly below the area still shows
    // in the bottom margin.
    return QRect(contents.left(), area.top() + static_cast<int>(std::lround(y)), contents.width(),
                 m_layout.lineTable().heightOf(line))
           & contents;
}

QRect DisplayView::caretRect(qsizetype caret) const
{
    const std::size_t line = m_layout.lineOf(caret);
    const QRect row = lineRect(line);
    if (row.isEmpty())
        return {};
    const QRect area = textArea();
    double x = m_layout.xOf(line, caret) - m_scrollX;
    // A wrapped line may end in spaces past the edge; the caret stays at the edge then.
    if (m_wordWrap)
        x = std::clamp(x, 0.0, static_cast<double>(area.width() - caretWidth / 2));
    // The caret is centred on its position: x 50 in an area starting at 4 gives left 53, covering
    // pixels 53 and 54.
    const int left = area.left() + static_cast<int>(std::lround(x)) - caretWidth / 2;
    return QRect(left, row.top(), caretWidth, row.height()) & m_display.contentsRect();
}

void DisplayView::ensureVisible(std::size_t pos)
{
    // The window has to hold the position before its line is looked up. Moving it can renumber
    // lines, so the line number is taken afterwards.
    if (!m_layout.holds(static_cast<qsizetype>(pos))) {
        m_layout.setFocus(static_cast<qsizetype>(pos));
        keepFirstShown([this] { m_layout.moveWindow(); });
    }
    const std::size_t line = m_layout.lineOf(static_cast<qsizetype>(pos));
    const double bottom = m_layout.lineTable().lineTop(line) + m_layout.lineTable().heightOf(line);
    // A line above the view becomes the top line, and one cut at the bottom scrolls just far
    // enough to show whole. For a line taller than the view, the limit to the line itself keeps
    // its beginning in sight.
    std::size_t top = m_topLine;
    if (line < top)
        top = line;
    else if (bottom > viewTop() + textArea().height())
        top = std::min(line, topLineShowing(bottom));
    double scrollX = m_scrollX;
    if (!m_wordWrap) {
        // Sideways the view jumps by a quarter of its width, so that typing at the right edge
        // scrolls once every few characters rather than at every one.
        const double x = m_layout.xOf(line, static_cast<qsizetype>(pos));
        // In a view 400 wide and not yet scrolled, a caret at 399 needs 401, so the offset becomes
        // 401 - 300 = 101 and the caret lands three quarters across.
        const double width = textArea().width();
        if (x < scrollX)
            scrollX = std::max(0.0, x - width / 4);
        else if (x + caretWidth > scrollX + width)
            scrollX = x + caretWidth - width * 3 / 4;
    }
    scrollTo(top, scrollX);
}

void DisplayView::scrollBy(std::ptrdiff_t lines, int steps)
{
    // Computed signed and held at 0, because a negative line would turn into a huge one in the
    // cast below. scrollTo() limits the other end.
    const auto top = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(m_topLine) + lines);
    double scrollX = m_scrollX;
    if (steps != 0 && !m_wordWrap)
        scrollX += steps * m_layout.lineHeight();
    scrollTo(static_cast<std::size_t>(top), scrollX);
}

void DisplayView::turnWheel(QPoint angleDelta)
{
    // Touchpads send a notch in small steps; they add up until they make a line. Summed wide:
    // the delta comes from the display server, and may be any int.
    const auto lineSteps = [](int& rest, int delta) {
        // With steps of 40, three deltas of 30 give no line and rest 30, one line and rest 20,
        // then one line and rest 10. The remainder keeps its sign, so turning back works alike.
        constexpr int step = wheelNotch / wheelLines;
        const qint64 turned = qint64(rest) + delta;
        rest = static_cast<int>(turned % step);
        return static_cast<int>(turned / step);
    };
    const QPoint lines(lineSteps(m_wheelRest.rx(), angleDelta.x()),
                       lineSteps(m_wheelRest.ry(), angleDelta.y()));
    if (lines.y() != 0)
        windowFollowsView();
    // Qt's delta is positive when the wheel turns away from the user, which scrolls towards the
    // start, hence the minus signs.
    scrollBy(-lines.y(), -lines.x());
}

void DisplayView::scrollTo(std::size_t topLine, double scrollX)
{
    // The view stops where the last line is shown whole at the bottom.
    topLine = std::min(topLine, topLineShowing(m_layout.lineTable().height()));
    const double width = textArea().width();
    // A quarter of the width stays free past the widest line, matching the jump in
    // ensureVisible(). For a widest line of 1000 and a width of 400, both give 702.
    const double maxScrollX =
        m_wordWrap ? 0 : std::max(0.0, m_layout.lineTable().widest() + caretWidth - width * 3 / 4);
    // Whole pixels, so that a scroll moves the pixels drawn before as they would be drawn now.
    scrollX = std::round(std::clamp(scrollX, 0.0, maxScrollX));
    if (topLine == m_topLine && scrollX == m_scrollX)
        return;
    // The old top line may be gone after the text shrank. Its height cannot be looked up then, so
    // there is no shift to compute and everything is redrawn.
    if (m_topLine >= m_layout.lineCount()) {
        m_topLine = topLine;
        m_scrollX = scrollX;
        m_frames.markAllDirty();
        return;
    }
    // Read before m_topLine changes, since viewTop() depends on it.
    const double oldTop = viewTop();
    const double oldScrollX = m_scrollX;
    m_topLine = topLine;
    m_scrollX = scrollX;
    // This is how far the drawn pixels move: going from top 100 to 160 gives -60, upwards.
    const QPoint offset(static_cast<int>(std::lround(oldScrollX - m_scrollX)),
                        static_cast<int>(std::lround(oldTop - viewTop())));
    // Lines are drawn across the whole contents, each clipped to its row, so they move with
    // it; only the margin above the first line shows none. Sideways, what lies below the last
    // line shown is empty before and after: only the rows down to it move, and far fewer
    // pixels go to the display server.
    const QRect contents = m_display.contentsRect();
    QRect moved = contents;
    if (offset.y() == 0) {
        // visibleLines() also counts empty room below the text, so the line count limits it.
        const std::size_t last =
            std::min(m_layout.lineCount(), m_topLine + static_cast<std::size_t>(visibleLines()))
            - 1;
        const QRect lastRow = lineRect(last);
        if (!lastRow.isEmpty())
            moved.setBottom(lastRow.bottom());
    }
    m_frames.scroll(offset, moved);
    // Rows that were shifted up into the top margin have to be painted over.
    if (offset.y() != 0)
        m_frames.markDirty(QRect(contents.topLeft(), QSize(contents.width(), verticalMargin)));
}

void DisplayView::keepFirstShown(const std::function<void()>& change)
{
    const qsizetype firstShown = m_layout.lineStart(std::min(m_topLine, m_layout.lineCount() - 1));
    change();
    m_topLine = m_layout.lineOf(firstShown);
    if (m_wordWrap)
        m_scrollX = 0;
    scrollTo(m_topLine, m_scrollX);
    // scrollTo() marks nothing when the position is unchanged, yet the lines themselves may look
    // different now.
    m_frames.markAllDirty();
}

void DisplayView::windowFollowsView()
{
    const qsizetype first = m_layout.lineStart(m_topLine);
    // The window stays put while it holds the top line, so small scrolls do not move it.
    if (m_layout.holds(first))
        return;
    m_layout.setFocus(first);
    keepFirstShown([this] { m_layout.moveWindow(); });
}

void DisplayView::reset()
{
    // Set directly, as scrollTo() would shift pixels already drawn, and here all of them are to be
    // drawn anew.
    m_topLine = 0;
    m_scrollX = 0;
    m_frames.markAllDirty();
}

void DisplayView::repaintFrom(std::size_t line, double oldHeight)
{
    const QRect first = lineRect(std::max(line, m_topLine));
    if (first.isEmpty())
        return;
    // The taller of the two heights counts, so that rows left by removed lines are cleared: a text
    // shrinking from 300 to 240 pixels is repainted down to 300.
    const double bottom = std::max(oldHeight, m_layout.lineTable().height()) - viewTop();
    m_frames.markDirty(first.united(
        QRect(first.left(), textArea().top() + static_cast<int>(std::ceil(bottom)), 1, 1)));
}

void DisplayView::repaintSpans(const std::vector<text::LineSpan>& spans)
{
    const double originX = textArea().left() - m_scrollX;
    for (const text::LineSpan& span : spans) {
        const QRect row = lineRect(span.line);
        if (row.isEmpty())
            continue;
        // Rounded outwards with a pixel to spare, then cut to the row: 10.4 to 20.2 becomes 9 to
        // 22.
        const int left = static_cast<int>(std::floor(originX + span.left)) - 1;
        const int right = static_cast<int>(std::ceil(originX + span.right)) + 1;
        m_frames.markDirty(QRect(left, row.top(), right - left, row.height()) & row);
    }
}

void DisplayView::repaintRange(std::size_t from, std::size_t to)
{
    const std::size_t first = std::max(m_layout.lineOf(static_cast<qsizetype>(from)), m_topLine);
    const std::size_t last = std::min(m_layout.lineOf(static_cast<qsizetype>(to)),
                                      m_topLine + static_cast<std::size_t>(visibleLines()));
    for (std::size_t line = first; line <= last; ++line)
        m_frames.markDirty(lineRect(line));
}

void DisplayView::paint(QPainter& painter, const QRegion& dirty,
                        const text::TextSelection& selection, bool caretShown)
{
    painter.setPen(textColour);
    const QRect area = textArea();
    const QRect bounds = dirty.boundingRect();
    const double top = viewTop();
    std::size_t painted = 0;
    // Runs from the line at the top edge of the dirty bounds to the last one starting above their
    // bottom edge. Lines between separate dirty parts may need nothing, and paintLine() skips
    // them.
    for (std::size_t line =
             std::max(m_topLine, m_layout.lineTable().lineAtY(top + bounds.top() - area.top()));
         line < m_layout.lineCount()
         && m_layout.lineTable().lineTop(line) - top <= bounds.bottom() - area.top();
         ++line)
        painted += paintLine(painter, line, dirty, selection);
    // A wide view shows many pieces; they are kept for the next repaint.
    m_layout.keepShapes(2 * painted);
    // Drawn last to lie over text and selection. The clip is set again because paintLine() leaves
    // it on a single row.
    if (caretShown) {
        painter.setClipRegion(dirty);
        painter.fillRect(caretRect(selection.caret()), textColour);
    }
    painter.setClipping(false);
}

std::size_t DisplayView::paintLine(QPainter& painter, std::size_t line, const QRegion& dirty,
                                   const text::TextSelection& selection) const
{
    // Each line keeps to its own row, so that what a repaint of one line leaves is what a
    // repaint of all of them leaves, whatever marks reach above or below. The parts of the row
    // that are dirty are drawn together: a piece is drawn once, clipped to all of them.
    const QRegion inRow = dirty & lineRect(line);
    if (inRow.isEmpty())
        return 0;
    painter.setClipRegion(inRow);
    const QRect row = inRow.boundingRect();
    const QRect area = textArea();
    const int lineHeight = m_layout.lineHeight();
    const double originX = area.left() - m_scrollX;
    // Glyphs reach past their pieces; pieces this near the dirty part are drawn too.
    const double fromX = row.left() - originX - lineHeight;
    const double toX = row.right() + 1 - originX + lineHeight;
    const QColor background = m_display.palette().color(QPalette::Highlight);
    const QColor selected = m_display.palette().color(QPalette::HighlightedText);
    const double baseline = area.top() + m_layout.lineTable().lineTop(line) - viewTop()
                            + m_layout.lineTable().ascentOf(line);
    const std::vector<text::DisplayLayout::Piece> pieces = m_layout.piecesIn(line, fromX, toX);
    // Selection bounds are passed relative to the piece and may lie outside it: a selection from
    // 10 to 20 in a piece starting at 15 becomes -5 to 5.
    for (const text::DisplayLayout::Piece& piece : pieces)
        piece.shaped->draw(painter, originX + piece.x, baseline, selection.start() - piece.start,
                           selection.end() - piece.start, background, selected);
    // paint() adds these counts up to decide how many shapes the layout keeps.
    return pieces.size();
}

} // namespace gui
