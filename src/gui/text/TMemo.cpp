// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "ShapedText.h"
#include "TextBoundaries.h"
#include "TextContextMenu.h"
#include "TextConversion.h"
#include "TextIndex.h"
#include "TMemoAccessible.h"
#include "Utf8Decoder.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;
constexpr int caretWidth = 2;
constexpr int wheelLines = 3;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int wheelNotch = 120;
const QColor textColour(0, 255, 0);

// The display's reading of utf8 (see typing::utf8ToUtf16), written back as UTF-8: what it
// keeps, without a UTF-16 copy of a text of megabytes on the way.
std::string readAsShown(std::string_view utf8)
{
    std::string read;
    read.reserve(utf8.size());
    typing::Utf8Decoder decoder;
    for (const char byte : utf8) {
        decoder.feed(static_cast<std::uint8_t>(byte),
                     [&read](char32_t c) { typing::appendCodePoint(read, c); });
    }
    return read;
}

// Whether the display reads utf8 as it is written (well-formed, nothing cut off at the end),
// found without a copy. Between characters an ASCII byte reads as itself; a sequence is read as
// written unless the decoder puts a '?' for it, and what it puts under 0x80 otherwise is ASCII
// that broke a sequence.
bool readsAsWritten(std::string_view utf8)
{
    typing::Utf8Decoder decoder;
    bool same = true;
    for (const char byte : utf8) {
        const auto value = static_cast<std::uint8_t>(byte);
        if (!decoder.pending() && value < 0x80)
            continue;
        decoder.feed(value, [&same](char32_t c) { same = same && c >= 0x80; });
        if (!same)
            return false;
    }
    return !decoder.pending();
}

} // namespace

TMemo::TMemo(QWidget* parent)
    : QFrame(parent)
    , m_layout(font(), [this](const std::function<void()>& change) { reanchor(change); })
{
    TMemoAccessible::install();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setCursor(Qt::IBeamCursor);
    setAccessibleName(QStringLiteral("Ekranas"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    setFont(font);
}

std::string TMemo::text() const
{
    return m_layout.text().utf8();
}

void TMemo::setText(std::string_view utf8)
{
    std::string rewritten;
    std::string_view read = utf8;
    if (!readsAsWritten(utf8)) {
        rewritten = readAsShown(utf8);
        read = rewritten;
    }
    const auto [sameUnits, sameBytes] = m_layout.text().commonPrefix(read);
    if (sameBytes == read.size() && sameUnits == m_layout.size())
        return;
    const QString oldText = QAccessible::isActive() ? plainText() : QString();
    // Lines before the first difference stay laid out: a text that only grew costs the growth.
    m_layout.setFocus(0);
    m_layout.replace(sameUnits, read.substr(sameBytes));
    backToStart();
    notifyTextReplaced(oldText);
}

void TMemo::appendText(std::string_view utf8)
{
    const std::string read = readAsShown(utf8);
    if (read.empty())
        return;
    const auto oldEnd = static_cast<std::size_t>(m_layout.size());
    const double oldHeight = m_layout.height();
    const DisplayLayout::Change change = m_layout.append(read);
    if (change.everything) {
        update();
    } else {
        // Every line the append laid out again, whole (shaping may change any glyph of the last
        // piece, and glyphs reach past their boxes), down to where the text ended before or
        // ends now: lines that change height move the ones after them.
        const QRect first = lineRect(std::max(change.firstLine, m_topLine));
        const double bottom = std::max(oldHeight, m_layout.height()) - viewTop();
        if (!first.isEmpty())
            update(first.united(
                QRect(first.left(), textArea().top() + static_cast<int>(std::ceil(bottom)), 1, 1)));
    }
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, toInt(oldEnd), QString::fromStdString(read));
        QAccessible::updateAccessibility(&event);
    }
}

QString TMemo::plainText() const
{
    return m_layout.text().text(0, m_layout.size());
}

void TMemo::setSelStart(std::int64_t index)
{
    m_assignedSelStart = std::max<std::int64_t>(0, index);
    const qsizetype pos = std::min<qsizetype>(m_assignedSelStart, m_layout.size());
    setSelection(pos, pos);
}

std::int64_t TMemo::selStart() const
{
    return m_core.selection().caret();
}

