// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/announcements/Announcement.h"

#include <QAccessible>
#include <QTest>

class AnnouncementTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isANotificationInAStatusBarNoOneSees();
    void announcingRenamesTheLabel();

private:
    QWidget* m_window = nullptr;
    gui::Announcement* m_announcement = nullptr;
};

void AnnouncementTest::init()
{
    m_window = new QWidget;
    m_announcement = new gui::Announcement(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void AnnouncementTest::cleanup()
{
    delete m_window;
}

void AnnouncementTest::isANotificationInAStatusBarNoOneSees()
{
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(m_announcement);
    QCOMPARE(notification->role(), QAccessible::Notification);
    QAccessibleInterface* bar = notification->parent();
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->parent()->object(), m_window);
    QCOMPARE(notification->childCount(), 1);
    QCOMPARE(notification->child(0)->role(), QAccessible::StaticText);

    QWidget* barWidget = m_announcement->parentWidget();
    QVERIFY(!barWidget->isVisible());
    QVERIFY(!m_announcement->isVisible());
    for (const QWidget* widget : barWidget->findChildren<QWidget*>())
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    QCOMPARE(barWidget->focusPolicy(), Qt::NoFocus);
}

void AnnouncementTest::announcingRenamesTheLabel()
{
    // Said as typed: no markup, and no ampersand taken for a mnemonic.
    const QString words = QStringLiteral("R&D <b>labas</b>");
    m_announcement->announce(words);
    QCOMPARE(m_announcement->words(), words);
    QAccessibleInterface* notification = QAccessible::queryAccessibleInterface(m_announcement);
    QCOMPARE(notification->child(0)->text(QAccessible::Name), words);
}

QTEST_MAIN(AnnouncementTest)
#include "AnnouncementTest.moc"
