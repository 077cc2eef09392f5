// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/EditFrame.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

namespace gui {

namespace {

// Room between the frame and the text, as stock fields leave.
constexpr int horizontalMargin = 2;
// Only the two size hints count this margin. textArea() leaves the height alone and lineTop()
// centres the line in it.
constexpr int verticalMargin = 1;

} // namespace

EditFrame::EditFrame(const QWidget& field)
    : m_field(field)
{
}

// Painting and every measurement here that asks the style about the panel start from this option,
// so the text is placed in the same frame that is drawn. The rect and the widget's state are
// filled in first because the style is handed the option when asked for the frame width.
void EditFrame::initPanelOption(QStyleOptionFrame* option) const
{
    option->initFrom(&m_field);
    option->rect = m_field.contentsRect();
    option->lineWidth =
        m_field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, &m_field);
    option->midLineWidth = 0;
    // Added to the flags initFrom() took from the widget, such as enabled or focused, which a
    // plain assignment would lose.
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect EditFrame::textArea() const
{
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    return m_field.style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, &m_field)
        .adjusted(horizontalMargin, 0, -horizontalMargin, 0);
}

int EditFrame::lineTop() const
{
    const QRect area = textArea();
    // The + 1 puts an odd spare pixel above the text: an area 20 high and a font 15 high give (5 +
    // 1) / 2 = 3 above and 2 below.
    return area.top() + (area.height() - QFontMetrics(m_field.font()).height() + 1) / 2;
}

int EditFrame::caretWidth() const
{
    // A style that answers 0 still gets a caret one pixel wide.
    return std::max(1, m_field.style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &m_field));
}

QSize EditFrame::sizeHint() const
{
    // Polishing can change the font, so it has to come before the metrics are taken.
    m_field.ensurePolished();
    const QFontMetrics metrics(m_field.font());
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    // Room for seventeen x's. A font 12 high counts as 14, so the contents are 16 high before the
    // style adds its frame.
    const QSize contents(metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * horizontalMargin,
                         std::max(metrics.height(), 14) + 2 * verticalMargin);
    return m_field.style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, &m_field);
}

QSize EditFrame::minimumSizeHint() const
{
    m_field.ensurePolished();
    const QFontMetrics metrics(m_field.font());
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    // Room for the font's widest character; the floor of 14 on the height is not applied here.
    const QSize contents(metrics.maxWidth() + 2 * horizontalMargin,
                         metrics.height() + 2 * verticalMargin);
    return m_field.style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, &m_field);
}

int EditFrame::fittedHeight() const
{
    // The 8 is fixed and no style is asked: a box 17 high gives a field 25 high.
    return m_field.fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8;
}

} // namespace gui
