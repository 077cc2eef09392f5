// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/DisplayController.h"

#include "gui/text/display/DisplayView.h"
#include "gui/controls/TextContextMenu.h"
#include "text/layout/DisplayLayout.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace gui {

namespace {

// Return is taken so that it reaches no button and not the window; the display is read-only.
bool isReturn(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

} // namespace

DisplayController::DisplayController(QWidget& display, text::DisplayLayout& layout,
                                     DisplayView& view, text::TextInteraction::Hooks hooks)
    : m_display(display)
    , m_view(view)
    , m_interaction(&display, layout, layout, text::TextKeyMap::viewing, std::move(hooks))
{
    // Passed as a function because the number changes with the view's height and the lines it
    // shows.
    layout.setLinesPerPage([&view] { return view.visibleLines(); });
}

bool DisplayController::claims(const QKeyEvent& event) const
{
    // Return is claimed too, to agree with keyPress(), which reports it handled even without a
    // command.
    return m_interaction.claims(&event) || isReturn(event);
}

bool DisplayController::keyPress(const QKeyEvent& event)
{
    const std::optional<text::KeyCommand> command = m_interaction.command(&event);
    if (!command)
        return isReturn(event);
    // A page key scrolls the view by a page, and the caret keeps its place in it.
    if (const auto* move = std::get_if<text::MoveCommand>(&*command)) {
        // With 20 visible lines, a next page gives 20 rows, a previous page -20 and other motions
        // 0. Without this scroll, ensureCaretVisible() would move the view just far enough to
        // bring the caret in at an edge.
        const int rows = move->motion == text::Motion::NextPage       ? m_view.visibleLines()
                         : move->motion == text::Motion::PreviousPage ? -m_view.visibleLines()
                                                                      : 0;
        if (rows != 0)
            m_view.scrollBy(rows, 0);
    }
    m_interaction.perform(*command);
    // This follows each command, so one that leaves the caret in place still scrolls back to it.
    ensureCaretVisible();
    return true;
}

bool DisplayController::mousePress(const QMouseEvent& event)
{
    // A press that the interaction does not take must not scroll the view.
    if (!m_interaction.mousePress(event, m_view))
        return false;
    ensureCaretVisible();
    return true;
}

bool DisplayController::mouseMove(const QMouseEvent& event)
{
    return m_interaction.mouseMove(event, m_view);
}

bool DisplayController::mouseRelease(const QMouseEvent& event)
{
    return m_interaction.mouseRelease(event, m_view);
}

void DisplayController::contextMenu(const QContextMenuEvent& event)
{
    // The menu stays open after this call returns, so it cannot be a local object; the display is
    // its parent.
    auto* menu = new TextContextMenu(&m_display);
    menu->addCopyEntry(m_interaction);
    menu->addSeparator();
    menu->addSelectAllEntry(m_interaction);
    menu->popup(event.globalPos());
}

void DisplayController::ensureCaretVisible()
{
    // The caret decides, not the start of the selection, so a selection growing upwards is
    // followed at its upper end.
    m_view.ensureVisible(static_cast<std::size_t>(m_interaction.selection().caret()));
}

void DisplayController::reset()
{
    // The view keeps its scroll position here; DisplayView::reset() is what returns it to the top.
    m_interaction.reset();
}

} // namespace gui
