// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Model.h"

#include "textcore/TextConversion.h"

#include <algorithm>

namespace soak {

namespace {

QString invalid(const QString& text)
{
    return QStringLiteral("\"%1\" is an invalid integer").arg(text);
}

const QString noTimers = QStringLiteral("No timers available");

} // namespace

// The '\r' of a "\r\n" is skipped and its '\n' makes the space on the next round, so "a\r\nb"
// becomes "a b" while "a\n\rb" gets two spaces.
QString Model::Field::oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028)
            || c == QChar(0x2029)) {
            line += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            line += c;
            // Moving i past the low half here keeps the next round from meeting it alone and
            // making it '?'.
            line += text[++i];
        } else if (c.isSurrogate()) {
            line += QLatin1Char('?');
        } else {
            line += c;
        }
    }
    return line;
}

void Model::Field::edit(qsizetype from, qsizetype to, const QString& inserted, EditKind kind)
{
    // An edit that changes nothing returns before the resize below, so the steps that could be
    // redone survive it.
    if (from == to && inserted.isEmpty())
        return;
    // The removed text is copied before the replace, and the converted text is kept, so undo takes
    // out the right number of units: a pasted "\r\n" counts as one.
    Step step{from, m_text.mid(from, to - from), oneLine(inserted)};
    m_text.replace(from, to - from, step.inserted);
    // A new edit drops the undone steps. This comes before joins(), which looks at the last step
    // left.
    m_steps.resize(m_done);
    if (joins(step, kind)) {
        Step& last = m_steps.back();
        if (kind == EditKind::Typing) {
            last.inserted += step.inserted;
        } else if (kind == EditKind::DeletingBackward) {
            // Backspacing twice at the end of "abc" gives "c" at 2, then "b" at 1; joined they are
            // "bc" at 1, which one undo puts back.
            last.removed.prepend(step.removed);
            last.pos = step.pos;
        } else {
            last.removed += step.removed;
        }
    } else {
        m_steps.push_back(std::move(step));
        ++m_done;
    }
    // An edit of kind Other, a paste or a cut, seals at once, so the next edit opens a step of its
    // own.
    m_lastKind = kind;
    m_sealed = kind == EditKind::Other;
}

// A step joins only where the last one left off: after "ab" typed at 3, the next letter must go in
// at 5, and a backspace must end where the last removal began.
bool Model::Field::joins(const Step& step, EditKind kind) const
{
    if (m_sealed || kind != m_lastKind || m_steps.empty())
        return false;
    const Step& last = m_steps.back();
    switch (kind) {
    case EditKind::Typing:
        return step.removed.isEmpty() && step.pos == last.pos + last.inserted.size();
    case EditKind::DeletingBackward:
        return step.inserted.isEmpty() && step.pos + step.removed.size() == last.pos;
    case EditKind::DeletingForward:
        return step.inserted.isEmpty() && step.pos == last.pos;
    case EditKind::Other:
        break;
    }
    return false;
}

// The step stays in the list for redo and only m_done moves. Sealing keeps later typing from
// growing a step made before the undo.
void Model::Field::undo()
{
    if (m_done == 0)
        return;
    const Step& step = m_steps[--m_done];
    m_text.replace(step.pos, step.inserted.size(), step.removed);
    m_sealed = true;
}

void Model::Field::redo()
{
    if (m_done == m_steps.size())
        return;
    const Step& step = m_steps[m_done++];
    m_text.replace(step.pos, step.removed.size(), step.inserted);
    m_sealed = true;
}

