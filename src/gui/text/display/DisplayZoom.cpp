// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/text/display/DisplayZoom.h"

#include "text/editing/TextKeyMap.h"

#include <QFontInfo>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int wheelNotch = 120;

} // namespace

bool DisplayZoom::set(double factor)
{
    if (std::isnan(factor))
        return false;
    const double clamped = std::clamp(factor, minFactor, maxFactor);
    if (clamped == m_factor)
        return false;
    m_factor = clamped;
    return true;
}

bool DisplayZoom::stepBy(int notches)
{
    // To nine decimals, so that steps back come back to the factor they left, not to one a
    // rounding error off, and the factor reads as it was stepped (1.21, not 1.2100000000000002).
    const double stepped = m_factor * std::pow(step, notches);
    return set(std::round(stepped * 1e9) / 1e9);
}

bool DisplayZoom::press(text::Zoom key)
{
    switch (key) {
    case text::Zoom::In:
        return stepBy(1);
    case text::Zoom::Out:
        return stepBy(-1);
    case text::Zoom::Reset:
        return set(1);
    }
    return false;
}

bool DisplayZoom::turnWheel(int angleDelta)
{
    // High-resolution wheels and touchpads send a notch in small parts. Summed wide: the delta
    // comes from the display server, and may be any int.
    const qint64 turned = qint64(m_wheelRest) + angleDelta;
    const auto notches = static_cast<int>(turned / wheelNotch);
    m_wheelRest = static_cast<int>(turned % wheelNotch);
    return notches != 0 && stepBy(notches);
}

QFont DisplayZoom::scaled(const QFont& base) const
{
    if (m_factor == 1)
        return base;
    const int pixels = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    QFont font = base;
    font.setPixelSize(std::max(1, qRound(pixels * m_factor)));
    return font;
}

} // namespace gui
