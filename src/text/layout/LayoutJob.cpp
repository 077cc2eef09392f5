// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/LayoutJob.h"

#include "text/layout/PieceLayout.h"
#include "textcore/TextCodec.h"

#include <QChar>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace text {

namespace {

// How far past its planned end a chunk looks for a better place to end.
constexpr std::size_t searchBytes = 4096;

// The display's thread, waking for a tick, takes the core from the job at once; a lower nice
// value only shortens the job's turns, and ticks still come late behind them.
void giveWay()
{
#if defined(__linux__)
    const sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
}

bool startsWord(std::string_view utf8, std::size_t at)
{
    return !textcore::isContinuationByte(utf8[at])
           && QChar::isLetterOrNumber(textcore::characterAt(utf8, at));
}

} // namespace

// The call to `finished` for a job, run by the context it is posted to.
class LayoutJob::Call : public QEvent {
public:
    explicit Call(std::function<void()> run)
        : QEvent(type())
        , m_run(std::move(run))
    {
    }

    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }
    void run() const { m_run(); }

private:
    std::function<void()> m_run;
};

bool LayoutJob::Context::event(QEvent* event)
{
    if (event->type() != Call::type())
        return QObject::event(event);
    static_cast<const Call*>(event)->run();
    return true;
}

LayoutJob::LayoutJob(textcore::Utf8Text text, const QFont& font, std::optional<double> wrapWidth,
                     std::size_t chunkBytes, Context* context, Finished finished)
    : m_call(std::make_unique<Call>([this, finished = std::move(finished)] { finished(*this); }))
    , m_text(std::move(text))
    , m_thread(
          [this, font = unsharedCopy(font), wrapWidth, chunkBytes, context](std::stop_token stop) {
              giveWay();
              m_result = layOut(m_text, font, wrapWidth, chunkBytes, stop);
              hand(context);
          })
{
}

LayoutJob::LayoutJob(std::unique_ptr<PieceLayout> layout, std::string more, std::size_t chunkBytes,
                     Context* context, Finished finished)
    : m_call(std::make_unique<Call>([this, finished = std::move(finished)] { finished(*this); }))
    , m_result(std::move(layout))
    , m_more(std::move(more))
    , m_thread([this, chunkBytes, context](std::stop_token stop) {
        giveWay();
        if (!appendInChunks(*m_result, textcore::Utf8Text(m_more), chunkBytes, stop))
            m_result.reset();
        hand(context);
    })
{
}

void LayoutJob::hand(Context* context)
{
    if (m_result)
        m_result->dropShapes();
    Call* const call = m_call.release();
    m_handed.store(true, std::memory_order_release);
    QCoreApplication::postEvent(context, call);
    m_ended.store(true, std::memory_order_release);
}

LayoutJob::~LayoutJob() = default;

std::unique_ptr<PieceLayout> LayoutJob::take()
{
    // Always handed by the time the call comes; the thread touches none of these after that.
    if (!m_handed.load(std::memory_order_acquire))
        return nullptr;
    m_text.clear();
    std::string().swap(m_more);
    return std::move(m_result);
}

std::unique_ptr<PieceLayout> LayoutJob::layOut(const textcore::Utf8Text& text, const QFont& font,
                                               std::optional<double> wrapWidth,
                                               std::size_t chunkBytes, const std::stop_token& stop)
{
    auto layout = std::make_unique<PieceLayout>(font);
    layout->setWrapWidth(wrapWidth);
    if (!appendInChunks(*layout, text, chunkBytes, stop))
        return nullptr;
    return layout;
}

std::unique_ptr<PieceLayout> LayoutJob::layOut(std::string_view utf8, const QFont& font,
                                               std::optional<double> wrapWidth,
                                               std::size_t chunkBytes, const std::stop_token& stop)
{
    return layOut(textcore::Utf8Text(utf8), font, wrapWidth, chunkBytes, stop);
}

bool LayoutJob::appendInChunks(PieceLayout& layout, const textcore::Utf8Text& text,
                               std::size_t chunkBytes, const std::stop_token& stop)
{
    // What chunkEnd reads to end a chunk: the chunk, as far again as it looks, and a character.
    const std::size_t windowBytes = std::max<std::size_t>(1, chunkBytes) + searchBytes + 4;
    for (std::size_t at = 0; at < text.bytes();) {
        if (stop.stop_requested())
            return false;
        const std::string window = text.utf8(at, at + windowBytes);
        const std::size_t end = chunkEnd(window, 0, chunkBytes);
        // A paragraph that turned right-to-left in this chunk was laid out left to right before
        // it; a single pass would have known its direction from the start.
        if (layout.append(std::string_view(window).substr(0, end)).everything)
            layout.setFont(QFont(layout.font()));
        at += end;
    }
    return true;
}

std::size_t LayoutJob::chunkEnd(std::string_view utf8, std::size_t from, std::size_t bytes)
{
    const std::size_t target = from + std::max<std::size_t>(1, bytes);
    if (target >= utf8.size())
        return utf8.size();
    const std::size_t limit = std::min(utf8.size(), target + searchBytes);
    const std::string_view ahead = utf8.substr(target, limit - target);
    // Appending at a paragraph's start or a word's start is what typing does most and what
    // moves no earlier break.
    if (const std::size_t lineFeed = ahead.find('\n'); lineFeed != std::string_view::npos)
        return target + lineFeed + 1;
    for (std::size_t at = target; at < limit; ++at) {
        if (utf8[at - 1] == ' ' && startsWord(utf8, at))
            return at;
    }
    for (std::size_t at = target; at < limit; ++at) {
        if (startsWord(utf8, at))
            return at;
    }
    std::size_t at = target;
    while (at < utf8.size() && textcore::isContinuationByte(utf8[at]))
        ++at;
    return at;
}

QFont LayoutJob::unsharedCopy(const QFont& font)
{
    // Made from the font's description, not copied: a copy would share the engines.
    QFont copy(font.families());
    copy.fromString(font.toString());
    copy.setFamilies(font.families());
    return copy;
}

} // namespace text
