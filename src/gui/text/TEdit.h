// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CaretBlink.h"
#include "EditHistory.h"
#include "EditLineWindow.h"
#include "StringTextSource.h"
#include "TextBoundaries.h"

#include <QClipboard>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QStyleOptionFrame;

namespace gui {

// A one-line text field without length limit whose height follows its font.
//
// Stock line edits shape the whole line again on every change, which freezes the window for
// seconds once a text of megabytes is pasted. This field keeps its text as a QString and its
// view as the first grapheme shown at its leading edge (the left one, or the right one when
// the text is right-to-left), and shapes with Qt only a stretch around what is shown
// (EditLineWindow): a text set or pasted is shared, not laid out, and a keystroke costs the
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
    // Copies [from, to) to the clipboard and takes it out, as Ctrl+K and Ctrl+U do.
    void cutRange(qsizetype from, qsizetype to);

    // Clamped to the text and moved off the middle of a surrogate pair.
    qsizetype snapped(qsizetype pos) const;
    // One code point back.
    qsizetype previousCodePoint(qsizetype pos) const;
    qsizetype nextGrapheme(qsizetype pos) const;
    qsizetype previousGrapheme(qsizetype pos) const;
    // pos if it is a grapheme boundary, else the boundary before it.
    qsizetype graphemeStart(qsizetype pos) const;

    // Where user edits change the text: replaces [from, to) with inserted, records it for undo
    // and puts the caret after it. Out of memory it beeps and changes nothing.
    void edit(qsizetype from, qsizetype to, const QString& inserted, EditHistory::Kind kind);
    void applyStep(qsizetype pos, qsizetype removedSize, const QString& inserted);
    void textReplaced(qsizetype pos, const QString& removed, const QString& inserted);
    void insertFrom(QClipboard::Mode mode);
    void copyToSelectionClipboard() const;
    // The part of the text input methods see: [first, second) around the caret.
    std::pair<qsizetype, qsizetype> surroundingWindow() const;
    bool composing() const { return !m_preedit.text.isEmpty(); }
    // Puts a preedit into the text as if the input method had committed it.
    void commitPreedit();
    void clearPreedit();

    // The base direction of the text, from its first strong character.
    void findDirection();
    void directionAfterEdit(qsizetype pos, qsizetype removedSize, qsizetype insertedSize);
    void setDirection(qsizetype firstStrong, std::optional<Qt::LayoutDirection> direction);
    bool rightToLeft() const { return m_direction == Qt::RightToLeft; }
    void startDrag();

    void initPanelOption(QStyleOptionFrame* option) const;
    QRect textArea() const;
    int lineTop() const;
    // The x, in widget coordinates, where the view's leading edge lies.
    double leadingEdge() const;
    // The stretch [from, to) shaped, its ends moved back to grapheme boundaries.
    std::unique_ptr<EditLineWindow> shape(qsizetype from, qsizetype to) const;
    // The stretch shaped from the view's start far enough to fill the view, kept until
    // something changes.
    const EditLineWindow& shown() const;
    // The x in window where the view's leading edge lies: the start of the text, or the
    // first grapheme in view.
    double leadX(const EditLineWindow& window) const;
    // How far pos lies from the view's leading edge, in the reading direction; a position out
    // of the stretch shown comes out somewhere beyond the edge it lies past.
    double offsetOf(qsizetype pos) const;
    // The widget x of a position, by the same rule.
    double widgetX(qsizetype pos) const;
    // The cursor position nearest to the widget x.
    qsizetype positionAt(double x) const;
    // The first position from which [start, pos) takes at most width.
    qsizetype startShowing(qsizetype pos, double width) const;
    // The visual neighbour of pos, one grapheme left or right.
    qsizetype visualNeighbour(qsizetype pos, bool toRight) const;
    double viewWidth() const;
    int caretWidth() const;
    // Forgets what was shaped, after the text, the font, the size or the preedit changed.
    void reshape();

    void setSelection(qsizetype anchor, qsizetype caret);
    void ensureVisible(qsizetype pos);
    void setViewStart(qsizetype start);
    QRect caretRect() const;
    QRect caretRectAt(qsizetype pos, int preeditOffset) const;
    void fitHeight();
    void notifyCaret();

    QString m_text;
    StringTextSource m_source{m_text};
    TextBoundaries m_boundaries{m_source};
    EditHistory m_history;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    // The first grapheme in view at the leading edge.
    qsizetype m_viewStart = 0;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
    // Where the first strong character is, the text's size without one.
    qsizetype m_firstStrong = 0;
    ShapedText::Preedit m_preedit;
    // Where the caret shows in the preedit, and whether it shows at all.
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;
    mutable std::unique_ptr<EditLineWindow> m_shown;
    // Where the view starts that shows the end of the text, once found for the text as it is.
    mutable std::optional<qsizetype> m_tailStart;

    bool m_selecting = false;
    // A press on the selection may start dragging it out.
    bool m_mayDrag = false;
    QPoint m_pressPoint;
    // Where a drop would go while something is dragged over the field, else -1.
    qsizetype m_dropPos = -1;
    bool m_draggingOut = false;
    // The last double click, so that a click right after it selects everything.
    quint64 m_doubleClickTime = 0;
    QPoint m_doubleClickPoint;
    bool m_doubleClicked = false;
    CaretBlink m_blink{this};
};

} // namespace gui
