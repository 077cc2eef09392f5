// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/fieldmodel/EditLineStretch.h"
#include "text/layout/CaretLayout.h"

#include <QFont>

#include <memory>
#include <optional>

namespace text {

class EditModel;

// What of a field's one line shows, without the widget: the first grapheme in view at the
// leading edge (the left one, or the right one when the text reads right to left), and the
// stretch around it shaped (EditLineStretch). A text set or pasted is not laid out; a keystroke
// costs the characters in view.
//
// x here is from the view's leading edge, in screen direction (negative to the left); offsets
// are in the reading direction. As a caret layout it is one line, one paragraph, one page.
class EditLineView : public CaretLayout {
public:
    explicit EditLineView(const EditModel& model);

    qsizetype size() const override;
    std::size_t lineCount() const override { return 1; }
    std::size_t lineOf(qsizetype) const override { return 0; }
    qsizetype lineStart(std::size_t) const override { return 0; }
    qsizetype lineEnd(std::size_t) const override { return size(); }
    qsizetype caretEnd(std::size_t) const override { return size(); }
    double xOf(std::size_t line, qsizetype pos) const override;
    qsizetype positionAt(std::size_t line, double x) const override;
    std::optional<qsizetype> visualStep(qsizetype pos, bool right) const override;
    int linesPerPage() const override { return 1; }
    bool rightToLeft(qsizetype pos) const override;
    std::pair<qsizetype, qsizetype> paragraphAt(qsizetype pos) const override;

    void setFont(const QFont& font);
    // The width text shows in, and the caret's width, which the trailing side keeps free.
    void setWidth(double areaWidth, double caretWidth);

    qsizetype viewStart() const { return m_viewStart; }
    // The stretch shaped from the view's start far enough to fill the view, kept until
    // something changes.
    const EditLineStretch& shown() const;
    // The x in window where the view's leading edge lies.
    double leadX(const EditLineStretch& window) const;
    // How far pos lies from the leading edge, in the reading direction; a position out of the
    // stretch shown comes out somewhere beyond the edge it lies past.
    double offsetOf(qsizetype pos) const;
    // The x of the caret at pos, or at preeditOffset into the preedit standing there; none
    // out of the stretch shown.
    std::optional<double> caretX(qsizetype pos, int preeditOffset) const;
    // The cursor position nearest to x.
    qsizetype positionAt(double x) const;
    // The position starting the grapheme drawn at x, or none.
    std::optional<qsizetype> characterAt(double x) const;
    double viewWidth() const { return std::max(1.0, m_areaWidth - m_caretWidth); }

    // Scrolls as little as it takes to show pos; returns whether the view moved.
    bool ensureVisible(qsizetype pos);
    // Keeps the first grapheme in view after [pos, pos + removedSize) became insertedSize
    // units.
    void textReplaced(qsizetype pos, qsizetype removedSize, qsizetype insertedSize);
    // Shows the text from its start.
    void reset();
    // Forgets what was shaped, after the text, the font, the size or the preedit changed.
    void reshape();

private:
    bool rightToLeft() const;
    // The stretch [from, to) shaped, its ends moved back to grapheme boundaries.
    std::unique_ptr<EditLineStretch> shape(qsizetype from, qsizetype to) const;
    // The first position from which [start, pos) takes at most width.
    qsizetype startShowing(qsizetype pos, double width) const;

    const EditModel& m_model;
    QFont m_font;
    double m_areaWidth = 1;
    double m_caretWidth = 1;
    // The first grapheme in view at the leading edge.
    qsizetype m_viewStart = 0;
    mutable std::unique_ptr<EditLineStretch> m_shown;
    // Where the view starts that shows the end of the text, once found for the text as it is.
    mutable std::optional<qsizetype> m_tailStart;
};

} // namespace text
