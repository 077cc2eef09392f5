// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/DisplayLayout.h"

#include "text/store/TextScanner.h"
#include "text/store/TextUnits.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace text {

namespace {

// How far from a planned window edge a line feed or a space is looked for.
constexpr qsizetype cutReach = 2048;

int heightOfLine(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
}

} // namespace

DisplayLayout::DisplayLayout(const QFont& font, Reanchor reanchor)
    : DisplayLayout(font, std::move(reanchor), Limits())
{
}

// Starts with an empty layout and no window, hence complete. The background's callbacks hold
// `this`, so the object must stay where it is.
DisplayLayout::DisplayLayout(const QFont& font, Reanchor reanchor, Limits limits)
    : m_font(font)
    , m_lineHeight(heightOfLine(font))
    , m_reanchor(std::move(reanchor))
    , m_limits(limits)
    , m_layout(std::make_unique<PieceLayout>(font))
    , m_background(
          {static_cast<std::size_t>(limits.lazyFrom), limits.catchUpBytes, limits.chunkBytes},
          [this] { return text().bytes(); },
          [this](std::unique_ptr<PieceLayout> whole, const std::string& meanwhile) {
              takeOver(std::move(whole), meanwhile);
          })
{
}

DisplayLayout::~DisplayLayout() = default;

const TextStore& DisplayLayout::text() const
{
    // m_loose goes first: when it is set, adopt() has dropped m_layout. Otherwise m_layout holds
    // the whole text, even if its lines are out of date.
    return m_loose ? *m_loose : m_layout->text();
}

void DisplayLayout::append(std::string_view utf8)
{
    if (complete()) {
        m_layout->appendText(utf8);
        return;
    }
    const qsizetype oldSize = size();
    // The whole text first: past the length limit it throws, and nothing has changed.
    // A layout made before the job is never shown again: it only holds the text.
    if (m_loose)
        m_loose->append(utf8);
    else
        m_layout->appendText(utf8);
    // Told only once the store has accepted the text, so that the job's layout cannot end up with
    // text the store refused.
    m_background.typed(utf8);
    // A window that stopped short of the old end has a gap before the new text and must not take
    // it. One that reached the end grows along with the text.
    if (m_windowEnd != oldSize)
        return;
    m_window->appendText(utf8);
    m_windowEnd = size();
}

std::optional<DisplayLayout::Growth> DisplayLayout::takeGrowth()
{
    // Laid out first, so that what is taken covers all text appended so far. Taking leaves nothing
    // behind: each change is reported once.
    catchUp();
    return std::exchange(m_growth, std::nullopt);
}

void DisplayLayout::catchUp() const
{
    // Picked by hand rather than through shown(), which calls this method and would recurse.
    PieceLayout& shown = m_window ? *m_window : *m_layout;
    if (!shown.behind())
        return;
    // Must be read before the lines are laid out, which changes it.
    const double heightBefore = shown.lineTable().height();
    grew(shown.catchUp(), heightBefore);
}

void DisplayLayout::grew(PieceLayout::Change change, double heightBefore) const
{
    // The first change since the last take sets heightBefore, and later ones leave it alone: the
    // display has not seen the heights in between.
    if (!m_growth) {
        m_growth =
            Growth{change.firstLine, change.everything, heightBefore, std::move(change.spans)};
        return;
    }
    m_growth->firstLine = std::min(m_growth->firstLine, change.firstLine);
    m_growth->everything = m_growth->everything || change.everything;
    // Spans are of use only if known for every change merged. Once one change comes without them
    // they stay unknown until the growth is taken, and the lines from firstLine on stand for them.
    if (m_growth->spans && change.spans)
        m_growth->spans->insert(m_growth->spans->end(), change.spans->begin(), change.spans->end());
    else
        m_growth->spans.reset();
}

