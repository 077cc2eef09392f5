// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordingTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a RecordingTarget against a real folder to see where its temporary file lies and what is
// left after a commit, without one, and after a failure. Each test gets a new folder of its own,
// removed with its contents afterwards, so the names found in it are exactly those the test and
// the target made. Tests write frames through the target's descriptor, but read and prepare files
// by path, as another program would see them.
class RecordingTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "recording-target-XXXXXX").string();
        // Fills in the X's in place, so the string holds the folder's real name only after this
        // call.
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_folder = folder;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    QByteArray target(const char* name) const
    {
        return QByteArray::fromStdString((m_folder / name).string());
    }
    std::set<std::string> names() const
    {
        std::set<std::string> names;
        // The iterator lists hidden files too, so a temporary file left behind shows up in the
        // comparisons.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeTo(const record::RecordingTarget& file, const std::string& bytes)
    {
        // The leading colons reach the system call; the fixture's own write would be found
        // otherwise.
        ASSERT_EQ(::write(file.fd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    fs::path m_folder;
};

TEST_F(RecordingTargetTest, TheTemporaryFileIsHiddenBesideTheTarget)
{
    const record::RecordingTarget file(target("run.gif"));
    const fs::path temporary = file.temporaryPath().toStdString();
    EXPECT_EQ(temporary.parent_path(), m_folder);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(temporary.filename().string().rfind(".run.gif.", 0), 0u);
    EXPECT_EQ(names(), std::set<std::string>{temporary.filename().string()});
}

// The mode of any file made here, whatever the umask.
TEST_F(RecordingTargetTest, CommitReplacesTheTargetWithTheModeOfACreatedFile)
{
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        // The mask belongs to the whole process, so the old one is put back once the file is
        // committed.
        const mode_t before = ::umask(mask);
        write(target("run.gif").toStdString(), "old");
        {
            record::RecordingTarget file(target("run.gif"));
            writeTo(file, "new frames");
            // Until the commit, a reader of the target still finds the old content.
            EXPECT_EQ(read(target("run.gif").toStdString()), "old");
            file.commit();
        }
        ::umask(before);
        EXPECT_EQ(read(target("run.gif").toStdString()), "new frames");
        struct stat status {};
        ASSERT_EQ(::stat(target("run.gif").constData(), &status), 0);
        // With mask 022 the mode is 0644, with 077 it is 0600, and with 0 it is 0666. A temporary
        // file's usual 0600 would fail for the first and the last.
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
        EXPECT_EQ(names(), std::set<std::string>{"run.gif"});
    }
}

TEST_F(RecordingTargetTest, NotCommittedLeavesNothingAndTheOldTargetAsItWas)
{
    write(target("run.mp4").toStdString(), "old bytes");
    {
        // Destroyed at the end of the block without a commit, which has to remove the temporary
        // file.
        const record::RecordingTarget file(target("run.mp4"));
        writeTo(file, "half a recording");
    }
    EXPECT_EQ(read(target("run.mp4").toStdString()), "old bytes");
    EXPECT_EQ(names(), std::set<std::string>{"run.mp4"});
}

TEST_F(RecordingTargetTest, NoFolderNoFile)
{
    try {
        const record::RecordingTarget file(target("missing/run.gif"));
        FAIL() << "made a file in a missing folder";
    } catch (const std::runtime_error& error) {
        // The constructor itself throws, with the system's text for the error.
        EXPECT_STREQ(error.what(), "No such file or directory");
    }
}

// A folder where the file was to go cannot be replaced by a file: the rename fails, and takes
// nothing with it.
TEST_F(RecordingTargetTest, AFailedRenameRemovesTheTemporaryFile)
{
    fs::create_directory(m_folder / "run.webp");
    // Something inside the folder shows that the failed commit leaves its contents alone.
    write((m_folder / "run.webp" / "inside").string(), "kept");
    record::RecordingTarget file(target("run.webp"));
    writeTo(file, "frames");
    try {
        file.commit();
        FAIL() << "renamed a file over a folder";
    } catch (const std::runtime_error& error) {
        // Only the start of the message is fixed here; the whole text is printed on a mismatch.
        EXPECT_EQ(std::string(error.what()).rfind("cannot put the finished file in its place: ", 0),
                  0u)
            << error.what();
    }
    // The target is still alive here, so the failed commit itself must have removed the temporary
    // file, not the destructor.
    EXPECT_EQ(names(), std::set<std::string>{"run.webp"});
    EXPECT_EQ(read((m_folder / "run.webp" / "inside").string()), "kept");
}

} // namespace
