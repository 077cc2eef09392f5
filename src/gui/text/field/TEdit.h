// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/field/EditController.h"
#include "gui/text/field/EditFrame.h"
#include "gui/text/field/EditGeometry.h"
#include "gui/text/field/EditInputMethod.h"
#include "text/editing/TextSurface.h"
#include "text/fieldmodel/EditLineView.h"
#include "text/fieldmodel/EditModel.h"

#include <QString>
#include <QWidget>

#include <string>

namespace gui {

// A one-line text field whose height follows its font. An edit past its length limit
// (EditModel::maxLength, the most a text store holds unless set lower) is refused whole.
//
// Stock line edits shape the whole line again on every change, which freezes the window for
// seconds once a text of megabytes is pasted. This field is a view: the text, the selection,
// undo and the preedit are its EditModel's, kept as UTF-8 in shared blocks; what shows is its
// EditLineView's, which shapes only a stretch around the view; what the user does goes through
// its EditController. A text set or pasted is converted once and never laid out whole, and a
// keystroke costs the characters in view. Positions are UTF-16 indexes.
class TEdit : public QWidget, private text::EditModel::Listener, private text::TextSurface {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    explicit TEdit(QWidget* parent = nullptr);

    // The whole text, a copy of it in UTF-16: model() reads it without one.
    QString text() const { return m_model.text(); }
    const text::EditModel& model() const { return m_model; }
    // Takes the text as it is, line breaks included; the caret goes to its end and the undo
    // history is forgotten.
    void setText(const QString& text);
    // The text as UTF-8, straight from the store.
    std::string text8() const { return m_model.text8(); }
    // There is none; users paste long texts.
    int maxLength() const;

    qsizetype cursorPosition() const { return m_model.caret(); }
    void setCursorPosition(qsizetype pos);
    // Selects from anchor to caret (the caret end is where the caret shows), both clamped to
    // the text.
    void select(qsizetype anchor, qsizetype caret);
    void selectAll();
    // The selection as [start, end); start == end when nothing is selected.
    qsizetype selectionStart() const { return m_model.selectionStart(); }
    qsizetype selectionEnd() const { return m_model.selectionEnd(); }
    bool hasSelectedText() const { return m_model.hasSelection(); }
    QString selectedText() const { return m_model.selectedText(); }
    QString textRange(qsizetype start, qsizetype end) const
    {
        return m_model.textRange(start, end);
    }

    // Edits as the user makes them: undoable, and line breaks in what is put in become spaces
    // (the field shows one line).
    void insert(const QString& text);
    void insertUtf8(textcore::Utf8Text text);
    void replaceRange(qsizetype start, qsizetype end, const QString& text);
    void undo();
    void redo();
    bool isUndoAvailable() const { return m_model.canUndo(); }
    bool isRedoAvailable() const { return m_model.canRedo(); }
    void cut();
    void copy() const;
    void paste();

    // The box of the character at index in widget coordinates (one pixel wide at the end);
    // for a character far out of view, somewhere beyond the edge it lies past.
    QRect characterRect(qsizetype index) const;
    // The index of the character under a point in widget coordinates, or -1.
    qsizetype characterAt(const QPoint& point) const;
    // The cursor position nearest to a point in widget coordinates.
    qsizetype cursorPositionAt(const QPoint& point) const;
    // Scrolls so that the range shows, as much of it as fits, without moving the caret.
    void scrollToRange(qsizetype start, qsizetype end) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // The text changed; text() reads it, at the cost of a copy.
    void textChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void textReplaced(const text::EditModel::Change& change) override;
    void selectionMoved() override;
    qsizetype positionAt(QPointF point) const override;
    qsizetype characterAt(QPointF point) const override;
    // Tells screen readers, when one listens, what changed.
    void notifyTextReplaced(const text::EditModel::Change& change);
    void preeditChanged() override;
    void refused() override;
    // Tells the line view the text area's width and the font.
    void relayout();

    void setSelection(qsizetype anchor, qsizetype caret);
    void ensureVisible(qsizetype pos);
    void fitHeight();

    EditFrame m_frame{*this};
    text::EditModel m_model;
    text::EditLineView m_view{m_model};
    EditGeometry m_geometry{*this, m_frame, m_model, m_view};
    EditInputMethod m_inputMethod{*this, m_model, m_geometry};
    EditController m_controller{m_model, m_view, *this, *this};
};

} // namespace gui
