// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointF>
#include <QtGlobal>

namespace text {

// What the editing core and a widget's controller need of what shows the text, in the widget's
// coordinates: the widget's view implements it, so that no controller includes its widget.
class TextSurface {
public:
    // The caret position nearest to point.
    virtual qsizetype positionAt(QPointF point) const = 0;
    // The cluster under point, or -1 when none.
    virtual qsizetype characterAt(QPointF point) const = 0;
    // Scrolls so that [start, end) shows, as much of it as fits, without moving the caret.
    virtual void scrollToRange(qsizetype start, qsizetype end) = 0;

protected:
    ~TextSurface() = default;
};

} // namespace text
