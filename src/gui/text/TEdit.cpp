// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TEdit.h"

#include "TEditAccessible.h"
#include "TextContextMenu.h"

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

#include <algorithm>
#include <climits>
#include <cmath>

namespace gui {

namespace {

// Room between the frame and the text, as stock fields leave.
constexpr int horizontalMargin = 2;
// Counts only in the size hints; lineTop centres the line in whatever height the field really has.
constexpr int verticalMargin = 1;
// How far input methods see around the caret: enough for their context, never the whole text.
constexpr qsizetype surroundingReach = 512;

// Qt's input method and accessibility interfaces take int offsets, while the model counts in
// qsizetype. Clamping turns 3000000000 into 2147483647 rather than a wrapped negative number.
int toInt(qsizetype value)
{
    return static_cast<int>(std::clamp<qsizetype>(value, INT_MIN, INT_MAX));
}

} // namespace

TEdit::TEdit(QWidget* parent)
    : QWidget(parent)
{
    TEditAccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    // Qt sends input method events only to widgets with this attribute.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    // The model cannot see the widget's direction, so it is told here and again on
    // LayoutDirectionChange.
    m_model.setEmptyDirection(layoutDirection());
    relayout();
}

// Works beside show rather than through it: the view is reset as a whole instead of being told of
// a replaced range. A refused text beeps and stops there, while an outcome without a change still
// resets the view but emits no textChanged.
void TEdit::setText(const QString& text)
{
    // The composition belongs to the old text, so the input method is told to drop it before the
    // model's text is replaced.
    if (m_model.composing())
        QGuiApplication::inputMethod()->reset();
    const EditModel::Outcome outcome = m_model.setText(text);
    if (outcome.refused) {
        QApplication::beep();
        return;
    }
    m_view.reset();
    ensureVisible(m_model.caret());
    update();
    m_blink.restart();
    updateMicroFocus();
    if (outcome.change && QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, MemoText::toUtf16(outcome.change->removed),
                                         MemoText::toUtf16(outcome.change->inserted));
        QAccessible::updateAccessibility(&event);
    }
    notifyCaret();
    if (outcome.change)
        emit textChanged();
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
    // Positions from callers are snapped here, because setSelection passes on what it is given.
    setSelection(m_model.snapped(anchor), m_model.snapped(caret));
}

// The anchor goes to 0 and the caret to the end, so a long text scrolls to its end.
void TEdit::selectAll()
{
    setSelection(0, m_model.size());
}

void TEdit::insert(const QString& text)
{
    edit(selectionStart(), selectionEnd(), text, EditHistory::Kind::Other);
}

void TEdit::replaceRange(qsizetype start, qsizetype end, const QString& text)
{
    start = m_model.snapped(start);
    // An end before the start becomes an empty range: with both on boundaries, replaceRange(8, 3,
    // "x") inserts at 8 and removes nothing.
    end = std::max(start, m_model.snapped(end));
    edit(start, end, text, EditHistory::Kind::Other);
}

void TEdit::undo()
{
    show(m_model.undo());
}

void TEdit::redo()
{
    show(m_model.redo());
}

void TEdit::cut()
{
    if (!hasSelectedText())
        return;
    // Copied first, since the edit takes the selection away.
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
    // In right-to-left text the next grapheme lies to the left, so the two edges are sorted. At
    // the end of the text there is no next one, and the width falls back to one pixel.
    const qsizetype pos = m_model.snapped(index);
    const double start = widgetX(pos);
    const double end = pos < m_model.size() ? widgetX(m_model.nextGrapheme(pos)) : start;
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
    // Half a pixel is added to test the pixel's centre. The -1 for no character is what
    // mouseDoubleClickEvent checks before it looks for a word.
    return m_view.characterAt(point.x() + 0.5 - leadingEdge()).value_or(-1);
}

void TEdit::scrollToRange(qsizetype start, qsizetype end)
{
    // The start is scrolled to last, so it is the end that may go out of view when the range is
    // wider than the field.
    ensureVisible(m_model.snapped(end));
    ensureVisible(m_model.snapped(start));
}

