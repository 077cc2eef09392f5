// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/layout/BackgroundLayout.h"
#include "text/layout/CaretLayout.h"
#include "text/layout/PieceLayout.h"
#include "text/store/TextSource.h"

#include <QFont>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// The display's lines, laid out the view first: what PieceLayout gives, but a new text, font or
// wrap width over a large text costs what the view shows, not what the text holds.
//
// A small text, an append and a clear are laid out at once, as PieceLayout does. A large text laid
// out anew is laid out whole on a thread of its own (BackgroundLayout), and meanwhile the lines
// are those of a window of the text around the focus (the caret): exact where the window starts
// at a line feed and its paragraphs end inside it, provisional where it cuts one. When the
// whole is laid out, with the text typed meanwhile after it, it takes over; a newer relayout
// drops the older one. Appends never wait for the background.
//
// An append only stores its text: the lines are laid out when next asked for, so that a run
// typing a byte a millisecond lays out once a frame, not once a tick, whatever is typed between.
// What the appends changed in the lines is kept until the display takes it to repaint.
//
// Positions are the whole text's everywhere; line numbers are those of the lines shown, which
// change under the view when the window moves or the whole layout takes over: the display is
// told then, and keeps its view on the same text.
//
// It is also where the caret stands and how it moves, for the editing core: a paragraph's
// direction is the layout's while it is whole; while a job runs it is read from the whole text,
// since the window may cut the paragraph after its first strong character. The last paragraph
// read so is remembered with how far it was read, so that asking again as text comes in reads
// only the new text.
class DisplayLayout final : public TextSource, public CaretLayout {
public:
    static constexpr qsizetype maxLength = PieceLayout::maxLength;
    using Piece = PieceLayout::Piece;
    // Runs `change`, which renumbers the lines, and puts the view back on the text it showed.
    using Reanchor = std::function<void(const std::function<void()>& change)>;

    struct Limits {
        // Texts up to this many units are laid out at once.
        qsizetype lazyFrom = 64 * 1024;
        // About how many units the window holds at least; more when the view shows more.
        qsizetype windowUnits = 1024;
        // About how many bytes the job appends between two looks at whether to stop.
        std::size_t chunkBytes = 16 * 1024;
        // Past this many bytes typed while a job ran, a further job lays them out before its
        // layout takes over, so that taking over costs the display next to nothing.
        std::size_t catchUpBytes = 256;
    };

    DisplayLayout(const QFont& font, Reanchor reanchor);
    DisplayLayout(const QFont& font, Reanchor reanchor, Limits limits);
    ~DisplayLayout() override;
    DisplayLayout(const DisplayLayout&) = delete;
    DisplayLayout& operator=(const DisplayLayout&) = delete;

    // The whole text, whatever is laid out.
    const TextStore& text() const;
    qsizetype size() const override { return text().size(); }
    QString text(qsizetype from, qsizetype to) const override { return text().text(from, to); }

    // As PieceLayout's, but the lines are laid out for it only when next asked for.
    void append(std::string_view utf8);
    void replace(qsizetype keep, std::string_view utf8);
    void clear();

    // What appends changed in the lines since it was last taken: the first line changed (all of
    // them when everything is set), and how tall the lines were before; and when known, the
    // spans of the lines that changed, nothing else having moved.
    struct Growth {
        std::size_t firstLine = 0;
        bool everything = false;
        double heightBefore = 0;
        std::optional<std::vector<LineSpan>> spans;
    };
    // Lays out what is appended and not laid out yet, if any.
    std::optional<Growth> takeGrowth();
    // Whether text is appended that the lines shown do not hold yet.
    bool behind() const { return (m_window ? *m_window : *m_layout).behind(); }

    const QFont& font() const { return m_font; }
    // A line of the display's font alone.
    int lineHeight() const { return m_lineHeight; }
    // The font and the wrap width (none: unwrapped) together, so that a large text is laid out
    // anew only once when both change.
    void setLook(const QFont& font, std::optional<double> wrapWidth);
    // As PieceLayout's, for every layout shown now or later.
    void setViewWidth(double width);
    // About how many units the view shows at once, which sizes the window.
    void setViewUnits(qsizetype units) { m_viewUnits = units; }
    void keepShapes(std::size_t count);
    // How many lines the view shows, which Page Up and Page Down move over; one until set.
    void setLinesPerPage(std::function<int()> linesPerPage);

    // Whether the lines are the whole text's; false while a job lays it out.
    bool complete() const { return m_window == nullptr; }
    // Where the next window is placed: the caret, which a new text puts at its start.
    void setFocus(qsizetype pos) { m_focus = pos; }
    // Whether the lines reach far enough around pos for the view to show it.
    bool holds(qsizetype pos) const;
    // Lays the window out again around the focus (nothing when complete).
    void moveWindow();

