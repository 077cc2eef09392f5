// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <functional>

class QWidget;

namespace gui {

// Hears of a window that another X11 client destroyed (xdotool windowclose, xkill -id): Qt
// takes no notice and keeps the widget as if it were shown. Installed on the application
// while the window lives.
class DestroyedWindowFilter : public QAbstractNativeEventFilter {
public:
    DestroyedWindowFilter(const QWidget& window, std::function<void()> destroyed);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& m_window;
    const std::function<void()> m_destroyed;
};

} // namespace gui
