// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "typing/PlatformTimer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace gui {

// The platform timer on the GUI thread's event loop. A kernel periodic timer keeps the
// schedule, so a tick handled late does not push the following ones back; ticks that fell due
// while the thread was busy arrive as one.
class QtPlatformTimer : public QObject, public typing::PlatformTimer {
    Q_OBJECT

public:
    explicit QtPlatformTimer(QObject* parent = nullptr);
    ~QtPlatformTimer() override;

    bool arm(std::uint32_t periodMs, std::function<void()> onTick) override;
    void cancel() override;

private:
    // Owns one file descriptor.
    class Descriptor {
    public:
        Descriptor() = default;
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        int get() const { return m_fd; }
        void reset(int fd);

    private:
        int m_fd = -1;
    };

    bool openTimer();
    void onReadable();

    // Declared before the notifier, which must stop watching the descriptor before it closes.
    Descriptor m_timer;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Shared so that a tick keeps its handler alive while the handler re-arms or cancels.
    std::shared_ptr<const std::function<void()>> m_onTick;
};

} // namespace gui
