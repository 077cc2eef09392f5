// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/FramePixels.h"

#include <cstring>

namespace record {

namespace {

// Brings frames to 32-bit pixels, copies them into buffers that can be used again, and finds the
// rectangle in which two of them differ. copyRgb32 converts through asRgb32 first, while
// changedRect converts nothing and relies on images that are already 32-bit and of one size.
const QRgb* row(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

} // namespace

QImage asRgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32
        || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

void copyRgb32(const QImage& image, QImage& into)
{
    const QImage source = asRgb32(image);
    // A buffer shared with another QImage is replaced here, since scanLine would detach it and
    // copy pixels that are about to be overwritten.
    if (into.size() != source.size() || into.format() != source.format() || !into.isDetached())
        into = QImage(source.size(), source.format());
    const auto rowBytes = std::size_t(source.width()) * sizeof(QRgb);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(into.scanLine(y), source.constScanLine(y), rowBytes);
}

QRect changedRect(const QImage& now, const QImage& before)
{
    const auto rowBytes = std::size_t(now.width()) * sizeof(QRgb);
    int top = 0;
    int bottom = now.height() - 1;
    while (top <= bottom && std::memcmp(row(now, top), row(before, top), rowBytes) == 0)
        ++top;
    if (top > bottom)
        return {};
    // Needs no bound of its own: row top is known to differ, so the loop stops there at the
    // latest.
    while (std::memcmp(row(now, bottom), row(before, bottom), rowBytes) == 0)
        --bottom;
    // Both start beyond the opposite edge, and each row is then searched only outside the columns
    // found so far: with left 10 and right 20, the next row looks at 0 to 9, and from the last
    // column down to 21.
    int left = now.width();
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const QRgb* a = row(now, y);
        const QRgb* b = row(before, y);
        for (int x = 0; x < left; ++x) {
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        }
        for (int x = now.width() - 1; x > right; --x) {
            if (a[x] != b[x]) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace record
