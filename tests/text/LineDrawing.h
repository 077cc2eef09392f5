// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/layout/PieceLayout.h"
#include "text/shaping/ShapedText.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>

#include <cmath>
#include <optional>
#include <vector>

// The display's lines drawn as it paints them, for checks of what an append changes on screen.
namespace drawing {

// The lines, each clipped to its row, `left` pixels in, on an image 640 pixels wide.
inline QImage drawLines(const text::PieceLayout& layout, int left)
{
    const text::LineTable& lines = layout.lineTable();
    QImage image(640, static_cast<int>(std::ceil(lines.height())) + 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QColor(0, 255, 0));
    for (std::size_t line = 0; line < lines.lineCount(); ++line) {
        const QRect row(0, static_cast<int>(std::lround(lines.lineTop(line))), image.width(),
                        lines.heightOf(line));
        painter.setClipRect(row);
        for (const auto& piece : layout.piecesIn(line, 0, 1e6))
            piece.shaped->draw(painter, left + piece.x, row.top() + lines.ascentOf(line));
    }
    return image;
}

// A pixel that differs between before and after outside the spans, rounded out and widened as
// the display repaints them, if there is one.
inline std::optional<QPoint> changedOutside(const QImage& before, const QImage& after,
                                            const text::PieceLayout& layout,
                                            const std::vector<text::LineSpan>& spans, int left)
{
    QRegion repainted;
    for (const text::LineSpan& span : spans) {
        const int from = static_cast<int>(std::floor(left + span.left)) - 1;
        const int to = static_cast<int>(std::ceil(left + span.right)) + 1;
        repainted +=
            QRect(from, static_cast<int>(std::lround(layout.lineTable().lineTop(span.line))),
                  to - from, layout.lineTable().heightOf(span.line));
    }
    for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
        for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y) && !repainted.contains(QPoint(x, y)))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace drawing
