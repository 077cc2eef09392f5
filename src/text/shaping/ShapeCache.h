// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/shaping/ShapedText.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

namespace text {

// The shaped pieces a widget shows, kept by a key of the widget's choosing (a piece's start,
// say) so that repainting reshapes nothing; the least recently used go first.
class ShapeCache {
public:
    explicit ShapeCache(std::size_t capacity);

    // The piece kept for key, or null.
    std::shared_ptr<const ShapedText> find(std::uint64_t key);
    void insert(std::uint64_t key, std::shared_ptr<const ShapedText> shaped);
    void remove(std::uint64_t key);
    void clear();
    // Keeps at least this many from now on.
    void ensureCapacity(std::size_t capacity);

private:
    using Entry = std::pair<std::uint64_t, std::shared_ptr<const ShapedText>>;

    std::size_t m_capacity;
    // Most recently used first.
    std::list<Entry> m_entries;
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> m_index;
};

} // namespace text
