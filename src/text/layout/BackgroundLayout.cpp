// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/BackgroundLayout.h"

#include "text/layout/PieceLayout.h"

#include <utility>

namespace text {

BackgroundLayout::BackgroundLayout(Limits limits, std::function<textcore::Utf8Text()> wholeText,
                                   TakeOver takeOver)
    : m_limits(limits)
    , m_wholeText(std::move(wholeText))
    , m_takeOver(std::move(takeOver))
{
}

BackgroundLayout::~BackgroundLayout() = default;

void BackgroundLayout::start(textcore::Utf8Text whole, const QFont& font,
                             std::optional<double> wrapWidth)
{
    // Retires a job still running and drops the text gathered for it, which the new whole
    // replaces.
    stop();
    m_font = font;
    m_wrapWidth = wrapWidth;
    m_job = std::make_unique<LayoutJob>(std::move(whole), m_font, m_wrapWidth, m_limits.chunkBytes,
                                        &m_context, whenFinished());
}

void BackgroundLayout::stop()
{
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(m_meanwhile);
    if (!m_job)
        return;
    m_job->stop();
    // A stopped job is kept until it reports to finished(), which removes it.
    m_retired.push_back(std::move(m_job));
}

LayoutJob::Finished BackgroundLayout::whenFinished()
{
    return [this](LayoutJob& job) { finished(job); };
}

void BackgroundLayout::finished(LayoutJob& job)
{
    // A retired job has reported; its layout is not taken.
    if (&job != m_job.get()) {
        std::erase_if(m_retired, [&job](const auto& retired) { return retired.get() == &job; });
        return;
    }
    std::unique_ptr<PieceLayout> whole = m_job->take();
    std::erase_if(m_ending, [](const auto& ending) { return ending->ended(); });
    // Leaves m_job null, so the start() below has nothing to retire.
    m_ending.push_back(std::move(m_job));
    // Much typed meanwhile would stall the swap: the window, which took it, stays for now.
    if (m_meanwhile.size() > m_limits.restartBytes) {
        start(m_wholeText(), m_font, m_wrapWidth);
        return;
    }
    if (m_meanwhile.size() > m_limits.catchUpBytes) {
        // The new job adds the gathered text to the finished layout and ends here again, while
        // m_meanwhile starts over empty for what comes in next.
        m_job = std::make_unique<LayoutJob>(std::move(whole), std::exchange(m_meanwhile, {}),
                                            m_limits.chunkBytes, &m_context, whenFinished());
        return;
    }
    // Little enough is left to hand over along with the layout.
    m_takeOver(std::move(whole), std::exchange(m_meanwhile, {}));
}

} // namespace text
