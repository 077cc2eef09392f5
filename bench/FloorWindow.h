// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace bench {

// The painting floor's window: the main window's size with a black panel in the display's
// place, of which a frame repaints one character's cell (8 × 16 pixels) in the other colour: the
// least a Qt Widgets window pays to show a change at every frame.
class FloorWindow : public QWidget {
public:
    FloorWindow()
    {
        setWindowTitle(QStringLiteral("plain_teletype"));
        setFixedSize(400, 270);
        m_display.setGeometry(8, 8, 382, 136);
        m_display.setAutoFillBackground(true);
        m_display.setPalette(QPalette(Qt::black));
        m_cell.setGeometry(4, 4, 8, 16);
        m_cell.setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void frame() { m_cell.repaint(); }

private:
    class Cell : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            m_lit = !m_lit;
            QPainter(this).fillRect(rect(), m_lit ? QColor(0, 255, 0) : QColor(Qt::black));
        }

    private:
        bool m_lit = false;
    };

    QWidget m_display{this};
    Cell m_cell{&m_display};
};

} // namespace bench