void TMemo::clearLines()
{
    if (m_layout.size() == 0)
        return;
    const QString oldText = QAccessible::isActive() ? plainText() : QString();
    m_layout.clear();
    backToStart();
    if (QAccessible::isActive()) {
        QAccessibleTextRemoveEvent event(this, 0, oldText);
        QAccessible::updateAccessibility(&event);
    }
}

void TMemo::setWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    m_scrollX = 0;
    relayout(std::nullopt);
    const qsizetype pos = std::min<qsizetype>(m_assignedSelStart, m_layout.size());
    setSelection(pos, pos);
}

std::int64_t TMemo::length() const
{
    return static_cast<std::int64_t>(m_layout.size());
}

std::int64_t TMemo::selectionStart() const
{
    return m_core.selection().start();
}

std::int64_t TMemo::selectionEnd() const
{
    return m_core.selection().end();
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
    end = std::clamp<std::int64_t>(end, start, length());
    return m_layout.text().text(start, end);
}

QRect TMemo::characterRect(std::int64_t index) const
{
    const auto pos = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    const std::size_t line = m_layout.lineOf(static_cast<qsizetype>(pos));
    double left = m_layout.xOf(line, static_cast<qsizetype>(pos));
    double right = left + 1;
    if (static_cast<qsizetype>(pos) < m_layout.lineEnd(line)) {
        const qsizetype end = TextBoundaries(m_layout.text())
                                  .next(QTextBoundaryFinder::Grapheme, static_cast<qsizetype>(pos));
        const auto spans = m_layout.spans(static_cast<qsizetype>(pos), end);
        if (!spans.empty()) {
            left = spans.front().first;
            right = spans.back().second;
        }
    }
    const QRect area = textArea();
    return QRect(area.left() + static_cast<int>(std::floor(left - m_scrollX)),
                 area.top() + static_cast<int>(std::lround(m_layout.lineTop(line) - viewTop())),
                 std::max(1, static_cast<int>(std::ceil(right - left))), m_layout.heightOf(line));
}

std::int64_t TMemo::characterAt(const QPoint& point) const
{
    const QRect area = textArea();
    const int dy = point.y() - area.top();
    const double y = viewTop() + dy;
    if (dy < 0 || point.x() < area.left() || y >= m_layout.height())
        return -1;
    const std::size_t line = m_layout.lineAtY(y);
    const auto pos = m_layout.characterAt(line, point.x() - area.left() + m_scrollX);
    return pos ? static_cast<std::int64_t>(*pos) : -1;
}

std::pair<std::int64_t, std::int64_t> TMemo::lineAt(std::int64_t index) const
{
    const auto [start, end] = m_layout.lineAround(std::clamp<std::int64_t>(index, 0, length()));
    return {static_cast<std::int64_t>(start), static_cast<std::int64_t>(end)};
}

void TMemo::scrollToRange(std::int64_t start, std::int64_t end)
{
    const auto clamp = [this](std::int64_t index) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    };
    ensureVisible(clamp(end));
    ensureVisible(clamp(start));
}

QSize TMemo::sizeHint() const
{
    const int lineHeight = m_layout.lineHeight();
    return QSize(fontMetrics().averageCharWidth() * 40 + 2 * (frameWidth() + horizontalMargin),
                 lineHeight * 8 + 2 * (frameWidth() + verticalMargin));
}

bool TMemo::event(QEvent* event)
{
    // Keys the display acts on are its own even when the window has shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_core.claims(key) || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QFrame::event(event);
}

void TMemo::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (!inner.contains(event->rect()))
        drawFrame(&painter);
    const QRect dirty = event->rect() & inner;
    if (dirty.isEmpty())
        return;
    // Qt's palettes have no window-frame colour (their Shadow is a mid grey in Fusion), so the
    // panel takes black, the frame colour of the classic desktop themes.
    painter.fillRect(dirty, QColor(Qt::black));
    painter.setPen(textColour);

    const QRect area = textArea();
    const double top = viewTop();
    std::size_t painted = 0;
    for (std::size_t line = std::max(m_topLine, m_layout.lineAtY(top + dirty.top() - area.top()));
         line < m_layout.lineCount() && m_layout.lineTop(line) - top <= dirty.bottom() - area.top();
         ++line)
        painted += paintLine(painter, line, dirty);
    // A wide view shows many pieces; they are kept for the next repaint.
    m_layout.keepShapes(2 * painted);
    painter.setClipping(false);
    if (hasFocus() && m_core.blink().isOn())
        painter.fillRect(caretRect() & dirty, textColour);
}

