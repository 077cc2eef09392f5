// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/CommandLine.h"
#include "app/EchoWriter.h"

#include <QObject>

#include <memory>

namespace follow {
class FollowedRun;
}

class TForm1;

// Sets the window's controls as the command line asks, each as the user would: the text and the
// interval typed over what the fields hold, the wrapping box ticked, the display zoomed. Start is
// pressed once the window shows, from the event loop, so that a run starts, or fails and is
// reported, as one started by hand, or with follow, a run of the input as it comes; with quit, the
// end of the run it started ends the program. With echo, every run's bytes go to stdout as they are
// typed.
class PreparedRun : public QObject {
    Q_OBJECT

public:
    PreparedRun(TForm1& form, CommandLine::Settings settings);
    ~PreparedRun() override;

    // The exit code of a program whose window gave exitCode: 1 once the echo stopped, after
    // waiting for the reader to take the echo's last bytes, or when a followed input failed.
    int exitCode(int exitCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& m_form;
    const bool m_quit;
    std::unique_ptr<EchoWriter> m_echo;
    std::unique_ptr<follow::FollowedRun> m_followed;
};
