// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "TextConversion.h"
#include "TMemoAccessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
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
// Glyphs may reach past their advance; repaints of a span take this much more on each side.
constexpr int overhang = 3;
// Painted runs restart at a computed x this often, so rounding cannot pile up along a line.
constexpr std::size_t maxRun = 64;
constexpr int wheelLines = 3;
const QColor textColour(0, 255, 0);

int toInt(std::size_t value)
{
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

} // namespace

const std::array<TMemo::MotionKeys, 10> TMemo::motionKeys{{
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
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
    , m_layout(font())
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
    return typing::utf16ToUtf8(m_layout.text());
}

void TMemo::setText(std::string_view utf8)
{
    std::u16string converted = typing::utf8ToUtf16(utf8);
    const std::u16string& shown = m_layout.text();
    if (converted == shown)
        return;
    // Lines before the first difference stay laid out: a text that only grew costs the growth.
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(shown.begin(), shown.end(), converted.begin(), converted.end()).first
        - shown.begin());
    std::u16string tail = same == 0 ? std::move(converted) : converted.substr(same);
    // Freed before the shown text grows, so that three copies never coexist.
    std::u16string().swap(converted);

    const QString oldText = QAccessible::isActive() ? plainText() : QString();
    m_layout.replace(same, std::move(tail));
    backToStart();
    notifyTextReplaced(oldText);
}

void TMemo::appendText(std::string_view utf8)
{
    std::u16string units;
    typing::appendUtf8AsUtf16(units, utf8);
    if (units.empty())
        return;
    const std::size_t oldEnd = m_layout.size();
    const std::size_t oldLastLine = m_layout.lineCount() - 1;
    const double oldEndX = m_layout.xOf(oldEnd);
    m_layout.append(units);

    const std::size_t lastLine = m_layout.lineCount() - 1;
    if (lastLine == oldLastLine) {
        update(spanRect(lastLine, oldEndX, m_layout.xOf(m_layout.size())));
    } else {
        // Wrapping may have moved the last word of the old last line down.
        const std::size_t first = std::max(oldLastLine, m_topLine);
        const std::size_t last =
            std::min(lastLine, m_topLine + static_cast<std::size_t>(visibleLines()));
        for (std::size_t line = first; line <= last; ++line)
            update(lineRect(line));
    }
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, toInt(oldEnd), QString::fromStdU16String(units));
        QAccessible::updateAccessibility(&event);
    }
}

QString TMemo::plainText() const
{
    return QString::fromStdU16String(m_layout.text());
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
    return QString::fromUtf16(m_layout.text().data() + start, end - start);
}

QRect TMemo::characterRect(std::int64_t index) const
{
    const auto pos = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    const std::size_t line = m_layout.lineOf(pos);
    const double left = m_layout.xOf(line, pos);
    double right = left;
    if (pos < m_layout.lineEnd(line))
        right = m_layout.xOf(line, pos + CharAdvances::unitsAt(m_layout.text(), pos));
    const QRect area = textArea();
    const int lineHeight = m_layout.advances().lineHeight();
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
    const std::size_t line =
        m_topLine + static_cast<std::size_t>(dy / m_layout.advances().lineHeight());
    if (line >= m_layout.lineCount())
        return -1;
    const std::size_t pos = m_layout.positionAt(line, point.x() - area.left() + m_scrollX, false);
    return pos < m_layout.lineEnd(line) ? static_cast<std::int64_t>(pos) : -1;
}

std::pair<std::int64_t, std::int64_t> TMemo::lineAt(std::int64_t index) const
{
    const auto pos = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    const std::size_t line = m_layout.lineOf(pos);
    return {static_cast<std::int64_t>(m_layout.lineStart(line)),
            static_cast<std::int64_t>(m_layout.lineEnd(line))};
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
    const int lineHeight = m_layout.advances().lineHeight();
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
    painter.setClipRect(dirty);
    painter.setFont(m_layout.advances().font());

    const QRect area = textArea();
    const int lineHeight = m_layout.advances().lineHeight();
    const int firstRow = std::max(0, (dirty.top() - area.top()) / lineHeight);
    const int lastRow = (dirty.bottom() - area.top()) / lineHeight;
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::size_t line = m_topLine + static_cast<std::size_t>(row);
        if (line >= m_layout.lineCount())
            break;
        paintLine(painter, line, dirty);
    }
    if (hasFocus() && m_blink.isOn())
        painter.fillRect(caretRect(), textColour);
}

