// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QMargins>
#include <QString>

class QPushButton;
class QShowEvent;

namespace gui {

class ReportMessage;

// Asks whether to carry on after a failure: OK carries on, Cancel (or Escape, or the close box)
// gives up; Enter presses the focused button, OK at first, and Left and Right move between the
// two. Application-modal, so the rest of the program waits while its event loop runs on.
class FailureReportDialog : public QDialog {
    Q_OBJECT

public:
    // The text breaks lines at bare CR characters, and a word wider than the report between
    // grapheme clusters. A report that would not fit the screen's height shows the failure's
    // message, all before its last paragraph, shortened in the middle: its start, an ellipsis
    // and its end.
    FailureReportDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showFitting(ReportMessage& message, const QString& text);
    // pos, or the start of the grapheme cluster it falls inside.
    static qsizetype clusterStart(const QString& text, qsizetype pos);
    // pos, or the end of the grapheme cluster it falls inside; end at the latest.
    static qsizetype clusterEnd(const QString& text, qsizetype pos, qsizetype end);
    // A place at or before pos sure to be a grapheme boundary, from which to look for pos's.
    static qsizetype sureBoundaryBefore(const QString& text, qsizetype pos);
    // Centres the window again by a frame that a window manager added after it was shown.
    void centreByNewFrame();

    const QString m_text;
    QMargins m_centredWith;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};

} // namespace gui
