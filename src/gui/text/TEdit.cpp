// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TEdit.h"

#include "TextConversion.h"

#include "TEditAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace gui {

namespace {

// Room between the frame and the text, as stock fields leave.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;
// Glyphs may reach past their advance, so the view paints this far beyond its edge.
constexpr int overhang = 3;
// Painted runs restart at a computed x this often, so rounding cannot pile up along the line.
constexpr qsizetype maxRun = 64;
// How far input methods see around the caret: enough for their context, never the whole text.
constexpr qsizetype surroundingReach = 512;

int toInt(qsizetype value)
{
    return static_cast<int>(std::clamp<qsizetype>(value, INT_MIN, INT_MAX));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The field shows one line: a line break put in becomes one space, "\r\n" included.
QString oneLine(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString line(text.size(), Qt::Uninitialized);
    QChar* out = line.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        *out++ = isLineBreak(c) ? QChar(u' ') : c;
    }
    line.truncate(out - line.constData());
    return line;
}

// Words for moving and selecting by word: letters and digits, blanks, and the rest.
int wordClass(char16_t c)
{
    const QChar ch(c);
    if (ch.isSpace())
        return 0;
    if (ch.isLetterOrNumber() || ch.isMark() || ch.isSurrogate() || c == u'_')
        return 1;
    return 2;
}

// Keys typed as text; in a shortcut override only plain keys count, so the window's
// shortcuts with modifiers keep working.
bool isTyped(const QKeyEvent* event, bool overriding)
{
    const QString text = event->text();
    if (text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7F;
        }))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (overriding)
        return (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const Qt::KeyboardModifiers commands =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control with Alt is AltGr on some keyboards.
    return commands == Qt::NoModifier || commands == (Qt::ControlModifier | Qt::AltModifier);
}

bool isRedoChord(const QKeyEvent* event)
{
    // Both usual redo chords, whichever one the platform's key scheme names.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
           || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

bool isPlainBackspace(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace
           && (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
}

constexpr QKeySequence::StandardKey editingKeys[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Deselect,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
};

} // namespace

const std::array<TEdit::MotionKeys, 10> TEdit::motionKeys{{
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::Start},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::End},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Motion::Start},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Motion::End},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Motion::Start},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::End},
}};

TEdit::TEdit(QWidget* parent)
    : QWidget(parent)
    , m_advances(std::in_place, font())
{
    TEditAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

void TEdit::setText(const QString& text)
{
    const QString oldText = m_text;
    const bool changed = text != m_text;
    m_text = text;
    m_history.clear();
    m_anchor = m_caret = m_text.size();
    m_viewStart = 0;
    ensureVisible(m_caret);
    update();
    m_blink.restart();
    updateMicroFocus();
    if (QAccessible::isActive() && changed) {
        QAccessibleTextUpdateEvent event(this, 0, oldText, m_text);
        QAccessible::updateAccessibility(&event);
    }
    notifyCaret();
    if (changed)
        emit textChanged(m_text);
}

std::string TEdit::text8() const
{
    // Straight into the one string the caller keeps: QString::toStdString would go through a
    // QByteArray of the same size first, a second copy of a text that may be megabytes long.
    return typing::utf16ToUtf8({reinterpret_cast<const char16_t*>(m_text.utf16()),
                                static_cast<std::size_t>(m_text.size())});
}

int TEdit::maxLength() const
{
    return INT_MAX;
}

void TEdit::setCursorPosition(qsizetype pos)
{
    select(pos, pos);
}

void TEdit::select(qsizetype anchor, qsizetype caret)
{
    setSelection(snapped(anchor), snapped(caret));
}

void TEdit::selectAll()
{
    setSelection(0, m_text.size());
}

qsizetype TEdit::selectionStart() const
{
    return std::min(m_anchor, m_caret);
}

qsizetype TEdit::selectionEnd() const
{
    return std::max(m_anchor, m_caret);
}

QString TEdit::selectedText() const
{
    return textRange(selectionStart(), selectionEnd());
}

QString TEdit::textRange(qsizetype start, qsizetype end) const
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    end = std::clamp<qsizetype>(end, start, m_text.size());
    return m_text.mid(start, end - start);
}