void DisplayLayout::replace(qsizetype keep, std::string_view utf8)
{
    keep = std::clamp<qsizetype>(keep, 0, size());
    // The text already read for a direction may be about to go, which appending cannot cause.
    m_directionRead = {};
    changedAll();
    // Bytes, not units, decide: a count of units would read a large text once more.
    if (complete() && utf8.size() <= static_cast<std::size_t>(m_limits.lazyFrom)) {
        m_layout->replace(keep, utf8);
        return;
    }
    // A snapshot shares the kept text's blocks: none of it is copied. Past the length limit the
    // append throws, and nothing has changed.
    textcore::Utf8Text whole = text().bytes();
    whole.truncate(static_cast<std::size_t>(keep));
    whole.append(utf8);
    adopt(std::move(whole));
}

void DisplayLayout::clear()
{
    m_focus = 0;
    m_directionRead = {};
    changedAll();
    if (complete()) {
        m_layout->clear();
        return;
    }
    // Stopped first, so that no job for the old text takes over the cleared display.
    m_background.stop();
    m_loose.reset();
    m_window.reset();
    m_windowStart = 0;
    m_windowEnd = 0;
    // Made anew because m_layout may be null here, or hold the old text.
    m_layout = newLayout();
}

void DisplayLayout::setViewWidth(double width)
{
    // Remembered for layouts made later, and passed to those there now; m_layout is null while
    // m_loose holds the text.
    m_viewWidth = width;
    if (m_layout)
        m_layout->setViewWidth(width);
    if (m_window)
        m_window->setViewWidth(width);
}

void DisplayLayout::keepShapes(std::size_t count)
{
    m_shapesKept = std::max(m_shapesKept, count);
    if (m_layout)
        m_layout->keepShapes(count);
    if (m_window)
        m_window->keepShapes(count);
}

void DisplayLayout::setLinesPerPage(std::function<int()> linesPerPage)
{
    m_linesPerPage = std::move(linesPerPage);
}

// Reads the current font, wrap width and view settings, so these must be up to date before it is
// called. The wrap width is set while the layout is still empty.
std::unique_ptr<PieceLayout> DisplayLayout::newLayout() const
{
    auto layout = std::make_unique<PieceLayout>(m_font);
    layout->setWrapWidth(m_wrapWidth);
    fitView(*layout);
    return layout;
}

void DisplayLayout::fitView(PieceLayout& layout) const
{
    layout.setViewWidth(m_viewWidth);
    if (m_shapesKept > 0)
        layout.keepShapes(m_shapesKept);
}

void DisplayLayout::setLook(const QFont& font, std::optional<double> wrapWidth)
{
    const bool newFont = font != m_font;
    if (!newFont && wrapWidth == m_wrapWidth)
        return;
    // Set before relayout(), since both the job and the new window are made from these members.
    m_font = font;
    m_lineHeight = heightOfLine(font);
    m_wrapWidth = wrapWidth;
    changedAll();
    // With a job running, even a small change of look needs a new job: the running one was started
    // with the old font and width.
    if (!complete() || size() > m_limits.lazyFrom) {
        relayout();
        return;
    }
    if (newFont)
        m_layout->setFont(font);
    m_layout->setWrapWidth(wrapWidth);
}

bool DisplayLayout::holds(qsizetype pos) const
{
    if (complete())
        return true;
    // The view shows a few lines around the caret; they must be the window's.
    const qsizetype margin = windowUnits() / 4;
    // An edge that is also the text's edge needs no margin. With 1024 window units the margin is
    // 256, so a window from 5000 to 6024 inside a longer text holds 5256 to 5768.
    const bool before = m_windowStart == 0 || pos >= m_windowStart + margin;
    const bool after = m_windowEnd == size() || pos <= m_windowEnd - margin;
    return before && after && pos >= m_windowStart && pos <= m_windowEnd;
}

void DisplayLayout::moveWindow()
{
    if (!complete())
        placeWindow();
}

