// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TEdit.h"

#include "TEditAccessible.h"
#include "TextContextMenu.h"
#include "TextConversion.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace gui {

namespace {

// Room between the frame and the text, as stock fields leave.
constexpr int horizontalMargin = 2;
constexpr int verticalMargin = 1;
// Glyphs may reach past their advance, so the view shapes this far beyond its edge.
constexpr int overhang = 3;
// Text shaped around the caret to find its neighbours on screen.
constexpr qsizetype caretReach = 64;
// What is first shaped to fill the view; doubled until it does.
constexpr qsizetype firstReach = 128;
// Past this, what shows is taken as it comes out: only text whose bidi runs are longer than
// the view by far could need more.
constexpr qsizetype maxReach = 16 * 1024;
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
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

// Ctrl+K and Ctrl+U are what X11 line edits bind to deleting to the end and the whole line;
// they work here whichever key scheme the platform names.
bool isDeleteToEndChord(const QKeyEvent* event)
{
    return event->key() == Qt::Key_K
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool isDeleteLineChord(const QKeyEvent* event)
{
    return event->key() == Qt::Key_U
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Where the first strong character is, as the text layer tells strong ones, and its
// direction; the text's size and none without one.
std::pair<qsizetype, std::optional<Qt::LayoutDirection>> firstStrong(QStringView text)
{
    // Read whole first, the quicker way through a long text with none.
    if (!ShapedText::strongDirection(text))
        return {text.size(), std::nullopt};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        if (const auto direction = ShapedText::strongDirection(text.mid(i, units)))
            return {i, direction};
        i += units;
    }
    return {text.size(), std::nullopt};
}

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
{
    TEditAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    findDirection();
}

void TEdit::setText(const QString& text)
{
    if (composing()) {
        clearPreedit();
        QGuiApplication::inputMethod()->reset();
    }
    const QString oldText = m_text;
    const bool changed = text != m_text;
    m_text = text;
    m_history.clear();
    m_anchor = m_caret = m_text.size();
    m_viewStart = 0;
    findDirection();
    reshape();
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
    const double start = widgetX(pos);
    const double end = pos < m_text.size() ? widgetX(nextGrapheme(pos)) : start;
    const double left = std::min(start, end);
    const double right = std::max(start, end);
    const QFontMetrics metrics(font());
    return QRect(static_cast<int>(std::floor(left)), lineTop(),
                 std::max(1, static_cast<int>(std::ceil(right - left))), metrics.height());
}

qsizetype TEdit::characterAt(const QPoint& point) const
{
    const QRect area = textArea();
    if (point.x() < area.left() || point.x() > area.right() || point.y() < lineTop()
        || point.y() >= lineTop() + QFontMetrics(font()).height())
        return -1;
    const EditLineWindow& window = shown();
    const std::optional<qsizetype> pos =
        window.characterAt(leadX(window) + point.x() + 0.5 - leadingEdge());
    return pos && *pos < m_text.size() ? *pos : -1;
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
        return composing() ? caretRect() : caretRectAt(m_anchor, 0);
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

    const QPalette& colours = palette();
    const EditLineWindow& window = shown();
    // The font's own baseline, even where a fallback font makes the shaped line taller.
    const double baseline = lineTop() + QFontMetricsF(font()).ascent();
    painter.setPen(colours.color(QPalette::Text));
    window.draw(painter, leadingEdge() - leadX(window), baseline, selectionStart(), selectionEnd(),
                colours.color(QPalette::Highlight), colours.color(QPalette::HighlightedText));

    if (m_dropPos >= 0)
        painter.fillRect(caretRectAt(m_dropPos, 0), colours.color(QPalette::Text));
    else if (hasFocus() && m_blink.isOn() && (!composing() || m_preeditCaretShown))
        painter.fillRect(caretRect(), colours.color(QPalette::Text));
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
    if (isTyped(event, true) || isRedoChord(event) || isPlainBackspace(event)
        || isDeleteToEndChord(event) || isDeleteLineChord(event))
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
        insertFrom(event->key() == Qt::Key_Insert
                           && event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                           && QGuiApplication::clipboard()->supportsSelection()
                       ? QClipboard::Selection
                       : QClipboard::Clipboard);
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Deselect))
        setSelection(m_caret, m_caret);
    else if (event->matches(QKeySequence::DeleteEndOfLine) || isDeleteToEndChord(event))
        cutRange(m_caret, m_text.size());
    else if (event->matches(QKeySequence::DeleteCompleteLine) || isDeleteLineChord(event))
        cutRange(0, m_text.size());
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deleteRange(m_boundaries.previousWordStart(m_caret), m_caret,
                    EditHistory::Kind::DeletingBackward);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deleteRange(m_caret, m_boundaries.nextWordStart(m_caret),
                    EditHistory::Kind::DeletingForward);
    else if (event->matches(QKeySequence::Delete))
        deleteRange(m_caret, nextGrapheme(m_caret), EditHistory::Kind::DeletingForward);
    else if (event->matches(QKeySequence::Backspace) || isPlainBackspace(event))
        // One code point, as stock fields take: an accent typed wrongly goes alone.
        deleteRange(previousCodePoint(m_caret), m_caret, EditHistory::Kind::DeletingBackward);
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
        const bool towardsStart = (keys.motion == Motion::PreviousChar) != rightToLeft();
        if (!extend && hasSelectedText()
            && (keys.motion == Motion::PreviousChar || keys.motion == Motion::NextChar))
            target = towardsStart ? selectionStart() : selectionEnd();
        setSelection(extend ? m_anchor : target, target);
        return true;
    }
    return false;
}

