// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/fieldmodel/EditLineStretch.h"

#include "text/store/TextSource.h"

#include <QFont>

#include <algorithm>

namespace text {

namespace {

// Units of text around the stretch that shape with it but are not drawn.
constexpr qsizetype context = 16;

// Control characters show as spaces, as in stock fields, one unit for one so that positions
// stay put. Tabs too: a tab stop would move with the stretch's start as the view scrolls.
QString shownText(const TextSource& text, qsizetype from, qsizetype to)
{
    QString shown = text.text(from, to);
    std::replace_if(
        shown.begin(), shown.end(),
        [](QChar c) {
            return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
                   || c == QChar::ObjectReplacementCharacter;
        },
        QChar(u' '));
    return shown;
}

} // namespace

// A preedit outside [from, to] is left out, marked by position -1 and size 0. The size is worked
// out from m_preeditAt, so that member must stay declared before it.
EditLineStretch::EditLineStretch(const TextSource& text, qsizetype from, qsizetype to,
                                 const QFont& font, Qt::LayoutDirection direction,
                                 const ShapedText::Preedit& preedit)
    : m_from(from)
    , m_to(to)
    , m_preeditAt(preedit.text.isEmpty() || preedit.position < from || preedit.position > to
                      ? -1
                      : preedit.position)
    , m_preeditSize(m_preeditAt < 0 ? 0 : preedit.text.size())
{
    std::optional<ShapedText::Preedit> inside;
    // ShapedText gets the position counted from the stretch's start, not from the text's.
    if (m_preeditAt >= 0)
        inside = ShapedText::Preedit{m_preeditAt - from, preedit.text, preedit.formats};
    // The context is cut short at the text's ends: with from at 5 it is 5 units, and with to at
    // the text's size it is empty.
    const qsizetype before = std::max<qsizetype>(0, from - context);
    const qsizetype after = std::min(text.size(), to + context);
    m_shaped = std::make_unique<ShapedText>(shownText(text, from, to), font, direction,
                                            shownText(text, before, from),
                                            shownText(text, to, after), inside);
}

// Maps a text position to an offset in the shaped string, which also holds the preedit. With from
// 100 and a preedit of 3 units at 105, position 105 gives 5, in front of the preedit, and 106
// gives 9, past it.
qsizetype EditLineStretch::offsetOf(qsizetype pos) const
{
    pos = std::clamp(pos, m_from, m_to);
    return pos - m_from + (m_preeditAt >= 0 && pos > m_preeditAt ? m_preeditSize : 0);
}

qsizetype EditLineStretch::textPos(qsizetype offset) const
{
    const qsizetype pos = m_from + offset;
    if (m_preeditAt < 0 || pos <= m_preeditAt)
        return pos;
    // Offsets within the preedit have no text position of their own and all map to where it
    // stands. In the same example offset 7 gives max(105, 104) = 105, and offset 9 gives 106.
    return std::max(m_preeditAt, pos - m_preeditSize);
}

double EditLineStretch::x(qsizetype pos, int preeditOffset) const
{
    qsizetype offset = offsetOf(pos);
    // offsetOf() puts this position in front of the preedit; the caret inside it is reached by
    // adding the clamped offset.
    if (pos == m_preeditAt)
        offset += std::clamp<qsizetype>(preeditOffset, 0, m_preeditSize);
    return m_shaped->xOf(offset);
}

qsizetype EditLineStretch::at(double x) const
{
    return textPos(m_shaped->offsetAt(x));
}

std::optional<qsizetype> EditLineStretch::characterAt(double x) const
{
    if (x < 0 || x >= width())
        return std::nullopt;
    // The caret nearest to x borders the grapheme under it on one side or the other.
    const qsizetype offset = m_shaped->offsetAt(x);
    // A range of text may show as several separate pieces where directions mix, so x is tested
    // against each span. Spans are half-open, so that x on a shared edge belongs to one grapheme
    // only.
    const auto holds = [this, x](qsizetype from, qsizetype to) {
        const auto spans = m_shaped->spans(from, to);
        return std::any_of(spans.begin(), spans.end(),
                           [x](const auto& span) { return x >= span.first && x < span.second; });
    };
    for (const auto& neighbour :
         {m_shaped->visualStep(offset, true), m_shaped->visualStep(offset, false)}) {
        if (!neighbour)
            continue;
        // In right-to-left text the neighbour to the right comes earlier in the string, so the two
        // offsets are put in order before they are used as a range.
        const qsizetype from = std::min(offset, *neighbour);
        const qsizetype to = std::max(offset, *neighbour);
        if (holds(from, to))
            return textPos(from);
    }
    return std::nullopt;
}

// Steps in the shaped string's offsets, preedit included, and converts back to a text position at
// the end.
std::optional<qsizetype> EditLineStretch::step(qsizetype pos, bool right) const
{
    const std::optional<qsizetype> to = m_shaped->visualStep(offsetOf(pos), right);
    if (!to)
        return std::nullopt;
    return textPos(*to);
}

void EditLineStretch::draw(QPainter& painter, double x, double y, qsizetype selectionStart,
                           qsizetype selectionEnd, const QColor& selectionBackground,
                           const QColor& selectionText) const
{
    // Clipped first, since offsetOf() would pull both ends of a selection outside the stretch to
    // its edge. For a stretch [100, 200) and a selection [50, 80), this gives 100 and 80, which
    // the next test takes as nothing selected.
    selectionStart = std::max(selectionStart, m_from);
    selectionEnd = std::min(selectionEnd, m_to);
    if (selectionStart >= selectionEnd) {
        m_shaped->draw(painter, x, y);
        return;
    }
    // A selection reaching past the preedit's position from at or before it takes in the preedit
    // too, as only offsets beyond that position count its units.
    m_shaped->draw(painter, x, y, offsetOf(selectionStart), offsetOf(selectionEnd),
                   selectionBackground, selectionText);
}

} // namespace text
