// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What Qt's events do in the field: keys, clicks, drags and the input method go to the
// controller, the rest to the frame, the view and the caret's blink.

#include "gui/text/field/TEdit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace gui {

bool TEdit::event(QEvent* event)
{
    // Keys the field acts on are its own even when the window has shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride
        && EditController::claims(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QWidget::event(event);
    // The form gives a stored height; the real one follows the font, fitted once the field is
    // polished (before it first shows) and again whenever its font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitHeight();
    return handled;
}

void TEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    m_frame.initPanelOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));

    const QPalette& colours = palette();
    const text::EditLineStretch& window = m_view.shown();
    // The font's own baseline, even where a fallback font makes the shaped line taller.
    const double baseline = m_frame.lineTop() + QFontMetricsF(font()).ascent();
    painter.setPen(colours.color(QPalette::Text));
    window.draw(painter, m_geometry.leadingEdge() - m_view.leadX(window), baseline,
                selectionStart(), selectionEnd(), colours.color(QPalette::Highlight),
                colours.color(QPalette::HighlightedText));

    if (m_controller.dropPos() >= 0)
        painter.fillRect(m_geometry.caretRectAt(m_controller.dropPos(), 0),
                         colours.color(QPalette::Text));
    else if (hasFocus() && m_controller.interaction().blink().isOn()
             && (!m_model.composing() || m_model.preeditCaretShown()))
        painter.fillRect(m_geometry.caretRect(), colours.color(QPalette::Text));
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Left to the window, as stock fields do.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (m_controller.keyPress(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    m_inputMethod.apply(*event);
    event->accept();
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    // Mouse events come accepted; the widget ignores those the controller leaves.
    if (!m_controller.mousePress(*event))
        QWidget::mousePressEvent(event);
}

void TEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_controller.mouseMove(*event))
        QWidget::mouseMoveEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_controller.mouseRelease(*event))
        QWidget::mouseReleaseEvent(event);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_controller.mouseDoubleClick(*event))
        QWidget::mouseDoubleClickEvent(event);
}

void TEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_controller.dragMove(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_controller.dragLeave();
    event->accept();
}

void TEdit::dropEvent(QDropEvent* event)
{
    if (m_controller.drop(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    m_controller.contextMenu(*event);
    event->accept();
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_controller.interaction().focusIn();
    update();
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Leaving the field drops the selection but keeps the caret; switching windows or opening
    // a menu keeps both.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setSelection(m_model.caret(), m_model.caret());
    m_controller.interaction().focusOut();
    update();
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
    ensureVisible(m_model.caret());
}

void TEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        relayout();
        updateGeometry();
        ensureVisible(m_model.caret());
        update();
        break;
    case QEvent::LayoutDirectionChange:
        m_model.setEmptyDirection(layoutDirection());
        m_view.reshape();
        ensureVisible(m_model.caret());
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

void TEdit::timerEvent(QTimerEvent* event)
{
    if (!m_controller.interaction().blinkTick(event)) {
        QWidget::timerEvent(event);
        return;
    }
    update(m_geometry.caretRect());
}

} // namespace gui
