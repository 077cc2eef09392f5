// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <climits>

namespace text {

// A text position or length as the int that Qt's accessibility and input method interfaces
// take. Texts may pass INT_MAX units; what lies past it is reported at INT_MAX rather than
// wrapped around to a negative index.
inline int toInt(qsizetype value)
{
    return static_cast<int>(std::clamp<qsizetype>(value, INT_MIN, INT_MAX));
}

} // namespace text
