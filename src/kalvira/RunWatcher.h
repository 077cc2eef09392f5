// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class TForm1;

// Tells when the window's runs start and end. A run is in progress exactly while the five
// input controls are all disabled, which is all the window itself knows of it; a change is
// told once all five have been switched, inside the handler that switched them.
class RunWatcher : public QObject {
    Q_OBJECT

public:
    explicit RunWatcher(TForm1& form, QObject* parent = nullptr);

    bool running() const { return m_running; }

signals:
    void runStarted();
    // completed: the last byte ended the run, rather than Baigti or a failed input.
    void runEnded(bool completed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether all five controls are disabled, all enabled, or some of each: nothing, then.
    enum class Inputs { Disabled, Enabled, Switching };
    Inputs inputs() const;

    TForm1& m_form;
    bool m_running;
};
