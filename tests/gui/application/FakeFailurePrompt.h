// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/application/FailurePrompt.h"

#include <QStringList>

#include <functional>
#include <utility>

// Records every report and answers with a fixed choice; can act while a report is "up".
class FakeFailurePrompt final : public gui::FailurePrompt {
public:
    bool confirmContinue(const QString& title, const QString& text) override;

    void setAnswer(bool carryOn) { m_answer = carryOn; }
    void setWhileShown(std::function<void()> action) { m_whileShown = std::move(action); }

    const QStringList& titles() const { return m_titles; }
    const QStringList& texts() const { return m_texts; }

private:
    bool m_answer = true;
    std::function<void()> m_whileShown;
    QStringList m_titles;
    QStringList m_texts;
};
