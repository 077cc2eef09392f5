// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/text/display/DisplayController.h"
#include "gui/text/display/DisplayView.h"
#include "gui/text/display/DisplayZoom.h"
#include "gui/text/display/FramePacer.h"
#include "gui/text/display/InsertionAnnouncer.h"
#include "text/editing/TextSelection.h"
#include "text/layout/DisplayLayout.h"

#include <QFrame>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace gui {

// The read-only display the text is typed into: lime bold letters on the darkest frame colour,
// a caret but no scroll bars; the view follows the caret.
//
// Stock text widgets lay a whole paragraph out again on every insertion; this one keeps its
// text in pieces that Qt shapes one at a time (PieceLayout), so adding a few characters and
// repainting costs the same whatever the length already shown, and every script is drawn as
// Qt draws it. Caret, selection and hit tests land on grapheme clusters. A large text laid out
// anew (set, wrapped, another font or width) shows at once and is laid out whole in the
// background (DisplayLayout). Which lines show, and where, is DisplayView's to keep.
class TMemo : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)

public:
    explicit TMemo(QWidget* parent = nullptr);

    // The whole text as UTF-8.
    std::string text() const;
    // Reads utf8 as the display does (see textcore::utf8ToUtf16); a text that reads the same as
    // the one shown changes nothing. Otherwise the caret goes to the start.
    void setText(std::string_view utf8);
    // Same text as setText(text() + utf8) for a text of whole characters, at a cost that does
    // not depend on the length already shown; the caret and the selection stay. Throws
    // std::length_error, changing nothing, past DisplayLayout::maxLength characters.
    void appendText(std::string_view utf8);
    // One character at the end, as appendText does with its UTF-8: a run's tick.
    void appendCharacter(char32_t c);
    QString plainText() const;

    // Caret at a UTF-16 index with an empty selection, scrolled into view; past the end means
    // the end, negative means 0.
    void setSelStart(std::int64_t index);
    std::int64_t selStart() const;
    void clearLines();

    bool wordWrap() const { return m_view.wordWrap(); }
    // Keeps the text as it is and puts the caret back where setSelStart last put it.
    void setWordWrap(bool wrap);

    static constexpr double minZoom = DisplayZoom::minFactor;
    static constexpr double maxZoom = DisplayZoom::maxFactor;
    // How large the text is drawn, as a factor of the display's font (1 at first), as Ctrl with
    // the wheel or the zoom keys set it; the display keeps its size. Clamped to
    // [minZoom, maxZoom]; NaN changes nothing. The text is laid out again as a wrap change lays
    // it out, and the caret, when shown, stays in view.
    void setZoom(double factor);
    double zoom() const { return m_zoom.factor(); }

    // For assistive technology and tests; indexes are UTF-16 units.
    std::int64_t length() const;
    // The selection as [start, end); start == end when nothing is selected.
    std::int64_t selectionStart() const;
    std::int64_t selectionEnd() const;
    // Selects from anchor to caret (the caret end is where the caret shows).
    void select(std::int64_t anchor, std::int64_t caret);
    QString textRange(std::int64_t start, std::int64_t end) const;
    // The box of the character at index in widget coordinates (one pixel wide at a line's end).
    QRect characterRect(std::int64_t index) const;
    // The index of the character under a point in widget coordinates, or -1.
    std::int64_t characterAt(const QPoint& point) const;
    // The visual line holding index, as [start, end) without its line break.
    std::pair<std::int64_t, std::int64_t> lineAt(std::int64_t index) const;
    // The text read a window at a time, for boundaries.
    const text::TextSource& source() const { return m_layout.text(); }
    // Scrolls so that the range shows, as much of it as fits, without moving the caret.
    void scrollToRange(std::int64_t start, std::int64_t end);
    // Whether the lines are laid out for the whole text; false for a moment after a large text
    // is laid out anew.
    bool layoutComplete() const { return m_layout.complete(); }

    // Whether changes wait for the next frame of the screen to be painted.
    bool frameDue() const { return m_frames.due(); }
    // Runs the frame due now, without waiting for the screen: lays out, follows the caret and
    // paints what is dirty. For the end of a burst of changes, which no later change comes to
    // take along.
    void flushFrame() { m_frames.flush(); }
    // Tells assistive technology now of what was appended and not told yet, rather than with
    // the next insertion event, a quarter of a second on: for the end of a run, whose last
    // letters are then told before the words that end it.
    void flushInsertions() { m_insertions.flush(); }
    // The clock the frames are paced by; a test drives its own.
    void setFrameClock(FramePacer::Clock clock)
    {
        m_insertions.setClock(clock);
        m_frames.setClock(std::move(clock));
    }

    QSize sizeHint() const override;

