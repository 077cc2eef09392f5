// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/hints/HintWindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace gui {

namespace {

// Lays out a hint's text, sizes and places its window, and paints it. showText() has wrapped() cut
// the text into m_lines, measures them in the same font, and passes the size to placed(), which
// fits it to the area. paintEvent() draws from m_lines alone, so wrapping happens once per
// showText(), not per repaint. The contents margins set in the constructor tie the two together:
// they are added to the size and taken off again by contentsRect().
constexpr int kPaddingX = 2;
constexpr int kPaddingY = 1;

QStringList wrapped(const QString& text, const QFont& font, int width)
{
    // CR LF comes first in the pattern so that it counts as one break, not two with an empty line
    // between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QTextOption option;
    // A word longer than the screen is wide still has to fit: it breaks anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QStringList lines;
    for (const QString& paragraph : text.split(lineBreak)) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line's length is known only once its width is set, so this comes before
            // textLength().
            line.setLineWidth(width);
            QString shown = paragraph.mid(line.textStart(), line.textLength());
            // The blank a line was wrapped at would pull the centred line off centre.
            while (!shown.isEmpty() && shown.back().isSpace())
                shown.chop(1);
            lines.append(shown);
        }
        layout.endLayout();
    }
    return lines;
}

QRect placed(QSize size, QPoint anchor, const QRect& area)
{
    // Bounding the size first keeps the upper limit from falling below the lower one, which
    // std::clamp requires. In an area 1920 wide from 0, a window 200 wide gets an x of at most
    // 1720.
    const QSize fitting = size.boundedTo(area.size());
    const int x = std::clamp(anchor.x(), area.left(), area.left() + area.width() - fitting.width());
    const int y = std::clamp(anchor.y(), area.top(), area.top() + area.height() - fitting.height());
    return {QPoint(x, y), fitting};
}

} // namespace

HintWindow::HintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    const int frame = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this);
    setContentsMargins(frame + kPaddingX, frame + kPaddingY, frame + kPaddingX, frame + kPaddingY);
}

void HintWindow::showText(const QString& text, QPoint anchor, const QRect& area)
{
    const QMargins margins = contentsMargins();
    // Stays at least 1 even when the margins alone fill the area.
    const int widest = std::max(area.width() - margins.left() - margins.right(), 1);
    m_text = text;
    m_lines = wrapped(text, font(), widest);

    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : std::as_const(m_lines))
        width = std::max(width, metrics.horizontalAdvance(line));
    const QSize size(std::min(width, widest) + margins.left() + margins.right(),
                     static_cast<int>(m_lines.size()) * metrics.lineSpacing() + margins.top()
                         + margins.bottom());

    setGeometry(placed(size, anchor, area));
    show();
    // show() does nothing for a window already visible, and an unchanged geometry causes no
    // repaint, so new text needs this.
    update();
}

void HintWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelTipLabel, &option, &painter, this);

    painter.setPen(palette().color(QPalette::ToolTipText));
    const QRect content = contentsRect();
    const int lineSpacing = fontMetrics().lineSpacing();
    int top = content.top();
    for (const QString& line : std::as_const(m_lines)) {
        painter.drawText(QRect(content.left(), top, content.width(), lineSpacing),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, line);
        // The same step that showText() counted for each line's height.
        top += lineSpacing;
    }
}

} // namespace gui
