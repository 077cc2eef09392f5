// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/TEdit.h"

#include "text/store/TextIndex.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>

namespace gui {

TEdit::TEdit(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    m_model.setEmptyDirection(layoutDirection());
    m_model.setListener(this);
    relayout();
}

void TEdit::setText(const QString& text)
{
    if (m_model.composing())
        QGuiApplication::inputMethod()->reset();
    if (!m_model.setText(text).change) {
        // The caret still goes to the end.
        m_view.reset();
        ensureVisible(m_model.caret());
    }
}

int TEdit::maxLength() const
{
    return INT_MAX;
}

void TEdit::setCursorPosition(qsizetype pos)
{
    select(pos, pos);
}

void TEdit::select(qsizetype anchor, qsizetype caret)
{
    setSelection(m_model.snapped(anchor), m_model.snapped(caret));
}

void TEdit::selectAll()
{
    setSelection(0, m_model.size());
}

void TEdit::insert(const QString& text)
{
    m_model.edit(selectionStart(), selectionEnd(), text, text::EditHistory::Kind::Other);
}

void TEdit::insertUtf8(typing::Utf8Text text)
{
    m_model.editUtf8(selectionStart(), selectionEnd(), std::move(text),
                     text::EditHistory::Kind::Other);
}

void TEdit::replaceRange(qsizetype start, qsizetype end, const QString& text)
{
    start = m_model.snapped(start);
    end = std::max(start, m_model.snapped(end));
    m_model.edit(start, end, text, text::EditHistory::Kind::Other);
}

void TEdit::undo()
{
    m_model.undo();
}

void TEdit::redo()
{
    m_model.redo();
}

void TEdit::cut()
{
    m_controller.cut();
}

void TEdit::copy() const
{
    m_controller.copy();
}

void TEdit::paste()
{
    m_controller.paste(QClipboard::Clipboard);
}

QRect TEdit::characterRect(qsizetype index) const
{
    return m_geometry.characterRect(index);
}

qsizetype TEdit::characterAt(const QPoint& point) const
{
    return m_geometry.characterAt(point);
}

qsizetype TEdit::cursorPositionAt(const QPoint& point) const
{
    return m_geometry.cursorPositionAt(point);
}

qsizetype TEdit::positionAt(QPointF point) const
{
    return m_geometry.cursorPositionAt(point.toPoint());
}

qsizetype TEdit::characterAt(QPointF point) const
{
    return m_geometry.characterAt(point.toPoint());
}

void TEdit::scrollToRange(qsizetype start, qsizetype end)
{
    ensureVisible(m_model.snapped(end));
    ensureVisible(m_model.snapped(start));
}

QSize TEdit::sizeHint() const
{
    return m_frame.sizeHint();
}

QSize TEdit::minimumSizeHint() const
{
    return m_frame.minimumSizeHint();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (const std::optional<QVariant> answer = m_inputMethod.query(query))
        return *answer;
    return QWidget::inputMethodQuery(query);
}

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

void TEdit::textReplaced(const text::EditModel::Change& change)
{
    const qsizetype pos = change.pos;
    if (change.reset)
        m_view.reset();
    else
        m_view.textReplaced(pos, static_cast<qsizetype>(change.removed.units()),
                            static_cast<qsizetype>(change.inserted.units()));
    ensureVisible(m_model.caret());
    update();
    updateMicroFocus();
    notifyTextReplaced(change);
    m_controller.interaction().selectionMoved();
    emit textChanged();
}

void TEdit::selectionMoved()
{
    update();
    updateMicroFocus();
    m_controller.interaction().selectionMoved();
    ensureVisible(m_model.caret());
}

void TEdit::preeditChanged()
{
    m_view.reshape();
    ensureVisible(m_model.caret());
    update();
    updateMicroFocus();
}

void TEdit::refused()
{
    QApplication::beep();
}

void TEdit::relayout()
{
    m_view.setFont(font());
    m_view.setWidth(m_frame.textArea().width(), m_frame.caretWidth());
}

void TEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    if (!m_model.setSelection(anchor, caret))
        ensureVisible(m_model.caret());
}

void TEdit::ensureVisible(qsizetype pos)
{
    if (m_view.ensureVisible(pos))
        update();
}

void TEdit::fitHeight()
{
    resize(width(), m_frame.fittedHeight());
}

void TEdit::notifyTextReplaced(const text::EditModel::Change& change)
{
    if (!QAccessible::isActive())
        return;
    // The texts in UTF-16, as the events carry them: only when someone listens.
    const QString removed = text::TextStore::toUtf16(change.removed);
    const QString inserted = text::TextStore::toUtf16(change.inserted);
    const int pos = text::toInt(change.pos);
    if (change.reset || (!removed.isEmpty() && !inserted.isEmpty())) {
        QAccessibleTextUpdateEvent event(this, pos, removed, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(this, pos, inserted);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextRemoveEvent event(this, pos, removed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace gui
