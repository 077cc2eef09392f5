// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A followed input: any bytes, cut into reads of any sizes, with ticks of the run between the
// reads, are checked as they come and given to a followed run. After every read and tick the
// display holds the bytes typed so far of the input's valid part, and nothing past it; at the
// end it holds all of the valid part, and the fault is the first one a plain reading of the
// whole input finds (a byte order mark at the start dropped, its bytes counted), or none.
#include "FakeTypingView.h"
#include "follow/FollowDecoder.h"
#include "textcore/TextConversion.h"
#include "Utf8Leads.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using utf8leads::Lead;
using utf8leads::leadOf;

using follow::FollowDecoder;
using Fault = FollowDecoder::Fault;

struct Expected {
    std::string valid;
    std::optional<Fault> fault;
};

Expected reference(const std::string& input)
{
    const std::size_t start = input.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::size_t i = start;
    std::optional<Fault> fault;
    while (i < input.size() && !fault) {
        const auto b = static_cast<std::uint8_t>(input[i]);
        if (b == 0) {
            fault = Fault{Fault::Kind::Nul, i};
            break;
        }
        const Lead lead = leadOf(b);
        bool whole = lead.length > 0;
        for (int k = 1; whole && k < lead.length; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            const auto next = at < input.size() ? static_cast<std::uint8_t>(input[at]) : 0;
            whole = at < input.size() && next >= (k == 1 ? lead.low : 0x80)
                    && next <= (k == 1 ? lead.high : 0xBF);
        }
        if (!whole)
            fault = Fault{Fault::Kind::Malformed, i};
        else
            i += static_cast<std::size_t>(lead.length);
    }
    return {input.substr(start, i - start), fault};
}

// What the display holds once the run typed `typed` bytes of valid.
void checkShown(const FakeTypingView& view, const std::string& valid)
{
    const auto typed = static_cast<std::size_t>(view.run.Position());
    if (typed > valid.size()
        || view.memo != textcore::utf8ToUtf16(std::string_view(valid).substr(0, typed)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // The cuts and the ticks come from the front of the data, the input from the rest.
    const std::string cuts = provider.ConsumeRandomLengthString(64);
    const std::string input = provider.ConsumeRemainingBytesAsString();
    const Expected expected = reference(input);

    FakeTypingView view;
    view.edit2 = "1";
    view.run.Follow(textcore::Utf8Text());
    FollowDecoder decoder;
    std::size_t at = 0;
    std::size_t cut = 0;
    while (at < input.size() && !decoder.fault()) {
        const auto control = cuts.empty() ? std::uint8_t{0xFF}
                                          : static_cast<std::uint8_t>(cuts[cut++ % cuts.size()]);
        // Mostly short reads, at times one as long as a read takes.
        const std::size_t wanted = control >= 0xF0 ? FollowDecoder::kReadBytes : 1 + control % 8;
        const std::span<char> space = decoder.space();
        const std::size_t n = std::min({wanted, input.size() - at, space.size()});
        std::memcpy(space.data(), input.data() + at, n);
        at += n;
        const std::string_view whole = decoder.take(n);
        if (!whole.empty())
            view.run.Append(textcore::Utf8Text(whole));
        for (int tick = 0; tick < (control >> 4) % 4; ++tick)
            view.tick();
        checkShown(view, expected.valid);
    }
    decoder.end();
    if (decoder.fault() != expected.fault)
        std::abort();
    view.run.EndOfText(!decoder.fault());
    view.tickUntilStopped(static_cast<int>(input.size()) + 2);
    if (view.run.Running() || view.run.Completed() == expected.fault.has_value())
        std::abort();
    if (view.memo != textcore::utf8ToUtf16(expected.valid))
        std::abort();
    return 0;
}