std::size_t TMemo::paintLine(QPainter& painter, std::size_t line, const QRect& dirty) const
{
    // Each line keeps to its own row, so that what a repaint of one line leaves is what a
    // repaint of all of them leaves, whatever marks reach above or below.
    const QRect row = lineRect(line) & dirty;
    if (row.isEmpty())
        return 0;
    painter.setClipRect(row);
    const QRect area = textArea();
    const int lineHeight = m_layout.lineHeight();
    const double originX = area.left() - m_scrollX;
    // Glyphs reach past their pieces; pieces this near the dirty part are drawn too.
    const double fromX = row.left() - originX - lineHeight;
    const double toX = row.right() + 1 - originX + lineHeight;
    const qsizetype selFrom = m_core.selection().start();
    const qsizetype selTo = m_core.selection().end();
    const QColor background = palette().color(QPalette::Highlight);
    const QColor selected = palette().color(QPalette::HighlightedText);
    const double baseline =
        area.top() + m_layout.lineTop(line) - viewTop() + m_layout.ascentOf(line);
    const std::vector<DisplayLayout::Piece> pieces = m_layout.piecesIn(line, fromX, toX);
    for (const DisplayLayout::Piece& piece : pieces)
        piece.shaped->draw(painter, originX + piece.x, baseline, selFrom - piece.start,
                           selTo - piece.start, background, selected);
    return pieces.size();
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const std::optional<KeyCommand> command = m_core.command(event);
    if (!command) {
        // Return is taken so that it reaches no button and not the window; the display is
        // read-only.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            event->accept();
        else
            QFrame::keyPressEvent(event);
        return;
    }
    // A page key scrolls the view by a page, and the caret keeps its place in it.
    if (const auto* move = std::get_if<MoveCommand>(&*command)) {
        const int rows = move->motion == Motion::NextPage       ? visibleLines()
                         : move->motion == Motion::PreviousPage ? -visibleLines()
                                                                : 0;
        const auto top = static_cast<std::ptrdiff_t>(m_topLine) + rows;
        if (rows != 0)
            scrollTo(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, top)), m_scrollX);
    }
    m_core.perform(*command);
    ensureVisible(static_cast<std::size_t>(m_core.selection().caret()));
    event->accept();
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    pressed(event);
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_core.isSelecting() || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    m_core.dragTo(event->position(), static_cast<qsizetype>(hitTest(event->position())));
    event->accept();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_core.isSelecting()) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_core.release(static_cast<qsizetype>(hitTest(event->position())));
    event->accept();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends this in place of the second press; it is counted as one.
    pressed(event);
}

void TMemo::pressed(const QMouseEvent* event)
{
    const QPointF at = event->position();
    m_core.press(event, static_cast<qsizetype>(hitTest(at)), characterAt(at.toPoint()));
    ensureVisible(static_cast<std::size_t>(m_core.selection().caret()));
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    // Touchpads send a notch in small steps; they add up until they make a line.
    m_wheelRest += event->angleDelta();
    const int step = wheelNotch / wheelLines;
    const QPoint lines(m_wheelRest.x() / step, m_wheelRest.y() / step);
    m_wheelRest -= lines * step;
    if (lines.y() != 0)
        windowFollowsView();
    std::size_t top = m_topLine;
    double scrollX = m_scrollX;
    if (lines.y() != 0) {
        top = static_cast<std::size_t>(
            std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(top) - lines.y()));
    }
    if (lines.x() != 0 && !m_wordWrap)
        scrollX -= lines.x() * m_layout.lineHeight();
    scrollTo(top, scrollX);
    event->accept();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new TextContextMenu(this);
    m_core.addCopyEntry(*menu);
    menu->addSeparator();
    m_core.addSelectAllEntry(*menu);
    menu->popup(event->globalPos());
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    m_core.focusIn();
    update(caretRect());
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_core.focusOut();
    update(caretRect());
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    relayout(std::nullopt);
}

