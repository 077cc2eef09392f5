// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextFrames.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <QFont>
#include <QPainter>

#include <cmath>
#include <limits>

// Only keeps what frame() draws from; no picture carries over to the next, so counts can be asked
// for in any order.
TextFrames::TextFrames(QSize size, const QString& sample)
    : m_size(size)
    , m_sample(sample)
{
}

// The count is in UTF-16 units, and one past the sample's end gives the whole sample.
QImage TextFrames::frame(int count) const
{
    // Four bytes a pixel, the layout that luma() hands to libswscale and rgbPsnr() reads as QRgb.
    // A new QImage is uninitialised, hence the fill.
    QImage image(m_size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 255, 0));
    painter.drawText(QRect(QPoint(3, 2), m_size - QSize(6, 4)), Qt::TextWordWrap,
                     m_sample.left(count));
    return image;
}

// The result is packed, width bytes a row with no padding, whatever the image's own stride.
QByteArray TextFrames::luma(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    SwsContext* scaler =
        sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUV420P,
                       SWS_BILINEAR, nullptr, nullptr, nullptr);
    const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
    // Full range in (1), limited range out (0), so black becomes 16 and white 235. Brightness is
    // 0; contrast and saturation are 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(scaler, bt601, 1, bt601, 0, 0, 1 << 16, 1 << 16);
    // Chroma is halved rounding up: 301 × 99 needs planes of 151 × 50. The scaler fills them
    // though only luma is returned.
    const int chromaWidth = (width + 1) / 2;
    QByteArray y(width * height, '\0');
    QByteArray u(chromaWidth * ((height + 1) / 2), '\0');
    QByteArray v(u.size(), '\0');
    const std::uint8_t* source[] = {image.constBits()};
    const int sourceStrides[] = {static_cast<int>(image.bytesPerLine())};
    std::uint8_t* planes[] = {reinterpret_cast<std::uint8_t*>(y.data()),
                              reinterpret_cast<std::uint8_t*>(u.data()),
                              reinterpret_cast<std::uint8_t*>(v.data())};
    const int strides[] = {width, chromaWidth, chromaWidth};
    sws_scale(scaler, source, sourceStrides, 0, height, planes, strides);
    sws_freeContext(scaler);
    return y;
}

double TextFrames::lumaPsnr(const QByteArray& decoded, int width, const QImage& frame)
{
    const QByteArray expected = luma(frame);
    double squares = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // Bytes are read as unsigned, since a signed char would turn 200 into -56. Each side
            // has its own row length, so padding right of or below the frame is not compared.
            const int d = static_cast<std::uint8_t>(decoded[y * width + x])
                          - static_cast<std::uint8_t>(expected[y * frame.width() + x]);
            squares += d * d;
        }
    }
    // Equal pictures would divide by zero below.
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    // This is 255² over the mean squared error: one level off at every pixel gives about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 * frame.width() * frame.height() / squares);
}

// Both images must have 32-bit pixels, and decoded must be at least the frame's size. Alpha is
// ignored.
double TextFrames::rgbPsnr(const QImage& decoded, const QImage& frame)
{
    double squares = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(decoded.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const int dr = qRed(a[x]) - qRed(b[x]);
            const int dg = qGreen(a[x]) - qGreen(b[x]);
            const int db = qBlue(a[x]) - qBlue(b[x]);
            squares += dr * dr + dg * dg + db * db;
        }
    }
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    // Three channels a pixel went into the sum, hence the 3.
    return 10 * std::log10(255.0 * 255.0 * 3 * frame.width() * frame.height() / squares);
}
