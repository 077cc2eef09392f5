// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/TEdit.h"

#include "text/store/TextIndex.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <climits>

namespace gui {

TEdit::TEdit(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt does not send the widget input method events.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    m_model.setEmptyDirection(layoutDirection());
    m_model.setListener(this);
    // Gives the view its font and width before any text is set; resizes and font or style changes
    // repeat it.
    relayout();
}

void TEdit::setText(const QString& text)
{
    // Ends the composition while the old text is still there, so that the input method does not
    // carry its preedit over into the new one.
    if (m_model.composing())
        QGuiApplication::inputMethod()->reset();
    // For a changed text, textReplaced() resets the view and scrolls. A text that changes nothing
    // needs both done here, and textChanged is not emitted for it.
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
    // Anchor and caret at the same place mean no selection, so this also drops one.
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
    // Replaces the selection; with none, start equals end and the text goes in at the caret.
    m_model.edit(selectionStart(), selectionEnd(), text, text::EditHistory::Kind::Other);
}

void TEdit::insertUtf8(textcore::Utf8Text text)
{
    m_model.editUtf8(selectionStart(), selectionEnd(), std::move(text),
                     text::EditHistory::Kind::Other);
}

void TEdit::replaceRange(qsizetype start, qsizetype end, const QString& text)
{
    start = m_model.snapped(start);
    // An end before the start becomes an empty range: 8 and 3 insert at 8 and remove nothing.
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
    // toPoint() rounds to the nearest pixel, so x 10.6 is looked up as 11.
    return m_geometry.cursorPositionAt(point.toPoint());
}

qsizetype TEdit::characterAt(QPointF point) const
{
    return m_geometry.characterAt(point.toPoint());
}

void TEdit::scrollToRange(qsizetype start, qsizetype end)
{
    // The end is shown first and the start last, so a range wider than the field ends up with its
    // start in view.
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

// The order matters: the view learns of the edit before anything asks it for positions, since
// scrolling and the caret's rectangle both read it. textChanged comes last, so a slot that reads
// or edits the field finds the view already up to date.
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
    // The highlight changes even when nothing scrolls, so the repaint does not depend on
    // ensureVisible().
    update();
    updateMicroFocus();
    m_controller.interaction().selectionMoved();
    ensureVisible(m_model.caret());
}

void TEdit::preeditChanged()
{
    // A preedit is not part of the stored text, so the view shapes its stretch again instead of
    // being told of a replacement, and textChanged is not emitted.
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
    // Both widths come from the frame, the same source EditGeometry places the text by, so a
    // change of style has to come through here too.
    m_view.setWidth(m_frame.textArea().width(), m_frame.caretWidth());
}

void TEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    // Setting the selection it already has still brings the caret back, for instance after
    // scrollToRange() moved the view away from it.
    if (!m_model.setSelection(anchor, caret))
        ensureVisible(m_model.caret());
}

void TEdit::ensureVisible(qsizetype pos)
{
    // Repaints only when the view reports that it scrolled.
    if (m_view.ensureVisible(pos))
        update();
}

void TEdit::fitHeight()
{
    // Changes the height alone; the width stays as the layout or the caller set it.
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
    // A reset is reported as an update even if one side is empty. Otherwise replacing "ab" with
    // "x" is an update, typing "x" with nothing selected an insertion, and deleting "ab" a
    // removal.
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
