// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CaretLayout.h"

#include <functional>

namespace gui {

class DisplayLayout;

// The display's layout as the editing core sees it, through DisplayLayout's public functions.
//
// A paragraph's direction is its first strong character's, PieceLayout's rule, found again
// here by reading the paragraph a window at a time. The last paragraph asked about is
// remembered with how far it was read, so that asking again as text is added reads only the
// new text; forget() drops that after the text is replaced.
class DisplayCaretLayout final : public CaretLayout {
public:
    // Both must outlive this; linesPerPage follows the widget's height.
    DisplayCaretLayout(const DisplayLayout& layout, std::function<int()> linesPerPage);

    qsizetype size() const override;
    std::size_t lineCount() const override;
    std::size_t lineOf(qsizetype pos) const override;
    qsizetype lineStart(std::size_t line) const override;
    qsizetype lineEnd(std::size_t line) const override;
    qsizetype caretEnd(std::size_t line) const override;
    double xOf(std::size_t line, qsizetype pos) const override;
    qsizetype positionAt(std::size_t line, double x) const override;
    std::optional<qsizetype> visualStep(qsizetype pos, bool right) const override;
    int linesPerPage() const override;
    bool rightToLeft(qsizetype pos) const override;
    std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const override;

    void forget();

private:
    struct Read {
        qsizetype paragraph = -1;
        qsizetype upTo = 0;
        std::optional<bool> rightToLeft;
    };

    const DisplayLayout& m_layout;
    std::function<int()> m_linesPerPage;
    mutable Read m_read;
};

} // namespace gui
