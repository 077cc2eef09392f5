// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "ShapedText.h"
#include "TextBoundaries.h"
#include "TextContextMenu.h"
#include "TextConversion.h"
#include "TMemoAccessible.h"
#include "Utf8Decoder.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <climits>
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

int toInt(std::size_t value)
{
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

const std::array<TMemo::MotionKeys, 12> TMemo::motionKeys{{
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousLine},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::EndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
     Motion::StartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::EndOfDocument},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
}};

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
    const DisplayLayout::Change change = m_layout.append(read);
    if (change.everything) {
        update();
    } else {
        // Every line the append laid out again, whole: shaping may change any glyph of the last
        // piece, and glyphs reach past their boxes.
        const std::size_t first = std::max(change.firstLine, m_topLine);
        const std::size_t last = std::min(m_layout.lineCount() - 1,
                                          m_topLine + static_cast<std::size_t>(visibleLines()));
        for (std::size_t line = first; line <= last; ++line)
            update(lineRect(line));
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
    const auto pos = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(m_assignedSelStart), m_layout.size()));
    m_goalX.reset();
    setSelection(pos, pos);
}

std::int64_t TMemo::selStart() const
{
    return static_cast<std::int64_t>(m_caret);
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
    m_goalX.reset();
    const auto pos = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(m_assignedSelStart), m_layout.size()));
    setSelection(pos, pos);
}

std::int64_t TMemo::length() const
{
    return static_cast<std::int64_t>(m_layout.size());
}

std::int64_t TMemo::selectionStart() const
{
    return static_cast<std::int64_t>(std::min(m_anchor, m_caret));
}

std::int64_t TMemo::selectionEnd() const
{
    return static_cast<std::int64_t>(std::max(m_anchor, m_caret));
}

void TMemo::select(std::int64_t anchor, std::int64_t caret)
{
    const auto clamp = [this](std::int64_t index) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    };
    m_goalX.reset();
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
    const int lineHeight = m_layout.lineHeight();
    const auto row = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(m_topLine);
    return QRect(area.left() + static_cast<int>(std::floor(left - m_scrollX)),
                 area.top() + static_cast<int>(row * lineHeight),
                 std::max(1, static_cast<int>(std::ceil(right - left))), lineHeight);
}

std::int64_t TMemo::characterAt(const QPoint& point) const
{
    const QRect area = textArea();
    const int dy = point.y() - area.top();
    if (dy < 0 || point.x() < area.left())
        return -1;
    const std::size_t line = m_topLine + static_cast<std::size_t>(dy / m_layout.lineHeight());
    if (line >= m_layout.lineCount())
        return -1;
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
    if (event->type() == QEvent::ShortcutOverride && handlesKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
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
    const int lineHeight = m_layout.lineHeight();
    const int firstRow = std::max(0, (dirty.top() - area.top()) / lineHeight);
    const int lastRow = (dirty.bottom() - area.top()) / lineHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::size_t line = m_topLine + static_cast<std::size_t>(row);
        if (line >= m_layout.lineCount())
            break;
        paintLine(painter, line, dirty);
    }
    painter.setClipping(false);
    if (hasFocus() && m_blink.isOn())
        painter.fillRect(caretRect() & dirty, textColour);
}

void TMemo::paintLine(QPainter& painter, std::size_t line, const QRect& dirty) const
{
    // Each line keeps to its own row, so that what a repaint of one line leaves is what a
    // repaint of all of them leaves, whatever marks reach above or below.
    const QRect row = lineRect(line) & dirty;
    if (row.isEmpty())
        return;
    painter.setClipRect(row);
    const QRect area = textArea();
    const int lineHeight = m_layout.lineHeight();
    const int top = area.top() + static_cast<int>(line - m_topLine) * lineHeight;
    const double originX = area.left() - m_scrollX;
    // Glyphs reach past their pieces; pieces this near the dirty part are drawn too.
    const double fromX = row.left() - originX - lineHeight;
    const double toX = row.right() + 1 - originX + lineHeight;
    const auto selFrom = static_cast<qsizetype>(std::min(m_anchor, m_caret));
    const auto selTo = static_cast<qsizetype>(std::max(m_anchor, m_caret));
    const QColor background = palette().color(QPalette::Highlight);
    const QColor selected = palette().color(QPalette::HighlightedText);
    const double baseline = top + m_layout.ascent();
    for (const DisplayLayout::Piece& piece : m_layout.piecesIn(line, fromX, toX))
        piece.shaped->draw(painter, originX + piece.x, baseline, selFrom - piece.start,
                           selTo - piece.start, background, selected);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken so that it reaches no button and not the window; the display is read-only.
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        select(0, length());
        event->accept();
        return;
    }
    for (const MotionKeys& keys : motionKeys) {
        const bool extend = event->matches(keys.select);
        if (!extend && !event->matches(keys.move))
            continue;
        const Motion motion = keys.motion;
        const bool vertical = motion == Motion::NextLine || motion == Motion::PreviousLine
                              || motion == Motion::NextPage || motion == Motion::PreviousPage;
        if (vertical && !m_goalX)
            m_goalX = m_layout.xOf(m_layout.lineOf(static_cast<qsizetype>(m_caret)),
                                   static_cast<qsizetype>(m_caret));
        else if (!vertical)
            m_goalX.reset();
        const std::size_t from = std::min(m_anchor, m_caret);
        const std::size_t to = std::max(m_anchor, m_caret);
        std::size_t target = motionTarget(motion).value_or(m_caret);
        // Left and right first collapse a selection to the side they point to.
        if (!extend && from != to && motion == Motion::PreviousChar)
            target = from;
        else if (!extend && from != to && motion == Motion::NextChar)
            target = to;
        if (motion == Motion::NextPage || motion == Motion::PreviousPage) {
            const std::ptrdiff_t rows =
                motion == Motion::NextPage ? visibleLines() : -visibleLines();
            const auto top = static_cast<std::ptrdiff_t>(m_topLine) + rows;
            scrollTo(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, top)), m_scrollX);
        }
        setSelection(extend ? m_anchor : target, target);
        if (extend)
            offerPrimarySelection();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool TMemo::handlesKey(const QKeyEvent* event) const
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return true;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return true;
    return std::any_of(motionKeys.begin(), motionKeys.end(), [event](const MotionKeys& keys) {
        return event->matches(keys.move) || event->matches(keys.select);
    });
}

