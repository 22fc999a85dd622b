/*
 * Converts exact scale weights to thousandths of a kilogram with integer arithmetic only, and
 * formats such values back as kilogram text.
 */
#include "platform/scale/ScaleWeight.h"

#include <limits>

namespace scale {

namespace {

// 10^exponent for 0 <= exponent <= 18.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

std::optional<qint64> toThousandthsOfKilogram(const Weight &weight)
{
    // More than 18 decimals would need a power of ten past qint64.
    if (weight.digits < 0 || weight.decimals < 0 || weight.decimals > MaxWeightDigits)
        return std::nullopt;
    // Thousandths of a kilogram are grams: a weight in kilograms moves its
    // decimal point three places to the right.
    const int shift = (weight.unit == Unit::Kilogram ? 3 : 0) - weight.decimals;
    if (shift >= 0) {
        const qint64 factor = powerOfTen(shift);
        // Refuses a product past qint64 before multiplying.
        if (weight.digits > std::numeric_limits<qint64>::max() / factor)
            return std::nullopt;
        return weight.digits * factor;
    }
    const qint64 divisor = powerOfTen(-shift);
    const qint64 whole = weight.digits / divisor;
    const qint64 rest = weight.digits % divisor;
    // Rounds half up on the dropped digits: 12345 g with 1 decimal is 1234.5, giving 1235.
    return rest * 2 >= divisor ? whole + 1 : whole;
}

QString kilogramText(qint64 thousandths)
{
    const QString sign = thousandths < 0 ? QStringLiteral("-") : QString();
    // Negated in unsigned arithmetic, so the lowest qint64 has a magnitude too.
    const quint64 magnitude = thousandths < 0 ? 0 - quint64(thousandths) : quint64(thousandths);
    return sign + QString::number(magnitude / 1000) + QLatin1Char('.')
        + QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

} // namespace scale
