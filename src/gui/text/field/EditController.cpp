// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/EditController.h"

#include "gui/controls/TextContextMenu.h"
#include "text/editing/TextClipboard.h"
#include "text/editing/TextSurface.h"
#include "text/fieldmodel/EditLineView.h"
#include "text/fieldmodel/EditModel.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace gui {

namespace {

// Keys typed as text; in a shortcut override only plain keys count, so the window's
// shortcuts with modifiers keep working.
bool isTyped(const QKeyEvent& event, bool overriding)
{
    const QString text = event.text();
    // One control character is enough to refuse the whole text: Return carries U+000D and
    // Backspace U+0008, and neither is to be inserted.
    if (text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7F;
        }))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Shift+A and a keypad digit are claimed from the window's shortcuts here. A character made
    // with AltGr is not, though it still types when its key press arrives.
    if (overriding)
        return (modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    // Shift and the keypad are masked out first, so they never stop typing. Alt alone or Control
    // alone does, even when the key carries a printable letter.
    const Qt::KeyboardModifiers commands =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control with Alt is AltGr on some keyboards.
    return commands == Qt::NoModifier || commands == (Qt::ControlModifier | Qt::AltModifier);
}

// The field's keys: every action, and the motions of one line. Up, Down and the page keys are
// left to the window, as stock fields leave them.
std::optional<text::KeyCommand> fieldCommand(const QKeyEvent& event)
{
    const std::optional<text::KeyCommand> command =
        text::TextKeyMap::command(&event, text::TextKeyMap::editing);
    // The pointer is null both without a command and for a command that is an action, so only
    // vertical motions are dropped.
    if (const auto* move = command ? std::get_if<text::MoveCommand>(&*command) : nullptr;
        move && text::TextNavigator::isVertical(move->motion))
        return std::nullopt;
    return command;
}

bool pastesSelection(const QKeyEvent& event)
{
    // Ctrl+Shift+Insert pastes the primary selection where there is one.
    return event.key() == Qt::Key_Insert
           && event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
           && text::TextClipboard::hasSelection();
}

} // namespace

// The model holds the selection: the interaction sends its changes through setSelection. Of the
// hooks only the one that starts a drag is set. The lambdas keep this, so the controller must stay
// at one address while the interaction lives.
EditController::EditController(text::EditModel& model, const text::EditLineView& view,
                               QWidget& field, text::TextSurface& surface)
    : m_model(model)
    , m_field(field)
    , m_surface(surface)
    , m_interaction(
          &field, view, model.store(), text::TextKeyMap::editing, model.selection(),
          [this](const text::TextSelection& selection) { return setSelection(selection); },
          text::TextInteraction::Hooks{{}, {}, [this] { startDrag(); }, {}})
{
}

bool EditController::claims(const QKeyEvent& event)
{
    return isTyped(event, true) || fieldCommand(event).has_value();
}

bool EditController::keyPress(const QKeyEvent& event)
{
    // Commands are looked up before typing, so a key that has both a command and a text runs the
    // command.
    if (const std::optional<text::KeyCommand> command = fieldCommand(event)) {
        if (const auto* action = std::get_if<text::EditAction>(&*command))
            run(*action, event);
        else
            m_interaction.perform(*command);
        return true;
    }
    if (!isTyped(event, false))
        return false;
    // Typing replaces the selection; with none, start and end are both the caret and the text is
    // inserted there. The result of the edit is not looked at, so the key counts as handled even
    // when the model changes nothing.
    m_model.edit(m_model.selectionStart(), m_model.selectionEnd(), event.text(),
                 text::EditHistory::Kind::Typing);
    return true;
}