void TEdit::insert(const QString& text)
{
    edit(selectionStart(), selectionEnd(), oneLine(text), EditHistory::Kind::Other);
}

void TEdit::replaceRange(qsizetype start, qsizetype end, const QString& text)
{
    start = snapped(start);
    end = std::max(start, snapped(end));
    edit(start, end, oneLine(text), EditHistory::Kind::Other);
}

void TEdit::undo()
{
    if (!m_history.canUndo())
        return;
    const EditHistory::Step step = m_history.nextUndo();
    try {
        applyStep(step.pos, step.inserted.size(), step.removed);
    } catch (const std::bad_alloc&) {
        QApplication::beep();
        return;
    }
    m_history.undone();
    m_anchor = step.anchorBefore;
    m_caret = step.caretBefore;
    textReplaced(step.pos, step.inserted, step.removed);
}

void TEdit::redo()
{
    if (!m_history.canRedo())
        return;
    const EditHistory::Step step = m_history.nextRedo();
    try {
        applyStep(step.pos, step.removed.size(), step.inserted);
    } catch (const std::bad_alloc&) {
        QApplication::beep();
        return;
    }
    m_history.redone();
    m_anchor = m_caret = step.pos + step.inserted.size();
    textReplaced(step.pos, step.removed, step.inserted);
}

void TEdit::cut()
{
    if (!hasSelectedText())
        return;
    copy();
    edit(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other);
}

void TEdit::copy() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void TEdit::paste()
{
    insertFrom(QClipboard::Clipboard);
}

QRect TEdit::characterRect(qsizetype index) const
{
    const qsizetype pos = snapped(index);
    const double left = xOf(pos);
    const double right = pos < m_text.size() ? left + spanWidth(pos, nextBoundary(pos)) : left;
    const QRect area = textArea();
    return QRect(area.left() + static_cast<int>(std::floor(left)), lineTop(),
                 std::max(1, static_cast<int>(std::ceil(right - left))), m_advances->lineHeight());
}

qsizetype TEdit::characterAt(const QPoint& point) const
{
    const QRect area = textArea();
    const double x = point.x() - area.left();
    if (x < 0 || point.x() > area.right() || point.y() < lineTop()
        || point.y() >= lineTop() + m_advances->lineHeight())
        return -1;
    double left = 0;
    for (qsizetype i = m_viewStart; i < m_text.size() && left <= x;) {
        const qsizetype next = nextBoundary(i);
        const double right = left + spanWidth(i, next);
        if (x < right)
            return i;
        left = right;
        i = next;
    }
    return -1;
}

void TEdit::scrollToRange(qsizetype start, qsizetype end)
{
    ensureVisible(snapped(end));
    ensureVisible(snapped(start));
}

QSize TEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    const QSize contents(metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * horizontalMargin,
                         std::max(metrics.height(), 14) + 2 * verticalMargin);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, this);
}

QSize TEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    const QSize contents(metrics.maxWidth() + 2 * horizontalMargin,
                         metrics.height() + 2 * verticalMargin);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, contents, this);
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto [from, to] = surroundingWindow();
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImAnchorRectangle:
        return characterRect(m_anchor);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return toInt(m_caret - from);
    case Qt::ImAnchorPosition:
        return toInt(std::clamp(m_anchor, from, to) - from);
    case Qt::ImSurroundingText:
        return m_text.mid(from, to - from);
    case Qt::ImCurrentSelection:
        return textRange(std::max(selectionStart(), from), std::min(selectionEnd(), to));
    case Qt::ImTextBeforeCursor:
        return m_text.mid(from, m_caret - from);
    case Qt::ImTextAfterCursor:
        return m_text.mid(m_caret, to - m_caret);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(m_caret);
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImReadOnly:
        return false;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

