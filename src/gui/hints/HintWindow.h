// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

namespace gui {

// The top-level window of a hint: its lines centred one under another, in the system's tooltip
// font and colours inside a thin border, like a native tooltip. It never takes the mouse, so it
// cannot make the pointer leave the control it describes.
class HintWindow : public QWidget {
    Q_OBJECT

public:
    explicit HintWindow(QWidget* parent = nullptr);

    // Lays the text out no wider than the area and shows it with its top left corner at anchor,
    // moved, or clipped if too big, to stay inside the area. CR LF, CR and LF break lines.
    void showText(const QString& text, QPoint anchor, const QRect& area);

    const QString& text() const { return m_text; }
    // The lines as shown: those of the text, each wrapped to the area's width.
    const QStringList& lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QStringList m_lines;
};

} // namespace gui