QSize TEdit::sizeHint() const
{
    // Polishing can change the font, so it has to come before the font is measured.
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

// Offsets are counted from the start of surroundingWindow, apart from ImAbsolutePosition. With the
// caret at 2000 and boundaries at both limits, the window runs from 1488 to 2512 and the caret is
// reported as 512. inputMethodEvent hands the same window start to the model, so the two must keep
// using one window.
QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const auto [from, to] = surroundingWindow();
    const qsizetype caret = m_model.caret();
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        return caretRect();
    case Qt::ImAnchorRectangle:
        return m_model.composing() ? caretRect() : caretRectAt(m_model.anchor(), 0);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return toInt(caret - from);
    case Qt::ImAnchorPosition:
        // After selecting all of a long text the anchor lies outside the window and is reported at
        // the window's nearer edge.
        return toInt(std::clamp(m_model.anchor(), from, to) - from);
    case Qt::ImSurroundingText:
        return textRange(from, to);
    case Qt::ImCurrentSelection:
        return textRange(std::max(selectionStart(), from), std::min(selectionEnd(), to));
    case Qt::ImTextBeforeCursor:
        return textRange(from, caret);
    case Qt::ImTextAfterCursor:
        return textRange(caret, to);
    case Qt::ImAbsolutePosition:
        return static_cast<qlonglong>(caret);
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
    if (event->type() == QEvent::ShortcutOverride
        && EditKeys::overrides(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // The base class goes first: for a font change it calls changeEvent, which lays the view out
    // again before the height is fitted.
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
    // Keeps text scrolled past either side from being painted over the frame.
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &panel, this));

    const QPalette& colours = palette();
    const EditLineWindow& window = m_view.shown();
    // The font's own baseline, even where a fallback font makes the shaped line taller.
    const double baseline = lineTop() + QFontMetricsF(font()).ascent();
    painter.setPen(colours.color(QPalette::Text));
    window.draw(painter, leadingEdge() - m_view.leadX(window), baseline, selectionStart(),
                selectionEnd(), colours.color(QPalette::Highlight),
                colours.color(QPalette::HighlightedText));

    // While something is dragged over the field, the drop position is drawn steadily in place of
    // the blinking caret.
    if (m_dropPos >= 0)
        painter.fillRect(caretRectAt(m_dropPos, 0), colours.color(QPalette::Text));
    else if (hasFocus() && m_blink.isOn() && (!m_model.composing() || m_model.preeditCaretShown()))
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
    const EditKeys::Command command = EditKeys::command(*event);
    if (command.action == EditKeys::Action::None) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Typed text replaces the selection, which is an empty range at a bare caret. It is marked
    // Typing, unlike pasted, cut or dropped text.
    if (command.action == EditKeys::Action::Type)
        edit(selectionStart(), selectionEnd(), event->text(), EditHistory::Kind::Typing);
    else
        run(command);
    event->accept();
}

