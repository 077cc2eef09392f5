// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/TMemo.h"

#include "textcore/TextConversion.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gui {

namespace {

// utf8 as the display reads it (see textcore::utf8ToUtf16): itself when it reads as written, else
// its reading written into storage.
std::string_view asRead(std::string_view utf8, std::string& storage)
{
    // Text that already reads as written is returned as a view of the caller's own bytes, so the
    // common case copies nothing and leaves storage untouched.
    if (textcore::readsAsWritten(utf8))
        return utf8;
    // The view returned now points into storage, which must therefore outlive it and not be
    // changed while the view is in use.
    storage = textcore::utf8AsRead(utf8);
    return storage;
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QFrame(parent)
    , m_layout(font(), [this](const std::function<void()>& change) { reanchor(change); })
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Qt no longer erases behind the widget, so paintEvent has to fill each pixel it is asked for,
    // the frame's ring included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::IBeamCursor);
    setAccessibleName(QStringLiteral("Ekranas"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    // Setting the font sends a FontChange, whose handler in changeEvent uses the view, the zoom
    // and the controller; in the constructor's body they all exist.
    setFont(font);
}

std::string TMemo::text() const
{
    return m_layout.text().utf8();
}

void TMemo::setText(std::string_view utf8)
{
    std::string storage;
    const std::string_view read = asRead(utf8, storage);
    // The shared start is measured twice, in UTF-16 units for the layout and in bytes for read.
    // With "a€b" shown and "a€c" read it is 2 units but 4 bytes, so the layout is cut at 2 and "c"
    // put there.
    const auto [sameUnits, sameBytes] = m_layout.text().commonPrefix(read);
    // Both ends must be reached: "ab" read over "abc" is shared whole, 2 bytes of 2, but the
    // display holds 3 units and its "c" still has to go.
    if (sameBytes == read.size() && sameUnits == m_layout.size())
        return;
    // Insertions not told yet are kept as a position and read from the text when told, so they
    // must be told before that text is replaced.
    m_insertions.flush();
    const QString oldText = QAccessible::isActive() ? plainText() : QString();
    // Lines before the first difference stay laid out: a text that only grew costs the growth.
    m_layout.setFocus(0);
    m_layout.replace(sameUnits, read.substr(sameBytes));
    backToStart();
    notifyTextReplaced(oldText);
    textChangesAtFrame();
}

void TMemo::appendText(std::string_view utf8)
{
    std::string storage;
    appendRead(asRead(utf8, storage));
}

void TMemo::appendCharacter(char32_t c)
{
    std::string utf8;
    textcore::appendCodePoint(utf8, c);
    appendRead(utf8);
}

void TMemo::appendRead(std::string_view read)
{
    if (read.empty())
        return;
    // Taken before the append, this is the index at which the new text starts; the announcer later
    // reads from there to the end.
    const qsizetype oldEnd = m_layout.size();
    // Laid out and painted at the frame, with all else typed by then.
    m_layout.append(read);
    textChangesAtFrame();
    if (QAccessible::isActive())
        m_insertions.appended(oldEnd);
}

QString TMemo::plainText() const
{
    return m_layout.text().text(0, m_layout.size());
}

void TMemo::setSelStart(std::int64_t index)
{
    m_assignedSelStart = std::max<std::int64_t>(0, index);
    // The assigned index is kept even past the end: 10 on a text of 4 units puts the caret at 4,
    // and a wrap change after the text has grown to 20 puts it at 10.
    const qsizetype pos = std::min<qsizetype>(m_assignedSelStart, m_layout.size());
    setSelection(pos, pos);
}

std::int64_t TMemo::selStart() const
{
    return m_controller.interaction().selection().caret();
}

void TMemo::clearLines()
{
    if (m_layout.size() == 0)
        return;
    // As in setText, what waits to be told and the old text are both read before the text goes.
    m_insertions.flush();
    const QString oldText = QAccessible::isActive() ? plainText() : QString();
    m_layout.clear();
    backToStart();
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent event(this, 0, oldText);
        QAccessible::updateAccessibility(&event);
    }
    textChangesAtFrame();
}

void TMemo::textChangesAtFrame()
{
    m_textChanged = true;
    m_frames.request();
}

void TMemo::setWordWrap(bool wrap)
{
    if (wrap == m_view.wordWrap())
        return;
    m_view.setWordWrap(wrap, m_controller.interaction().selection().caret());
    const qsizetype pos = std::min<qsizetype>(m_assignedSelStart, m_layout.size());
    setSelection(pos, pos);
}

void TMemo::setZoom(double factor)
{
    if (m_zoom.set(factor))
        zoomed();
}

void TMemo::zoomed()
{
    // Asked before the relayout moves the caret's box. An empty box means the caret is out of
    // view, and a reader who scrolled away from it is not pulled back.
    const bool caretShown = !caretRect().isEmpty();
    // The factor is applied to the widget's own font, not to the font last laid out, so repeated
    // zooms do not multiply.
    m_view.relayout(m_zoom.scaled(font()), m_controller.interaction().selection().caret());
    if (caretShown)
        m_controller.ensureCaretVisible();
    emit zoomChanged(m_zoom.factor());
}

std::int64_t TMemo::length() const
{
    return static_cast<std::int64_t>(m_layout.size());
}

std::int64_t TMemo::selectionStart() const
{
    return m_controller.interaction().selection().start();
}

std::int64_t TMemo::selectionEnd() const
{
    return m_controller.interaction().selection().end();
}

void TMemo::select(std::int64_t anchor, std::int64_t caret)
{
    const auto clamp = [this](std::int64_t index) {
        return static_cast<qsizetype>(std::clamp<std::int64_t>(index, 0, length()));
    };
    setSelection(clamp(anchor), clamp(caret));
}

QString TMemo::textRange(std::int64_t start, std::int64_t end) const
{
    start = std::clamp<std::int64_t>(start, 0, length());
    // The end is clamped against the start already clamped, so a reversed range comes out empty: 8
    // to 3 in 10 units becomes 8 to 8.
    end = std::clamp<std::int64_t>(end, start, length());
    return m_layout.text().text(start, end);
}

QRect TMemo::characterRect(std::int64_t index) const
{
    return m_view.characterRect(
        static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length())));
}

