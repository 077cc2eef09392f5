// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "typing/TimerHandler.h"
#include "typing/TTimer.h"

#include <functional>
#include <memory>

namespace kalvira {

// Timer1 as the window loads it: disabled until a run enables it, with every tick handed to
// onTick, which runs the run's Timer1Timer (the window's through the application).
class TypingTimer final : public typing::TTimer, private typing::TimerHandler {
public:
    TypingTimer(std::unique_ptr<typing::PlatformTimer> platform, std::function<void()> onTick);

private:
    void onTimer(typing::TTimer& sender) override;

    std::function<void()> m_onTick;
};

} // namespace kalvira