void TEdit::run(const EditKeys::Command& command)
{
    using Action = EditKeys::Action;
    const qsizetype caret = m_model.caret();
    const auto deleteTo = [this](qsizetype from, qsizetype to, EditHistory::Kind kind) {
        show(m_model.deleteSelectionOr(from, to, kind));
    };
    switch (command.action) {
    case Action::None:
    case Action::Type:
        break;
    case Action::Undo:
        undo();
        break;
    case Action::Redo:
        redo();
        break;
    case Action::Cut:
        cut();
        break;
    case Action::Copy:
        copy();
        break;
    case Action::Paste:
        insertFrom(QClipboard::Clipboard);
        break;
    case Action::PasteSelection:
        insertFrom(QClipboard::Selection);
        break;
    case Action::SelectAll:
        selectAll();
        break;
    case Action::Deselect:
        setSelection(caret, caret);
        break;
    case Action::DeleteToEnd:
        // Unlike the word and character deletions below, this case and DeleteLine put the removed
        // text on the clipboard.
        cutRange(caret, m_model.size());
        break;
    case Action::DeleteLine:
        cutRange(0, m_model.size());
        break;
    case Action::DeleteWordBackward:
        deleteTo(m_model.boundaries().previousWordStart(caret), caret,
                 EditHistory::Kind::DeletingBackward);
        break;
    case Action::DeleteWordForward:
        deleteTo(caret, m_model.boundaries().nextWordStart(caret),
                 EditHistory::Kind::DeletingForward);
        break;
    case Action::DeleteForward:
        deleteTo(caret, m_model.nextGrapheme(caret), EditHistory::Kind::DeletingForward);
        break;
    case Action::DeleteBackward:
        // One code point, as stock fields take: an accent typed wrongly goes alone.
        deleteTo(m_model.previousCodePoint(caret), caret, EditHistory::Kind::DeletingBackward);
        break;
    case Action::Move: {
        using Motion = EditKeys::Motion;
        qsizetype target = motionTarget(command.motion);
        // Left and right first collapse a selection to the side they point to.
        const bool towardsStart = (command.motion == Motion::PreviousChar) != rightToLeft();
        // With 3 to 7 selected in a left-to-right field, PreviousChar lands on 3 and NextChar on
        // 7, whichever end the caret was at; in a right-to-left field the two swap.
        if (!command.extend && hasSelectedText()
            && (command.motion == Motion::PreviousChar || command.motion == Motion::NextChar))
            target = towardsStart ? selectionStart() : selectionEnd();
        // Extending keeps the anchor and moves just the caret; otherwise both go to the target and
        // the selection is empty.
        setSelection(command.extend ? m_model.anchor() : target, target);
        break;
    }
    }
}

qsizetype TEdit::motionTarget(EditKeys::Motion motion) const
{
    using Motion = EditKeys::Motion;
    const qsizetype caret = m_model.caret();
    const TextBoundaries& boundaries = m_model.boundaries();
    // Arrows move on screen; words follow the reading direction, as in stock fields.
    switch (motion) {
    case Motion::NextChar:
        return m_view.visualNeighbour(caret, true);
    case Motion::PreviousChar:
        return m_view.visualNeighbour(caret, false);
    // Right to left, the two word motions swap: NextWord then goes to a lower index, because text
    // later in the string lies further left.
    case Motion::NextWord:
        return rightToLeft() ? boundaries.previousWordStart(caret)
                             : boundaries.nextWordStart(caret);
    case Motion::PreviousWord:
        return rightToLeft() ? boundaries.nextWordStart(caret)
                             : boundaries.previousWordStart(caret);
    case Motion::Start:
        return 0;
    case Motion::End:
        return m_model.size();
    }
    return caret;
}

void TEdit::cutRange(qsizetype from, qsizetype to)
{
    // An empty range returns before the clipboard is touched, so deleting to the end while already
    // there keeps what was copied earlier.
    if (from >= to)
        return;
    QGuiApplication::clipboard()->setText(textRange(from, to));
    edit(from, to, QString(), EditHistory::Kind::Other);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    const bool hadPreedit = m_model.composing();
    // Taken before the model handles the event: an input method can move the caret without
    // changing text, and that shows only by comparing.
    const qsizetype anchor = m_model.anchor();
    const qsizetype caret = m_model.caret();
    const EditModel::Outcome outcome = m_model.inputMethod(*event, surroundingWindow().first);
    if (outcome.refused)
        QApplication::beep();
    if (outcome.change)
        textReplaced(*outcome.change);
    else if (anchor != m_model.anchor() || caret != m_model.caret())
        selectionMoved();
    // hadPreedit covers the event that ends a composition: composing is false by then, but the old
    // preedit still has to leave the screen.
    if (m_model.composing() || hadPreedit) {
        m_view.reshape();
        ensureVisible(m_model.caret());
        update();
        updateMicroFocus();
    }
    event->accept();
}

