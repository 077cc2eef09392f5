// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/EditGeometry.h"

#include "gui/text/field/EditFrame.h"
#include "text/fieldmodel/EditLineView.h"
#include "text/fieldmodel/EditModel.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace gui {

// Keeps references and caches nothing: each answer is worked out from the current font, frame,
// model and view, so there is nothing to refresh after a scroll or a resize.
EditGeometry::EditGeometry(const QWidget& field, const EditFrame& frame,
                           const text::EditModel& model, const text::EditLineView& view)
    : m_field(field)
    , m_frame(frame)
    , m_model(model)
    , m_view(view)
{
}

double EditGeometry::leadingEdge() const
{
    const QRect area = m_frame.textArea();
    // With an area from x 4, 200 wide, and a caret 1 wide, right-to-left text starts at 203, the
    // last column inside; left-to-right text starts at 4.
    return m_model.direction() == Qt::RightToLeft
               ? area.left() + area.width() - m_frame.caretWidth()
               : area.left();
}

QRect EditGeometry::characterRect(qsizetype index) const
{
    const qsizetype pos = m_model.snapped(index);
    const double start = widgetX(pos);
    // At the end of the text there is no next grapheme, so the box has no width until the max()
    // below makes it 1.
    const double end = pos < m_model.size() ? widgetX(m_model.nextGrapheme(pos)) : start;
    // In right-to-left text the next grapheme starts further left, so the two edges may come in
    // either order.
    const double left = std::min(start, end);
    const double right = std::max(start, end);
    // Rounded outwards: edges at 10.25 and 17.5 give x 10 and width 8.
    return QRect(static_cast<int>(std::floor(left)), m_frame.lineTop(),
                 std::max(1, static_cast<int>(std::ceil(right - left))), lineHeight());
}

qsizetype EditGeometry::characterAt(const QPoint& point) const
{
    const QRect area = m_frame.textArea();
    // The height tested is the line's, not the whole text area's, so a point in the space above or
    // below the text is on no character.
    if (point.x() < area.left() || point.x() > area.right() || point.y() < m_frame.lineTop()
        || point.y() >= m_frame.lineTop() + lineHeight())
        return -1;
    // Tests the middle of the pixel: a point at x 10 stands for 10 to 11 and is looked up at 10.5.
    return m_view.characterAt(point.x() + 0.5 - leadingEdge()).value_or(-1);
}

qsizetype EditGeometry::cursorPositionAt(const QPoint& point) const
{
    // The point's y is not used and x is not checked against the area, so a drag that strays off
    // the line still finds a position along it.
    return m_view.positionAt(point.x() - leadingEdge());
}

QRect EditGeometry::caretRect() const
{
    // The offset into the preedit counts only while composing.
    return caretRectAt(m_model.caret(), m_model.composing() ? m_model.preeditCaret() : 0);
}

QRect EditGeometry::caretRectAt(qsizetype pos, int preeditOffset) const
{
    const std::optional<double> offset = m_view.caretX(pos, preeditOffset);
    // An empty rectangle makes the fills and updates that TEdit does with it draw nothing.
    if (!offset)
        return {};
    const double x = leadingEdge() + *offset;
    const QRect area = m_frame.textArea();
    if (x < area.left() || x > area.left() + area.width())
        return {};
    return QRect(static_cast<int>(std::lround(x)), m_frame.lineTop(), m_frame.caretWidth(),
                 lineHeight());
}

double EditGeometry::widgetX(qsizetype pos) const
{
    const double offset = m_view.offsetOf(pos);
    // offsetOf() grows in reading direction, so it is negated for right-to-left text; caretX()
    // above already carries its sign.
    return leadingEdge() + (m_model.direction() == Qt::RightToLeft ? -offset : offset);
}

int EditGeometry::lineHeight() const
{
    return QFontMetrics(m_field.font()).height();
}

} // namespace gui
