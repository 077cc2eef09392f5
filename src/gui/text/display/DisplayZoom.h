// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

namespace text {
enum class Zoom;
} // namespace text

namespace gui {

// How large the display draws its text, as a factor of its font: the wheel's notches and the
// zoom keys step it by a tenth, up or down, within [minFactor, maxFactor]. The display's font
// is set in pixels, so the factor scales the pixel size.
class DisplayZoom {
public:
    static constexpr double minFactor = 0.25;
    static constexpr double maxFactor = 8;
    // What one notch or one key press multiplies the factor by, or divides it by.
    static constexpr double step = 1.1;

    double factor() const { return m_factor; }
    // Clamps factor to the range; NaN changes nothing. Returns whether the factor changed.
    bool set(double factor);
    // Steps up (positive) or down by notches. Returns whether the factor changed.
    bool stepBy(int notches);
    // A zoom key: a step up or down, or back to 1. Returns whether the factor changed.
    bool press(text::Zoom key);
    // A wheel's turn with Ctrl held, in eighths of a degree: steps by each whole notch,
    // and keeps what is left of one for the next turn. Returns whether the factor changed.
    bool turnWheel(int angleDelta);
    // base at the factor: its pixel size (for a font sized in points, the one it resolves to)
    // scaled and rounded to a whole pixel, at least one.
    QFont scaled(const QFont& base) const;

private:
    double m_factor = 1;
    // A wheel's turn not yet worth a notch, in eighths of a degree.
    int m_wheelRest = 0;
};

} // namespace gui
