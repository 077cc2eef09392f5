// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>
#include <optional>
#include <utility>

namespace text {

// Where a caret can stand in a laid-out text and how it moves on screen: what keyboard
// navigation needs from a text widget's layout, whether that is the display's many lines or
// the field's one. Positions are UTF-16 units in [0, size()]; lines are visual lines numbered
// from 0, and there is always at least one.
class CaretLayout {
public:
    virtual ~CaretLayout() = default;

    virtual qsizetype size() const = 0;
    virtual std::size_t lineCount() const = 0;
    // The line a position shows on; a position where a line wraps shows on the later line.
    virtual std::size_t lineOf(qsizetype pos) const = 0;
    virtual qsizetype lineStart(std::size_t line) const = 0;
    // Where the line's characters end, before the line break that ends it, if any.
    virtual qsizetype lineEnd(std::size_t line) const = 0;
    // The last position on the line where a caret still shows on it (before the last cluster
    // of a wrapped line, whose end is the next line's start).
    virtual qsizetype caretEnd(std::size_t line) const = 0;
    // The caret's x for a position on a line, in the layout's own coordinates.
    virtual double xOf(std::size_t line, qsizetype pos) const = 0;
    // The caret position on a line nearest to x.
    virtual qsizetype positionAt(std::size_t line, double x) const = 0;
    // Where a caret moves one cluster left or right on screen, if it can move.
    virtual std::optional<qsizetype> visualStep(qsizetype pos, bool right) const = 0;
    // How many lines Page Up and Page Down move over.
    virtual int linesPerPage() const = 0;
    // Whether the paragraph holding pos reads right to left.
    virtual bool rightToLeft(qsizetype pos) const = 0;
    // The paragraph holding pos as [start, end), with the line break that ends it: what a
    // triple click selects (the whole text in a one-line field).
    virtual std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const = 0;

protected:
    CaretLayout() = default;
    CaretLayout(const CaretLayout&) = default;
    CaretLayout& operator=(const CaretLayout&) = default;
};

} // namespace text
