// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/DestroyedWindowFilter.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <utility>

namespace gui {

DestroyedWindowFilter::DestroyedWindowFilter(const QWidget& window, std::function<void()> destroyed)
    : m_window(window)
    , m_destroyed(std::move(destroyed))
{
}

bool DestroyedWindowFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the server's own: with the top bit set, another client sent it.
    if (event->response_type != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (m_window.internalWinId() != 0 && destroyed->window == m_window.internalWinId())
        m_destroyed();
    return false;
}

} // namespace gui
