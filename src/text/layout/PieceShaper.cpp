// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/PieceShaper.h"

#include "text/layout/ParagraphTable.h"
#include "text/shaping/LineBreaker.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextStore.h"

#include <algorithm>
#include <cstdint>

namespace text {

namespace {

// Enough for a view of the display's usual size; a bigger one asks for more.
constexpr std::size_t shapesKept = 64;

std::uint64_t keyOf(qsizetype start, qsizetype end)
{
    return (static_cast<std::uint64_t>(start) << 32) | static_cast<std::uint32_t>(end);
}

// Whether a number comes before any strong character: in a right-to-left paragraph, it then
// resolves by the letter before the piece (an Arabic letter makes it an Arabic number).
bool numberFirst(const QString& text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirEN:
            return true;
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

PieceShaper::PieceShaper(const TextStore& text, const ParagraphTable& paragraphs)
    : m_text(text)
    , m_paragraphs(paragraphs)
    , m_shapes(shapesKept)
{
}

void PieceShaper::setFont(const QFont& font)
{
    m_font = font;
    m_shapes.clear();
}

std::shared_ptr<const ShapedText> PieceShaper::shape(qsizetype start, qsizetype end) const
{
    const std::uint64_t key = keyOf(start, end);
    if (auto found = m_shapes.find(key))
        return found;
    const std::size_t paragraph = m_paragraphs.of(start);
    const qsizetype from = m_paragraphs.start(paragraph);
    const qsizetype to = m_paragraphs.contentEnd(paragraph);
    const QString text = m_text.text(start, end);
    QString before;
    if (needsBefore(start, paragraph, text))
        before = m_text.text(std::max(from, start - contextUnits), start);
    QString after;
    if (end < to && end > start && !m_text.text(end - 1, end).at(0).isSpace())
        after = m_text.text(end, std::min(to, end + contextUnits));
    auto shaped = std::make_shared<const ShapedText>(
        text, m_font, m_paragraphs.direction(paragraph), before, after);
    m_shapes.insert(key, shaped);
    return shaped;
}

std::shared_ptr<const ShapedText> PieceShaper::kept(qsizetype start, qsizetype end) const
{
    return m_shapes.find(keyOf(start, end));
}

bool PieceShaper::needsBefore(qsizetype start, std::size_t paragraph,
                              const std::optional<QString>& text) const
{
    if (start <= m_paragraphs.start(paragraph))
        return false;
    // A piece cut inside a word shapes with its neighbours, so that letters join across.
    if (!m_text.text(start - 1, start).at(0).isSpace())
        return true;
    if (m_paragraphs.direction(paragraph) != Qt::RightToLeft)
        return false;
    // Without the piece, as far as a last line shaped whole reaches.
    return numberFirst(text ? *text
                            : m_text.text(start, std::min(m_paragraphs.contentEnd(paragraph),
                                                          start + 2 * LineBreaker::maxUnits)));
}

void PieceShaper::keep(qsizetype start, qsizetype end, std::shared_ptr<const ShapedText> shaped)
{
    m_shapes.insert(keyOf(start, end), std::move(shaped));
}

void PieceShaper::forget(qsizetype start, qsizetype end)
{
    m_shapes.remove(keyOf(start, end));
}

void PieceShaper::clear()
{
    m_shapes.clear();
}

void PieceShaper::ensureCapacity(std::size_t count)
{
    m_shapes.ensureCapacity(count);
}

} // namespace text