// Runs what changes the text on the model, and hands copying and selecting to the interaction. The
// event is needed only by Paste, to tell which clipboard mode the keys ask for.
void EditController::run(text::EditAction action, const QKeyEvent& event)
{
    const qsizetype caret = m_model.caret();
    const auto deleteTo = [this](qsizetype from, qsizetype to, text::EditHistory::Kind kind) {
        m_model.deleteSelectionOr(from, to, kind);
    };
    switch (action) {
    case text::EditAction::Undo:
        m_model.undo();
        break;
    case text::EditAction::Redo:
        m_model.redo();
        break;
    case text::EditAction::Cut:
        cut();
        break;
    case text::EditAction::Copy:
    case text::EditAction::SelectAll:
    case text::EditAction::Deselect:
        m_interaction.perform(action);
        break;
    case text::EditAction::Paste:
        paste(pastesSelection(event) ? QClipboard::Selection : QClipboard::Clipboard);
        break;
    case text::EditAction::DeleteEndOfLine:
        // Goes to the clipboard, unlike the word and character deletions below. With the caret at
        // 4 of 10 it cuts 4 to 10, whatever is selected; at the end the range is empty and the
        // clipboard keeps what it had.
        cutRange(caret, m_model.size());
        break;
    case text::EditAction::DeleteCompleteLine:
        cutRange(0, m_model.size());
        break;
    case text::EditAction::DeleteStartOfWord:
        deleteTo(m_model.boundaries().previousWordStart(caret), caret,
                 text::EditHistory::Kind::DeletingBackward);
        break;
    case text::EditAction::DeleteEndOfWord:
        deleteTo(caret, m_model.boundaries().nextWordStart(caret),
                 text::EditHistory::Kind::DeletingForward);
        break;
    case text::EditAction::Delete:
        // Takes a whole grapheme, where Backspace takes a code point: an "e" followed by a
        // combining accent goes in one Delete from before it, but Backspace from after it leaves
        // the "e".
        deleteTo(caret, m_model.nextGrapheme(caret), text::EditHistory::Kind::DeletingForward);
        break;
    case text::EditAction::Backspace:
        // One code point, as stock fields take: an accent typed wrongly goes alone.
        deleteTo(m_model.previousCodePoint(caret), caret,
                 text::EditHistory::Kind::DeletingBackward);
        break;
    }
}

bool EditController::setSelection(const text::TextSelection& selection)
{
    if (m_model.setSelection(selection.anchor(), selection.caret()))
        return true;
    // Reached when the model reports no change, as for a click where the caret already is; the
    // caret is still brought into view.
    m_surface.scrollToRange(selection.caret(), selection.caret());
    return false;
}

void EditController::cut()
{
    // Without this an empty cut would still reach the copy and the edit.
    if (!m_model.hasSelection())
        return;
    // The copy has to come first, as the edit removes the text it reads.
    copy();
    m_model.edit(m_model.selectionStart(), m_model.selectionEnd(), {},
                 text::EditHistory::Kind::Other);
}

void EditController::copy() const
{
    m_interaction.copy();
}

void EditController::paste(QClipboard::Mode mode)
{
    const QString pasted = text::TextClipboard::text(mode);
    // An empty clipboard still replaces a selection, which deletes it; there is no edit only when
    // there is nothing to insert and nothing to replace.
    if (pasted.isEmpty() && !m_model.hasSelection())
        return;
    m_model.edit(m_model.selectionStart(), m_model.selectionEnd(), pasted,
                 text::EditHistory::Kind::Other);
}

void EditController::cutRange(qsizetype from, qsizetype to)
{
    if (from >= to)
        return;
    // Copied before the edit, while the range still holds the text.
    text::TextClipboard::copy(m_model.textRange(from, to));
    m_model.edit(from, to, {}, text::EditHistory::Kind::Other);
}

void EditController::commitPreedit()
{
    if (!m_model.composing())
        return;
    // The input method gets its chance first; one that keeps composing loses its preedit
    // into the text rather than out of it.
    QGuiApplication::inputMethod()->commit();
    // The commit may reach the model before it returns, so composing is asked again; if the input
    // method has finished, the model has nothing left to commit.
    if (!m_model.composing())
        return;
    QGuiApplication::inputMethod()->reset();
    m_model.commitPreedit();
}

qsizetype EditController::positionAt(QPointF point) const
{
    return m_surface.positionAt(point);
}

bool EditController::mousePress(const QMouseEvent& event)
{
    // Done before the point is turned into a position, so that the position is one in the text
    // after the commit.
    commitPreedit();
    if (event.button() == Qt::LeftButton)
        m_model.sealHistory();
    if (m_interaction.mousePress(event, m_surface))
        return true;
    if (event.button() == Qt::MiddleButton && text::TextClipboard::hasSelection()) {
        const qsizetype pos = positionAt(event.position());
        // The selection is collapsed at the click first, because paste replaces whatever is
        // selected; the text thus goes in at the click.
        m_interaction.select(pos, pos);
        paste(QClipboard::Selection);
        return true;
    }
    return false;
}

bool EditController::mouseMove(const QMouseEvent& event)
{
    return m_interaction.mouseMove(event, m_surface);
}

bool EditController::mouseRelease(const QMouseEvent& event)
{
    return m_interaction.mouseRelease(event, m_surface);
}

