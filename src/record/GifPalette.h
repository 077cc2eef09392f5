// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct AVFrame;

namespace record {

// The frames of a GIF as FFmpeg's gif encoder takes them: 8-bit indices into a palette of 256.
//
// The encoder codes only the rectangle that changed, and only what changed in it, when a frame
// comes with the palette of the first one, the file's global palette; a frame with any other
// palette it codes whole, with a palette of its own. So the global palette is the first frame's
// colours and the shades between the panel's background and its letters, which anti-aliased
// text is drawn in: every frame of text in those colours is exact and coded as what it adds. A
// frame with colours outside it has a palette of its own: its colours when there are at most
// 256, or 256 that stand for them (ColourQuantizer).
//
// The encoder compares a frame's indices with the last frame's, whatever that one's palette.
// After a frame with a palette of its own, the next one in the global palette's colours comes
// with a copy of it that the encoder does not know for it, and is coded whole, so that the one
// after it compares indices of the same colours.
class GifPalette {
public:
    GifPalette(QSize size, QColor background, QColor text);

    // Fills frame (AV_PIX_FMT_PAL8, its planes allocated and writable) with image.
    void map(const QImage& image, AVFrame& frame);

private:
    using Palette = std::array<std::uint32_t, 256>;
    enum class Last { None, Global, GlobalCopy, Own };

    const Palette& choose(const QImage& image);
    void startGlobal(const QImage& image);
    bool mapToGlobal(const QImage& image, QRect rect);
    void mapToOwn(const QImage& image);

    const QSize m_size;
    const QColor m_background;
    const QColor m_text;
    Palette m_global{};
    std::unordered_map<QRgb, std::uint8_t> m_globalIndex;
    Palette m_own{};
    Last m_last = Last::None;
    QImage m_previous;
    // The last frame's indices, row after row.
    std::vector<std::uint8_t> m_indices;
};

} // namespace record
