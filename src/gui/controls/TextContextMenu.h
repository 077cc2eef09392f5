// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "text/editing/TextInteraction.h"
#include "text/store/TextSource.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace gui {

// The right-click menu of the display and the text fields: captions in Lithuanian without
// diacritics, each followed by the platform's own shortcut for it. It is popped up once and
// deletes itself when it closes.
class TextContextMenu : public QMenu {
public:
    explicit TextContextMenu(QWidget* owner)
        : QMenu(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

    // The menu is its owner's child, so the owner outlives every action run from it.
    template <class Action>
    void addEntry(const QString& caption, QKeySequence::StandardKey key, bool enabled,
                  Action action)
    {
        QAction* const entry = addAction(caption + QLatin1Char('\t')
                                         + QKeySequence(key).toString(QKeySequence::NativeText));
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, action);
    }

    // The entries both widgets have, over their shared interaction, which must outlive the menu.
    void addCopyEntry(text::TextInteraction& interaction)
    {
        addEntry(QStringLiteral("&Kopijuoti"), QKeySequence::Copy,
                 !interaction.selection().isEmpty(), [&interaction] { interaction.copy(); });
    }
    void addSelectAllEntry(text::TextInteraction& interaction)
    {
        addEntry(QStringLiteral("Pazymeti &viska"), QKeySequence::SelectAll,
                 interaction.source().size() > 0, [&interaction] { interaction.selectAll(); });
    }
};

} // namespace gui
