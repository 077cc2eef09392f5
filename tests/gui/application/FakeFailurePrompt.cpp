// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeFailurePrompt.h"

// Records the report before running the action, which can therefore read it, or still change the
// answer returned afterwards.
bool FakeFailurePrompt::confirmContinue(const QString& title, const QString& text)
{
    m_titles.append(title);
    m_texts.append(text);
    if (m_whileShown) {
        m_whileShown();
    }
    return m_answer;
}