void TMemo::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        relayout(font());
        updateGeometry();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

void TMemo::timerEvent(QTimerEvent* event)
{
    if (!m_core.blinkTick(event)) {
        QFrame::timerEvent(event);
        return;
    }
    update(caretRect());
}

QRect TMemo::textArea() const
{
    return contentsRect().adjusted(horizontalMargin, verticalMargin, -horizontalMargin,
                                   -verticalMargin);
}

std::optional<double> TMemo::wrapWidth() const
{
    if (!m_wordWrap)
        return std::nullopt;
    return lineRoom();
}

double TMemo::lineRoom() const
{
    return std::max(1, textArea().width() - caretWidth);
}

double TMemo::viewTop() const
{
    return m_layout.lineTop(m_topLine);
}

void TMemo::relayout(const std::optional<QFont>& font)
{
    m_layout.setFocus(m_core.selection().caret());
    m_layout.setViewUnits(viewUnits(font.value_or(m_layout.font())));
    keepFirstShown([this, &font] {
        m_layout.setViewWidth(lineRoom());
        m_layout.setLook(font.value_or(m_layout.font()), wrapWidth());
    });
}

qsizetype TMemo::viewUnits(const QFont& font) const
{
    // Rows by columns of letters of average width, a row and a column more for those cut.
    const QFontMetricsF metrics(font);
    const QRect area = textArea();
    const double rows = std::ceil(area.height() / std::max(1.0, metrics.height())) + 1;
    const double columns = std::ceil(area.width() / std::max(1.0, metrics.averageCharWidth())) + 1;
    return static_cast<qsizetype>(rows * columns);
}

void TMemo::keepFirstShown(const std::function<void()>& change)
{
    const qsizetype firstShown = m_layout.lineStart(std::min(m_topLine, m_layout.lineCount() - 1));
    change();
    m_topLine = m_layout.lineOf(firstShown);
    if (m_wordWrap)
        m_scrollX = 0;
    scrollTo(m_topLine, m_scrollX);
    update();
}

void TMemo::windowFollowsView()
{
    const qsizetype first = m_layout.lineStart(m_topLine);
    if (m_layout.holds(first))
        return;
    m_layout.setFocus(first);
    keepFirstShown([this] { m_layout.moveWindow(); });
}

void TMemo::reanchor(const std::function<void()>& change)
{
    const bool caretShown = !caretRect().isEmpty();
    keepFirstShown(change);
    if (caretShown)
        ensureVisible(static_cast<std::size_t>(m_core.selection().caret()));
}

int TMemo::visibleLines() const
{
    // Whole lines from the top, and below the text, as many as the display's font would fit.
    const double bottom = viewTop() + textArea().height();
    const std::size_t below = m_layout.lineAtY(bottom);
    const double used = m_layout.lineTop(below) + m_layout.heightOf(below);
    auto lines = static_cast<std::ptrdiff_t>(below - m_topLine) + 1;
    if (used > bottom)
        --lines;
    else
        lines += static_cast<std::ptrdiff_t>((bottom - used) / m_layout.lineHeight());
    return static_cast<int>(std::clamp<std::ptrdiff_t>(lines, 1, INT_MAX));
}

std::size_t TMemo::topLineShowing(double bottom) const
{
    const double top = bottom - textArea().height();
    if (top <= 0)
        return 0;
    const std::size_t line = m_layout.lineAtY(top);
    return m_layout.lineTop(line) < top ? std::min(line + 1, m_layout.lineCount() - 1) : line;
}

std::size_t TMemo::hitTest(QPointF point) const
{
    const QRect area = textArea();
    const std::size_t line = m_layout.lineAtY(viewTop() + point.y() - area.top());
    const qsizetype pos = m_layout.positionAt(line, point.x() - area.left() + m_scrollX);
    return static_cast<std::size_t>(std::min(pos, m_layout.caretEnd(line)));
}

void TMemo::setSelection(qsizetype anchor, qsizetype caret)
{
    // Unchanged, the caret is still brought into view.
    if (m_core.select(anchor, caret))
        return;
    ensureVisible(static_cast<std::size_t>(caret));
    update(caretRect());
}

