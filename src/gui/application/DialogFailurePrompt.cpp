// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/DialogFailurePrompt.h"

#include "gui/application/FailureReportDialog.h"

namespace gui {

// Builds a new dialog for each question and blocks until it is answered; any result but Accepted
// means not continuing.
bool DialogFailurePrompt::confirmContinue(const QString& title, const QString& text)
{
    FailureReportDialog dialog(title, text);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace gui
