// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/Announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QStatusBar>

namespace gui {

namespace {

QAccessibleInterface* announcementFactory(const QString& className, QObject* object)
{
    // Qt's accessibility cache takes ownership of the interfaces factories create.
    if (className == QLatin1String(Announcement::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

QStatusBar* hiddenStatusBar(QWidget* window)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(&announcementFactory);
        return true;
    }();
    auto* bar = new QStatusBar(window);
    bar->setSizeGripEnabled(false);
    bar->hide();
    return bar;
}

} // namespace

Announcement::Announcement(QWidget* window)
    : QWidget(hiddenStatusBar(window))
    , m_words(new QLabel(this))
{
}

void Announcement::announce(const QString& words)
{
    // The label's accessible name, not its text, which Qt would read as markup and strip of
    // mnemonic ampersands. It tells of its new name itself; the notification shows it.
    m_words->setAccessibleName(words);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

QString Announcement::words() const
{
    return m_words->accessibleName();
}

} // namespace gui
