// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/shaping/LevelScan.h"

#include <QChar>

#include <algorithm>

namespace text {

LevelScan::LevelScan(bool rightToLeft)
    : m_rightToLeft(rightToLeft)
{
}

void LevelScan::read(char32_t c)
{
    switch (c) {
    case 0x202A: // LRE
    case 0x202B: // RLE
    case 0x202D: // LRO
    case 0x202E: // RLO
        m_open.push_back(false);
        m_run = Run::None;
        return;
    case 0x2066: // LRI
    case 0x2067: // RLI
    case 0x2068: // FSI
        m_open.push_back(true);
        m_run = Run::None;
        return;
    case 0x202C: // PDF closes an embedding, never an isolate
        if (!m_open.empty() && !m_open.back())
            m_open.pop_back();
        m_run = Run::None;
        return;
    case 0x2069: // PDI closes its isolate and every embedding inside it
        if (std::find(m_open.begin(), m_open.end(), true) != m_open.end()) {
            while (!m_open.back())
                m_open.pop_back();
            m_open.pop_back();
        }
        m_run = Run::None;
        return;
    default:
        break;
    }
    switch (QChar::direction(c)) {
    case QChar::DirL:
        m_run = m_rightToLeft ? Run::None : Run::Strong;
        break;
    case QChar::DirR:
    case QChar::DirAL:
        m_run = m_rightToLeft ? Run::Strong : Run::None;
        break;
    case QChar::DirNSM:
        if (m_run != Run::Strong)
            m_run = Run::None;
        break;
    case QChar::DirWS:
        m_run = m_run == Run::None ? Run::None : Run::Spaces;
        break;
    default:
        m_run = Run::None;
        break;
    }
}

} // namespace text
