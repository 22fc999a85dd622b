#include "platform/scale/ToledoProtocol.h"

#include <algorithm>
#include <optional>

namespace scale::toledo {

namespace {

// The longest frame content a scale of this kind sends; a frame that grows
// past it without its ETX is noise.
constexpr qsizetype LongestContent = 6;

bool allAre(QByteArrayView content, char letter)
{
    return std::all_of(content.begin(), content.end(), [letter](char c) { return c == letter; });
}

std::optional<Reading> readFrame(QByteArrayView content, int decimals, Unit unit)
{
    if (content.size() != 5 && content.size() != 6)
        return std::nullopt;
    if (allAre(content, 'I'))
        return Reading{Reading::State::Unstable, {}, {}, false};
    if (allAre(content, 'N'))
        return Reading{Reading::State::Negative, {}, {}};
    if (allAre(content, 'S'))
        return Reading{Reading::State::Overload, {}, {}};
    qint64 digits = 0;
    for (char c : content) {
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = digits * 10 + (c - '0');
    }
    return Reading{Reading::State::Stable, Weight{digits, decimals, unit}, {}};
}

} // namespace

std::vector<Reading> takeReadings(QByteArray &pending, int decimals, Unit unit)
{
    std::vector<Reading> readings;
    qsizetype position = 0;
    while (true) {
        const qsizetype start = pending.indexOf(Stx, position);
        if (start < 0) {
            position = pending.size(); // nothing but noise
            break;
        }
        // A new STX before the ETX starts the frame again: the first was cut.
        qsizetype end = start + 1;
        while (end < pending.size() && pending.at(end) != Etx && pending.at(end) != Stx
               && end - start - 1 <= LongestContent)
            ++end;
        if (end == pending.size()) {
            position = start; // incomplete: wait for the rest
            break;
        }
        if (pending.at(end) == Etx) {
            if (auto reading = readFrame(QByteArrayView(pending).sliced(start + 1, end - start - 1), decimals, unit))
                readings.push_back(*reading);
            position = end + 1;
        } else {
            position = end; // another STX, or a frame too long: skip what came before
            if (pending.at(end) != Stx)
                position = end + 1;
        }
    }
    pending.remove(0, position);
    return readings;
}

} // namespace scale::toledo
