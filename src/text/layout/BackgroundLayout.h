// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/layout/LayoutJob.h"
#include "textcore/Utf8Text.h"

#include <QFont>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class PieceLayout;

// A large text laid out whole on a thread of its own, a LayoutJob at a time, while the display
// shows a window of it. What is typed meanwhile is kept. When a job is done, its layout takes
// over with the text typed since if that is little; if more, a further job lays that out first,
// and past what is laid out at once, the whole text is started again: taking over must cost the
// display next to nothing. A newer start makes the older job stop.
class BackgroundLayout {
public:
    struct Limits {
        // Past this many bytes typed meanwhile, the whole text is laid out again.
        std::size_t restartBytes = 0;
        // Past this many, a further job lays them out before the layout takes over.
        std::size_t catchUpBytes = 0;
        // About how many bytes a job appends between two looks at whether to stop.
        std::size_t chunkBytes = 0;
    };
    // The whole text's layout, ready to take over, and the text typed after the text it holds.
    using TakeOver = std::function<void(std::unique_ptr<PieceLayout> whole, std::string meanwhile)>;

    // wholeText reads the text as it is now, for a start anew.
    BackgroundLayout(Limits limits, std::function<textcore::Utf8Text()> wholeText, TakeOver takeOver);
    // Stops every job and waits for its thread: at most a chunk's work each.
    ~BackgroundLayout();
    BackgroundLayout(const BackgroundLayout&) = delete;
    BackgroundLayout& operator=(const BackgroundLayout&) = delete;

    // Lays `whole` out anew, dropping what an earlier job was laying out.
    void start(textcore::Utf8Text whole, const QFont& font, std::optional<double> wrapWidth);
    // Stops the job, if any: nothing takes over, and what was typed meanwhile is forgotten.
    void stop();
    // Text typed after the text the job lays out.
    void typed(std::string_view utf8) { m_meanwhile.append(utf8); }

private:
    LayoutJob::Finished whenFinished();
    void finished(LayoutJob& job);

    Limits m_limits;
    std::function<textcore::Utf8Text()> m_wholeText;
    TakeOver m_takeOver;
    QFont m_font;
    std::optional<double> m_wrapWidth;
    std::string m_meanwhile;

    // Jobs call back through this, so that a call posted for a layout gone is dropped; it is
    // destroyed after the jobs, which stop and are waited for first.
    LayoutJob::Context m_context;
    std::unique_ptr<LayoutJob> m_job;
    // Jobs told to stop, kept until their threads end.
    std::vector<std::unique_ptr<LayoutJob>> m_retired;
    // Jobs taken over whose threads may still be ending, kept until they have.
    std::vector<std::unique_ptr<LayoutJob>> m_ending;
};

} // namespace text
