// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace gui {

// Registers with Qt the factory that gives the display and the text fields their accessible
// interfaces, as Qt's own widgets get theirs: the widgets only post Qt's accessibility events
// and know nothing of these classes. Call once the application object exists; later calls do
// nothing.
void installTextAccessibility();

} // namespace gui
