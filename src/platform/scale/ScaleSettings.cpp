/*
 * Builds ScaleSettings from the [scale] keys of the workstation's settings. Each key goes through
 * readSetting() with its own parser, which writes the field only when the value is accepted and
 * otherwise records the first refused key and value in problem. The port is read as written. The
 * minimum weight is read last because its default and its parse depend on the unit and decimals
 * read before it.
 */
#include "platform/scale/ScaleSettings.h"

#include "platform/workstation/Settings.h"

#include <QRegularExpression>

namespace scale {

namespace {

// With Refused, a key written with an empty value is parsed anyway, so a number's parse fails and
// the key becomes the problem; with Default, it keeps the default.
enum class Empty { Refused, Default };

// Reads one setting through `parse`; a key left out keeps the default, as
// an empty value does unless `empty` refuses it (a number: empty is none);
// a value `parse` refuses is noted as the settings' problem (the first only).
template<typename T, typename Parse>
void readSetting(const workstation::Settings &settings, const char *name, T &target, QString &problem, Parse parse,
                 Empty empty = Empty::Default)
{
    const QString key = QStringLiteral("scale/") + QLatin1String(name);
    // Trimmed before any check, so a value of only spaces counts as empty.
    const QString text = settings.value(key).trimmed();
    if (!settings.isWritten(key) || (text.isEmpty() && empty == Empty::Default))
        return;
    // The parser sees the value in lower case, so "Toledo" or "KG" are accepted; the problem shows
    // the value as written.
    if (!parse(text.toLower(), target) && problem.isEmpty())
        problem = key + QLatin1Char('=') + text;
}

bool number(const QString &text, int lowest, int highest, int &target)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() fails on an empty text and on a value outside int, so both are refused.
    if (!ok || value < lowest || value > highest)
        return false;
    target = value;
    return true;
}

// A weight as an administrator writes it: digits with at most one decimal
// sign (full stop or comma), in the scale's unit.
bool weight(const QString &text, Unit unit, qint64 &thousandths)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    // The decimal sign is dropped and the decimal digits counted: "0,5" in kg becomes digits 05
    // with 1 decimal, which converts to 500.
    const QString digits = match.captured(1) + match.captured(2);
    // At most 18 digits always fit a qint64, so toLongLong() cannot overflow.
    if (digits.size() > MaxWeightDigits)
        return false;
    const std::optional<qint64> converted
        = toThousandthsOfKilogram(Weight{digits.toLongLong(), int(match.captured(2).size()), unit});
    if (!converted)
        return false;
    thousandths = *converted;
    return true;
}

} // namespace

ScaleSettings ScaleSettings::from(const workstation::Settings &settings)
{
    ScaleSettings result;
    // Not lower-cased: the port name is kept as written, trimmed only.
    result.port = settings.value(QStringLiteral("scale/port")).trimmed();
    QString &problem = result.problem;

    // An unknown protocol leaves Toledo, the default, and becomes the problem.
    readSetting(settings, "protocol", result.protocol, problem, [](const QString &text, Protocol &target) {
        if (text == QLatin1String("toledo"))
            target = Protocol::Toledo;
        else if (text == QLatin1String("continuous"))
            target = Protocol::Continuous;
        else
            return false;
        return true;
    });
    readSetting(settings, "baud", result.baud, problem, [](const QString &text, qint32 &target) {
        int value = 0;
        if (!number(text, 1, 4000000, value))
            return false;
        target = value;
        return true;
    }, Empty::Refused);
    readSetting(settings, "dataBits", result.dataBits, problem, [](const QString &text, QSerialPort::DataBits &target) {
        int value = 0;
        if (!number(text, 5, 8, value))
            return false;
        target = QSerialPort::DataBits(value);
        return true;
    }, Empty::Refused);
    readSetting(settings, "parity", result.parity, problem, [](const QString &text, QSerialPort::Parity &target) {
        if (text == QLatin1String("none"))
            target = QSerialPort::NoParity;
        else if (text == QLatin1String("even"))
            target = QSerialPort::EvenParity;
        else if (text == QLatin1String("odd"))
            target = QSerialPort::OddParity;
        else if (text == QLatin1String("mark"))
            target = QSerialPort::MarkParity;
        else if (text == QLatin1String("space"))
            target = QSerialPort::SpaceParity;
        else
            return false;
        return true;
    });
    readSetting(settings, "stopBits", result.stopBits, problem, [](const QString &text, QSerialPort::StopBits &target) {
        if (text == QLatin1String("1"))
            target = QSerialPort::OneStop;
        else if (text == QLatin1String("1.5"))
            target = QSerialPort::OneAndHalfStop;
        else if (text == QLatin1String("2"))
            target = QSerialPort::TwoStop;
        else
            return false;
        return true;
    }, Empty::Refused);
    readSetting(settings, "unit", result.unit, problem, [](const QString &text, Unit &target) {
        if (text == QLatin1String("g"))
            target = Unit::Gram;
        else if (text == QLatin1String("kg"))
            target = Unit::Kilogram;
        else
            return false;
        return true;
    });
    readSetting(settings, "decimals", result.decimals, problem,
                [](const QString &text, int &target) { return number(text, 0, 6, target); }, Empty::Refused);
    readSetting(settings, "timeoutMs", result.timeoutMs, problem,
                [](const QString &text, int &target) { return number(text, 1, 600000, target); },
                Empty::Refused);
    // One division of the scale unless set: what a scale shows at rest.
    result.emptyPanThousandths = toThousandthsOfKilogram(Weight{1, result.decimals, result.unit}).value_or(0);
    // Read after unit and decimals: with unit=kg and decimals=3 the default is 1 (1 g);
    // minimumWeight=0,5 gives 500, and 1,5 gives 1500, which is above LargestEmptyPanThousandths
    // and refused.
    readSetting(settings, "minimumWeight", result.emptyPanThousandths, problem,
                [unit = result.unit](const QString &text, qint64 &target) {
                    qint64 thousandths = 0;
                    if (!weight(text, unit, thousandths) || thousandths > LargestEmptyPanThousandths)
                        return false;
                    target = thousandths;
                    return true;
                });
    // Every key is read even after a problem; only the first refused one is kept.
    return result;
}

} // namespace scale
