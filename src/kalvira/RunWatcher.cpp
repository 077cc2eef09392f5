// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kalvira/RunWatcher.h"

#include "kalvira/TForm1.h"

#include <QEvent>

#include <algorithm>

// Turns enabled-state changes of the form's input controls into start and end signals, by
// comparing their combined state with m_running. That flag is seeded from the current state, so a
// watcher made mid-run still reports the end.
RunWatcher::RunWatcher(TForm1& form, QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_running(inputs() == Inputs::Disabled)
{
    for (const kalvira::InputControl control : kalvira::inputGroup)
        form.inputControl(control).installEventFilter(this);
}

bool RunWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        const Inputs now = inputs();
        // Controls switch one by one: as a run starts, the first four events give Switching and
        // the fifth Disabled.
        if (now == Inputs::Disabled && !m_running) {
            m_running = true;
            emit runStarted();
        } else if (now == Inputs::Enabled && m_running) {
            m_running = false;
            // TypingRun settles Completed() before re-enabling the inputs, so this already
            // describes the run just ended.
            emit runEnded(m_form.run().Completed());
        }
    }
    return QObject::eventFilter(watched, event);
}

RunWatcher::Inputs RunWatcher::inputs() const
{
    const auto enabled = [this](kalvira::InputControl control) {
        return m_form.inputControl(control).isEnabled();
    };
    if (std::none_of(std::begin(kalvira::inputGroup), std::end(kalvira::inputGroup), enabled))
        return Inputs::Disabled;
    if (std::all_of(std::begin(kalvira::inputGroup), std::end(kalvira::inputGroup), enabled))
        return Inputs::Enabled;
    return Inputs::Switching;
}