std::pair<qsizetype, qsizetype> DisplayLayout::paragraphAt(qsizetype pos) const
{
    if (complete())
        return shown().paragraphAt(pos);
    // A paragraph that touches a window edge may go on beyond it, so that end is looked up in the
    // whole text. If the window ends at 6000, right before a line feed there, paragraphEnd() gives
    // 6000 and the paragraph ends at 6001.
    auto [from, to] = shown().paragraphAt(local(pos));
    from += m_windowStart;
    to += m_windowStart;
    if (from == m_windowStart)
        from = paragraphStart(from);
    // Past the line feed, if the paragraph has one: the last one has none.
    if (to == m_windowEnd && to < size())
        to = std::min(paragraphEnd(to) + 1, size());
    return {from, to};
}

bool DisplayLayout::rightToLeft(qsizetype pos) const
{
    if (complete())
        return shown().direction(pos) == Qt::RightToLeft;
    const auto [start, end] = paragraphAt(pos);
    DirectionRead& read = m_directionRead;
    if (read.paragraph != start)
        read = {start, start, std::nullopt};
    // The first strong character settles the direction, so reading ends once one is found. Until
    // then only the part not yet read is scanned: a paragraph read up to 500 that has grown to 520
    // costs 20 units more.
    if (!read.rightToLeft && read.upTo < end) {
        if (const auto strong = TextScanner(text()).firstStrong(read.upTo, end))
            read.rightToLeft = strong->direction == Qt::RightToLeft;
        read.upTo = end;
    }
    // A paragraph with no strong character counts as left to right.
    return read.rightToLeft.value_or(false);
}

std::pair<qsizetype, qsizetype> DisplayLayout::lineAround(qsizetype pos) const
{
    if (complete() || (pos >= m_windowStart && pos <= m_windowEnd)) {
        const std::size_t line = lineOf(pos);
        return {lineStart(line), lineEnd(line)};
    }
    // Outside the window, until the whole is laid out, a paragraph stands for its lines.
    const qsizetype end = paragraphEnd(pos);
    return {paragraphStart(pos), end < size() ? lineBreakStart(text(), end) : end};
}

qsizetype DisplayLayout::paragraphStart(qsizetype pos) const
{
    return TextScanner(text()).paragraphStart(pos);
}

qsizetype DisplayLayout::paragraphEnd(qsizetype pos) const
{
    return TextScanner(text()).paragraphEnd(pos);
}

std::optional<qsizetype> DisplayLayout::characterAt(std::size_t line, double x) const
{
    // The layout shown counts from its own start, so the window's start is added to get a position
    // in the whole text; it is 0 when complete.
    if (const auto at = shown().characterAt(line, x))
        return m_windowStart + *at;
    return std::nullopt;
}

std::optional<qsizetype> DisplayLayout::visualStep(qsizetype pos, bool right) const
{
    if (const auto at = shown().visualStep(local(pos), right))
        return m_windowStart + *at;
    return std::nullopt;
}

std::vector<DisplayLayout::Piece> DisplayLayout::piecesIn(std::size_t line, double fromX,
                                                          double toX) const
{
    std::vector<Piece> pieces = shown().piecesIn(line, fromX, toX);
    for (Piece& piece : pieces)
        piece.start += m_windowStart;
    return pieces;
}

qsizetype DisplayLayout::local(qsizetype pos) const
{
    // Positions outside the window land on its nearer edge: with a window of 1024 units from 5000,
    // 4000 becomes 0, 5300 becomes 300 and 9000 becomes 1024.
    return std::clamp<qsizetype>(pos - m_windowStart, 0, shown().size());
}

void DisplayLayout::relayout()
{
    // What holds the text, m_layout or m_loose, stays in place: placeWindow() cuts the window from
    // it, and appends go on being stored in it.
    startInBackground(text().bytes());
    placeWindow();
}