void TMemo::selectionChanged(const TextSelection& before)
{
    const TextSelection& now = m_core.selection();
    if (!before.isEmpty() || !now.isEmpty()) {
        updateSelection(static_cast<std::size_t>(std::min(before.start(), now.start())),
                        static_cast<std::size_t>(std::max(before.end(), now.end())));
    }
    // The caret's old place, on its line.
    update(lineRect(m_layout.lineOf(before.caret())));
    ensureVisible(static_cast<std::size_t>(now.caret()));
    update(caretRect());
}

void TMemo::ensureVisible(std::size_t pos)
{
    if (!m_layout.holds(static_cast<qsizetype>(pos))) {
        m_layout.setFocus(static_cast<qsizetype>(pos));
        keepFirstShown([this] { m_layout.moveWindow(); });
    }
    const std::size_t line = m_layout.lineOf(static_cast<qsizetype>(pos));
    const double bottom = m_layout.lineTop(line) + m_layout.heightOf(line);
    std::size_t top = m_topLine;
    if (line < top)
        top = line;
    else if (bottom > viewTop() + textArea().height())
        top = std::min(line, topLineShowing(bottom));
    double scrollX = m_scrollX;
    if (!m_wordWrap) {
        // Sideways the view jumps by a quarter of its width, so that typing at the right edge
        // scrolls once every few characters rather than at every one.
        const double x = m_layout.xOf(line, static_cast<qsizetype>(pos));
        const double width = textArea().width();
        if (x < scrollX)
            scrollX = std::max(0.0, x - width / 4);
        else if (x + caretWidth > scrollX + width)
            scrollX = x + caretWidth - width * 3 / 4;
    }
    scrollTo(top, scrollX);
}

bool TMemo::scrollTo(std::size_t topLine, double scrollX)
{
    topLine = std::min(topLine, topLineShowing(m_layout.height()));
    const double width = textArea().width();
    const double maxScrollX =
        m_wordWrap ? 0 : std::max(0.0, m_layout.widest() + caretWidth - width * 3 / 4);
    scrollX = std::clamp(scrollX, 0.0, maxScrollX);
    if (topLine == m_topLine && scrollX == m_scrollX)
        return false;
    m_topLine = topLine;
    m_scrollX = scrollX;
    update();
    return true;
}

void TMemo::backToStart()
{
    m_core.reset();
    m_caretLayout.forget();
    m_topLine = 0;
    m_scrollX = 0;
    update();
}

QRect TMemo::lineRect(std::size_t line) const
{
    const QRect area = textArea();
    if (line < m_topLine)
        return {};
    const double y = m_layout.lineTop(line) - viewTop();
    if (y > area.height())
        return {};
    return QRect(contentsRect().left(), area.top() + static_cast<int>(std::lround(y)),
                 contentsRect().width(), m_layout.heightOf(line))
           & contentsRect();
}

QRect TMemo::caretRect() const
{
    const qsizetype caret = m_core.selection().caret();
    const std::size_t line = m_layout.lineOf(caret);
    const QRect row = lineRect(line);
    if (row.isEmpty())
        return {};
    const QRect area = textArea();
    double x = m_layout.xOf(line, caret) - m_scrollX;
    // A wrapped line may end in spaces past the edge; the caret stays at the edge then.
    if (m_wordWrap)
        x = std::clamp(x, 0.0, static_cast<double>(area.width() - caretWidth / 2));
    const int left = area.left() + static_cast<int>(std::lround(x)) - caretWidth / 2;
    return QRect(left, row.top(), caretWidth, row.height()) & contentsRect();
}

void TMemo::updateSelection(std::size_t from, std::size_t to)
{
    const std::size_t first = std::max(m_layout.lineOf(static_cast<qsizetype>(from)), m_topLine);
    const std::size_t last = std::min(m_layout.lineOf(static_cast<qsizetype>(to)),
                                      m_topLine + static_cast<std::size_t>(visibleLines()));
    for (std::size_t line = first; line <= last; ++line)
        update(lineRect(line));
}

void TMemo::notifyTextReplaced(const QString& oldText)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(this, 0, oldText, plainText());
    QAccessible::updateAccessibility(&event);
}

} // namespace gui
