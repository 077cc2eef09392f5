// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RunRecorder.h"

#include "gui/application/TApplication.h"
#include "gui/text/display/DisplayZoom.h"
#include "gui/text/display/TMemo.h"
#include "kalvira/TForm1.h"
#include "record/FrameEncoder.h"
#include "record/RecordingTimeline.h"

#include <QFont>
#include <QFontMetrics>

#include <stdexcept>

namespace record {

namespace {

// RecordingTimeline relies on this bound to keep its times from overflowing.
constexpr std::int64_t msPerDay = 24 * 3600 * 1000;

// Rounds up to whole seconds, so that a recording 1 ms over the limit reads 24:00:01 and not
// 24:00:00, which would seem to be allowed.
QString clockTime(std::int64_t ms)
{
    const std::int64_t seconds = (ms + 999) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

RunRecorder::RunRecorder(TForm1& form, gui::TApplication& application,
                         const RecordingOptions& options)
    : m_form(form)
    , m_display(form.Memo1())
    , m_options(options)
{
    connect(&application, &gui::TApplication::failureReported, this,
            [this](const QString& sentence) {
                // Keeps the first report only. start() and typeUntil() look at m_failure right
                // after a click or a tick, which is how they learn that a handler failed.
                if (!m_failure)
                    m_failure = sentence;
            });
}

std::optional<QString> RunRecorder::start()
{
    // Greyscale, whatever fontconfig says of the screen's subpixels: a frame has no screen.
    QFont font = m_display.font();
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
    m_display.setFont(font);
    // Kept apart because resize() takes the outer size: with a border of 4x4 in all, a frame of
    // 800x600 needs a display of 804x604.
    const QSize border = m_display.size() - m_display.contentsRect().size();
    m_frameSize = m_options.size.value_or(m_display.contentsRect().size());
    // Checked before the click, so a size that is refused never starts the run.
    if (std::optional<QString> refusal = checkSize())
        return refusal;
    m_display.resize(m_frameSize + border);
    m_form.Pradeti().click();
    if (m_failure)
        return m_failure;
    // An interval of 0 would also make the timeline's units per tick 0, and
    // RecordingTimeline::next divides by them.
    if (m_form.Timer1().interval() == 0)
        return QStringLiteral("An interval of 0 types nothing, and the run never ends: a "
                              "recording takes an interval of 1 ms or more.");
    return checkLength();
}

std::optional<QString> RunRecorder::checkSize() const
{
    // Measured in the font as zoomed, since the same frame may hold a character at one zoom and
    // not at a larger one. A frame of exactly one cell passes.
    gui::DisplayZoom zoom;
    zoom.set(m_display.zoom());
    const QFontMetrics metrics(zoom.scaled(m_display.font()));
    const QSize cell(metrics.averageCharWidth(), metrics.height());
    if (m_frameSize.width() >= cell.width() && m_frameSize.height() >= cell.height())
        return std::nullopt;
    return QStringLiteral("--size %1x%2 is smaller than one character of the display at zoom "
                          "%3, %4x%5.")
        .arg(m_frameSize.width())
        .arg(m_frameSize.height())
        .arg(zoom.factor())
        .arg(cell.width())
        .arg(cell.height());
}

std::optional<QString> RunRecorder::checkLength() const
{
    const auto bytes = static_cast<std::int64_t>(m_form.run().SourceText().bytes());
    const std::int64_t interval = m_form.Timer1().interval();
    // Each byte takes a tick, so a character of three bytes counts three intervals. A million
    // bytes at 100 ms with a hold of 2 s make 100002000 ms, reported as 27:46:42.
    const std::int64_t length = bytes * interval + m_options.holdMs;
    if (length <= msPerDay)
        return std::nullopt;
    return QStringLiteral("The recording would last %1, %2 bytes at %3 ms and the last frame "
                          "held %4 s: a recording lasts at most 24 hours.")
        .arg(clockTime(length))
        .arg(bytes)
        .arg(interval)
        .arg(static_cast<double>(m_options.holdMs) / 1000);
}

// Walks the whole timeline, so the cost grows with the text. It agrees with record() as long as
// the text and the interval stay the same.
std::int64_t RunRecorder::frameCount() const
{
    return RecordingTimeline(m_form.run().SourceText(), m_form.Timer1().interval(), m_options.fps,
                             m_options.holdMs)
        .frameCount();
}

void RunRecorder::record(FrameEncoder& encoder, const BetweenFrames& betweenFrames)
{
    const RecordingTimeline timeline(m_form.run().SourceText(), m_form.Timer1().interval(),
                                     m_options.fps, m_options.holdMs);
    std::int64_t done = 0;
    // The first frame is the empty one, at time 0 with no ticks due.
    for (std::optional<RecordingTimeline::Frame> frame = RecordingTimeline::Frame{}; frame;
         frame = timeline.next(*frame)) {
        // If this throws, the encoder is left without its finish().
        betweenFrames(done);
        typeUntil(frame->ticks);
        encoder.addFrame(drawFrame(), frame->start);
        ++done;
    }
    // The calls in the loop come before each frame, so this one is the first to report the full
    // count.
    betweenFrames(done);
    // The end lies past the last frame's start, which gives that frame its time on screen, hold
    // included.
    encoder.finish(timeline.end());
}

// ticks counts from the start of the run, not from the last call. m_typed carries over between
// frames, so frames at 3 and then 7 ticks deliver 3 and then 4.
void RunRecorder::typeUntil(std::int64_t ticks)
{
    // As the run's timer delivers them, but one by one: a tick the timer merges with the next
    // types a byte less.
    for (; m_typed < ticks; ++m_typed) {
        m_form.Timer1().tick();
        if (m_failure)
            throw std::runtime_error(m_failure->toStdString());
    }
    m_display.flushFrame();
}

const QImage& RunRecorder::drawFrame()
{
    // One image serves all frames. The reference returned shows the next frame after another call,
    // so it must not be relied on beyond addFrame().
    if (m_frame.size() != m_frameSize)
        m_frame = QImage(m_frameSize, QImage::Format_RGB32);
    // The region's corner lands on the image's origin, which leaves the border out. Without render
    // flags Qt draws no child widgets and adds no window background, so the display's own painting
    // has to cover what the frame before left in the image.
    m_display.render(&m_frame, QPoint(), QRegion(m_display.contentsRect()), QWidget::RenderFlags());
    return m_frame;
}

} // namespace record
