// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/CommandLine.h"

#include <QObject>

class TForm1;

// Sets the window's controls as the command line asks, each as the user would: the text and the
// interval typed over what the fields hold, the wrapping box ticked. Start is pressed once the
// window shows, from the event loop, so that a run starts, or fails and is reported, as one
// started by hand.
class PreparedRun : public QObject {
    Q_OBJECT

public:
    PreparedRun(TForm1& form, CommandLine::Settings settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm1& m_form;
};