signals:
    // The selection was offered as the primary selection (X11's middle-button paste); sent
    // also where the platform has none, when it is not set.
    void primarySelectionOffered(const QString& text);
    // The text changed: sent at the frame after, so once a frame at most, however many ticks
    // typed in it.
    void textChanged();
    // The zoom changed, by setZoom, the wheel or a key.
    void zoomChanged(double factor);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Runs a change that renumbers the lines (the whole layout taking over from a window) and
    // keeps the first character shown the first, following the caret if shown.
    void reanchor(const std::function<void()>& change);
    // Text the display reads as it is written.
    void appendRead(std::string_view read);
    void setSelection(qsizetype anchor, qsizetype caret);
    // Repaints what the selection and the caret covered and cover now, and follows the caret.
    void selectionChanged(const text::TextSelection& before);
    // While typed text waits for the frame to be laid out, so does the view: the caret is
    // followed and painted there, once, from the selection last painted. Returns whether it
    // waits.
    bool followAtFrame(const text::TextSelection& painted);
    // Lays the text out at the zoom now set, and tells of it.
    void zoomed();
    // For a text replaced as a whole: nothing selected, caret and view at its start.
    void backToStart();
    QRect caretRect() const;
    // Repaints the caret's place, and where a caret was drawn, which its place may no longer
    // be: the glyphs before it moved, or it moved with a change not yet painted.
    void repaintCaret();
    void notifyTextReplaced(const QString& oldText);
    // Tells assistive technology, at a frame, where the caret is now, unless typed text that it
    // must follow waits to be told.
    void frame();
    // Has textChanged sent at the next frame.
    void textChangesAtFrame();

    text::DisplayLayout m_layout;
    DisplayZoom m_zoom;
    FramePacer m_frames{*this, [this] { frame(); }};
    DisplayView m_view{*this, m_layout, m_frames};
    DisplayController m_controller{
        *this, m_layout, m_view,
        text::TextInteraction::Hooks{
            [this](const text::TextSelection& before) { selectionChanged(before); },
            [this](const QString& text) { emit primarySelectionOffered(text); },
            // The display's selection is never dragged out.
            {},
            [this] {
                m_announceSelection = true;
                m_frames.request();
            },
        }};
    // What was typed, told to assistive technology a few times a second while one listens, and
    // the caret's move after it.
    InsertionAnnouncer m_insertions{*this, [this](qsizetype at) { return textRange(at, length()); },
                                    [this] {
                                        if (std::exchange(m_announceSelection, false))
                                            m_controller.interaction().announceSelection();
                                    }};
    bool m_announceSelection = false;
    // The text changed since the last frame.
    bool m_textChanged = false;
    // Holds every pixel of a caret painted that may still show, where they were when the
    // scrolls had moved the pixels by m_caretMoved.
    QRect m_caretDrawn;
    QPoint m_caretMoved;
    // What the selections painted since the last frame cover, while a change of the selection
    // waits for the frame to be followed.
    std::optional<text::TextSelection> m_unfollowed;
    // What setSelStart was last given, clamped at 0 but not at the end: a later wrap change
    // puts the caret back there.
    std::int64_t m_assignedSelStart = 0;
};

} // namespace gui