bool TEdit::event(QEvent* event)
{
    // Keys the field acts on are its own even when the window has shortcuts for them.
    if (event->type() == QEvent::ShortcutOverride && handlesKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    const bool handled = QWidget::event(event);
    // The form gives a stored height; the real one follows the font, fitted once the field is
    // polished (before it first shows) and again whenever its font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        fitHeight();
    return handled;
}

void TEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));

    const CharAdvances& advances = *m_advances;
    const QPalette& colours = palette();
    const QRect area = textArea();
    const double originX = area.left();
    const int top = lineTop();
    const int lineHeight = advances.lineHeight();
    const double limit = area.width() + overhang;

    const qsizetype selFrom = selectionStart();
    const qsizetype selTo = selectionEnd();
    if (selFrom < selTo && selTo > m_viewStart) {
        const double left = std::max(0.0, xOf(std::max(selFrom, m_viewStart)));
        const double right = std::min(limit, xOf(selTo));
        painter.fillRect(QRectF(originX + left, top, right - left, lineHeight),
                         colours.color(QPalette::Highlight));
    }

    painter.setFont(advances.font());
    const std::u16string_view text = units();
    const QColor textColour = colours.color(QPalette::Text);
    const QColor selectedColour = colours.color(QPalette::HighlightedText);
    const double baseline = top + advances.ascent();
    const auto selected = [selFrom, selTo](qsizetype pos) { return pos >= selFrom && pos < selTo; };
    double x = 0;
    qsizetype runStart = m_viewStart;
    double runX = 0;
    bool runSelected = selected(runStart);
    const auto flush = [&](qsizetype until) {
        if (until <= runStart)
            return;
        painter.setPen(runSelected ? selectedColour : textColour);
        painter.drawText(QPointF(originX + runX, baseline),
                         QString::fromRawData(m_text.constData() + runStart, until - runStart));
    };
    qsizetype pos = m_viewStart;
    while (pos < m_text.size() && x <= limit) {
        const bool drawable = CharAdvances::drawable(text[static_cast<std::size_t>(pos)]);
        if (!drawable || selected(pos) != runSelected || pos - runStart >= maxRun) {
            flush(pos);
            runStart = pos;
            runX = x;
            runSelected = selected(pos);
        }
        const qsizetype next = nextBoundary(pos);
        x += spanWidth(pos, next);
        pos = next;
        if (!drawable) {
            runStart = pos;
            runX = x;
        }
    }
    flush(pos);

    if (hasFocus() && m_blink.isOn())
        painter.fillRect(caretRect(), textColour);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Left to the window, as stock fields do.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (editByKey(event) || moveByKey(event)) {
        event->accept();
        return;
    }
    if (isTyped(event, false)) {
        edit(selectionStart(), selectionEnd(), event->text(), EditHistory::Kind::Typing);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TEdit::handlesKey(const QKeyEvent* event) const
{
    if (isTyped(event, true) || isRedoChord(event) || isPlainBackspace(event))
        return true;
    if (std::any_of(std::begin(editingKeys), std::end(editingKeys),
                    [event](QKeySequence::StandardKey key) { return event->matches(key); }))
        return true;
    return std::any_of(motionKeys.begin(), motionKeys.end(), [event](const MotionKeys& keys) {
        return event->matches(keys.move) || event->matches(keys.select);
    });
}

bool TEdit::editByKey(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo))
        undo();
    else if (event->matches(QKeySequence::Redo) || isRedoChord(event))
        redo();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Deselect))
        setSelection(m_caret, m_caret);
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deleteRange(previousWord(m_caret), m_caret, EditHistory::Kind::DeletingBackward);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deleteRange(m_caret, nextWord(m_caret), EditHistory::Kind::DeletingForward);
    else if (event->matches(QKeySequence::Delete))
        deleteRange(m_caret, m_caret < m_text.size() ? nextBoundary(m_caret) : m_caret,
                    EditHistory::Kind::DeletingForward);
    else if (event->matches(QKeySequence::Backspace) || isPlainBackspace(event))
        deleteRange(m_caret > 0 ? previousBoundary(m_caret) : 0, m_caret,
                    EditHistory::Kind::DeletingBackward);
    else
        return false;
    return true;
}

bool TEdit::moveByKey(const QKeyEvent* event)
{
    for (const MotionKeys& keys : motionKeys) {
        const bool extend = event->matches(keys.select);
        if (!extend && !event->matches(keys.move))
            continue;
        qsizetype target = motionTarget(keys.motion);
        // Left and right first collapse a selection to the side they point to.
        if (!extend && hasSelectedText() && keys.motion == Motion::PreviousChar)
            target = selectionStart();
        else if (!extend && hasSelectedText() && keys.motion == Motion::NextChar)
            target = selectionEnd();
        setSelection(extend ? m_anchor : target, target);
        return true;
    }
    return false;
}

