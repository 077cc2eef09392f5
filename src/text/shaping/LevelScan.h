// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

namespace text {

// Tracks a paragraph's explicit embeddings and isolates, and whether what was read last is a
// strong character of the paragraph's direction (with its marks and the spaces after it): where
// LineBreaker may cut an unwrapped paragraph.
class LevelScan {
public:
    explicit LevelScan(bool rightToLeft);

    void read(char32_t c);

    // Whether the level here is the paragraph's on both sides.
    bool atParagraphLevel() const { return m_open.empty() && m_run != Run::None; }
    bool afterSpaces() const { return m_run == Run::Spaces; }

private:
    enum class Run { None, Strong, Spaces };

    bool m_rightToLeft;
    // true for an isolate, false for an embedding or override.
    std::vector<bool> m_open;
    Run m_run = Run::None;
};

} // namespace text