std::int64_t TMemo::characterAt(const QPoint& point) const
{
    return m_view.characterAt(point);
}

std::pair<std::int64_t, std::int64_t> TMemo::lineAt(std::int64_t index) const
{
    const auto [start, end] = m_layout.lineAround(std::clamp<std::int64_t>(index, 0, length()));
    return {static_cast<std::int64_t>(start), static_cast<std::int64_t>(end)};
}

void TMemo::scrollToRange(std::int64_t start, std::int64_t end)
{
    const auto clamp = [this](std::int64_t index) {
        return static_cast<qsizetype>(std::clamp<std::int64_t>(index, 0, length()));
    };
    m_view.scrollToRange(clamp(start), clamp(end));
}

QSize TMemo::sizeHint() const
{
    // The font's lines, not the zoomed ones the layout holds: a zoom keeps the display's size.
    const QFontMetricsF metrics(font());
    // Rounded up so that the lines fit: an ascent of 12.3 and a descent of 3.1 make 15.4, taken as
    // 16.
    const auto lineHeight = static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    return QSize(fontMetrics().averageCharWidth() * 40
                     + 2 * (frameWidth() + DisplayView::horizontalMargin),
                 lineHeight * 8 + 2 * (frameWidth() + DisplayView::verticalMargin));
}

void TMemo::reanchor(const std::function<void()>& change)
{
    const bool caretShown = !caretRect().isEmpty();
    m_view.keepFirstShown(change);
    if (caretShown)
        m_controller.ensureCaretVisible();
}

