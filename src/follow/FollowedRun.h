// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "follow/FollowSink.h"
#include "kalvira/RunWatcher.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>

class TForm1;

namespace follow {

class FollowSource;
class FollowedInput;

// A run of the window that types a followed input as it comes: started with nothing, given
// each character once it is whole, and ended as the input ends, at its end or at a fault, after
// what came before is typed. What waits to be typed is bounded: reading stops while
// kMaxWaiting bytes wait. When the run ends otherwise (Baigti, the window), the input is closed,
// and what waits is dropped. A fault, and text past what a run types, is told in one line on
// stderr.
class FollowedRun : public QObject, private FollowSink {
    Q_OBJECT

public:
    static constexpr std::int64_t kMaxWaiting = 64 * 1024 * 1024;

    FollowedRun(TForm1& form, std::shared_ptr<FollowSource> source);
    ~FollowedRun() override;

    // Starts the run as Pradeti would start one, and the reading: a refused interval is
    // reported as a click's, and nothing is followed.
    void start();
    // Whether the input failed: a NUL, a malformed sequence, a read error, or more than a run
    // types.
    bool failed() const { return m_failed; }

private:
    std::size_t room() const override;
    void arrived(std::string_view utf8) override;
    void truncated() override;
    void ended(const std::optional<QString>& fault) override;
    void fail(const QString& why);

    TForm1& m_form;
    // Before the input, which stops watching the descriptor before the source closes it.
    const std::shared_ptr<FollowSource> m_source;
    std::unique_ptr<FollowedInput> m_input;
    RunWatcher m_runs;
    bool m_failed = false;
};

} // namespace follow