void DisplayLayout::adopt(textcore::Utf8Text whole)
{
    // Measured in bytes, unlike the check in setLook(), which counts units. A small text is laid
    // out here and now, so any running job is stopped and the window dropped.
    if (whole.bytes() <= static_cast<std::size_t>(m_limits.lazyFrom)) {
        m_background.stop();
        m_window.reset();
        m_windowStart = 0;
        m_windowEnd = 0;
        m_loose.reset();
        m_layout = newLayout();
        m_layout->append(whole.utf8());
        return;
    }
    m_layout.reset();
    // Copied before `whole` is moved into the job, and set before placeWindow(), which reads its
    // size and content through text().
    m_loose = std::make_unique<TextStore>(whole);
    startInBackground(std::move(whole));
    placeWindow();
}

void DisplayLayout::startInBackground(textcore::Utf8Text whole)
{
    m_background.start(std::move(whole), m_font, m_wrapWidth);
}

void DisplayLayout::takeOver(std::unique_ptr<PieceLayout> whole, const std::string& meanwhile)
{
    changedAll();
    // The swap runs inside the callback because it renumbers the lines, and the view has to be put
    // back on the text it showed.
    m_reanchor([this, &whole, &meanwhile] {
        if (!meanwhile.empty())
            whole->replace(whole->size(), meanwhile);
        // The job was given only the font and the wrap width, so the view's settings are applied
        // here.
        fitView(*whole);
        m_layout = std::move(whole);
        m_loose.reset();
        // Without a window the display is complete again. Its offsets must return to 0 along with
        // it, as they are added to every position the layout gives.
        m_window.reset();
        m_windowStart = 0;
        m_windowEnd = 0;
    });
}

void DisplayLayout::placeWindow()
{
    const qsizetype size = this->size();
    const qsizetype focus = std::clamp<qsizetype>(m_focus, 0, size);
    // Centres the window on the focus and pushes it back inside the text at either end. In a text
    // of 100000 units with a window of 1024, a focus at 50000 gives 49488 to 50512, and one at
    // 99900 gives 98976 to 100000.
    const qsizetype from = std::clamp<qsizetype>(focus - windowUnits() / 2, 0,
                                                 std::max<qsizetype>(0, size - windowUnits()));
    const qsizetype to = std::min(size, from + windowUnits());
    m_windowStart = from == 0 ? 0 : windowCut(from, false);
    m_windowEnd = to == size ? size : windowCut(to, true);
    auto window = newLayout();
    // Starts and ends are cut first, so the slice matches the offsets by which positions are
    // converted.
    window->append(text().slice(m_windowStart, m_windowEnd).utf8());
    m_window = std::move(window);
    changedAll();
}

qsizetype DisplayLayout::windowCut(qsizetype pos, bool forward) const
{
    const TextStore& whole = text();
    if (forward) {
        const QString ahead = whole.text(pos, std::min(size(), pos + cutReach));
        // A line feed wins even over a nearer space, since a window cut there holds whole
        // paragraphs, while one cut at a space lays out part of a paragraph. The line break itself
        // stays outside the window.
        if (const qsizetype lineFeed = ahead.indexOf(QLatin1Char('\n')); lineFeed >= 0)
            return lineBreakStart(whole, pos + lineFeed);
        if (const qsizetype space = ahead.indexOf(QLatin1Char(' ')); space >= 0)
            return pos + space + 1;
    } else {
        const qsizetype base = std::max<qsizetype>(0, pos - cutReach);
        const QString behind = whole.text(base, pos);
        // The nearest line feed behind, with the window starting right after it: for pos 10000 the
        // search begins at 7952, and a line feed at index 2000 gives 9953.
        if (const qsizetype lineFeed = behind.lastIndexOf(QLatin1Char('\n')); lineFeed >= 0)
            return base + lineFeed + 1;
        if (const qsizetype space = behind.lastIndexOf(QLatin1Char(' ')); space >= 0)
            return base + space + 1;
    }
    // No place of either kind near: any place but inside a surrogate pair.
    if (splitsPair(whole, pos))
        return forward ? pos + 1 : pos - 1;
    return pos;
}

} // namespace text
