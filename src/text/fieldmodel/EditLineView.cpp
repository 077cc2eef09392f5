// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/fieldmodel/EditLineView.h"

#include "text/fieldmodel/EditModel.h"

#include <algorithm>
#include <utility>

namespace text {

namespace {

// Glyphs may reach past their advance, so the view shapes this far beyond its edge.
constexpr int overhang = 3;
// Text shaped around the caret to find its neighbours on screen.
constexpr qsizetype caretReach = 64;
// What is first shaped to fill the view; doubled until it does.
constexpr qsizetype firstReach = 128;
// Past this, what shows is taken as it comes out: only text whose bidi runs are longer than
// the view by far could need more.
constexpr qsizetype maxReach = 16 * 1024;

} // namespace

EditLineView::EditLineView(const EditModel& model)
    : m_model(model)
{
}

qsizetype EditLineView::size() const
{
    return m_model.size();
}

double EditLineView::xOf(std::size_t, qsizetype pos) const
{
    return rightToLeft() ? -offsetOf(pos) : offsetOf(pos);
}

qsizetype EditLineView::positionAt(std::size_t, double x) const
{
    return positionAt(x);
}

bool EditLineView::rightToLeft(qsizetype) const
{
    return rightToLeft();
}

std::pair<qsizetype, qsizetype> EditLineView::paragraphAt(qsizetype) const
{
    return {0, size()};
}

void EditLineView::setFont(const QFont& font)
{
    m_font = font;
    reshape();
}

void EditLineView::setWidth(double areaWidth, double caretWidth)
{
    m_areaWidth = areaWidth;
    m_caretWidth = caretWidth;
    reshape();
}

bool EditLineView::rightToLeft() const
{
    return m_model.direction() == Qt::RightToLeft;
}

std::unique_ptr<EditLineStretch> EditLineView::shape(qsizetype from, qsizetype to) const
{
    const qsizetype start = m_model.boundaries().graphemeStart(std::max<qsizetype>(0, from));
    // A cluster the end falls inside is taken whole: a letter may carry more marks than the
    // reach.
    const qsizetype end =
        std::max(start, m_model.boundaries().graphemeEnd(std::min(to, m_model.size())));
    return std::make_unique<EditLineStretch>(m_model.store(), start, end, m_font,
                                             m_model.direction(), m_model.preedit());
}

const EditLineStretch& EditLineView::shown() const
{
    if (m_shown)
        return *m_shown;
    const double needed = viewWidth() + overhang;
    const qsizetype size = m_model.size();
    // Grown on both sides: in bidi text what shows after the view's start may come before it.
    // Growing stops where it shows no more, as at the end of a run against the line's
    // direction.
    double covered = -1;
    std::pair<qsizetype, qsizetype> last{-1, -1};
    for (qsizetype reach = firstReach;; reach *= 2) {
        auto window = shape(m_viewStart - reach, std::min(size, m_viewStart + reach));
        // Ends snapped to the same clusters as before, inside one longer than the reach, show
        // nothing new yet: the reach grows on.
        const std::pair span{window->from(), window->to()};
        if (std::exchange(last, span) == span && reach <= maxReach)
            continue;
        const double lead = leadX(*window);
        const double before = std::exchange(covered, rightToLeft() ? lead : window->width() - lead);
        if (window->to() == size || covered >= needed || covered <= before || reach > maxReach) {
            m_shown = std::move(window);
            break;
        }
    }
    return *m_shown;
}

double EditLineView::leadX(const EditLineStretch& window) const
{
    if (m_viewStart == 0)
        return rightToLeft() ? window.width() : 0;
    return window.x(m_viewStart);
}

double EditLineView::offsetOf(qsizetype pos) const
{
    const EditLineStretch& window = shown();
    const double beyond = m_areaWidth + overhang + 1;
    if (pos < window.from())
        return -beyond;
    if (pos > window.to())
        return beyond;
    const double offset = window.x(pos) - leadX(window);
    return rightToLeft() ? -offset : offset;
}

std::optional<double> EditLineView::caretX(qsizetype pos, int preeditOffset) const
{
    const EditLineStretch& window = shown();
    if (!window.contains(pos))
        return std::nullopt;
    return window.x(pos, preeditOffset) - leadX(window);
}

qsizetype EditLineView::positionAt(double x) const
{
    // Past the leading edge the view is to scroll back, one grapheme at a time.
    if ((rightToLeft() ? -x : x) < 0 && m_viewStart > 0)
        return m_model.previousGrapheme(m_viewStart);
    const EditLineStretch& window = shown();
    return window.at(leadX(window) + x);
}

std::optional<qsizetype> EditLineView::characterAt(double x) const
{
    const EditLineStretch& window = shown();
    const std::optional<qsizetype> pos = window.characterAt(leadX(window) + x);
    if (pos && *pos < m_model.size())
        return pos;
    return std::nullopt;
}

qsizetype EditLineView::startShowing(qsizetype pos, double width) const
{
    const double sign = rightToLeft() ? -1 : 1;
    double shown = -1;
    std::pair<qsizetype, qsizetype> last{-1, -1};
    for (qsizetype reach = firstReach;; reach *= 2) {
        const auto window = shape(pos - reach, std::min(m_model.size(), pos + reach));
        const std::pair span{window->from(), window->to()};
        if (std::exchange(last, span) == span && reach <= maxReach)
            continue;
        const double end = window->x(pos);
        const double lineStart = rightToLeft() ? window->width() : 0;
        const bool all = window->from() == 0;
        const double before = std::exchange(shown, sign * (end - lineStart));
        if (!all && shown < width && shown > before && reach <= maxReach)
            continue;
        const double target = end - sign * width;
        // Everything before pos fits: the view starts with the text.
        if (all && sign * (target - lineStart) <= 0)
            return 0;
        qsizetype start = window->at(target);
        // The position nearest the target may lie a little too far back.
        if (sign * (end - window->x(start)) > width && start != pos)
            start = window->step(start, !rightToLeft()).value_or(start);
        return start;
    }
}

std::optional<qsizetype> EditLineView::visualStep(qsizetype pos, bool toRight) const
{
    const auto window = shape(pos - caretReach, pos + caretReach);
    if (const std::optional<qsizetype> next = window->step(pos, toRight))
        return *next;
    // At the stretch's edge, which the text's ends are too, the step follows the reading order.
    return toRight != rightToLeft() ? m_model.nextGrapheme(pos) : m_model.previousGrapheme(pos);
}

bool EditLineView::ensureVisible(qsizetype pos)
{
    const double width = viewWidth();
    const double offset = offsetOf(pos);
    qsizetype start = m_viewStart;
    // The view jumps so that the caret lands a quarter in from the edge it crossed, rather
    // than scrolling at every character.
    if (offset < 0)
        start = startShowing(pos, width / 4);
    else if (offset > width)
        start = startShowing(pos, width * 3 / 4);
    // No room is left empty at the trailing side while text is hidden at the leading side.
    if (start > 0) {
        if (!m_tailStart)
            m_tailStart = startShowing(m_model.size(), width);
        start = std::min(start, *m_tailStart);
    }
    if (start == m_viewStart)
        return false;
    m_viewStart = start;
    m_shown.reset();
    return true;
}

void EditLineView::textReplaced(qsizetype pos, qsizetype removedSize, qsizetype insertedSize)
{
    // The first grapheme in view stays in view unless it was replaced.
    if (pos + removedSize <= m_viewStart)
        m_viewStart += insertedSize - removedSize;
    else if (pos < m_viewStart)
        m_viewStart = pos;
    reshape();
    m_viewStart = m_model.boundaries().graphemeStart(m_viewStart);
}

void EditLineView::reset()
{
    m_viewStart = 0;
    reshape();
}

void EditLineView::reshape()
{
    m_shown.reset();
    m_tailStart.reset();
}

} // namespace text