bool EditController::mouseDoubleClick(const QMouseEvent& event)
{
    // Qt sends a double click after an ordinary press, so mousePress has already committed the
    // preedit and sealed the history.
    return m_interaction.mousePress(event, m_surface);
}

void EditController::startDrag()
{
    auto* data = new QMimeData;
    data->setText(m_model.selectedText());
    // The drag belongs to the field and takes over the data, so neither is deleted here.
    auto* drag = new QDrag(&m_field);
    drag->setMimeData(data);
    // Exec runs its own event loop, in which this field's dragMove and drop may be called; the
    // flag tells them that the text is the field's own selection.
    m_draggingOut = true;
    // A move unless the user asks for a copy, as stock fields drag.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    m_draggingOut = false;
    // A move within the field was done by the drop.
    if (action == Qt::MoveAction && drag->target() != &m_field)
        m_model.edit(m_model.selectionStart(), m_model.selectionEnd(), {},
                     text::EditHistory::Kind::Other);
}

bool EditController::dragMove(QDragMoveEvent& event)
{
    if (!event.mimeData()->hasText())
        return false;
    const qsizetype pos = positionAt(event.position());
    // Drag moves come for small steps of the pointer too, so the scroll and the repaint are kept
    // for a new position.
    if (pos != m_dropPos) {
        m_dropPos = pos;
        m_surface.scrollToRange(pos, pos);
        m_field.update();
    }
    // Dropping a selection onto itself changes nothing.
    return !(m_draggingOut && pos > m_model.selectionStart() && pos < m_model.selectionEnd());
}

void EditController::dragLeave()
{
    // No position is negative, so -1 stands for no drop place, and the next dragMove counts as a
    // new one.
    m_dropPos = -1;
    m_field.update();
}

bool EditController::drop(QDropEvent& event)
{
    // Qt sends no leave event after a drop, so the drop place is cleared here, ahead of the
    // returns that refuse the text.
    dragLeave();
    const QString text = event.mimeData()->text();
    const qsizetype pos = positionAt(event.position());
    // Both ends of the field's own selection count as inside it: with 3 to 7 dragged, a drop at 3,
    // 5 or 7 changes nothing.
    if (text.isEmpty()
        || (m_draggingOut && pos >= m_model.selectionStart() && pos <= m_model.selectionEnd()))
        return false;
    // The model moves the text in one call, and startDrag then finds the field as the target and
    // removes nothing. A copy of the field's own text goes on to the insertion below.
    if (m_draggingOut && event.dropAction() == Qt::MoveAction) {
        m_model.moveSelection(pos);
        return true;
    }
    // Sealed before and after, so that the drop is not joined in the history to edits on either
    // side.
    m_model.sealHistory();
    // The selection runs to the caret the edit left, not to pos plus the length dropped, so it
    // follows what the model made of the text.
    if (m_model.edit(pos, pos, text, text::EditHistory::Kind::Other).change)
        m_interaction.select(pos, m_model.caret());
    m_model.sealHistory();
    return true;
}

void EditController::contextMenu(const QContextMenuEvent& event)
{
    // On the heap because popup returns while the menu is still open. The entries run later and
    // read the selection then, whereas whether they are enabled is settled now.
    auto* menu = new TextContextMenu(&m_field);
    // May be null, so it is tested before it is asked for text.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    const bool selected = m_model.hasSelection();
    menu->addEntry(QStringLiteral("&Atsaukti"), QKeySequence::Undo, m_model.canUndo(),
                   [this] { m_model.undo(); });
    menu->addEntry(QStringLiteral("&Grazinti"), QKeySequence::Redo, m_model.canRedo(),
                   [this] { m_model.redo(); });
    menu->addSeparator();
    menu->addEntry(QStringLiteral("I&skirpti"), QKeySequence::Cut, selected, [this] { cut(); });
    menu->addCopyEntry(m_interaction);
    menu->addEntry(QStringLiteral("&Iklijuoti"), QKeySequence::Paste,
                   clipboard && clipboard->hasText(), [this] { paste(QClipboard::Clipboard); });
    menu->addEntry(QStringLiteral("&Trinti"), QKeySequence::Delete, selected, [this] {
        m_model.edit(m_model.selectionStart(), m_model.selectionEnd(), {},
                     text::EditHistory::Kind::Other);
    });
    menu->addSeparator();
    menu->addSelectAllEntry(m_interaction);
    menu->popup(event.globalPos());
}

} // namespace gui