qsizetype TEdit::motionTarget(Motion motion) const
{
    // Arrows move on screen; words follow the reading direction, as in stock fields.
    switch (motion) {
    case Motion::NextChar:
        return visualNeighbour(m_caret, true);
    case Motion::PreviousChar:
        return visualNeighbour(m_caret, false);
    case Motion::NextWord:
        return rightToLeft() ? m_boundaries.previousWordStart(m_caret)
                             : m_boundaries.nextWordStart(m_caret);
    case Motion::PreviousWord:
        return rightToLeft() ? m_boundaries.nextWordStart(m_caret)
                             : m_boundaries.previousWordStart(m_caret);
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

void TEdit::cutRange(qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    QGuiApplication::clipboard()->setText(m_text.mid(from, to - from));
    edit(from, to, QString(), EditHistory::Kind::Other);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // Positions the input method gives are in the window of text it was shown.
    const qsizetype windowStart = surroundingWindow().first;
    const bool hadPreedit = composing();
    clearPreedit();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        qsizetype from = selectionStart();
        qsizetype to = selectionEnd();
        if (event->replacementStart() != 0 || event->replacementLength() > 0) {
            from = snapped(m_caret + event->replacementStart());
            to = std::max(from, snapped(from + event->replacementLength()));
        }
        edit(from, to, oneLine(event->commitString()), EditHistory::Kind::Typing);
    }
    // What is being composed takes the place of the selection.
    if (!event->preeditString().isEmpty() && hasSelectedText())
        edit(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other);
    m_preedit.text = oneLine(event->preeditString());
    m_preedit.position = m_caret;
    m_preeditCaret = static_cast<int>(m_preedit.text.size());
    m_preeditCaretShown = true;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        switch (attribute.type) {
        case QInputMethodEvent::Selection:
            if (m_preedit.text.isEmpty())
                select(windowStart + attribute.start,
                       windowStart + attribute.start + attribute.length);
            break;
        case QInputMethodEvent::Cursor:
            m_preeditCaret = attribute.start;
            m_preeditCaretShown = attribute.length > 0;
            break;
        case QInputMethodEvent::TextFormat: {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid() && attribute.length > 0)
                m_preedit.formats.append({attribute.start, attribute.length, format});
            break;
        }
        default:
            break;
        }
    }
    if (composing() || hadPreedit) {
        reshape();
        ensureVisible(m_caret);
        update();
        updateMicroFocus();
    }
    event->accept();
}

void TEdit::commitPreedit()
{
    if (!composing())
        return;
    // The input method gets its chance first; one that keeps composing loses its preedit
    // into the text rather than out of it.
    QGuiApplication::inputMethod()->commit();
    if (!composing())
        return;
    const QString text = m_preedit.text;
    clearPreedit();
    QGuiApplication::inputMethod()->reset();
    edit(m_caret, m_caret, text, EditHistory::Kind::Other);
}

