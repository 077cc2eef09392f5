// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Invariants.h"

#include "FakeFailurePrompt.h"
#include "gui/text/display/TMemo.h"
#include "gui/text/field/TEdit.h"
#include "kalvira/TForm1.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <memory>

namespace soak {

namespace {

// Where a text differs first, for the message.
QString firstDifference(const std::string& got, const std::string& want)
{
    // With both ends given, the search stops at the end of the shorter text. If one text begins
    // the other, the offset is the shorter one's length.
    const auto [at, _] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const auto offset = static_cast<std::size_t>(at - got.begin());
    const auto around = [offset](const std::string& text) {
        // Shows 40 bytes from 16 before the difference: for offset 100, bytes 84 to 123. The
        // offset is within both texts, so substr() cannot throw. A character cut at either edge
        // shows as a replacement character.
        const std::size_t from = offset > 16 ? offset - 16 : 0;
        return QString::fromUtf8(text.substr(from, 40)).toHtmlEscaped();
    };
    return QStringLiteral("%1 bytes against %2, first difference at byte %3: \"%4\" against "
                          "\"%5\"")
        .arg(got.size())
        .arg(want.size())
        .arg(offset)
        .arg(around(got), around(want));
}

// A place before which a grapheme boundary always lies: a printable ASCII character (no
// cluster reaches across one, and none in these texts is a prefix), or an end of the text.
bool clusterFree(QChar c)
{
    // Space, control characters and DEL fall outside the range, so a search goes on past them. The
    // ends of the text are left to the caller.
    return c.unicode() > 0x20 && c.unicode() < 0x7F;
}

} // namespace

// Like the other checks here, returns an empty string when the rule holds and otherwise a message
// for the failure. The position is the run's, in bytes.
QString displayHoldsWhatWasTyped(const gui::TMemo& memo, const Model& model, std::int32_t position)
{
    const std::string shown = memo.text();
    const std::string typed = model.display(position);
    if (shown == typed)
        return {};
    return QStringLiteral("the display holds %1").arg(firstDifference(shown, typed));
}

// Compares the window with the model at one position and reports the first mismatch only. A run
// can be going with its timer off, when it waits for more text, so running and ticking are asked
// for separately.
QString runStateAsModelled(TForm1& form, const Model& model, std::int32_t position)
{
    const bool running = model.running(position);
    const bool ticking = model.timerOn(position);
    const typing::TTimer& timer = form.Timer1();
    if (timer.enabled() != ticking)
        return QStringLiteral("the timer is %1 with the run %2")
            .arg(timer.enabled() ? "on" : "off", ticking   ? "in progress"
                                                 : running ? "waiting for more"
                                                           : "over");
    // Enabled and armed are different things: at an interval of 0 the timer is enabled during a
    // run but has to stay idle.
    if (ticking && timer.armed() != (model.intervalMs() > 0))
        return QStringLiteral("the timer is %1 at %2 ms")
            .arg(timer.armed() ? "armed" : "idle")
            .arg(model.intervalMs());
    for (const char* name : {"Edit1", "Edit2", "Pradeti", "Valyti", "CheckBox1"}) {
        // Equality is the failure here: these five have to be enabled exactly when no run is
        // going.
        if (form.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled() == running)
            return QStringLiteral("%1 is %2 with the run %3")
                .arg(QString::fromLatin1(name), running ? "enabled" : "disabled",
                     running ? "in progress" : "over");
    }
    // Unlike the five above, this one has to stay enabled during a run as well.
    if (!form.findChild<QWidget*>(QStringLiteral("Baigti"))->isEnabled())
        return QStringLiteral("Baigti is disabled");
    const auto* memo = form.findChild<gui::TMemo*>(QStringLiteral("Memo1"));
    // The model keeps the display's wrap and the box's tick as two values, so each is compared
    // with its own.
    if (memo->wordWrap() != model.wrap())
        return QStringLiteral("the display %1 wrap").arg(memo->wordWrap() ? "does" : "does not");
    const auto* box = form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    if (box->isChecked() != model.checkBox)
        return QStringLiteral("the box is %1").arg(box->isChecked() ? "ticked" : "clear");
    // At least 1, so that a run over an empty source may stand at position 1. Once the run is
    // over, the position is not checked.
    const auto end = std::max<std::int64_t>(static_cast<std::int64_t>(model.source().size()), 1);
    if (running && position > end)
        return QStringLiteral("the run is at byte %1 of %2").arg(position).arg(end);
    return {};
}

QString fieldHoldsItsEdits(const gui::TEdit& edit, const Model::Field& field)
{
    // Lengths are compared first, which spares converting long texts when they already differ.
    // They are in UTF-16 units, while the difference reported further down is at a UTF-8 byte.
    if (edit.model().size() != field.text().size()) {
        QString what = QStringLiteral("%1 holds %2 units, the model %3")
                           .arg(edit.objectName())
                           .arg(edit.model().size())
                           .arg(field.text().size());
        if (field.text().size() < 200 && edit.model().size() < 200)
            what += QStringLiteral(": \"%1\" against \"%2\"").arg(edit.text(), field.text());
        return what;
    }
    const std::string held = edit.text8();
    const std::string made = field.text().toStdString();
    if (held == made)
        return {};
    return QStringLiteral("%1 holds %2").arg(edit.objectName(), firstDifference(held, made));
}

// Checks that no position splits a surrogate pair or a grapheme cluster. textRange gives the text
// from its first argument up to, not including, its second, in UTF-16 units; positions 0 and
// length are allowed.
QString selectionOnGraphemes(const char* widget,
                             const std::function<QString(qsizetype, qsizetype)>& textRange,
                             qsizetype length, std::initializer_list<qsizetype> positions)
{
    // Read around each position only, between places no cluster reaches across, so that a
    // field of megabytes costs a few thousand characters a check.
    constexpr qsizetype reach = 256;
    // How much further than reach to look for a clusterFree character, which bounds the window at
    // 2 × (256 + 4096) = 8704 units.
    constexpr qsizetype search = 4096;
    for (const qsizetype pos : positions) {
        if (pos < 0 || pos > length)
            return QStringLiteral("%1: position %2 outside the text of %3 units")
                .arg(QString::fromLatin1(widget))
                .arg(pos)
                .arg(length);
        // Qt's finder itself splits pairs after Thai text, so that is checked first.
        if (pos > 0 && pos < length) {
            const QString around = textRange(pos - 1, pos + 1);
            if (around[0].isHighSurrogate() && around[1].isLowSurrogate())
                return QStringLiteral("%1: position %2 inside a pair")
                    .arg(QString::fromLatin1(widget))
                    .arg(pos);
        }
        // For position 10000 in a long text, base is 5648 and the window runs to 14352. start and
        // end are offsets in the window, at first 4096 and 4608, which is 256 units either side of
        // the position.
        const qsizetype base = std::max<qsizetype>(0, pos - reach - search);
        const QString window = textRange(base, std::min(length, pos + reach + search));
        qsizetype start = std::max<qsizetype>(0, pos - reach) - base;
        // Moves outwards until the piece begins with a clusterFree character and, below, ends just
        // before one. Cutting a cluster at either edge could give the finder a boundary the whole
        // text does not have.
        while (start > 0 && !clusterFree(window[start]))
            --start;
        qsizetype end = std::min(length, pos + reach) - base;
        while (end < window.size() && !clusterFree(window[end]))
            ++end;
        // No such place near enough: left unchecked, which no text here comes to.
        if ((start == 0 && base > 0 && !clusterFree(window[0]))
            || (end == window.size() && base + end < length))
            continue;
        const QString text = window.mid(start, end - start);
        if (text.isEmpty())
            continue;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        // From a position in the text to one in the piece: 10000 - 5648 - 4096 = 256 if start did
        // not move.
        finder.setPosition(pos - base - start);
        if (!finder.isAtBoundary())
            return QStringLiteral("%1: position %2 inside a character: \"%3\"")
                .arg(QString::fromLatin1(widget))
                .arg(pos)
                .arg(text.mid(std::max<qsizetype>(0, pos - base - start - 8), 16));
    }
    return {};
}

// Lays the same text out from nothing in a second display and compares the lines one by one. A
// layout still in progress passes unchecked. lastLineGrows leaves the last line out of the
// comparison.
QString linesMatchAFreshLayout(const gui::TMemo& memo, bool lastLineGrows)
{
    if (!memo.layoutComplete())
        return {};
    const std::string text = memo.text();
    gui::TMemo fresh;
    // Line breaks depend on the font and the inside width, so these are set before the text.
    fresh.setFont(memo.font());
    fresh.setFrameStyle(memo.frameStyle());
    fresh.setLineWidth(memo.lineWidth());
    fresh.setMidLineWidth(memo.midLineWidth());
    fresh.setContentsMargins(memo.contentsMargins());
    fresh.resize(memo.size());
    fresh.setWordWrap(memo.wordWrap());
    fresh.setText(text);
    // With another inside width the lines would break elsewhere, and the message would blame the
    // layout.
    if (fresh.contentsRect() != memo.contentsRect())
        return QStringLiteral("a fresh display is not the display's size");
    // A large text is laid out in the background; the window's events run meanwhile.
    if (!QTest::qWaitFor([&fresh] { return fresh.layoutComplete(); }, 600000))
        return QStringLiteral("a fresh layout of %1 bytes never completed").arg(text.size());
    const std::int64_t length = fresh.length();
    for (std::int64_t pos = 0;;) {
        const auto line = fresh.lineAt(pos);
        const bool last = line.second >= length;
        if (last && lastLineGrows)
            break;
        const auto shown = memo.lineAt(pos);
        if (shown != line)
            return QStringLiteral("the display's line at %1 is [%2, %3), a fresh layout's "
                                  "[%4, %5)")
                .arg(pos)
                .arg(shown.first)
                .arg(shown.second)
                .arg(line.first)
                .arg(line.second);
        if (last)
            break;
        // The next line begins where this one ends. Moving on by at least 1 keeps an empty line
        // from repeating the loop for ever.
        pos = std::max(line.second, pos + 1);
    }
    return {};
}

// There has to be one report for each interval the model counts as refused. Only the last report's
// wording is checked, and lastFailure is not used when there are none.
QString reportsAsRefused(const FakeFailurePrompt& prompt, const Model& model,
                         const QString& lastFailure)
{
    if (prompt.texts().size() != model.reports())
        return QStringLiteral("%1 failure reports, %2 intervals refused")
            .arg(prompt.texts().size())
            .arg(model.reports());
    // The full stop is part of the match, so a report that merely begins with the same words and
    // goes on does not pass.
    if (model.reports() > 0 && !prompt.texts().last().startsWith(lastFailure + QLatin1Char('.')))
        return QStringLiteral("the report says \"%1\", not \"%2\"")
            .arg(prompt.texts().last(), lastFailure);
    return {};
}

// Compares the text the run holds, not the field's present one, with the source the model
// recorded, byte for byte.
QString runTookTheFieldsText(const TForm1& form, const Model& model)
{
    const std::string taken = form.run().SourceText().utf8();
    if (taken == model.source())
        return {};
    return QStringLiteral("Start took %1").arg(firstDifference(taken, model.source()));
}

} // namespace soak
