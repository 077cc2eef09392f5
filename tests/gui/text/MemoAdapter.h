// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TextWidgetAdapter.h"
#include "TMemo.h"

#include <QFontMetricsF>

// The display, for the script tests.
class MemoAdapter : public TextWidgetAdapter {
public:
    explicit MemoAdapter(QWidget* parent)
        : m_memo(new gui::TMemo(parent))
    {
    }

    QWidget* widget() override { return m_memo; }
    void setText(const QString& text) override { m_memo->setText(text.toStdString()); }
    void type(const QString& character) override { m_memo->appendText(character.toStdString()); }
    qsizetype caret() const override { return m_memo->selStart(); }
    void setCaret(qsizetype pos) override { m_memo->setSelStart(pos); }
    QPointF textOrigin() const override
    {
        // The display's margins: two pixels sideways, one above.
        const QRect inner = m_memo->contentsRect();
        return QPointF(inner.left() + 2, inner.top() + 1 + QFontMetricsF(m_memo->font()).ascent());
    }

private:
    gui::TMemo* m_memo;
};
