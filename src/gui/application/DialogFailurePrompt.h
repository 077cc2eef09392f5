// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/application/FailurePrompt.h"

namespace gui {

// Asks with a FailureReportDialog, waiting for the answer in the dialog's own event loop.
class DialogFailurePrompt final : public FailurePrompt {
public:
    bool confirmContinue(const QString& title, const QString& text) override;
};

} // namespace gui
