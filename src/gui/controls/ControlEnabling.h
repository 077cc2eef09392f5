// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace gui {

// Enables or disables a control. A control disabled while it holds the window's focus first
// hands the focus to the window itself, leaving no control focused, where Qt would move it on
// to the next control; re-enabling never moves the focus back. The window's next activation
// gives the focus to the first enabled control in tab order.
void setControlEnabled(QWidget& control, bool enabled);

} // namespace gui
