// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/CommandLine.h"

// The program with --record: the run rendered to a file, and no window shown. Qt runs on its
// offscreen platform, so that no display is needed, and nothing reaches the session bus. The
// window is made and its controls set as for any prepared run; the recorder then drives it.
// Returns the exit code: 0 once the file is in place, kUsageExitCode for a run that cannot be
// recorded, 1 when the recording failed or was stopped, the target then left as it was.
int recordRun(int argc, char* argv[], CommandLine::Settings settings);
