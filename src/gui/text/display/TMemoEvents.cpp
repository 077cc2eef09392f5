// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What Qt's events do in the display: keys, clicks, the wheel and the menu go to the
// controller, but for the zoom's keys and Ctrl with the wheel, which zoom; paints draw the lines
// the frames marked; focus, size and palette reach the view and the caret's blink.

#include "gui/text/display/TMemo.h"

#include "text/editing/TextKeyMap.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace gui {

bool TMemo::event(QEvent* event)
{
    // Keys the display acts on are its own even when the window has shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_controller.claims(*key) || text::TextKeyMap::zoom(key)) {
            event->accept();
            return true;
        }
    }
    return QFrame::event(event);
}

void TMemo::paintEvent(QPaintEvent* event)
{
    m_frames.painted();
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (!inner.contains(event->rect())) {
        // Every pixel is painted here (the widget is opaque, so that scrolls move pixels): the
        // frame's ring gets the window's background first, as its parent would give it.
        painter.fillRect(event->rect(), palette().window());
        drawFrame(&painter);
    }
    // The region, not its bounding rect: after a scroll it is the strip the scroll uncovered
    // and the glyphs that changed, far less.
    const QRegion dirty = event->region() & inner;
    // Qt's palettes have no window-frame colour (their Shadow is a mid grey in Fusion), so the
    // panel takes black, the frame colour of the classic desktop themes.
    for (const QRect& rect : dirty)
        painter.fillRect(rect, QColor(Qt::black));
    const bool caretShown = hasFocus() && m_controller.interaction().blink().isOn();
    const text::TextSelection& selection = m_controller.interaction().selection();
    m_view.paint(painter, dirty, selection, caretShown);
    if (m_unfollowed && !selection.isEmpty()) {
        // A paint Qt asked for before the frame drew the selection as it is now: the frame
        // repaints what this one covers as well as what was painted before.
        const text::TextSelection before = *m_unfollowed;
        m_unfollowed->select(
            before.isEmpty() ? selection.start() : std::min(before.start(), selection.start()),
            before.isEmpty() ? selection.end() : std::max(before.end(), selection.end()));
    }
    m_caretDrawn.translate(m_frames.moved() - std::exchange(m_caretMoved, m_frames.moved()));
    if ((QRegion(m_caretDrawn) - event->region()).isEmpty())
        m_caretDrawn = {};
    if (caretShown)
        m_caretDrawn |= (event->region() & caretRect()).boundingRect();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (const std::optional<text::Zoom> zoom = text::TextKeyMap::zoom(event)) {
        if (m_zoom.press(*zoom))
            zoomed();
        event->accept();
    } else if (m_controller.keyPress(*event)) {
        event->accept();
    } else {
        QFrame::keyPressEvent(event);
    }
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (m_controller.mousePress(*event))
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (m_controller.mouseMove(*event))
        event->accept();
    else
        QFrame::mouseMoveEvent(event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_controller.mouseRelease(*event))
        event->accept();
    else
        QFrame::mouseReleaseEvent(event);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_controller.mousePress(*event))
        event->accept();
    else
        QFrame::mouseDoubleClickEvent(event);
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    // Ctrl with the wheel zooms, as in Qt's read-only text views.
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (m_zoom.turnWheel(event->angleDelta().y()))
            zoomed();
    } else {
        m_view.turnWheel(event->angleDelta());
    }
    event->accept();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    m_controller.contextMenu(*event);
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    m_controller.interaction().focusIn();
    m_frames.markDirty(caretRect());
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_controller.interaction().focusOut();
    repaintCaret();
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_view.relayout(std::nullopt, m_controller.interaction().selection().caret());
}

void TMemo::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        m_view.relayout(m_zoom.scaled(font()), m_controller.interaction().selection().caret());
        updateGeometry();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        m_frames.markAllDirty();
        break;
    default:
        break;
    }
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (!m_controller.interaction().blinkTick(event)) {
        QFrame::timerEvent(event);
        return;
    }
    repaintCaret();
}

} // namespace gui
