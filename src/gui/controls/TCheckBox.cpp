// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/controls/TCheckBox.h"

#include <QEvent>

namespace gui {

TCheckBox::TCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

void TCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitSize();
}

bool TCheckBox::event(QEvent* event)
{
    // The caption arrives after construction (from the form), so the size is fitted once the
    // box is polished, before it first shows.
    const bool handled = QCheckBox::event(event);
    if (event->type() == QEvent::Polish)
        fitSize();
    return handled;
}

void TCheckBox::fitSize()
{
    resize(sizeHint());
}

} // namespace gui