// The table is built on the first call and never changed, so references to its rows stay valid.
// The prefix gives the base: "$A" is 10 and "%11" is 3.
const std::vector<Model::Interval>& Model::intervals()
{
    static const std::vector<Interval> table = [] {
        std::vector<Interval> rows = {
            {QStringLiteral("0"), 0, {}},
            {QStringLiteral("1"), 1, {}},
            {QStringLiteral("2"), 2, {}},
            {QStringLiteral("3"), 3, {}},
            {QStringLiteral("5"), 5, {}},
            {QStringLiteral(" 7"), 7, {}},
            {QStringLiteral("+4"), 4, {}},
            {QStringLiteral("007"), 7, {}},
            {QStringLiteral("-0"), 0, {}},
            {QStringLiteral("$A"), 10, {}},
            {QStringLiteral("0x3"), 3, {}},
            {QStringLiteral("x1"), 1, {}},
            {QStringLiteral("%11"), 3, {}},
            {QStringLiteral("&7"), 7, {}},
            {QStringLiteral("20"), 20, {}},
            {QStringLiteral("100000"), 100000, {}},
            {QStringLiteral("-5"), std::nullopt, noTimers},
            {QStringLiteral("-2147483648"), std::nullopt, noTimers},
            {QStringLiteral("$FFFFFFFB"), std::nullopt, noTimers},
            {QStringLiteral("$80000000"), std::nullopt, noTimers},
        };
        for (const char16_t* text :
             {u"abc", u"", u"2147483648", u"1.5", u"5 ", u"x", u"\u0661", u"0x", u"--1", u"$G"})
            rows.push_back({QString::fromUtf16(text), std::nullopt, {}});
        rows.push_back({QString(300, QLatin1Char('1')), std::nullopt, {}});
        // Rows with neither a period nor a failure get the message with their own text in it; the
        // noTimers rows keep theirs.
        for (Interval& row : rows) {
            if (!row.ms && row.failure.isEmpty())
                row.failure = invalid(row.text);
        }
        return rows;
    }();
    return table;
}

// The match is by exact text, so " 7" and "007" are separate rows. Any text outside the table
// counts as 100 ms, so Edit2 must hold only a row's text or the initial one.
const Model::Interval& Model::intervalOf(const QString& text)
{
    const auto& table = intervals();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&text](const Interval& row) { return row.text == text; });
    // The field starts with the form's "100".
    static const Interval initial{QStringLiteral("100"), 100, {}};
    return found != table.end() ? *found : initial;
}

bool Model::start(std::int32_t position)
{
    return begin(position, false);
}

bool Model::follow(std::int32_t position)
{
    return begin(position, true);
}

bool Model::begin(std::int32_t position, bool following)
{
    if (running(position))
        return false;
    // The old run's bytes join m_shown before m_source is overwritten, and this happens even when
    // the interval is then refused.
    fold(position);
    const Interval& interval = intervalOf(edit2.text());
    if (!interval.ms) {
        ++m_reports;
        return true;
    }
    m_source = edit1.text().toStdString();
    m_runActive = true;
    m_following = following;
    m_followed = following;
    // The box is read once here; toggling checkBox later leaves this run's wrap alone.
    m_wrap = checkBox;
    m_intervalMs = *interval.ms;
    return false;
}

void Model::append(const std::string& utf8)
{
    m_source += utf8;
}

void Model::endOfText()
{
    m_following = false;
}

void Model::stop(std::int32_t position)
{
    fold(position);
}

void Model::clear(std::int32_t position)
{
    if (running(position))
        return;
    fold(position);
    m_shown.clear();
}

void Model::showText(const std::string& utf8)
{
    m_source.clear();
    m_runActive = false;
    m_following = false;
    m_followed = false;
    m_shown = textcore::utf8AsRead(utf8);
}

bool Model::running(std::int32_t position) const
{
    // A plain run of an empty text ends at its first tick too.
    const auto size = static_cast<std::int64_t>(m_source.size());
    // With its end given, a followed empty text is over at position 0, while a plain empty one
    // still runs at 0 and is over at 1.
    const auto end = m_followed ? size : std::max<std::int64_t>(size, 1);
    return m_runActive && (m_following || position < end);
}

// With 5 bytes given and position 5, a followed run is still running but its timer is off; an
// append turns it on again.
bool Model::timerOn(std::int32_t position) const
{
    return running(position)
           && !(m_following && position == static_cast<std::int64_t>(m_source.size()));
}

std::string Model::display(std::int32_t position) const
{
    if (!m_runActive)
        return m_shown;
    // Position can pass the text, as after the one tick of an empty run, so it is held between 0
    // and the size.
    const auto typed = std::min(static_cast<std::size_t>(std::max(position, 0)), m_source.size());
    return m_shown + textcore::utf8AsRead(std::string_view(m_source).substr(0, typed));
}

// The display is worked out before the source is cleared, since it is made from it. With no run
// active m_shown stays as it was, so folding twice does no harm.
void Model::fold(std::int32_t position)
{
    m_shown = display(position);
    m_source.clear();
    m_runActive = false;
    m_following = false;
    m_followed = false;
}

} // namespace soak