std::optional<std::size_t> TMemo::motionTarget(Motion motion) const
{
    const auto caret = static_cast<qsizetype>(m_caret);
    const std::size_t line = m_layout.lineOf(caret);
    const TextBoundaries boundaries(m_layout.text());
    const auto position = [](qsizetype pos) { return static_cast<std::size_t>(pos); };
    switch (motion) {
    case Motion::NextChar:
        if (const auto target = m_layout.visualStep(caret, true))
            return position(*target);
        return std::nullopt;
    case Motion::PreviousChar:
        if (const auto target = m_layout.visualStep(caret, false))
            return position(*target);
        return std::nullopt;
    case Motion::NextWord:
        return position(boundaries.nextWordStart(caret));
    case Motion::PreviousWord:
        return position(boundaries.previousWordStart(caret));
    case Motion::NextLine:
        return verticalTarget(1);
    case Motion::PreviousLine:
        return verticalTarget(-1);
    case Motion::StartOfLine:
        return position(m_layout.lineStart(line));
    case Motion::EndOfLine:
        return position(m_layout.caretEnd(line));
    case Motion::StartOfDocument:
        return 0;
    case Motion::EndOfDocument:
        return position(m_layout.size());
    case Motion::NextPage:
        return verticalTarget(visibleLines());
    case Motion::PreviousPage:
        return verticalTarget(-visibleLines());
    }
    return std::nullopt;
}

std::size_t TMemo::verticalTarget(std::ptrdiff_t lines) const
{
    const auto line = static_cast<std::ptrdiff_t>(m_layout.lineOf(static_cast<qsizetype>(m_caret)));
    const auto last = static_cast<std::ptrdiff_t>(m_layout.lineCount()) - 1;
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(line + lines, 0, last));
    if (target == static_cast<std::size_t>(line))
        return m_caret;
    const qsizetype pos = m_layout.positionAt(target, m_goalX.value_or(0));
    return static_cast<std::size_t>(std::min(pos, m_layout.caretEnd(target)));
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_goalX.reset();
    const QPoint at = event->position().toPoint();
    if (m_sinceDoubleClick.isValid()
        && m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
        && (at - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance()) {
        // A triple click takes the paragraph, with its line break, as QPlainTextEdit does.
        m_sinceDoubleClick.invalidate();
        const auto [start, end] =
            m_layout.paragraphAt(static_cast<qsizetype>(hitTest(event->position())));
        setSelection(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
        offerPrimarySelection();
        event->accept();
        return;
    }
    const std::size_t pos = hitTest(event->position());
    m_dragging = true;
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : pos, pos);
    event->accept();
}

void TMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QFrame::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, hitTest(event->position()));
    event->accept();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    offerPrimarySelection();
    event->accept();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    m_sinceDoubleClick.start();
    m_doubleClickAt = event->position().toPoint();
    event->accept();
    const std::int64_t under = characterAt(m_doubleClickAt);
    if (under < 0)
        return;
    const auto [start, end] = TextBoundaries(m_layout.text()).wordAt(under);
    m_dragging = true;
    select(start, end);
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    // Touchpads send a notch in small steps; they add up until they make a line.
    m_wheelRest += event->angleDelta();
    const int step = wheelNotch / wheelLines;
    const QPoint lines(m_wheelRest.x() / step, m_wheelRest.y() / step);
    m_wheelRest -= lines * step;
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
    menu->addEntry(QStringLiteral("&Kopijuoti"), QKeySequence::Copy, m_anchor != m_caret,
                   [this] { copySelection(); });
    menu->addSeparator();
    menu->addEntry(QStringLiteral("Pazymeti &viska"), QKeySequence::SelectAll, length() > 0,
                   [this] { select(0, length()); });
    menu->popup(event->globalPos());
    event->accept();
}

void TMemo::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    m_blink.restart();
    update(caretRect());
}