qsizetype TEdit::motionTarget(Motion motion) const
{
    switch (motion) {
    case Motion::NextChar:
        return m_caret < m_text.size() ? nextBoundary(m_caret) : m_caret;
    case Motion::PreviousChar:
        return m_caret > 0 ? previousBoundary(m_caret) : 0;
    case Motion::NextWord:
        return nextWord(m_caret);
    case Motion::PreviousWord:
        return previousWord(m_caret);
    case Motion::Start:
        return 0;
    case Motion::End:
        return m_text.size();
    }
    return m_caret;
}

void TEdit::deleteRange(qsizetype from, qsizetype to, EditHistory::Kind kind)
{
    if (hasSelectedText())
        edit(selectionStart(), selectionEnd(), QString(), kind);
    else if (from < to)
        edit(from, to, QString(), kind);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // Positions the input method gives are in the window of text it was shown.
    const qsizetype windowStart = surroundingWindow().first;
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        qsizetype from = selectionStart();
        qsizetype to = selectionEnd();
        if (event->replacementStart() != 0 || event->replacementLength() > 0) {
            from = snapped(m_caret + event->replacementStart());
            to = std::max(from, snapped(from + event->replacementLength()));
        }
        edit(from, to, oneLine(event->commitString()), EditHistory::Kind::Typing);
    }
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Selection)
            select(windowStart + attribute.start, windowStart + attribute.start + attribute.length);
    }
    event->accept();
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    const qsizetype pos = positionAt(event->position().x() - textArea().left());
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_history.seal();
        setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : pos, pos);
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        setSelection(pos, pos);
        insertFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, positionAt(event->position().x() - textArea().left()));
    event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    copyToSelectionClipboard();
    event->accept();
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const qsizetype under = characterAt(event->position().toPoint());
    if (under < 0)
        return;
    const std::u16string_view text = units();
    const int cls = wordClass(text[static_cast<std::size_t>(under)]);
    qsizetype start = under;
    qsizetype end = under;
    while (start > 0 && wordClass(text[static_cast<std::size_t>(start - 1)]) == cls)
        --start;
    while (end < m_text.size() && wordClass(text[static_cast<std::size_t>(end)]) == cls)
        ++end;
    m_dragging = false;
    setSelection(start, end);
    copyToSelectionClipboard();
    event->accept();
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](const QString& label, QKeySequence::StandardKey key, bool enabled,
                                  auto action) {
        QAction* item = menu->addAction(label + QLatin1Char('\t')
                                        + QKeySequence(key).toString(QKeySequence::NativeText));
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, action);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add(QStringLiteral("&Atsaukti"), QKeySequence::Undo, isUndoAvailable(), [this] { undo(); });
    add(QStringLiteral("&Grazinti"), QKeySequence::Redo, isRedoAvailable(), [this] { redo(); });
    menu->addSeparator();
    add(QStringLiteral("I&skirpti"), QKeySequence::Cut, hasSelectedText(), [this] { cut(); });
    add(QStringLiteral("&Kopijuoti"), QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
    add(QStringLiteral("&Iklijuoti"), QKeySequence::Paste, clipboard && clipboard->hasText(),
        [this] { paste(); });
    add(QStringLiteral("&Trinti"), QKeySequence::Delete, hasSelectedText(),
        [this] { edit(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other); });
    menu->addSeparator();
    add(QStringLiteral("Pazymeti &viska"), QKeySequence::SelectAll, !m_text.isEmpty(),
        [this] { selectAll(); });
    menu->popup(event->globalPos());
    event->accept();
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_blink.restart();
    update();
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Leaving the field drops the selection but keeps the caret; switching windows or opening
    // a menu keeps both.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setSelection(m_caret, m_caret);
    m_blink.stop();
    update();
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ensureVisible(m_caret);
}

void TEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        m_advances.emplace(font());
        updateGeometry();
        ensureVisible(m_caret);
        update();
        break;
    case QEvent::StyleChange:
        updateGeometry();
        ensureVisible(m_caret);
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
}

