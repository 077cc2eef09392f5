// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "textcore/Utf8Text.h"

#include <QFont>
#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

class QEvent;

namespace text {

class PieceLayout;

// Lays a text out on a thread of its own, for the display to take over when it is done.
//
// The thread owns everything it touches: its snapshot of the text (which shares the display's
// blocks, so taking it copies nothing on the display's thread), a font made for it (copies of a
// QFont share the font engines that one thread caches), and the layout it builds. It appends
// the text a chunk at a time, as typing would, so that a stop request is seen within a chunk.
// When it ends, stopped or not, it calls `finished` on the thread of `context` through a posted
// event, which Qt drops if the context is gone by then. The event is made with the job, on the
// display's thread: the job's thread only posts it, so that nothing it made crosses over through
// Qt's queue, whose locking ThreadSanitizer cannot see in a Qt not built for it.
class LayoutJob {
public:
    using Finished = std::function<void(LayoutJob& job)>;

    // What jobs call back through: the events they post run here.
    class Context : public QObject {
    public:
        bool event(QEvent* event) override;
    };

    LayoutJob(textcore::Utf8Text text, const QFont& font, std::optional<double> wrapWidth,
              std::size_t chunkBytes, Context* context, Finished finished);
    // Goes on from the layout of a job that finished, appending `more` to it as the first job
    // appended its text, so that text typed meanwhile is laid out away from the display too.
    LayoutJob(std::unique_ptr<PieceLayout> layout, std::string more, std::size_t chunkBytes,
              Context* context, Finished finished);
    // Stops the thread and waits for it: at most a chunk's work.
    ~LayoutJob();
    LayoutJob(const LayoutJob&) = delete;
    LayoutJob& operator=(const LayoutJob&) = delete;

    void stop() { m_thread.request_stop(); }
    // The layout of the whole text, once finished has been called, and not stopped. It keeps no
    // shapes: the thread dropped the ones it made. The thread may still be ending, which frees
    // its font engines: keep the job until ended(), so that destroying it waits for nothing.
    std::unique_ptr<PieceLayout> take();
    bool ended() const { return m_ended.load(std::memory_order_acquire); }

    // The same layout built on this thread: utf8 appended a chunk of about chunkBytes at a time,
    // giving the lines that a single pass gives. Null if stopped first.
    static std::unique_ptr<PieceLayout> layOut(const textcore::Utf8Text& text, const QFont& font,
                                               std::optional<double> wrapWidth,
                                               std::size_t chunkBytes, const std::stop_token& stop);
    static std::unique_ptr<PieceLayout> layOut(std::string_view utf8, const QFont& font,
                                               std::optional<double> wrapWidth,
                                               std::size_t chunkBytes, const std::stop_token& stop);
    // Appends text to layout so, reading it a chunk's worth at a time; false if stopped first.
    static bool appendInChunks(PieceLayout& layout, const textcore::Utf8Text& text,
                               std::size_t chunkBytes, const std::stop_token& stop);
    // Where a chunk that starts at `from` ends: after a line feed near from + bytes, else after a
    // space that a letter or digit follows, else before a letter or digit, else on a character.
    static std::size_t chunkEnd(std::string_view utf8, std::size_t from, std::size_t bytes);
    // A font like `font` that shares nothing with it, for another thread.
    static QFont unsharedCopy(const QFont& font);

private:
    class Call;

    // On the thread, when the work is done or stopped.
    void hand(Context* context);

    // Made here, posted by the thread as it ends.
    std::unique_ptr<Call> m_call;
    std::unique_ptr<PieceLayout> m_result;
    // Held until take(): meanwhile the display's writes copy the blocks they touch instead of
    // writing into blocks the thread reads.
    textcore::Utf8Text m_text;
    // What a job that goes on from another appends.
    std::string m_more;
    // Set before the call is posted: take() reads it first, which orders the thread's work before
    // what the display does next for ThreadSanitizer as well as Qt's queue orders it.
    std::atomic<bool> m_handed = false;
    std::atomic<bool> m_ended = false;
    std::jthread m_thread;
};

} // namespace text
