// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CaretLayout.h"

#include <functional>

namespace gui {

class MemoLayout;

// The display's layout as the editing core sees it, through MemoLayout's public functions.
class MemoCaretLayout final : public CaretLayout {
public:
    // Both must outlive this; linesPerPage follows the widget's height.
    MemoCaretLayout(const MemoLayout& layout, std::function<int()> linesPerPage);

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

private:
    const MemoLayout& m_layout;
    std::function<int()> m_linesPerPage;
};

} // namespace gui
