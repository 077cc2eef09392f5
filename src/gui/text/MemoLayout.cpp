// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MemoLayout.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace gui {

MemoLayout::MemoLayout(const QFont& font)
    : m_advances(font)
{
    restart();
}

void MemoLayout::append(std::u16string_view units)
{
    if (units.size() > maxLength - m_text.size())
        throw std::length_error("The display cannot hold more than 4294967295 characters");
    m_text.append(units);
    layOutRest();
}

void MemoLayout::replace(std::size_t keep, std::u16string tail)
{
    keep = std::min(keep, m_text.size());
    if (tail.size() > maxLength - keep)
        throw std::length_error("The display cannot hold more than 4294967295 characters");
    resumeBefore(keep);
    if (keep == 0) {
        m_text = std::move(tail);
    } else {
        m_text.resize(keep);
        m_text.append(tail);
    }
    layOutRest();
}

void MemoLayout::clear()
{
    std::u16string().swap(m_text);
    std::vector<std::uint32_t>().swap(m_lines);
    std::vector<double>().swap(m_chunkX);
    restart();
}

void MemoLayout::setFont(const QFont& font)
{
    m_advances = CharAdvances(font);
    restart();
    layOutRest();
}

void MemoLayout::setWrapWidth(std::optional<double> width)
{
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    restart();
    layOutRest();
}

std::size_t MemoLayout::lineEnd(std::size_t line) const
{
    if (line + 1 >= m_lines.size())
        return m_text.size();
    const std::size_t start = m_lines[line];
    std::size_t end = m_lines[line + 1];
    if (m_text[end - 1] == u'\n') {
        --end;
        if (end > start && m_text[end - 1] == u'\r')
            --end;
    }
    return end;
}

std::size_t MemoLayout::caretEnd(std::size_t line) const
{
    const std::size_t end = lineEnd(line);
    if (line + 1 >= m_lines.size() || end != m_lines[line + 1])
        return end;
    std::size_t last = end - 1;
    if (last > m_lines[line] && CharAdvances::isLowSurrogate(m_text[last])
        && CharAdvances::isHighSurrogate(m_text[last - 1]))
        --last;
    return last;
}

std::size_t MemoLayout::lineOf(std::size_t pos) const
{
    if (pos >= m_lines.back())
        return m_lines.size() - 1;
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), pos);
    return static_cast<std::size_t>(after - m_lines.begin()) - 1;
}

double MemoLayout::xOf(std::size_t pos) const
{
    if (pos >= m_text.size())
        return m_scanX;
    return xOf(lineOf(pos), pos);
}

double MemoLayout::xOf(std::size_t line, std::size_t pos) const
{
    if (pos >= m_text.size())
        return m_scanX;
    const std::size_t start = m_lines[line];
    std::size_t from = pos - pos % chunk;
    double x = 0;
    if (from >= start)
        x = m_chunkX[from / chunk];
    else
        from = start;
    const std::u16string_view text = m_text;
    for (std::size_t i = from; i < pos; ++i)
        x = m_advances.after(text, i, x);
    return x;
}

std::size_t MemoLayout::positionAt(std::size_t line, double x, bool nearest) const
{
    const std::size_t start = m_lines[line];
    const std::size_t end = lineEnd(line);
    std::size_t pos = start;
    double posX = 0;
    // The chunks that begin inside the line, searched for the last one starting at or before x.
    const std::size_t firstChunk = (start + chunk - 1) / chunk;
    const std::size_t lastChunk = end > start ? (end - 1) / chunk : 0;
    if (end > start && firstChunk <= lastChunk && m_chunkX[firstChunk] <= x) {
        const auto begin = m_chunkX.begin() + static_cast<std::ptrdiff_t>(firstChunk);
        const auto stop = m_chunkX.begin() + static_cast<std::ptrdiff_t>(lastChunk + 1);
        const auto found = std::upper_bound(begin, stop, x) - 1;
        pos = static_cast<std::size_t>(found - m_chunkX.begin()) * chunk;
        posX = *found;
    }
    const std::u16string_view text = m_text;
    while (pos < end) {
        const std::size_t units = CharAdvances::unitsAt(text, pos);
        double nextX = posX;
        for (std::size_t i = pos; i < pos + units; ++i)
            nextX = m_advances.after(text, i, nextX);
        if (x < nextX)
            return nearest && x - posX >= nextX - x ? pos + units : pos;
        pos += units;
        posX = nextX;
    }
    return end;
}

void MemoLayout::restart()
{
    m_lines.assign(1, 0);
    m_chunkX.clear();
    m_widest = 0;
    m_scanPos = 0;
    m_scanX = 0;
    m_lastBreak = 0;
}

void MemoLayout::resumeBefore(std::size_t pos)
{
    if (pos >= m_scanPos)
        return;
    // Where a line ends depends on text up to the start of the line after next, so the scan
    // goes back two lines before the one the change falls on.
    const std::size_t line = lineOf(pos);
    const std::size_t from = line >= 2 ? line - 2 : 0;
    const std::size_t start = m_lines[from];
    m_lines.resize(from + 1);
    m_chunkX.resize((start + chunk - 1) / chunk);
    m_scanPos = start;
    m_scanX = 0;
    m_lastBreak = 0;
}

void MemoLayout::recordChunk(std::size_t pos, double x)
{
    if (pos % chunk != 0)
        return;
    const std::size_t index = pos / chunk;
    if (index < m_chunkX.size())
        m_chunkX[index] = x;
    else
        m_chunkX.push_back(x);
}

void MemoLayout::layOutRest()
{
    const std::u16string_view text = m_text;
    const std::size_t size = text.size();
    const bool wrap = m_wrapWidth.has_value();
    const double width = m_wrapWidth.value_or(0);
    std::size_t lineStart = m_lines.back();
    std::size_t lastBreak = m_lastBreak;
    double x = m_scanX;
    for (std::size_t i = m_scanPos; i < size; ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            recordChunk(i, x);
            m_widest = std::max(m_widest, x);
            lineStart = i + 1;
            m_lines.push_back(static_cast<std::uint32_t>(lineStart));
            lastBreak = 0;
            x = 0;
            continue;
        }
        double next = m_advances.after(text, i, x);
        if (wrap && next > width && next > x && i > lineStart && !CharAdvances::breaksAfter(c)) {
            lineStart = lastBreak > lineStart ? lastBreak : i;
            m_lines.push_back(static_cast<std::uint32_t>(lineStart));
            lastBreak = 0;
            x = 0;
            for (std::size_t j = lineStart; j < i; ++j) {
                recordChunk(j, x);
                x = m_advances.after(text, j, x);
            }
            next = m_advances.after(text, i, x);
            if (next > width && i > lineStart) {
                lineStart = i;
                m_lines.push_back(static_cast<std::uint32_t>(lineStart));
                x = 0;
                next = m_advances.after(text, i, x);
            }
        }
        recordChunk(i, x);
        x = next;
        if (CharAdvances::breaksAfter(c))
            lastBreak = i + 1;
    }
    m_widest = std::max(m_widest, x);
    m_scanPos = size;
    m_scanX = x;
    m_lastBreak = lastBreak;
}

} // namespace gui