void TMemo::paintLine(QPainter& painter, std::size_t line, const QRect& dirty) const
{
    const QRect area = textArea();
    const CharAdvances& advances = m_layout.advances();
    const int top = area.top() + static_cast<int>(line - m_topLine) * advances.lineHeight();
    const double originX = area.left() - m_scrollX;
    const double fromX = dirty.left() - originX - advances.lineHeight();
    const double toX = dirty.right() + 1 - originX + advances.lineHeight();
    const std::u16string_view text = m_layout.text();
    const std::size_t end = m_layout.lineEnd(line);
    const std::size_t first = m_layout.positionAt(line, std::max(0.0, fromX), false);
    std::size_t last = m_layout.positionAt(line, toX, false);
    if (last < end)
        last += CharAdvances::unitsAt(text, last);
    if (first >= last)
        return;

    const std::size_t selFrom = std::min(m_anchor, m_caret);
    const std::size_t selTo = std::max(m_anchor, m_caret);
    const auto selected = [&](std::size_t pos) { return pos >= selFrom && pos < selTo; };
    double x = m_layout.xOf(line, first);
    if (selFrom < last && selTo > first) {
        const double left = m_layout.xOf(line, std::max(first, selFrom));
        const double right = m_layout.xOf(line, std::min(last, selTo));
        painter.fillRect(QRectF(originX + left, top, right - left, advances.lineHeight()),
                         palette().color(QPalette::Highlight));
    }

    const QColor selectedColour = palette().color(QPalette::HighlightedText);
    const double baseline = top + advances.ascent();
    std::size_t runStart = first;
    double runX = x;
    bool runSelected = selected(first);
    const auto flush = [&](std::size_t until) {
        if (until <= runStart)
            return;
        painter.setPen(runSelected ? selectedColour : textColour);
        painter.drawText(
            QPointF(originX + runX, baseline),
            QString::fromRawData(reinterpret_cast<const QChar*>(text.data() + runStart),
                                 static_cast<qsizetype>(until - runStart)));
    };
    for (std::size_t pos = first; pos < last;) {
        const char16_t c = text[pos];
        const bool drawable = CharAdvances::drawable(c);
        if (!drawable || selected(pos) != runSelected || pos - runStart >= maxRun) {
            flush(pos);
            runStart = pos;
            runX = x;
            runSelected = selected(pos);
        }
        const std::size_t units = CharAdvances::unitsAt(text, pos);
        for (std::size_t i = pos; i < pos + units; ++i)
            x = advances.after(text, i, x);
        pos += units;
        if (!drawable) {
            runStart = pos;
            runX = x;
        }
    }
    flush(last);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken so that it reaches no button and not the window; the display is read-only.
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelectionTo(false);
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
            m_goalX = m_layout.xOf(m_caret);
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
    const std::u16string_view text = m_layout.text();
    const std::size_t line = m_layout.lineOf(m_caret);
    switch (motion) {
    case Motion::NextChar:
        if (m_caret >= text.size())
            return std::nullopt;
        if (text.substr(m_caret, 2) == u"\r\n")
            return m_caret + 2;
        return m_caret + CharAdvances::unitsAt(text, m_caret);
    case Motion::PreviousChar:
        if (m_caret == 0)
            return std::nullopt;
        if (m_caret >= 2
            && (text.substr(m_caret - 2, 2) == u"\r\n"
                || (CharAdvances::isLowSurrogate(text[m_caret - 1])
                    && CharAdvances::isHighSurrogate(text[m_caret - 2]))))
            return m_caret - 2;
        return m_caret - 1;
    case Motion::NextLine:
        return verticalTarget(1);
    case Motion::PreviousLine:
        return verticalTarget(-1);
    case Motion::StartOfLine:
        return m_layout.lineStart(line);
    case Motion::EndOfLine:
        return m_layout.caretEnd(line);
    case Motion::StartOfDocument:
        return 0;
    case Motion::EndOfDocument:
        return text.size();
    case Motion::NextPage:
        return verticalTarget(visibleLines());
    case Motion::PreviousPage:
        return verticalTarget(-visibleLines());
    }
    return std::nullopt;
}

std::size_t TMemo::verticalTarget(std::ptrdiff_t lines) const
{
    const auto line = static_cast<std::ptrdiff_t>(m_layout.lineOf(m_caret));
    const auto last = static_cast<std::ptrdiff_t>(m_layout.lineCount()) - 1;
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(line + lines, 0, last));
    if (target == static_cast<std::size_t>(line))
        return m_caret;
    const std::size_t pos = m_layout.positionAt(target, m_goalX.value_or(0), true);
    return std::min(pos, m_layout.caretEnd(target));
}

void TMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    const std::size_t pos = hitTest(event->position());
    m_goalX.reset();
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
    copySelectionTo(true);
    event->accept();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseDoubleClickEvent(event);
        return;
    }
    const std::int64_t under = characterAt(event->position().toPoint());
    if (under < 0)
        return;
    const std::u16string_view text = m_layout.text();
    const auto inWord = [](char16_t c) {
        return CharAdvances::drawable(c) && !CharAdvances::breaksAfter(c);
    };
    auto start = static_cast<std::size_t>(under);
    if (!inWord(text[start]))
        return;
    const std::size_t line = m_layout.lineOf(start);
    const std::size_t lineStart = m_layout.lineStart(line);
    const std::size_t lineEnd = m_layout.lineEnd(line);
    std::size_t end = start;
    while (start > lineStart && inWord(text[start - 1]))
        --start;
    while (end < lineEnd && inWord(text[end]))
        ++end;
    m_dragging = true;
    select(static_cast<std::int64_t>(start), static_cast<std::int64_t>(end));
    event->accept();
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    std::size_t top = m_topLine;
    double scrollX = m_scrollX;
    if (delta.y() != 0) {
        const auto lines =
            static_cast<std::ptrdiff_t>(std::lround(-delta.y() * wheelLines / 120.0));
        top = static_cast<std::size_t>(
            std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(top) + lines));
    }
    if (delta.x() != 0 && !m_wordWrap)
        scrollX -= delta.x() * wheelLines * m_layout.advances().lineHeight() / 120.0;
    scrollTo(top, scrollX);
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
    // The first character shown stays the first shown.
    const std::size_t firstShown =
        m_layout.lineStart(std::min(m_topLine, m_layout.lineCount() - 1));
    if (font)
        m_layout.setFont(*font);
    m_layout.setWrapWidth(wrapWidth());
    m_topLine = m_layout.lineOf(firstShown);
    if (m_wordWrap)
        m_scrollX = 0;
    scrollTo(m_topLine, m_scrollX);
    update();
}

int TMemo::visibleLines() const
{
    return std::max(1, textArea().height() / m_layout.advances().lineHeight());
}

std::size_t TMemo::hitTest(QPointF point) const
{
    const QRect area = textArea();
    const auto row = static_cast<std::ptrdiff_t>(
        std::floor((point.y() - area.top()) / m_layout.advances().lineHeight()));
    const auto last = static_cast<std::ptrdiff_t>(m_layout.lineCount()) - 1;
    const auto line = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(m_topLine) + row, 0, last));
    const std::size_t pos = m_layout.positionAt(line, point.x() - area.left() + m_scrollX, true);
    return std::min(pos, m_layout.caretEnd(line));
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
    const std::size_t line = m_layout.lineOf(pos);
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
        const double x = m_layout.xOf(line, pos);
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
    const int lineHeight = m_layout.advances().lineHeight();
    if (row * lineHeight > area.height())
        return {};
    return QRect(contentsRect().left(), area.top() + static_cast<int>(row) * lineHeight,
                 contentsRect().width(), lineHeight)
           & contentsRect();
}

QRect TMemo::spanRect(std::size_t line, double fromX, double toX) const
{
    const QRect row = lineRect(line);
    if (row.isEmpty())
        return {};
    const double originX = textArea().left() - m_scrollX;
    const int left = static_cast<int>(std::floor(originX + fromX)) - overhang;
    const int right = static_cast<int>(std::ceil(originX + toX)) + overhang;
    return QRect(left, row.top(), right - left, row.height()) & row;
}

QRect TMemo::caretRect() const
{
    const std::size_t line = m_layout.lineOf(m_caret);
    const QRect row = lineRect(line);
    if (row.isEmpty())
        return {};
    const QRect area = textArea();
    double x = m_layout.xOf(line, m_caret) - m_scrollX;
    // A wrapped line may end in spaces past the edge; the caret stays at the edge then.
    if (m_wordWrap)
        x = std::min(x, static_cast<double>(area.width() - caretWidth / 2));
    const int left = area.left() + static_cast<int>(std::lround(x)) - caretWidth / 2;
    return QRect(left, row.top(), caretWidth, row.height()) & contentsRect();
}

void TMemo::updateSelection(std::size_t from, std::size_t to)
{
    const std::size_t first = std::max(m_layout.lineOf(from), m_topLine);
    const std::size_t last =
        std::min(m_layout.lineOf(to), m_topLine + static_cast<std::size_t>(visibleLines()));
    for (std::size_t line = first; line <= last; ++line)
        update(lineRect(line));
}

void TMemo::copySelectionTo(bool toSelectionClipboard) const
{
    const std::int64_t from = selectionStart();
    const std::int64_t to = selectionEnd();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (from == to || (toSelectionClipboard && !clipboard->supportsSelection()))
        return;
    clipboard->setText(textRange(from, to),
                       toSelectionClipboard ? QClipboard::Selection : QClipboard::Clipboard);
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
