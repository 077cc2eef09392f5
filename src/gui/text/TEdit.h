// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CaretBlink.h"
#include "CharAdvances.h"
#include "EditHistory.h"

#include <QClipboard>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class QStyleOptionFrame;

namespace gui {

// A one-line text field without length limit whose height follows its font.
//
// Stock line edits shape the whole line again on every change, which freezes the window for
// seconds once a text of megabytes is pasted. This field keeps its text as a QString and its
// view as the first character shown, and measures with cached advances (CharAdvances) only
// what fits in it: a text set or pasted is shared, not laid out, and a keystroke costs the
// characters in view (plus, the first time, one copy of a text still shared). Positions are
// UTF-16 indexes.
class TEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    explicit TEdit(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // Takes the text as it is, line breaks included; the caret goes to its end and the undo
    // history is forgotten.
    void setText(const QString& text);
    // The text as UTF-8.
    std::string text8() const;
    // There is none; users paste long texts.
    int maxLength() const;

    qsizetype cursorPosition() const { return m_caret; }
    void setCursorPosition(qsizetype pos);
    // Selects from anchor to caret (the caret end is where the caret shows), both clamped to
    // the text.
    void select(qsizetype anchor, qsizetype caret);
    void selectAll();
    // The selection as [start, end); start == end when nothing is selected.
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    bool hasSelectedText() const { return m_anchor != m_caret; }
    QString selectedText() const;
    QString textRange(qsizetype start, qsizetype end) const;

    // Edits as the user makes them: undoable, and line breaks in what is put in become spaces
    // (the field shows one line).
    void insert(const QString& text);
    void replaceRange(qsizetype start, qsizetype end, const QString& text);
    void undo();
    void redo();
    bool isUndoAvailable() const { return m_history.canUndo(); }
    bool isRedoAvailable() const { return m_history.canRedo(); }
    void cut();
    void copy() const;
    void paste();

    // The box of the character at index in widget coordinates (one pixel wide at the end);
    // for a character far out of view, somewhere beyond the edge it lies past.
    QRect characterRect(qsizetype index) const;
    // The index of the character under a point in widget coordinates, or -1.
    qsizetype characterAt(const QPoint& point) const;
    // Scrolls so that the range shows, as much of it as fits, without moving the caret.
    void scrollToRange(qsizetype start, qsizetype end);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    enum class Motion { NextChar, PreviousChar, NextWord, PreviousWord, Start, End };
    struct MotionKeys {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Motion motion;
    };
    static const std::array<MotionKeys, 10> motionKeys;

    bool handlesKey(const QKeyEvent* event) const;
    bool editByKey(const QKeyEvent* event);
    bool moveByKey(const QKeyEvent* event);
    qsizetype motionTarget(Motion motion) const;
    // Deletes the selection if there is one, else [from, to).
    void deleteRange(qsizetype from, qsizetype to, EditHistory::Kind kind);

    std::u16string_view units() const;
    // Clamped to the text and moved off the middle of a surrogate pair.
    qsizetype snapped(qsizetype pos) const;
    qsizetype nextBoundary(qsizetype pos) const;
    qsizetype previousBoundary(qsizetype pos) const;
    qsizetype nextWord(qsizetype pos) const;
    qsizetype previousWord(qsizetype pos) const;

    // Where user edits change the text: replaces [from, to) with inserted, records it for undo
    // and puts the caret after it. Out of memory it beeps and changes nothing.
    void edit(qsizetype from, qsizetype to, const QString& inserted, EditHistory::Kind kind);
    void applyStep(qsizetype pos, qsizetype removedSize, const QString& inserted);
    void textReplaced(qsizetype pos, const QString& removed, const QString& inserted);
    void insertFrom(QClipboard::Mode mode);
    void copyToSelectionClipboard() const;
    // The part of the text input methods see: [first, second) around the caret.
    std::pair<qsizetype, qsizetype> surroundingWindow() const;

    void initPanelOption(QStyleOptionFrame* option) const;
    QRect textArea() const;
    int lineTop() const;
    double advanceAt(qsizetype i) const;
    double spanWidth(qsizetype from, qsizetype to) const;
    // The x of a position from the left of the view; a position far out of view comes out
    // somewhere beyond the edge it lies past.
    double xOf(qsizetype pos) const;
    // The character boundary nearest to x (from the left of the view).
    qsizetype positionAt(double x) const;
    // The first position from which [start, pos) is at most width wide.
    qsizetype startShowing(qsizetype pos, double width) const;
    double viewWidth() const;
    int caretWidth() const;

    void setSelection(qsizetype anchor, qsizetype caret);
    void ensureVisible(qsizetype pos);
    QRect caretRect() const;
    void fitHeight();
    void notifyCaret();

    QString m_text;
    std::optional<CharAdvances> m_advances;
    EditHistory m_history;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    // The first character in view; the view starts on a character boundary.
    qsizetype m_viewStart = 0;
    bool m_dragging = false;
    CaretBlink m_blink{this};
};

} // namespace gui
