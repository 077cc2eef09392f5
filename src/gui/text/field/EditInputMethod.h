// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>
#include <QVariant>

#include <optional>
#include <utility>

class QInputMethodEvent;
class QWidget;

namespace text {
class EditModel;
} // namespace text

namespace gui {

class EditGeometry;

// What a field tells input methods and takes from them. They see a window of text around the
// caret, enough for their context and never the whole text, and their positions count from
// its start.
class EditInputMethod {
public:
    // All three must outlive this.
    EditInputMethod(const QWidget& field, text::EditModel& model, const EditGeometry& geometry);

    // The answer to the query; none for those the widget's own answer serves.
    std::optional<QVariant> query(Qt::InputMethodQuery query) const;
    // Commits, replaces and sets the preedit as the event says.
    void apply(const QInputMethodEvent& event);

private:
    // [first, second) around the caret.
    std::pair<qsizetype, qsizetype> surroundingWindow() const;

    const QWidget& m_field;
    text::EditModel& m_model;
    const EditGeometry& m_geometry;
};

} // namespace gui
