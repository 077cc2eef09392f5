// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/layout/PieceShaper.h"

#include "text/layout/ParagraphTable.h"
#include "text/shaping/LineBreaker.h"
#include "text/shaping/ShapedText.h"
#include "text/store/TextStore.h"
#include "text/store/TextUnits.h"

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

// Where text, shaped in direction, can be shaped in two parts that come out as it does whole:
// the last offset, at most `limit`, after a space and before a letter of a script of its own,
// with a strong character before it, in a text whose strong characters all run in direction
// and that has no numbers, no tabs and no explicit embeddings, overrides or isolates. Bidi then
// gives every character the paragraph's level either way, the letter after the place takes no
// script from before it, and no font joins or kerns across a space. Zero if there is none.
qsizetype lastSplit(const QString& text, qsizetype limit, Qt::LayoutDirection direction)
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    qsizetype split = 0;
    bool strongSeen = false;
    bool afterSpace = false;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint c = codePointAt(text, i);
        switch (QChar::direction(c.value)) {
        case QChar::DirL:
            if (rightToLeft)
                return 0;
            strongSeen = true;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (!rightToLeft)
                return 0;
            strongSeen = true;
            break;
        // A tab's width is how far it is to the next tab stop, from the start of the layout.
        case QChar::DirS:
        case QChar::DirEN:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return 0;
        default:
            break;
        }
        // A mark, whatever its script, belongs to the space before it and takes its script.
        if (afterSpace && strongSeen && i <= limit && hasScriptOfItsOwn(c.value)
            && !QChar::isMark(c.value))
            split = i;
        afterSpace = c.value == U' ';
        i += c.units;
    }
    return split;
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
    clear();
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
    const Qt::LayoutDirection direction = m_paragraphs.direction(paragraph);
    std::shared_ptr<const ShapedText> shaped;
    if (after.isEmpty() && start == m_growing.start)
        shaped = grown(text, before, direction);
    if (!shaped)
        shaped = std::make_shared<const ShapedText>(text, m_font, direction, before, after);
    m_shapes.insert(key, shaped);
    if (end == m_text.size())
        m_growing = {start, shaped};
    return shaped;
}

std::shared_ptr<const ShapedText> PieceShaper::grown(const QString& text, const QString& before,
                                                     Qt::LayoutDirection direction) const
{
    // The units shaped before are the same text: only appends come between.
    const std::shared_ptr<const ShapedText>& last = m_growing.shaped;
    const qsizetype split = lastSplit(text, std::min(last->size(), text.size() - 1), direction);
    if (split <= 0)
        return nullptr;
    // The head up to the place, from the shape before: itself, one of its heads, or one of its
    // heads with the units after it up to the place.
    std::shared_ptr<const ShapedText> head = last;
    while (head->head() && head->head()->size() >= split)
        head = head->head();
    if (head->size() != split) {
        if (head->head()) {
            const qsizetype from = head->head()->size();
            head =
                ShapedText::extended(head->head(), text.mid(from, split - from), m_font, direction);
        } else {
            head = nullptr;
        }
        if (!head)
            head = std::make_shared<const ShapedText>(text.left(split), m_font, direction, before);
    }
    return ShapedText::extended(std::move(head), text.mid(split), m_font, direction);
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
    m_growing = {};
}

void PieceShaper::ensureCapacity(std::size_t count)
{
    m_shapes.ensureCapacity(count);
}

} // namespace text