void TEdit::clearPreedit()
{
    if (!composing() && m_preedit.formats.isEmpty())
        return;
    m_preedit = {};
    reshape();
    update();
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    commitPreedit();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_history.seal();
        // A third click, right after a double click and where it was, selects everything.
        const bool tripleClick = m_doubleClicked
                                 && event->timestamp() - m_doubleClickTime < static_cast<quint64>(
                                        QGuiApplication::styleHints()->mouseDoubleClickInterval())
                                 && (point - m_doubleClickPoint).manhattanLength()
                                        < QGuiApplication::styleHints()->startDragDistance();
        m_doubleClicked = false;
        if (tripleClick) {
            m_selecting = false;
            selectAll();
            event->accept();
            return;
        }
        const qsizetype pos = positionAt(point.x());
        if (hasSelectedText() && !(event->modifiers() & Qt::ShiftModifier)
            && pos >= selectionStart() && pos < selectionEnd()) {
            m_mayDrag = true;
            m_pressPoint = point;
        } else {
            m_selecting = true;
            setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : pos, pos);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype pos = positionAt(point.x());
        setSelection(pos, pos);
        insertFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_mayDrag) {
        if ((event->position().toPoint() - m_pressPoint).manhattanLength()
            >= QGuiApplication::styleHints()->startDragDistance()) {
            m_mayDrag = false;
            startDrag();
        }
        event->accept();
        return;
    }
    if (!m_selecting) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setSelection(m_anchor, positionAt(event->position().x()));
    event->accept();
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_mayDrag) {
        // A click on the selection that did not drag it places the caret.
        m_mayDrag = false;
        const qsizetype pos = positionAt(event->position().x());
        setSelection(pos, pos);
    }
    m_selecting = false;
    event->accept();
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_doubleClicked = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPoint = event->position().toPoint();
    m_selecting = false;
    m_mayDrag = false;
    const qsizetype under = characterAt(m_doubleClickPoint);
    if (under >= 0) {
        const auto [start, end] = m_boundaries.wordAt(under);
        setSelection(start, end);
    }
    event->accept();
}

void TEdit::startDrag()
{
    auto* data = new QMimeData;
    data->setText(selectedText());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    m_draggingOut = true;
    // A move unless the user asks for a copy, as stock fields drag.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    m_draggingOut = false;
    // A move within the field was done by the drop.
    if (action == Qt::MoveAction && drag->target() != this)
        edit(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other);
}

void TEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    const qsizetype pos = positionAt(event->position().x());
    if (pos != m_dropPos) {
        m_dropPos = pos;
        ensureVisible(pos);
        update();
    }
    // Dropping a selection onto itself changes nothing.
    if (m_draggingOut && pos > selectionStart() && pos < selectionEnd())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TEdit::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropPos = -1;
    update();
    event->accept();
}

