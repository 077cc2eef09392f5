// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Frames like the panel's: lime bold 13 px letters on black, a sample's first characters, drawn
// whole each time as a full repaint draws them.
class TextFrames {
public:
    TextFrames(QSize size, const QString& sample);

    // The frame showing the sample's first count characters.
    QImage frame(int count) const;

    // image's luma as BT.601 in limited range, converted by libswscale as the encoders are.
    static QByteArray luma(const QImage& image);
    // Luma PSNR in dB of decoded (width × height, at least as large as the frame) against frame.
    static double lumaPsnr(const QByteArray& decoded, int width, const QImage& frame);
    // RGB PSNR in dB; infinity for equal images.
    static double rgbPsnr(const QImage& decoded, const QImage& frame);

private:
    QSize m_size;
    QString m_sample;
};
