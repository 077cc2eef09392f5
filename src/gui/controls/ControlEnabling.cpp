// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/controls/ControlEnabling.h"

#include <QWidget>

namespace gui {

void setControlEnabled(QWidget& control, bool enabled)
{
    if (!enabled && control.window()->focusWidget() == &control)
        control.clearFocus();
    control.setEnabled(enabled);
}

} // namespace gui