// A selection that did change is repainted and followed through the selectionChanged hook given to
// the controller, which leaves only the unchanged one to deal with here.
void TMemo::setSelection(qsizetype anchor, qsizetype caret)
{
    // Unchanged, the caret is still brought into view.
    if (m_controller.interaction().select(anchor, caret))
        return;
    if (followAtFrame(m_controller.interaction().selection()))
        return;
    m_controller.ensureCaretVisible();
    m_frames.markDirty(caretRect());
}

void TMemo::selectionChanged(const text::TextSelection& before)
{
    if (followAtFrame(before))
        return;
    const text::TextSelection& now = m_controller.interaction().selection();
    // One range spans the old and the new selection: from 2 to 5 and then 4 to 9, it is 2 to 9. A
    // bare caret move skips this.
    if (!before.isEmpty() || !now.isEmpty()) {
        m_view.repaintRange(static_cast<std::size_t>(std::min(before.start(), now.start())),
                            static_cast<std::size_t>(std::max(before.end(), now.end())));
    }
    m_controller.ensureCaretVisible();
    // Comes after the scroll, since repaintCaret works out from the pixels moved so far where the
    // old caret now is.
    repaintCaret();
}

bool TMemo::followAtFrame(const text::TextSelection& painted)
{
    if (!m_unfollowed && !m_layout.behind())
        return false;
    // Only the first change since the last frame is kept, because that selection is the one on the
    // screen; later ones were not painted by a frame.
    if (!m_unfollowed)
        m_unfollowed = painted;
    m_frames.request();
    return true;
}

void TMemo::backToStart()
{
    // A selection waiting to be followed holds indexes into the old text, which the next frame
    // must not repaint by.
    m_unfollowed.reset();
    m_controller.reset();
    m_view.reset();
}

QRect TMemo::caretRect() const
{
    return m_view.caretRect(m_controller.interaction().selection().caret());
}

// The old caret's box is shifted by what was scrolled since it was drawn: drawn at y 40 with -10
// moved, it is at y 24 once -26 is reached. The exchange empties the box, so it is marked once.
void TMemo::repaintCaret()
{
    // Scrolls since move the pixels of the caret drawn, as they move what is marked dirty.
    if (!m_caretDrawn.isEmpty())
        m_frames.markDirty(
            std::exchange(m_caretDrawn, {}).translated(m_frames.moved() - m_caretMoved));
    m_frames.markDirty(caretRect());
}

void TMemo::notifyTextReplaced(const QString& oldText)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(this, 0, oldText, plainText());
    QAccessible::updateAccessibility(&event);
}

void TMemo::frame()
{
    // Taken before the selection is followed, which would be put off again while the layout is
    // behind.
    const auto growth = m_layout.takeGrowth();
    if (growth) {
        if (growth->everything) {
            m_frames.markAllDirty();
        } else if (growth->spans && m_controller.interaction().selection().isEmpty()) {
            // Only glyphs changed, and no selection is drawn under them.
            m_view.repaintSpans(*growth->spans);
        } else {
            // Lines moved, or what they drew before is not known: every line laid out again,
            // whole, down to where the text ended before or ends now.
            m_view.repaintFrom(growth->firstLine, growth->heightBefore);
        }
    }
    if (m_unfollowed) {
        // Emptied before the call: followAtFrame puts a change off as long as m_unfollowed is set,
        // so it would otherwise wait for frame after frame.
        selectionChanged(*std::exchange(m_unfollowed, std::nullopt));
    } else if (growth) {
        // The caret moves with the glyphs before it.
        repaintCaret();
    }
    // While insertions wait the flag stays set, and the announcer's callback clears it once they
    // are told, so the caret's move is not told twice.
    if (!m_insertions.waiting() && std::exchange(m_announceSelection, false))
        m_controller.interaction().announceSelection();
    // Cleared before the signal, so a slot that changes the text sets it again and gets another
    // signal at a later frame.
    if (std::exchange(m_textChanged, false))
        emit textChanged();
}

} // namespace gui
