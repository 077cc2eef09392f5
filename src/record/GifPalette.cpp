// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/GifPalette.h"

#include "record/ColourQuantizer.h"
#include "record/FramePixels.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

namespace record {

namespace {

// Maps each frame to 8-bit indices and picks the palette that goes with them. choose goes by
// m_last: after a frame in the global colours only the rectangle changed since m_previous is
// mapped again, after one with its own palette the whole image is. When mapToGlobal meets a colour
// the global palette lacks, mapToOwn maps the frame afresh. m_indices and m_previous must both
// describe the last frame, so frames have to pass through map in the order they are encoded.
constexpr std::size_t paletteSize = 256;
// A copy of the global palette that the encoder takes for another: an alpha it never writes.
constexpr std::uint32_t copyMark = 0xfe000000;

const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// The colours of image, stopping past limit.
ColourQuantizer::Histogram histogram(const QImage& image, std::size_t limit)
{
    ColourQuantizer::Histogram colours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* pixels = row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to opaque, so that pixels differing only in that byte count as one
            // colour and match the keys of m_globalIndex.
            ++colours[pixels[x] | 0xff000000];
            // One colour too many is all the caller needs to know; the counts are then partial.
            if (colours.size() > limit)
                return colours;
        }
    }
    return colours;
}

// The shade anti-aliasing draws at coverage alpha of text over background.
QRgb shade(QColor background, QColor text, int alpha)
{
    // Adding 127 rounds to the nearest: from 0 to 100 at alpha 129, (12900 + 127) / 255 is 51,
    // where plain division would give 50. Alpha 0 gives the background exactly, and 255 the text.
    const auto mix = [alpha](int from, int to) {
        return (from * (255 - alpha) + to * alpha + 127) / 255;
    };
    return qRgb(mix(background.red(), text.red()), mix(background.green(), text.green()),
                mix(background.blue(), text.blue()));
}

} // namespace

GifPalette::GifPalette(QSize size, QColor background, QColor text)
    : m_size(size)
    , m_background(background)
    , m_text(text)
    , m_indices(static_cast<std::size_t>(size.width()) * size.height())
{
}

void GifPalette::map(const QImage& source, AVFrame& frame)
{
    const QImage image = asRgb32(source);
    const Palette& palette = choose(image);
    // Copied row by row, since the frame's rows may be padded to linesize while those of m_indices
    // are not.
    for (int y = 0; y < m_size.height(); ++y)
        std::memcpy(frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0],
                    m_indices.data() + std::size_t(y) * m_size.width(), m_size.width());
    std::memcpy(frame.data[1], palette.data(), sizeof(Palette));
    // Only now, since choose compares the new image with the one before it.
    copyRgb32(image, m_previous);
}

const GifPalette::Palette& GifPalette::choose(const QImage& image)
{
    switch (m_last) {
    case Last::None:
        startGlobal(image);
        m_last = Last::Global;
        return m_global;
    case Last::Global:
    case Last::GlobalCopy:
        // Outside the changed rectangle the indices kept from the last frame still hold, as it was
        // in the same colours. For an identical frame the rectangle is empty, and mapToGlobal
        // returns true without touching anything.
        if (mapToGlobal(image, changedRect(image, m_previous))) {
            m_last = Last::Global;
            return m_global;
        }
        // mapToGlobal may have overwritten some indices before it failed; mapToOwn rewrites them
        // all.
        break;
    case Last::Own:
        // The kept indices point into another palette, so none of them can be used again.
        if (mapToGlobal(image, image.rect())) {
            m_own = m_global;
            // Only the last entry's alpha changes, from ff to fe; the colours and their order
            // stay, so the indices just found in m_global are right for the copy too.
            m_own.back() = (m_own.back() & 0xffffff) | copyMark;
            m_last = Last::GlobalCopy;
            return m_own;
        }
        break;
    }
    mapToOwn(image);
    m_last = Last::Own;
    return m_own;
}

void GifPalette::startGlobal(const QImage& image)
{
    const ColourQuantizer::Histogram colours = histogram(image, paletteSize);
    // With more than 256 colours, the palette that stands for them becomes the global one, and
    // mapToOwn has filled the indices already.
    if (colours.size() > paletteSize) {
        mapToOwn(image);
        m_global = m_own;
    } else {
        std::vector<QRgb> chosen;
        for (const auto& [colour, pixels] : colours)
            chosen.push_back(colour);
        // The frame's own colours come first and the shades take the room left: 200 colours leave
        // 56 entries, filled from the background's end of the scale.
        for (int alpha = 0; alpha <= 255 && chosen.size() < paletteSize; ++alpha) {
            const QRgb colour = shade(m_background, m_text, alpha);
            if (std::find(chosen.begin(), chosen.end(), colour) == chosen.end())
                chosen.push_back(colour);
        }
        m_global.fill(0xff000000);
        std::copy(chosen.begin(), chosen.end(), m_global.begin());
    }
    // emplace keeps the first index of a repeated colour, so the black that pads the palette does
    // not displace a black entry before it.
    for (std::size_t i = 0; i < paletteSize; ++i)
        m_globalIndex.emplace(m_global[i], static_cast<std::uint8_t>(i));
    // This cannot fail, since every colour of the image is in the palette, so the result is not
    // looked at.
    if (colours.size() <= paletteSize)
        mapToGlobal(image, image.rect());
}

// Returns false at the first colour the global palette lacks, with the indices before it already
// overwritten: the caller then has to map the whole frame another way.
bool GifPalette::mapToGlobal(const QImage& image, QRect rect)
{
    // Runs of one colour are the rule: the background, a letter's core.
    QRgb lastColour = 0;
    std::uint8_t lastIndex = 0;
    bool known = false;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb* pixels = row(image, y);
        std::uint8_t* indices = m_indices.data() + std::size_t(y) * m_size.width();
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb colour = pixels[x] | 0xff000000;
            if (!known || colour != lastColour) {
                const auto found = m_globalIndex.find(colour);
                if (found == m_globalIndex.end())
                    return false;
                lastColour = colour;
                lastIndex = found->second;
                known = true;
            }
            indices[x] = lastIndex;
        }
    }
    return true;
}

void GifPalette::mapToOwn(const QImage& image)
{
    // Without a limit here, since the quantizer needs the full counts and the lookup below needs
    // every colour of the image.
    ColourQuantizer::Histogram colours = histogram(image, std::numeric_limits<std::size_t>::max());
    std::vector<QRgb> chosen;
    if (colours.size() <= paletteSize) {
        for (const auto& [colour, pixels] : colours)
            chosen.push_back(colour);
    } else {
        chosen = ColourQuantizer::palette(colours, paletteSize);
    }
    // The histogram's counts give way to each colour's index.
    for (auto& [colour, index] : colours)
        index = ColourQuantizer::nearest(chosen, colour);
    // Entries beyond the chosen colours are opaque black, so none is left over from an earlier
    // palette.
    m_own.fill(0xff000000);
    std::copy(chosen.begin(), chosen.end(), m_own.begin());
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* pixels = row(image, y);
        std::uint8_t* indices = m_indices.data() + std::size_t(y) * m_size.width();
        // find cannot miss: the histogram was taken from these same pixels, with alpha forced in
        // the same way.
        for (int x = 0; x < image.width(); ++x)
            indices[x] = static_cast<std::uint8_t>(colours.find(pixels[x] | 0xff000000)->second);
    }
}

} // namespace record
