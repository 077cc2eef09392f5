// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace gui {

// Asks the user whether to carry on after a failure.
class FailurePrompt {
public:
    // True when the user chose to carry on.
    virtual bool confirmContinue(const QString& title, const QString& text) = 0;

protected:
    ~FailurePrompt() = default;
};

} // namespace gui
