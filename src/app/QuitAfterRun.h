// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kalvira/RunWatcher.h"

#include <QObject>

class TForm1;

// Closes the window, which ends the program as a close by hand does, once the run in progress
// ends, by its last byte or by Baigti. A child of the window.
class QuitAfterRun : public QObject {
    Q_OBJECT

public:
    explicit QuitAfterRun(TForm1& form);

private:
    RunWatcher m_runs;
};
