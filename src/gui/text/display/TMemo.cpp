// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TMemo.h"

#include "DisplayAccessible.h"
#include "TextContextMenu.h"
#include "TextConversion.h"
#include "TextIndex.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace gui {

TMemo::TMemo(QWidget* parent)
    : QFrame(parent)
    , m_layout(font(), [this](const std::function<void()>& change) { reanchor(change); })
{
    DisplayAccessible::install();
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
    if (!typing::readsAsWritten(utf8)) {
        rewritten = typing::utf8AsRead(utf8);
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
    const std::string read = typing::utf8AsRead(utf8);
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
        m_view.repaintFrom(change.firstLine, oldHeight);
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
    if (wrap == m_view.wordWrap())
        return;
    m_view.setWordWrap(wrap, m_core.selection().caret());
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
        return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, length()));
    };
    m_view.ensureVisible(clamp(end));
    m_view.ensureVisible(clamp(start));
}

QSize TMemo::sizeHint() const
{
    const int lineHeight = m_layout.lineHeight();
    return QSize(fontMetrics().averageCharWidth() * 40
                     + 2 * (frameWidth() + DisplayView::horizontalMargin),
                 lineHeight * 8 + 2 * (frameWidth() + DisplayView::verticalMargin));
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
    m_view.paint(painter, dirty, m_core.selection(), hasFocus() && m_core.blink().isOn());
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
        const int rows = move->motion == Motion::NextPage       ? m_view.visibleLines()
                         : move->motion == Motion::PreviousPage ? -m_view.visibleLines()
                                                                : 0;
        if (rows != 0)
            m_view.scrollBy(rows, 0);
    }
    m_core.perform(*command);
    ensureCaretVisible();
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
    m_core.dragTo(event->position(), static_cast<qsizetype>(m_view.hitTest(event->position())));
    event->accept();
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_core.isSelecting()) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    m_core.release(static_cast<qsizetype>(m_view.hitTest(event->position())));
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
    m_core.press(event, static_cast<qsizetype>(m_view.hitTest(at)), characterAt(at.toPoint()));
    ensureCaretVisible();
}

void TMemo::wheelEvent(QWheelEvent* event)
{
    m_view.turnWheel(event->angleDelta());
    event->accept();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new TextContextMenu(this);
    menu->addCopyEntry(m_core);
    menu->addSeparator();
    menu->addSelectAllEntry(m_core);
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
    m_view.relayout(std::nullopt, m_core.selection().caret());
}

void TMemo::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        m_view.relayout(font(), m_core.selection().caret());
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

void TMemo::reanchor(const std::function<void()>& change)
{
    const bool caretShown = !caretRect().isEmpty();
    m_view.keepFirstShown(change);
    if (caretShown)
        ensureCaretVisible();
}

void TMemo::setSelection(qsizetype anchor, qsizetype caret)
{
    // Unchanged, the caret is still brought into view.
    if (m_core.select(anchor, caret))
        return;
    m_view.ensureVisible(static_cast<std::size_t>(caret));
    update(caretRect());
}

void TMemo::selectionChanged(const TextSelection& before)
{
    const TextSelection& now = m_core.selection();
    if (!before.isEmpty() || !now.isEmpty()) {
        m_view.repaintRange(static_cast<std::size_t>(std::min(before.start(), now.start())),
                            static_cast<std::size_t>(std::max(before.end(), now.end())));
    }
    // The caret's old place, on its line.
    update(m_view.lineRect(m_layout.lineOf(before.caret())));
    ensureCaretVisible();
    update(caretRect());
}

void TMemo::ensureCaretVisible()
{
    m_view.ensureVisible(static_cast<std::size_t>(m_core.selection().caret()));
}

void TMemo::backToStart()
{
    m_core.reset();
    m_caretLayout.forget();
    m_view.reset();
}

QRect TMemo::caretRect() const
{
    return m_view.caretRect(m_core.selection().caret());
}

void TMemo::notifyTextReplaced(const QString& oldText)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextUpdateEvent event(this, 0, oldText, plainText());
    QAccessible::updateAccessibility(&event);
}

} // namespace gui