void TEdit::commitPreedit()
{
    if (!m_model.composing())
        return;
    // The input method gets its chance first; one that keeps composing loses its preedit
    // into the text rather than out of it.
    QGuiApplication::inputMethod()->commit();
    // commit() can come back through inputMethodEvent and end the composition there, which leaves
    // nothing more to do.
    if (!m_model.composing())
        return;
    QGuiApplication::inputMethod()->reset();
    m_view.reshape();
    update();
    show(m_model.commitPreedit());
}

void TEdit::clearPreedit()
{
    // False means there was no preedit, so the shaped line still holds.
    if (!m_model.clearPreedit())
        return;
    m_view.reshape();
    update();
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    // Comes before positionAt, since committing changes the text and with it what lies under the
    // pointer.
    commitPreedit();
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_model.sealHistory();
        // A third click, right after a double click and where it was, selects everything.
        const bool tripleClick = m_doubleClicked
                                 && event->timestamp() - m_doubleClickTime < static_cast<quint64>(
                                        QGuiApplication::styleHints()->mouseDoubleClickInterval())
                                 && (point - m_doubleClickPoint).manhattanLength()
                                        < QGuiApplication::styleHints()->startDragDistance();
        // Cleared by each left press, used or not, so one double click leads to one triple click
        // at most.
        m_doubleClicked = false;
        if (tripleClick) {
            m_selecting = false;
            selectAll();
            event->accept();
            return;
        }
        const qsizetype pos = positionAt(point.x());
        // A press inside the selection may begin a drag, so the selection is kept until
        // mouseMoveEvent sees enough movement or mouseReleaseEvent ends the click. With 3 to 7
        // selected, positions 3 to 6 count as inside. With Shift held the press extends the
        // selection instead.
        if (hasSelectedText() && !(event->modifiers() & Qt::ShiftModifier)
            && pos >= selectionStart() && pos < selectionEnd()) {
            m_mayDrag = true;
            m_pressPoint = point;
        } else {
            m_selecting = true;
            setSelection(event->modifiers() & Qt::ShiftModifier ? m_model.anchor() : pos, pos);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const qsizetype pos = positionAt(point.x());
        // Collapsing the selection does not overwrite the selection clipboard, because
        // copyToSelectionClipboard skips an empty selection; the paste on the next line still
        // finds its text.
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
            // Cleared before startDrag, which blocks until the drag is over; the matching release
            // may not reach this widget.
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
    // The anchor stays where the press left it, so moving back across it turns the selection
    // round.
    setSelection(m_model.anchor(), positionAt(event->position().x()));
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
    // Remembered for mousePressEvent, since Qt reports a third click as an ordinary press.
    m_doubleClicked = true;
    m_doubleClickTime = event->timestamp();
    m_doubleClickPoint = event->position().toPoint();
    // Both flags go off so that moving the mouse with the button still down does not replace the
    // selected word.
    m_selecting = false;
    m_mayDrag = false;
    const qsizetype under = characterAt(m_doubleClickPoint);
    if (under >= 0) {
        const auto [start, end] = m_model.boundaries().wordAt(under);
        setSelection(start, end);
    }
    event->accept();
}

void TEdit::startDrag()
{
    auto* data = new QMimeData;
    data->setText(selectedText());
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag object once it is finished.
    drag->setMimeData(data);
    // The drag and drop handlers run while exec waits. This flag lets them tell the field's own
    // selection from text that comes from elsewhere.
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
    // Move events keep coming while the pointer rests, so scrolling and repainting wait for a new
    // position.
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
    // -1 hides the drop caret. dropEvent clears it too, because no leave event follows a drop.
    m_dropPos = -1;
    update();
    event->accept();
}

void TEdit::dropEvent(QDropEvent* event)
{
    m_dropPos = -1;
    update();
    const QString text = event->mimeData()->text();
    const qsizetype pos = positionAt(event->position().x());
    // Both edges of the field's own selection count as inside here: with 3 to 7 dragged, a drop at
    // 3 or at 7 is ignored as well.
    if (text.isEmpty() || (m_draggingOut && pos >= selectionStart() && pos <= selectionEnd())) {
        event->ignore();
        return;
    }
    if (m_draggingOut && event->dropAction() == Qt::MoveAction) {
        // The model does a move inside the field in one call. startDrag then finds this widget as
        // the target and removes nothing more.
        show(m_model.moveSelection(pos));
    } else {
        m_model.sealHistory();
        const EditModel::Outcome outcome = m_model.edit(pos, pos, text, EditHistory::Kind::Other);
        show(outcome);
        // Selects from the drop point to where the edit left the caret, so the dropped text ends
        // up selected.
        if (outcome.change)
            setSelection(pos, m_model.caret());
        m_model.sealHistory();
    }
    event->acceptProposedAction();
}

// Enabled states are worked out once, as the menu opens. popup returns at once and the entries act
// later on the field's selection, which is still there because focusOutEvent keeps it for
// PopupFocusReason.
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
    menu->addEntry(QStringLiteral("Pazymeti &viska"), QKeySequence::SelectAll, !m_model.isEmpty(),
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
        setSelection(m_model.caret(), m_model.caret());
    // Must follow setSelection, which may have restarted the blinking through selectionMoved.
    m_blink.stop();
    update();
}

void TEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view needs the new width before the caret can be scrolled into it.
    relayout();
    ensureVisible(m_model.caret());
}