void TMemo::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_blink.stop();
    update(caretRect());
}

void TMemo::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (m_wordWrap)
        relayout(std::nullopt);
    else
        scrollTo(m_topLine, m_scrollX);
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
    if (!m_blink.tick(event)) {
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
    return std::max(1, textArea().width() - caretWidth);
}

void TMemo::relayout(const std::optional<QFont>& font)
{
    m_layout.setFocus(static_cast<qsizetype>(m_caret));
    keepFirstShown([this, &font] {
        if (font)
            m_layout.setFont(*font);
        m_layout.setWrapWidth(wrapWidth());
    });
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

void TMemo::reanchor(const std::function<void()>& change)
{
    const bool caretShown = !caretRect().isEmpty();
    keepFirstShown(change);
    if (caretShown)
        ensureVisible(m_caret);
}

int TMemo::visibleLines() const
{
    return std::max(1, textArea().height() / m_layout.lineHeight());
}

std::size_t TMemo::hitTest(QPointF point) const
{
    const QRect area = textArea();
    const auto row =
        static_cast<std::ptrdiff_t>(std::floor((point.y() - area.top()) / m_layout.lineHeight()));
    const auto last = static_cast<std::ptrdiff_t>(m_layout.lineCount()) - 1;
    const auto line = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(m_topLine) + row, 0, last));
    const qsizetype pos = m_layout.positionAt(line, point.x() - area.left() + m_scrollX);
    return static_cast<std::size_t>(std::min(pos, m_layout.caretEnd(line)));
}

void TMemo::setSelection(std::size_t anchor, std::size_t caret)
{
    if (anchor != m_anchor || caret != m_caret) {
        const QRect oldCaretRect = caretRect();
        const bool hadSelection = m_anchor != m_caret;
        const std::size_t from = std::min({m_anchor, m_caret, anchor, caret});
        const std::size_t to = std::max({m_anchor, m_caret, anchor, caret});
        m_anchor = anchor;
        m_caret = caret;
        if (hadSelection || anchor != caret)
            updateSelection(from, to);
        update(oldCaretRect);
        m_blink.restart();
        notifyCaret();
    }
    ensureVisible(m_caret);
    update(caretRect());
}

void TMemo::ensureVisible(std::size_t pos)
{
    if (!m_layout.holds(static_cast<qsizetype>(pos))) {
        m_layout.setFocus(static_cast<qsizetype>(pos));
        keepFirstShown([this] { m_layout.moveWindow(); });
    }
    const std::size_t line = m_layout.lineOf(static_cast<qsizetype>(pos));
    const auto rows = static_cast<std::size_t>(visibleLines());
    std::size_t top = m_topLine;
    if (line < top)
        top = line;
    else if (line >= top + rows)
        top = line - rows + 1;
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
    const auto rows = static_cast<std::size_t>(visibleLines());
    const std::size_t lines = m_layout.lineCount();
    topLine = std::min(topLine, lines > rows ? lines - rows : 0);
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
    m_goalX.reset();
    m_caret = 0;
    m_anchor = 0;
    m_topLine = 0;
    m_scrollX = 0;
    m_blink.restart();
    update();
}

QRect TMemo::lineRect(std::size_t line) const
{
    const QRect area = textArea();
    if (line < m_topLine)
        return {};
    const auto row = static_cast<std::int64_t>(line - m_topLine);
    const int lineHeight = m_layout.lineHeight();
    if (row * lineHeight > area.height())
        return {};
    return QRect(contentsRect().left(), area.top() + static_cast<int>(row) * lineHeight,
                 contentsRect().width(), lineHeight)
           & contentsRect();
}

QRect TMemo::caretRect() const
{
    const auto caret = static_cast<qsizetype>(m_caret);
    const std::size_t line = m_layout.lineOf(caret);
    const QRect row = lineRect(line);
    if (row.isEmpty())
        return {};
    const QRect area = textArea();
    double x = m_layout.xOf(line, caret) - m_scrollX;
    // A wrapped line may end in spaces past the edge; the caret stays at the edge then.
    if (m_wordWrap)
        x = std::min(x, static_cast<double>(area.width() - caretWidth / 2));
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

void TMemo::copySelection()
{
    if (m_anchor != m_caret)
        QGuiApplication::clipboard()->setText(textRange(selectionStart(), selectionEnd()));
}

void TMemo::offerPrimarySelection()
{
    if (m_anchor == m_caret)
        return;
    const QString selected = textRange(selectionStart(), selectionEnd());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection())
        clipboard->setText(selected, QClipboard::Selection);
    emit primarySelectionOffered(selected);
}

void TMemo::notifyTextReplaced(const QString& oldText)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(this, 0, oldText, plainText());
    QAccessible::updateAccessibility(&event);
}

void TMemo::notifyCaret()
{
    if (!QAccessible::isActive())
        return;
    if (m_anchor == m_caret) {
        QAccessibleTextCursorEvent event(this, toInt(m_caret));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextSelectionEvent event(this, toInt(std::min(m_anchor, m_caret)),
                                            toInt(std::max(m_anchor, m_caret)));
        event.setCursorPosition(toInt(m_caret));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace gui
