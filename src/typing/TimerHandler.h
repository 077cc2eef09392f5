// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace typing {

class TTimer;

// Receives the ticks of a TTimer; compared by identity when it is set.
class TimerHandler {
public:
    virtual void onTimer(TTimer& sender) = 0;

protected:
    ~TimerHandler() = default;
};

} // namespace typing