    // The lines shown as numbers: their tops, heights, baselines and widths, the widest, the
    // line at a y. Its piece starts count from the start of the text laid out, which is only a
    // window of the whole while a job runs: positions go through the functions below.
    const LineTable& lineTable() const { return shown().lineTable(); }

    // Where a caret stands and how it moves, as the editing core asks.
    std::size_t lineCount() const override { return lineTable().lineCount(); }
    std::size_t lineOf(qsizetype pos) const override { return shown().lineOf(local(pos)); }
    qsizetype lineStart(std::size_t line) const override
    {
        return m_windowStart + shown().lineStart(line);
    }
    qsizetype lineEnd(std::size_t line) const override
    {
        return m_windowStart + shown().lineEnd(line);
    }
    qsizetype caretEnd(std::size_t line) const override
    {
        return m_windowStart + shown().caretEnd(line);
    }
    double xOf(std::size_t line, qsizetype pos) const override
    {
        return shown().xOf(line, local(pos));
    }
    qsizetype positionAt(std::size_t line, double x) const override
    {
        return m_windowStart + shown().positionAt(line, x);
    }
    std::optional<qsizetype> visualStep(qsizetype pos, bool right) const override;
    int linesPerPage() const override { return m_linesPerPage ? m_linesPerPage() : 1; }
    bool rightToLeft(qsizetype pos) const override;
    std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const override;

    // The line holding pos as [start, end) without its line break; outside the window, while a
    // job runs, the paragraph holding it.
    std::pair<qsizetype, qsizetype> lineAround(qsizetype pos) const;
    std::optional<qsizetype> characterAt(std::size_t line, double x) const;
    std::vector<std::pair<double, double>> spans(qsizetype from, qsizetype to) const
    {
        return shown().spans(local(from), local(to));
    }
    std::vector<Piece> piecesIn(std::size_t line, double fromX, double toX) const;

private:
    // What is shown: the whole layout, or the window's; laid out for all appended.
    const PieceLayout& shown() const
    {
        catchUp();
        return m_window ? *m_window : *m_layout;
    }
    // The lines are the text's, laid out when asked for: asking is not changing.
    void catchUp() const;
    void grew(PieceLayout::Change change, double heightBefore) const;
    // Lines renumbered or laid out anew: the display repaints them all.
    void changedAll() { m_growth = Growth{0, true, 0, std::nullopt}; }
    qsizetype local(qsizetype pos) const;
    // A layout made for the text shown, told what the view is.
    std::unique_ptr<PieceLayout> newLayout() const;
    void fitView(PieceLayout& layout) const;
    // Where the paragraph holding pos starts, and where its line feed is (or the text's end),
    // read from the whole text.
    qsizetype paragraphStart(qsizetype pos) const;
    qsizetype paragraphEnd(qsizetype pos) const;

    // Lays the whole text out again: at once if small, else in the background, showing a window.
    void relayout();
    // Makes `whole` the text shown and lays it out.
    void adopt(textcore::Utf8Text whole);
    void startInBackground(textcore::Utf8Text whole);
    // The background layout of the whole text takes over from the window.
    void takeOver(std::unique_ptr<PieceLayout> whole, const std::string& meanwhile);
    void placeWindow();
    // Four views' worth, so that the view moves a view's worth before the window must follow.
    qsizetype windowUnits() const { return std::max(m_limits.windowUnits, 4 * m_viewUnits); }
    // Where a window edge near pos goes: after a line feed, else after a space, else at pos.
    qsizetype windowCut(qsizetype pos, bool forward) const;

    QFont m_font;
    int m_lineHeight = 0;
    std::optional<double> m_wrapWidth;
    double m_viewWidth = 0;
    qsizetype m_viewUnits = 0;
    std::size_t m_shapesKept = 0;
    Reanchor m_reanchor;
    Limits m_limits;
    std::function<int()> m_linesPerPage;

    // The whole text's layout; while a job runs, one made before (for its text only) or none.
    std::unique_ptr<PieceLayout> m_layout;
    // The whole text while a job runs and no layout holds it.
    std::unique_ptr<TextStore> m_loose;
    std::unique_ptr<PieceLayout> m_window;
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = 0;
    qsizetype m_focus = 0;

    // The paragraph whose direction was last read from the whole text, and how far.
    struct DirectionRead {
        qsizetype paragraph = -1;
        qsizetype upTo = 0;
        std::optional<bool> rightToLeft;
    };
    mutable DirectionRead m_directionRead;
    mutable std::optional<Growth> m_growth;

    // Last, so that its jobs stop before the layouts and the text they were made for go.
    BackgroundLayout m_background;
};

} // namespace text
