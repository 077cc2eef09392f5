// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingProgress.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A terminal of our own: what the progress writes to its far end is read at the near one.
class Terminal {
public:
    Terminal()
    {
        m_near = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The far end can be opened only after the grant and the unlock; if a step fails, m_far
        // stays -1, which the test asserts against.
        if (m_near >= 0 && ::grantpt(m_near) == 0 && ::unlockpt(m_near) == 0)
            m_far = ::open(::ptsname(m_near), O_RDWR | O_NOCTTY);
        ::fcntl(m_near, F_SETFL, O_NONBLOCK);
    }
    ~Terminal()
    {
        ::close(m_far);
        ::close(m_near);
    }
    // The destructor closes both descriptors, so a copy would close them a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int far() const { return m_far; }
    // Drains what has arrived since the last call, so each step sees only its own output. The near
    // end doesn't block: with nothing left, read returns -1 and the loop ends.
    std::string written() const
    {
        std::string text;
        std::array<char, 4096> block{};
        for (ssize_t got; (got = ::read(m_near, block.data(), block.size())) > 0;)
            text.append(block.data(), static_cast<std::size_t>(got));
        return text;
    }

private:
    int m_near = -1;
    int m_far = -1;
};

struct Step {
    std::chrono::milliseconds at;
    std::int64_t done;
    // What shows after it: written over the line, or nothing.
    std::string written;
};

// At 300 ms, 30 of 120 frames leave 90 at 10 ms each, 0.9 s, shown as 0:00. The step at 400 ms
// comes too soon after that line to write another, and so does the last one at 2100 ms, although
// all frames are done by then.
TEST(RecordingProgress, ALineAFewTimesASecondErasedAtTheEnd)
{
    const Terminal terminal;
    ASSERT_GE(terminal.far(), 0);
    Clock::time_point now{};
    const std::vector<Step> steps{
        {0ms, 0, ""},
        {100ms, 5, ""},
        {300ms, 30, "\rframe 30 of 120 (25%), 0:00 spent, 0:00 left\x1b[K"},
        {400ms, 40, ""},
        {2000ms, 60, "\rframe 60 of 120 (50%), 0:02 spent, 0:02 left\x1b[K"},
        {2100ms, 120, ""},
    };
    {
        // The clock reads now by reference, so the test moves time without sleeping, and now must
        // be set before each update. The block ends the progress's life before the final check,
        // which expects the line to be erased.
        record::RecordingProgress progress(120, terminal.far(), [&now] { return now; });
        for (const Step& step : steps) {
            SCOPED_TRACE(step.at.count());
            now = Clock::time_point(step.at);
            progress.update(step.done);
            EXPECT_EQ(terminal.written(), step.written);
        }
    }
    EXPECT_EQ(terminal.written(), "\r\x1b[K");
}

TEST(RecordingProgress, NothingButOnATerminal)
{
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    ::fcntl(pipe[0], F_SETFL, O_NONBLOCK);
    Clock::time_point now{};
    {
        record::RecordingProgress progress(10, pipe[1], [&now] { return now; });
        for (int done = 0; done <= 10; ++done) {
            // A second passes before each update, so the silence can't come from updates following
            // too closely.
            now += 1s;
            progress.update(done);
        }
    }
    std::array<char, 16> buffer{};
    // The write end is still open, so an empty pipe gives -1; after closing it, read would return
    // 0 for end of file.
    EXPECT_EQ(::read(pipe[0], buffer.data(), buffer.size()), -1);
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST(RecordingProgress, TheLine)
{
    struct Case {
        std::int64_t done;
        std::int64_t total;
        std::chrono::milliseconds spent;
        const char* line;
    };
    // The time left is the time spent times the frames left over the frames done: 1 of 3600 after
    // 1 s leaves 3599 s, or 59:59. Fractions are dropped: 99.9% shows as 99%, and 3725 / 999 = 3.7
    // s as 0:03. With no frame done there is no rate to go by, hence the dashes.
    const std::vector<Case> cases{
        {0, 100, 0ms, "frame 0 of 100 (0%), 0:00 spent, -:-- left"},
        {50, 100, 90s, "frame 50 of 100 (50%), 1:30 spent, 1:30 left"},
        {1, 3600, 1s, "frame 1 of 3600 (0%), 0:01 spent, 59:59 left"},
        {1, 7201, 1s, "frame 1 of 7201 (0%), 0:01 spent, 2:00:00 left"},
        {999, 1000, 3725s, "frame 999 of 1000 (99%), 1:02:05 spent, 0:03 left"},
        {1000, 1000, 10s, "frame 1000 of 1000 (100%), 0:10 spent, 0:00 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record::RecordingProgress::line(c.done, c.total, c.spent), c.line);
}

} // namespace
