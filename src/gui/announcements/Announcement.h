// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace gui {

// What a window says to a screen reader of its own accord: an accessible notification that
// starts showing with each announcement, its label holding the words. Orca speaks a
// notification as it starts showing, and the words alone, without calling it a notification,
// when it sits in a status bar; so it sits in one that is never shown. Nothing of it is painted,
// takes the focus or joins the tab chain.
class Announcement : public QWidget {
    Q_OBJECT

public:
    // Puts a hidden status bar in window, and the announcement in that.
    explicit Announcement(QWidget* window);

    void announce(const QString& words);
    // The words last announced.
    QString words() const;

private:
    QLabel* m_words;
};

} // namespace gui