void TEdit::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        relayout();
        // The size hints depend on font and style, so the layout is told to ask for them again.
        updateGeometry();
        ensureVisible(m_model.caret());
        update();
        break;
    case QEvent::LayoutDirectionChange:
        m_model.setEmptyDirection(layoutDirection());
        // The line was shaped for the old direction and has to be shaped again before the caret is
        // looked up in it.
        m_view.reshape();
        ensureVisible(m_model.caret());
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
        // Colours come from the palette's current group, which differs between active, inactive
        // and disabled widgets.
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
    // Only the caret is repainted. When it is scrolled out of view the rectangle is empty and
    // nothing is drawn.
    update(caretRect());
}

void TEdit::edit(qsizetype from, qsizetype to, const QString& inserted, EditHistory::Kind kind)
{
    show(m_model.edit(from, to, inserted, kind));
}

// Edits, deletions, undo, redo and moves meet here with what the model answered. A refusal beeps,
// a change goes on to textReplaced, and an outcome with neither passes silently.
void TEdit::show(EditModel::Outcome outcome)
{
    if (outcome.refused)
        QApplication::beep();
    else if (outcome.change)
        textReplaced(*outcome.change);
}

void TEdit::textReplaced(const EditModel::Change& change)
{
    const qsizetype pos = change.pos;
    // The view hears of the change first, since the steps below measure through it; the caret
    // would otherwise be looked up in the old text.
    m_view.textReplaced(pos, static_cast<qsizetype>(change.removed.units()),
                        static_cast<qsizetype>(change.inserted.units()));
    ensureVisible(m_model.caret());
    update();
    m_blink.restart();
    updateMicroFocus();
    // Both texts are converted to UTF-16 only when an assistive tool is active, which spares large
    // edits the work.
    if (QAccessible::isActive()) {
        const QString removed = MemoText::toUtf16(change.removed);
        const QString inserted = MemoText::toUtf16(change.inserted);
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
    // Emitted last, so that a slot reading or editing the field finds the view and the caret
    // already up to date.
    emit textChanged();
}

void TEdit::insertFrom(QClipboard::Mode mode)
{
    const QString pasted = QGuiApplication::clipboard()->text(mode);
    // An empty clipboard does nothing at a bare caret, but with a selection the edit goes ahead
    // and removes it.
    if (pasted.isEmpty() && !hasSelectedText())
        return;
    edit(selectionStart(), selectionEnd(), pasted, EditHistory::Kind::Other);
}

void TEdit::copyToSelectionClipboard() const
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a selection clipboard are skipped. So is an empty selection, which leaves
    // the last selected text there for a middle click.
    if (hasSelectedText() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

std::pair<qsizetype, qsizetype> TEdit::surroundingWindow() const
{
    const qsizetype caret = m_model.caret();
    return {m_model.snapped(caret - surroundingReach), m_model.snapped(caret + surroundingReach)};
}

void TEdit::initPanelOption(QStyleOptionFrame* option) const
{
    // initFrom fills in the rectangle and state from the widget, so the field's own values have to
    // come after it.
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
    // The style decides where the contents lie inside the frame; the margin then comes off the
    // left and right only.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .adjusted(horizontalMargin, 0, -horizontalMargin, 0);
}

int TEdit::lineTop() const
{
    const QRect area = textArea();
    return area.top() + (area.height() - QFontMetrics(font()).height() + 1) / 2;
}

// The origin for horizontal positions. With an area that starts at 4, is 100 wide and has a
// one-pixel caret, it is 4 left to right and 103 right to left.
double TEdit::leadingEdge() const
{
    const QRect area = textArea();
    // The caret at the right end stays inside the view.
    return rightToLeft() ? area.left() + area.width() - caretWidth() : area.left();
}

double TEdit::widgetX(qsizetype pos) const
{
    const double offset = m_view.offsetOf(pos);
    // Offsets from the view grow in the reading direction, so right to left they are subtracted:
    // with the edge at 200, an offset of 30 lies at 170.
    return leadingEdge() + (rightToLeft() ? -offset : offset);
}

qsizetype TEdit::positionAt(double x) const
{
    return m_view.positionAt(x - leadingEdge());
}

int TEdit::caretWidth() const
{
    // At least one pixel, so a style that reports 0 still gets a visible caret.
    return std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

void TEdit::relayout()
{
    m_view.setFont(font());
    // The caret's width goes along with the area's, so both must be passed again when the style or
    // size changes.
    m_view.setWidth(textArea().width(), caretWidth());
}

void TEdit::setSelection(qsizetype anchor, qsizetype caret)
{
    // An unchanged selection still scrolls to the caret: pressing End with the caret already there
    // brings it back after scrollToRange moved the view away.
    if (m_model.setSelection(anchor, caret))
        selectionMoved();
    else
        ensureVisible(m_model.caret());
}

// Follows a move of the caret or selection without a text change. Selecting with the mouse passes
// here for each new position, so the selection clipboard keeps up as the selection grows.
void TEdit::selectionMoved()
{
    update();
    m_blink.restart();
    updateMicroFocus();
    notifyCaret();
    copyToSelectionClipboard();
    ensureVisible(m_model.caret());
}

void TEdit::ensureVisible(qsizetype pos)
{
    if (m_view.ensureVisible(pos))
        update();
}

QRect TEdit::caretRect() const
{
    // While composing, the caret stands inside the preedit, at an offset the model's own caret
    // position does not include.
    return caretRectAt(m_model.caret(), m_model.composing() ? m_model.preeditCaret() : 0);
}

QRect TEdit::caretRectAt(qsizetype pos, int preeditOffset) const
{
    const std::optional<double> offset = m_view.caretX(pos, preeditOffset);
    // Without an offset, or with one outside the text area, the rectangle is empty, so painting it
    // draws nothing.
    if (!offset)
        return {};
    const double x = leadingEdge() + *offset;
    const QRect area = textArea();
    // A position exactly at left plus width still counts as visible.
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
    const qsizetype caret = m_model.caret();
    if (!hasSelectedText()) {
        QAccessibleTextCursorEvent event(this, toInt(caret));
        QAccessible::updateAccessibility(&event);
    } else {
        // The range is given in order from start to end, which loses the side the caret is on;
        // setCursorPosition puts that back for a selection made backwards.
        QAccessibleTextSelectionEvent event(this, toInt(selectionStart()), toInt(selectionEnd()));
        event.setCursorPosition(toInt(caret));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace gui
