// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/shaping/ShapeCache.h"

#include <algorithm>

namespace text {

// Keeps pieces in a list ordered by use, with a hash map of iterators into it, so that finding,
// reordering and evicting walk no list.
ShapeCache::ShapeCache(std::size_t capacity)
    : m_capacity(std::max<std::size_t>(1, capacity))
{
}

std::shared_ptr<const ShapedText> ShapeCache::find(std::uint64_t key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // Splicing relinks the node without moving it, so the iterator in m_index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->second;
}

void ShapeCache::insert(std::uint64_t key, std::shared_ptr<const ShapedText> shaped)
{
    // emplace leaves an existing key as it is, which would then point at the old piece.
    remove(key);
    m_entries.emplace_front(key, std::move(shaped));
    m_index.emplace(key, m_entries.begin());
    if (m_entries.size() > m_capacity) {
        // The key is read from the entry, so this comes before pop_back.
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }
}

void ShapeCache::remove(std::uint64_t key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    m_entries.erase(found->second);
    m_index.erase(found);
}

void ShapeCache::clear()
{
    m_entries.clear();
    m_index.clear();
}

void ShapeCache::ensureCapacity(std::size_t capacity)
{
    m_capacity = std::max(m_capacity, capacity);
}

} // namespace text
