// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/application/FailurePrompt.h"

namespace record {

// A recording has nobody to ask whether to carry on after a failure in a handler: the answer is
// no, the application terminates, and the recorder tells the failure as the report would.
class FailureEndsRecording final : public gui::FailurePrompt {
public:
    bool confirmContinue(const QString&, const QString&) override { return false; }
};

} // namespace record
