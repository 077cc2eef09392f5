// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/StopSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The signals that would end the process are held for the recording to look at between two
// frames; the first one is the one told.
TEST(StopSignals, SignalsWaitToBeAskedFor)
{
    record::StopSignals stops;
    EXPECT_EQ(stops.caught(), std::nullopt);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(stops.caught(), SIGTERM);
    ASSERT_EQ(::raise(SIGINT), 0);
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    EXPECT_EQ(stops.caught(), SIGTERM);
}

// Past the file-size limit, a write fails with EFBIG instead of the process being killed.
TEST(StopSignals, AWritePastTheSizeLimitFails)
{
    const record::StopSignals stops;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{4096, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    char name[] = "/tmp/stop-signals-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    const std::string block(8192, 'x');
    const ssize_t first = ::write(fd, block.data(), block.size());
    const ssize_t second = ::write(fd, block.data(), block.size());
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(first, 4096);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(error, EFBIG);
}

} // namespace