void TEdit::timerEvent(QTimerEvent* event)
{
    if (!m_blink.tick(event)) {
        QWidget::timerEvent(event);
        return;
    }
    update(caretRect());
}

std::u16string_view TEdit::units() const
{
    return {reinterpret_cast<const char16_t*>(m_text.constData()),
            static_cast<std::size_t>(m_text.size())};
}

qsizetype TEdit::snapped(qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    if (pos > 0 && pos < m_text.size() && m_text[pos].isLowSurrogate()
        && m_text[pos - 1].isHighSurrogate())
        --pos;
    return pos;
}

qsizetype TEdit::nextBoundary(qsizetype pos) const
{
    return pos
           + static_cast<qsizetype>(CharAdvances::unitsAt(units(), static_cast<std::size_t>(pos)));
}

qsizetype TEdit::previousBoundary(qsizetype pos) const
{
    if (pos >= 2 && m_text[pos - 1].isLowSurrogate() && m_text[pos - 2].isHighSurrogate())
        return pos - 2;
    return pos - 1;
}

qsizetype TEdit::nextWord(qsizetype pos) const
{
    const std::u16string_view text = units();
    const auto size = static_cast<qsizetype>(text.size());
    const auto cls = [&text](qsizetype i) { return wordClass(text[static_cast<std::size_t>(i)]); };
    if (pos < size && cls(pos) != 0) {
        const int word = cls(pos);
        while (pos < size && cls(pos) == word)
            ++pos;
    }
    while (pos < size && cls(pos) == 0)
        ++pos;
    return pos;
}

qsizetype TEdit::previousWord(qsizetype pos) const
{
    const std::u16string_view text = units();
    const auto cls = [&text](qsizetype i) { return wordClass(text[static_cast<std::size_t>(i)]); };
    while (pos > 0 && cls(pos - 1) == 0)
        --pos;
    if (pos > 0) {
        const int word = cls(pos - 1);
        while (pos > 0 && cls(pos - 1) == word)
            --pos;
    }
    return pos;
}

void TEdit::edit(qsizetype from, qsizetype to, const QString& inserted, EditHistory::Kind kind)
{
    if (from == to && inserted.isEmpty())
        return;
    const qsizetype anchorBefore = m_anchor;
    const qsizetype caretBefore = m_caret;
    QString removed;
    try {
        // Replacing everything keeps the old text by reference instead of copying it.
        removed = from == 0 && to == m_text.size() ? m_text : m_text.mid(from, to - from);
        applyStep(from, to - from, inserted);
    } catch (const std::bad_alloc&) {
        QApplication::beep();
        return;
    }
    try {
        m_history.record({from, removed, inserted, anchorBefore, caretBefore}, kind);
    } catch (const std::bad_alloc&) {
        // A history that misses this edit would undo the wrong text.
        m_history.clear();
    }
    m_anchor = m_caret = from + inserted.size();
    textReplaced(from, removed, inserted);
}

void TEdit::applyStep(qsizetype pos, qsizetype removedSize, const QString& inserted)
{
    if (pos == 0 && removedSize == m_text.size())
        m_text = inserted;
    else
        m_text.replace(pos, removedSize, inserted);
}

void TEdit::textReplaced(qsizetype pos, const QString& removed, const QString& inserted)
{
    // The first character in view stays in view unless it was replaced.
    if (pos + removed.size() <= m_viewStart)
        m_viewStart += inserted.size() - removed.size();
    else if (pos < m_viewStart)
        m_viewStart = pos;
    m_viewStart = snapped(m_viewStart);
    ensureVisible(m_caret);
    update();
    m_blink.restart();
    updateMicroFocus();
    if (QAccessible::isActive()) {
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, toInt(pos), inserted);
            QAccessible::updateAccessibility(&event);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent event(this, toInt(pos), removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, toInt(pos), removed, inserted);
            QAccessible::updateAccessibility(&event);
        }
    }
    notifyCaret();
    emit textChanged(m_text);
}

void TEdit::insertFrom(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    if (pasted.isEmpty() && !hasSelectedText())
        return;
    edit(selectionStart(), selectionEnd(), oneLine(pasted), EditHistory::Kind::Other);
}

void TEdit::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

std::pair<qsizetype, qsizetype> TEdit::surroundingWindow() const
{
    return {snapped(m_caret - surroundingReach), snapped(m_caret + surroundingReach)};
}

