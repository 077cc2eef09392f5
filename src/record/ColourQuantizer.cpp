// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/ColourQuantizer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace record {

namespace {

// Reduces a histogram to a palette by median cut, and finds the palette entry for a colour.
// palette() lists the histogram in one array, and the boxes are ranges of iterators into it, so a
// cut sorts one range in place and splits it in two. boxToCut() picks that range until there are
// enough boxes or none is worth cutting, and each box then gives its mean colour. The array must
// not be resized while boxes exist.
struct Entry {
    std::array<int, 3> channels;
    std::uint32_t pixels;
};

struct Box {
    std::vector<Entry>::iterator begin;
    std::vector<Entry>::iterator end;

    // The channel it spans most, and how far.
    std::pair<int, int> widest() const
    {
        // The range starts at -1 so that channel 0 is taken even when it spans nothing; on a tie
        // the earlier channel stays.
        std::pair<int, int> widest{0, -1};
        for (int c = 0; c < 3; ++c) {
            const auto [low, high] =
                std::minmax_element(begin, end, [c](const Entry& a, const Entry& b) {
                    return a.channels[c] < b.channels[c];
                });
            const int range = high->channels[c] - low->channels[c];
            if (range > widest.second)
                widest = {c, range};
        }
        return widest;
    }

    std::uint64_t pixels() const
    {
        std::uint64_t sum = 0;
        for (auto e = begin; e != end; ++e)
            sum += e->pixels;
        return sum;
    }

    QRgb mean() const
    {
        std::array<std::uint64_t, 3> sums{};
        const std::uint64_t total = pixels();
        for (auto e = begin; e != end; ++e) {
            for (int c = 0; c < 3; ++c)
                sums[c] += std::uint64_t(e->channels[c]) * e->pixels;
        }
        // Half the total is added to round to the nearest: values 10 and 13 with one pixel each
        // give (23 + 1) / 2 = 12.
        const auto channel = [&](int c) { return int((sums[c] + total / 2) / total); };
        return qRgb(channel(0), channel(1), channel(2));
    }
};

// The box to cut next: the widest, weighted by the pixels it covers, so that a few stray colours
// do not take the boxes that the letters' shades need.
std::size_t boxToCut(const std::vector<Box>& boxes)
{
    // The size means no box: those with one colour are skipped, and a score of 0 never beats the
    // start value.
    std::size_t best = boxes.size();
    double bestScore = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].end - boxes[i].begin < 2)
            continue;
        const double score = double(boxes[i].widest().second) * double(boxes[i].pixels());
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace

std::vector<QRgb> ColourQuantizer::palette(const Histogram& histogram, std::size_t count)
{
    std::vector<Entry> entries;
    entries.reserve(histogram.size());
    for (const auto& [colour, pixels] : histogram)
        entries.push_back({{qRed(colour), qGreen(colour), qBlue(colour)}, pixels});
    std::vector<Box> boxes{{entries.begin(), entries.end()}};
    while (boxes.size() < count) {
        const std::size_t cut = boxToCut(boxes);
        if (cut == boxes.size())
            break;
        Box& box = boxes[cut];
        const int channel = box.widest().first;
        std::sort(box.begin, box.end, [channel](const Entry& a, const Entry& b) {
            return a.channels[channel] < b.channels[channel];
        });
        // The cut falls where half the box's pixels lie on each side, never leaving one empty.
        const std::uint64_t half = box.pixels() / 2;
        // Pixel counts 1, 2, 3, 4 have a half of 5: the walk takes 1 and 2, stops as 3 more would
        // make 6, and cuts between 2 and 3. It also stops at the last entry, which the upper box
        // needs.
        std::uint64_t seen = 0;
        auto middle = box.begin;
        while (middle + 1 < box.end && seen + middle->pixels <= half)
            seen += (middle++)->pixels;
        // The first colour alone may outweigh half, as in 5, 1, 2 with a half of 4; it then gets
        // the lower box to itself.
        if (middle == box.begin)
            ++middle;
        const Box upper{middle, box.end};
        // box refers into the vector, so it is shortened before push_back, which may move the
        // elements.
        box.end = middle;
        boxes.push_back(upper);
    }
    std::vector<QRgb> colours;
    colours.reserve(boxes.size());
    for (const Box& box : boxes)
        colours.push_back(box.mean());
    return colours;
}

std::uint8_t ColourQuantizer::nearest(const std::vector<QRgb>& palette, QRgb colour)
{
    std::size_t best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // A squared distance is at most 3 × 255², which fits an int, and on a tie the lowest index
    // wins. The index is returned in eight bits, so the palette may hold at most 256 colours.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour);
        const int dg = qGreen(palette[i]) - qGreen(colour);
        const int db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace record
