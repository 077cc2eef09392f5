// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/QuitAfterRun.h"

#include "kalvira/TForm1.h"

QuitAfterRun::QuitAfterRun(TForm1& form)
    : QObject(&form)
    , m_runs(form)
{
    // Queued: the handler that ended the run finishes first, and the reply to a Stop called
    // over the bus goes out in the same pass of the loop.
    connect(&m_runs, &RunWatcher::runEnded, &form, &QWidget::close, Qt::QueuedConnection);
}
