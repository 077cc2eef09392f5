// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Model.h"

#include <QString>

#include <cstdint>
#include <functional>

class FakeFailurePrompt;
class TForm1;

namespace gui {
class TEdit;
class TMemo;
} // namespace gui

// What must hold after every step of a session. Each check returns what is wrong, or an empty
// string when it holds.
namespace soak {

// The display holds what the runs typed so far, read as the display reads bytes.
QString displayHoldsWhatWasTyped(const gui::TMemo& memo, const Model& model, std::int32_t position);

// A run is in progress exactly when the model has one: the timer is on (but while a followed
// run waits), the input controls are off, the display wraps as the box said at Start, and the run
// never passes its text.
QString runStateAsModelled(TForm1& form, const Model& model, std::int32_t position);

// The field holds what the model's edits made.
QString fieldHoldsItsEdits(const gui::TEdit& edit, const Model::Field& field);

// The caret and both ends of the selection lie inside the text on grapheme boundaries.
// textRange reads [start, end) of the text.
QString selectionOnGraphemes(const char* widget,
                             const std::function<QString(qsizetype, qsizetype)>& textRange,
                             qsizetype length, std::initializer_list<qsizetype> positions);

// Once the background layout is done, the display's lines are those of a fresh layout of its
// text. With lastLineGrows, ticks may have typed on while the fresh layout was made, so the
// line being typed is left out.
QString linesMatchAFreshLayout(const gui::TMemo& memo, bool lastLineGrows = false);

// The failure report came up exactly as often as the model refused an interval, with the
// failure's text.
QString reportsAsRefused(const FakeFailurePrompt& prompt, const Model& model,
                         const QString& lastFailure);

// Start took the field's text as it was then.
QString runTookTheFieldsText(const TForm1& form, const Model& model);

} // namespace soak