void TEdit::dropEvent(QDropEvent* event)
{
    m_dropPos = -1;
    update();
    const QString text = oneLine(event->mimeData()->text());
    const qsizetype pos = positionAt(event->position().x());
    const bool moving = m_draggingOut && event->dropAction() == Qt::MoveAction;
    if (text.isEmpty() || (m_draggingOut && pos >= selectionStart() && pos <= selectionEnd())) {
        event->ignore();
        return;
    }
    m_history.seal();
    if (moving) {
        // One edit over the span from the selection to the drop, so that one undo puts it back.
        const qsizetype start = selectionStart();
        const qsizetype end = selectionEnd();
        const QString moved = m_text.mid(start, end - start);
        if (pos > end) {
            edit(start, pos, m_text.mid(end, pos - end) + moved, EditHistory::Kind::Other);
            setSelection(pos - moved.size(), pos);
        } else {
            edit(pos, end, moved + m_text.mid(pos, start - pos), EditHistory::Kind::Other);
            setSelection(pos, pos + moved.size());
        }
    } else {
        edit(pos, pos, text, EditHistory::Kind::Other);
        setSelection(pos, pos + text.size());
    }
    m_history.seal();
    event->acceptProposedAction();
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new TextContextMenu(this);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    menu->addEntry(QStringLiteral("&Atsaukti"), QKeySequence::Undo, isUndoAvailable(),
                   [this] { undo(); });
    menu->addEntry(QStringLiteral("&Grazinti"), QKeySequence::Redo, isRedoAvailable(),
                   [this] { redo(); });
    menu->addSeparator();
    menu->addEntry(QStringLiteral("I&skirpti"), QKeySequence::Cut, hasSelectedText(),
                   [this] { cut(); });
    menu->addEntry(QStringLiteral("&Kopijuoti"), QKeySequence::Copy, hasSelectedText(),
                   [this] { copy(); });
    menu->addEntry(QStringLiteral("&Iklijuoti"), QKeySequence::Paste,
                   clipboard && clipboard->hasText(), [this] { paste(); });
    menu->addEntry(QStringLiteral("&Trinti"), QKeySequence::Delete, hasSelectedText(), [this] {
        edit(selectionStart(), selectionEnd(), QString(), EditHistory::Kind::Other);
    });
    menu->addSeparator();
    menu->addEntry(QStringLiteral("Pazymeti &viska"), QKeySequence::SelectAll, !m_text.isEmpty(),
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
    reshape();
    ensureVisible(m_caret);
}

void TEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        reshape();
        updateGeometry();
        ensureVisible(m_caret);
        update();
        break;
    case QEvent::LayoutDirectionChange:
        findDirection();
        reshape();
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

qsizetype TEdit::snapped(qsizetype pos) const
{
    pos = std::clamp<qsizetype>(pos, 0, m_text.size());
    if (pos > 0 && pos < m_text.size() && m_text[pos].isLowSurrogate()
        && m_text[pos - 1].isHighSurrogate())
        --pos;
    return pos;
}

qsizetype TEdit::previousCodePoint(qsizetype pos) const
{
    if (pos <= 0)
        return 0;
    if (pos >= 2 && m_text[pos - 1].isLowSurrogate() && m_text[pos - 2].isHighSurrogate())
        return pos - 2;
    return pos - 1;
}

qsizetype TEdit::nextGrapheme(qsizetype pos) const
{
    return m_boundaries.next(QTextBoundaryFinder::Grapheme, pos);
}

qsizetype TEdit::previousGrapheme(qsizetype pos) const
{
    return m_boundaries.previous(QTextBoundaryFinder::Grapheme, pos);
}

qsizetype TEdit::graphemeStart(qsizetype pos) const
{
    pos = snapped(pos);
    return m_boundaries.isBoundary(QTextBoundaryFinder::Grapheme, pos) ? pos
                                                                       : previousGrapheme(pos);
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
    // The first grapheme in view stays in view unless it was replaced.
    if (pos + removed.size() <= m_viewStart)
        m_viewStart += inserted.size() - removed.size();
    else if (pos < m_viewStart)
        m_viewStart = pos;
    directionAfterEdit(pos, removed.size(), inserted.size());
    reshape();
    m_viewStart = graphemeStart(m_viewStart);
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

void TEdit::findDirection()
{
    const auto [at, direction] = firstStrong(m_text);
    setDirection(at, direction);
}

void TEdit::directionAfterEdit(qsizetype pos, qsizetype removedSize, qsizetype insertedSize)
{
    // Only an edit up to the first strong character can change the direction, and only the
    // text it put in or the character it took out can; a whole text of digits and spaces is
    // never read again at each key.
    const qsizetype first = m_firstStrong;
    if (pos > first)
        return;
    const QStringView text(m_text);
    const auto [at, direction] = firstStrong(text.mid(pos, insertedSize));
    if (direction) {
        setDirection(pos + at, direction);
    } else if (pos + removedSize <= first) {
        const qsizetype moved = first + insertedSize - removedSize;
        setDirection(moved, moved < m_text.size() ? std::optional(m_direction) : std::nullopt);
    } else {
        const auto [after, found] = firstStrong(text.mid(pos + insertedSize));
        setDirection(pos + insertedSize + after, found);
    }
}

void TEdit::setDirection(qsizetype firstStrong, std::optional<Qt::LayoutDirection> direction)
{
    m_firstStrong = firstStrong;
    // A text with no strong character reads as the widget does when empty, else as stock
    // fields take it: left to right.
    if (direction)
        m_direction = *direction;
    else
        m_direction = m_text.isEmpty() ? layoutDirection() : Qt::LeftToRight;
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
    return area.top() + (area.height() - QFontMetrics(font()).height() + 1) / 2;
}

double TEdit::leadingEdge() const
{
    const QRect area = textArea();
    // The caret at the right end stays inside the view.
    return rightToLeft() ? area.left() + area.width() - caretWidth() : area.left();
}

std::unique_ptr<EditLineWindow> TEdit::shape(qsizetype from, qsizetype to) const
{
    const qsizetype start = graphemeStart(std::max<qsizetype>(0, from));
    const qsizetype end = std::max(start, graphemeStart(to));
    return std::make_unique<EditLineWindow>(m_text, start, end, font(), m_direction, m_preedit);
}

const EditLineWindow& TEdit::shown() const
{
    if (m_shown)
        return *m_shown;
    const double needed = viewWidth() + overhang;
    // Grown on both sides: in bidi text what shows after the view's start may come before it.
    // Growing stops where it shows no more, as at the end of a run against the line's
    // direction.
    double covered = -1;
    for (qsizetype reach = firstReach;; reach *= 2) {
        auto window = shape(m_viewStart - reach, std::min(m_text.size(), m_viewStart + reach));
        const double lead = leadX(*window);
        const double before = std::exchange(covered, rightToLeft() ? lead : window->width() - lead);
        if (window->to() == m_text.size() || covered >= needed || covered <= before
            || reach > maxReach) {
            m_shown = std::move(window);
            break;
        }
    }
    return *m_shown;
}

double TEdit::leadX(const EditLineWindow& window) const
{
    if (m_viewStart == 0)
        return rightToLeft() ? window.width() : 0;
    return window.x(m_viewStart);
}

double TEdit::offsetOf(qsizetype pos) const
{
    const EditLineWindow& window = shown();
    const double beyond = textArea().width() + overhang + 1;
    if (pos < window.from())
        return -beyond;
    if (pos > window.to())
        return beyond;
    const double offset = window.x(pos) - leadX(window);
    return rightToLeft() ? -offset : offset;
}

double TEdit::widgetX(qsizetype pos) const
{
    const double offset = offsetOf(pos);
    return leadingEdge() + (rightToLeft() ? -offset : offset);
}

qsizetype TEdit::positionAt(double x) const
{
    const double offset = rightToLeft() ? leadingEdge() - x : x - leadingEdge();
    // Past the leading edge the view is to scroll back, one grapheme at a time.
    if (offset < 0 && m_viewStart > 0)
        return previousGrapheme(m_viewStart);
    const EditLineWindow& window = shown();
    return window.at(leadX(window) + x - leadingEdge());
}

qsizetype TEdit::startShowing(qsizetype pos, double width) const
{
    const double sign = rightToLeft() ? -1 : 1;
    double shown = -1;
    for (qsizetype reach = firstReach;; reach *= 2) {
        const auto window = shape(pos - reach, std::min(m_text.size(), pos + reach));
        const double end = window->x(pos);
        const double lineStart = rightToLeft() ? window->width() : 0;
        const bool all = window->from() == 0;
        const double before = std::exchange(shown, sign * (end - lineStart));
        if (!all && shown < width && shown > before && reach <= maxReach)
            continue;
        const double target = end - sign * width;
        // Everything before pos fits: the view starts with the text.
        if (all && sign * (target - lineStart) <= 0)
            return 0;
        qsizetype start = window->at(target);
        // The position nearest the target may lie a little too far back.
        if (sign * (end - window->x(start)) > width && start != pos)
            start = window->step(start, !rightToLeft()).value_or(start);
        return start;
    }
}

qsizetype TEdit::visualNeighbour(qsizetype pos, bool toRight) const
{
    const auto window = shape(pos - caretReach, pos + caretReach);
    if (const std::optional<qsizetype> next = window->step(pos, toRight))
        return *next;
    // At the stretch's edge, which the text's ends are too, the step follows the reading order.
    return toRight != rightToLeft() ? nextGrapheme(pos) : previousGrapheme(pos);
}

double TEdit::viewWidth() const
{
    return std::max(1, textArea().width() - caretWidth());
}

int TEdit::caretWidth() const
{
    return std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

void TEdit::reshape()
{
    m_shown.reset();
    m_tailStart.reset();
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
        copyToSelectionClipboard();
    }
    ensureVisible(m_caret);
}

void TEdit::ensureVisible(qsizetype pos)
{
    const double width = viewWidth();
    const double offset = offsetOf(pos);
    qsizetype start = m_viewStart;
    // The view jumps so that the caret lands a quarter in from the edge it crossed, rather
    // than scrolling at every character.
    if (offset < 0)
        start = startShowing(pos, width / 4);
    else if (offset > width)
        start = startShowing(pos, width * 3 / 4);
    // No room is left empty at the trailing side while text is hidden at the leading side.
    if (start > 0) {
        if (!m_tailStart)
            m_tailStart = startShowing(m_text.size(), width);
        start = std::min(start, *m_tailStart);
    }
    setViewStart(start);
}

void TEdit::setViewStart(qsizetype start)
{
    if (start == m_viewStart)
        return;
    m_viewStart = start;
    m_shown.reset();
    update();
}

QRect TEdit::caretRect() const
{
    return caretRectAt(m_caret, composing() ? m_preeditCaret : 0);
}

QRect TEdit::caretRectAt(qsizetype pos, int preeditOffset) const
{
    const EditLineWindow& window = shown();
    if (!window.contains(pos))
        return {};
    const double x = leadingEdge() + window.x(pos, preeditOffset) - leadX(window);
    const QRect area = textArea();
    if (x < area.left() || x > area.left() + area.width())
        return {};
    return QRect(static_cast<int>(std::lround(x)), lineTop(), caretWidth(),
                 QFontMetrics(font()).height());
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