void TEdit::initPanelOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QRect TEdit::textArea() const
{
    QStyleOptionFrame panel;
    initPanelOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .adjusted(horizontalMargin, 0, -horizontalMargin, 0);
}

int TEdit::lineTop() const
{
    const QRect area = textArea();
    return area.top() + (area.height() - m_advances->lineHeight() + 1) / 2;
}

double TEdit::advanceAt(qsizetype i) const
{
    // Control characters show as spaces, as in stock fields, so tabs and line breaks set
    // with setText keep their place without tab stops that would move as the view scrolls.
    const std::u16string_view text = units();
    if (text[static_cast<std::size_t>(i)] < 0x20)
        return m_advances->after(u" ", 0, 0.0);
    return m_advances->after(text, static_cast<std::size_t>(i), 0.0);
}

double TEdit::spanWidth(qsizetype from, qsizetype to) const
{
    double width = 0;
    for (qsizetype i = from; i < to; ++i)
        width += advanceAt(i);
    return width;
}

double TEdit::xOf(qsizetype pos) const
{
    const double limit = textArea().width() + overhang;
    double x = 0;
    if (pos >= m_viewStart) {
        for (qsizetype i = m_viewStart; i < pos && x <= limit; ++i)
            x += advanceAt(i);
    } else {
        for (qsizetype i = m_viewStart; i > pos && x >= -limit; --i)
            x -= advanceAt(i - 1);
    }
    return x;
}

qsizetype TEdit::positionAt(double x) const
{
    if (x < 0)
        return m_viewStart > 0 ? previousBoundary(m_viewStart) : 0;
    double left = 0;
    for (qsizetype i = m_viewStart; i < m_text.size();) {
        const qsizetype next = nextBoundary(i);
        const double width = spanWidth(i, next);
        if (x < left + width / 2)
            return i;
        left += width;
        i = next;
    }
    return m_text.size();
}

qsizetype TEdit::startShowing(qsizetype pos, double width) const
{
    double used = 0;
    qsizetype start = pos;
    while (start > 0) {
        const qsizetype before = previousBoundary(start);
        const double advance = spanWidth(before, start);
        if (used + advance > width)
            break;
        used += advance;
        start = before;
    }
    return start;
}

double TEdit::viewWidth() const
{
    return std::max(1, textArea().width() - caretWidth());
}

int TEdit::caretWidth() const
{
    return std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

void TEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    if (anchor != m_anchor || caret != m_caret) {
        m_anchor = anchor;
        m_caret = caret;
        m_history.seal();
        update();
        m_blink.restart();
        updateMicroFocus();
        notifyCaret();
    }
    ensureVisible(m_caret);
}

void TEdit::ensureVisible(qsizetype pos)
{
    const double width = viewWidth();
    qsizetype start = m_viewStart;
    // The view jumps so that the caret lands a quarter in from the edge it crossed, rather
    // than scrolling at every character.
    if (pos < start)
        start = startShowing(pos, width / 4);
    else if (xOf(pos) > width)
        start = startShowing(pos, width * 3 / 4);
    // No room is left empty at the right while text is hidden at the left.
    if (start > 0)
        start = std::min(start, startShowing(m_text.size(), width));
    if (start != m_viewStart) {
        m_viewStart = start;
        update();
    }
}

QRect TEdit::caretRect() const
{
    const QRect area = textArea();
    const double x = xOf(m_caret);
    if (x < 0 || x > area.width())
        return {};
    return QRect(area.left() + static_cast<int>(std::lround(x)), lineTop(), caretWidth(),
                 m_advances->lineHeight());
}

void TEdit::fitHeight()
{
    // The height of "Fj" (ascent to descent) plus room for the sunken frame.
    resize(width(), fontMetrics().boundingRect(QStringLiteral("Fj")).height() + 8);
}

void TEdit::notifyCaret()
{
    if (!QAccessible::isActive())
        return;
    if (m_anchor == m_caret) {
        QAccessibleTextCursorEvent event(this, toInt(m_caret));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextSelectionEvent event(this, toInt(selectionStart()), toInt(selectionEnd()));
        event.setCursorPosition(toInt(m_caret));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace gui
