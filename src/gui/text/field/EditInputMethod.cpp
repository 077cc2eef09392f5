// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/field/EditInputMethod.h"

#include "gui/text/field/EditGeometry.h"
#include "text/fieldmodel/EditModel.h"
#include "text/store/TextIndex.h"

#include <QWidget>

#include <algorithm>

namespace gui {

namespace {

// How far input methods see around the caret.
constexpr qsizetype surroundingReach = 512;

} // namespace

EditInputMethod::EditInputMethod(const QWidget& field, text::EditModel& model,
                                 const EditGeometry& geometry)
    : m_field(field)
    , m_model(model)
    , m_geometry(geometry)
{
}

// An empty optional sends TEdit on to QWidget's answer, while an optional holding an invalid
// QVariant is itself the answer.
std::optional<QVariant> EditInputMethod::query(Qt::InputMethodQuery query) const
{
    // All relative answers share this window, so they agree as long as the caret stays put. With
    // the caret at 2000 in a long text and no snapping needed, the window is [1488, 2512) and the
    // cursor position is 512.
    const auto [from, to] = surroundingWindow();
    const qsizetype caret = m_model.caret();
    switch (query) {
    case Qt::ImEnabled:
        return m_field.isEnabled();
    case Qt::ImCursorRectangle:
        return m_geometry.caretRect();
    case Qt::ImAnchorRectangle:
        return m_model.composing() ? m_geometry.caretRect()
                                   : m_geometry.caretRectAt(m_model.anchor(), 0);
    case Qt::ImFont:
        return m_field.font();
    case Qt::ImCursorPosition:
        return text::toInt(caret - from);
    case Qt::ImAnchorPosition:
        // The anchor can lie far outside the window. With 10000 units selected from 0 and the
        // caret at the end, the window starts at 9488 and the anchor is reported as 0, the
        // window's start.
        return text::toInt(std::clamp(m_model.anchor(), from, to) - from);
    case Qt::ImSurroundingText:
        return m_model.textRange(from, to);
    // The caret is one end of the selection and lies inside the window, so cutting the selection
    // to the window never turns the range round.
    case Qt::ImCurrentSelection:
        return m_model.textRange(std::max(m_model.selectionStart(), from),
                                 std::min(m_model.selectionEnd(), to));
    case Qt::ImTextBeforeCursor:
        return m_model.textRange(from, caret);
    case Qt::ImTextAfterCursor:
        return m_model.textRange(caret, to);
    case Qt::ImAbsolutePosition:
        // Counted from the start of the whole text, unlike the positions above.
        return static_cast<qlonglong>(caret);
    case Qt::ImMaximumTextLength:
        // No limit is reported, and the widget is not asked either.
        return QVariant();
    case Qt::ImReadOnly:
        return false;
    default:
        return std::nullopt;
    }
}

void EditInputMethod::apply(const QInputMethodEvent& event)
{
    // The event's positions count from the window's start, so the model needs that start to place
    // them. It is taken before the model applies the event, which can move the caret.
    m_model.inputMethod(event, surroundingWindow().first);
}

std::pair<qsizetype, qsizetype> EditInputMethod::surroundingWindow() const
{
    const qsizetype caret = m_model.caret();
    // Near either end the sums run past the text, as with a caret at 100 giving -412, and
    // snapped() brings them back to a valid position.
    return {m_model.snapped(caret - surroundingReach), m_model.snapped(caret + surroundingReach)};
}

} // namespace gui
