#pragma once

#include <QString>

#include <optional>

namespace scale {

// What a scale sends its weights in.
enum class Unit { Gram, Kilogram };

// A weight as the scale sent it, kept exact: `digits` with `decimals`
// implied decimals (12345 with 3 decimals is 12.345) in `unit`. Weights
// never pass through a floating-point number on their way to the database.
struct Weight
{
    qint64 digits = 0;
    int decimals = 0;
    Unit unit = Unit::Kilogram;
};

// The most digits a weight may carry (they must fit a qint64).
inline constexpr int MaxWeightDigits = 18;

// The weight in thousandths of a kilogram (the station's weight field is in
// kilograms and the weight columns keep three decimals), rounded half away
// from zero on the decimal digits, as the server rounds a DECIMAL(…,3).
// Empty when the result would not fit a qint64.
std::optional<qint64> toThousandthsOfKilogram(const Weight &weight);

// Thousandths of a kilogram as a plain decimal with three decimals and a
// full stop: 12345 -> "12.345", 1 -> "0.001".
QString kilogramText(qint64 thousandths);

} // namespace scale
