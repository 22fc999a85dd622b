#include "platform/scale/ContinuousProtocol.h"

#include <QRegularExpression>

#include <optional>

namespace scale::continuous {

namespace {

// A line longer than any reading, still without its end, is noise.
constexpr qsizetype LongestLine = 80;

std::optional<Reading> readLine(const QByteArray &line, Unit settingsUnit)
{
    // Searched, not anchored at the start: noise before a reading on its
    // line (a line cut when the port opened) does not hide it.
    static const QRegularExpression reading(QStringLiteral(
        "(ST|US|OL)\\s*,\\s*(?:[A-Z]{1,2}\\s*,\\s*)?([+-]?)\\s*([0-9]+)(?:\\.([0-9]*))?\\s*([A-Za-z]*)\\s*$"));
    const auto match = reading.match(QString::fromLatin1(line));
    if (!match.hasMatch())
        return std::nullopt;
    const QString state = match.captured(1);
    if (state == QLatin1String("OL"))
        return Reading{Reading::State::Overload, {}, {}};

    const QString whole = match.captured(3);
    const QString fraction = match.captured(4);
    if (whole.size() + fraction.size() > MaxWeightDigits)
        return std::nullopt;
    const qint64 digits = QString(whole + fraction).toLongLong();
    // Only a settled reading below zero is one: a pan still moving may swing
    // below zero on its way to the weight.
    if (match.captured(2) == QLatin1String("-") && digits != 0)
        return state == QLatin1String("ST") ? Reading{Reading::State::Negative, {}, {}}
                                            : Reading{Reading::State::Unstable, {}, {}};

    Unit unit = settingsUnit;
    const QString unitText = match.captured(5);
    if (unitText.compare(QLatin1String("g"), Qt::CaseInsensitive) == 0)
        unit = Unit::Gram;
    else if (unitText.compare(QLatin1String("kg"), Qt::CaseInsensitive) == 0)
        unit = Unit::Kilogram;
    else if (!unitText.isEmpty())
        return Reading{Reading::State::UnsupportedUnit, {}, unitText};

    const auto weightState = state == QLatin1String("ST") ? Reading::State::Stable : Reading::State::Unstable;
    return Reading{weightState, Weight{digits, int(fraction.size()), unit}, {}};
}

} // namespace

std::vector<Reading> takeReadings(QByteArray &pending, Unit unit)
{
    std::vector<Reading> readings;
    qsizetype position = 0;
    while (position < pending.size()) {
        qsizetype end = position;
        while (end < pending.size() && pending.at(end) != '\r' && pending.at(end) != '\n')
            ++end;
        if (end == pending.size()) {
            if (end - position > LongestLine)
                position = end;
            break;
        }
        if (end > position) {
            if (auto reading = readLine(pending.sliced(position, end - position), unit))
                readings.push_back(*reading);
        }
        position = end + 1;
    }
    pending.remove(0, position);
    return readings;
}

} // namespace scale::continuous
