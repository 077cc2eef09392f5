// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/EncoderLibrary.h"

#include "record/FrameEncoder.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <dlfcn.h>

namespace record {

namespace {

std::filesystem::path libraryPath()
{
    std::error_code error;
    const std::filesystem::path programDir =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    const std::filesystem::path beside = programDir / KALVIRA_ENCODERS_FILE;
    if (std::filesystem::exists(beside, error))
        return beside;
    return (programDir / KALVIRA_ENCODERS_DIR / KALVIRA_ENCODERS_FILE).lexically_normal();
}

} // namespace

void EncoderLibrary::Closer::operator()(void* handle) const
{
    ::dlclose(handle);
}

// Closed, the library stays mapped: FFmpeg's libraries keep tables they allocate once in their
// globals, which unmapped would read as leaked, and the process ends soon after anyway.
EncoderLibrary::EncoderLibrary()
    : m_handle(::dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
{
    if (!m_handle)
        throw std::runtime_error(::dlerror());
    m_make = reinterpret_cast<MakeEncoderEntry>(::dlsym(m_handle.get(), kMakeEncoderEntryName));
    if (!m_make)
        throw std::runtime_error(::dlerror());
}

std::unique_ptr<FrameEncoder> EncoderLibrary::makeEncoder(RecordingFormat format, int fd,
                                                          QSize size, int fps, QColor background,
                                                          QColor text) const
{
    std::unique_ptr<FrameEncoder> encoder;
    m_make(&encoder, format.kind(), fd, size, fps, background, text);
    return encoder;
}

} // namespace record
