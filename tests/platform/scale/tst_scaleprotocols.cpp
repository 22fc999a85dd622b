// The scale's protocols read from bytes as they come off the serial port:
// frames split across reads, two in one read, noise around them; and the
// weight converted to the station's kilograms without a float.
#include "platform/scale/ContinuousProtocol.h"
#include "platform/scale/ScaleWeight.h"
#include "platform/scale/ToledoProtocol.h"

#include <QTest>

using namespace Qt::StringLiterals;
using scale::Reading;
using scale::Unit;
using State = scale::Reading::State;

// Registers the chunk list so that QTest can use it as a column type in the data tables.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// "S12.345kg" for a stable weight, "U…" unstable, "O" overload, "N"
// negative, "X<unit>" an unsupported unit: one short text per reading, so
// that a table row shows what the bytes mean.
QString summary(const Reading &reading)
{
    // Formats fixed-point digits: 12345 with 3 decimals is padded to at least 4 digits, stays
    // 12345, and splits into 12.345; 1 with 3 decimals pads to 0001 and splits into 0.001; with 0
    // decimals the digits stand alone.
    const auto weight = [&]() -> QString {
        const QString digits = QString::number(reading.weight.digits)
                                   .rightJustified(reading.weight.decimals + 1, QLatin1Char('0'));
        const QString number = reading.weight.decimals == 0
            ? digits
            : digits.left(digits.size() - reading.weight.decimals) + QLatin1Char('.')
                + digits.right(reading.weight.decimals);
        // Any unit other than Gram is written as kg.
        return number + (reading.weight.unit == Unit::Gram ? QStringLiteral("g") : QStringLiteral("kg"));
    };
    switch (reading.state) {
    case State::Stable:
        return QStringLiteral("S") + weight();
    case State::Unstable:
        return QStringLiteral("U") + weight();
    case State::Overload:
        return QStringLiteral("O");
    case State::Negative:
        return QStringLiteral("N");
    case State::UnsupportedUnit:
        return QStringLiteral("X") + reading.unitText;
    }
    // Reached only if the state holds a value outside the listed enumerators.
    return {};
}

// Appends each chunk to pending before calling take, so take also sees bytes left over from
// earlier reads. Whatever take leaves in pending is compared with the row's expected leftover.
template<typename Take>
QStringList feed(const QList<QByteArray> &chunks, QByteArray &pending, Take take)
{
    QStringList readings;
    for (const QByteArray &chunk : chunks) {
        pending += chunk;
        for (const Reading &reading : take(pending))
            readings << summary(reading);
    }
    return readings;
}

// Wraps the content in the STX and ETX control bytes that bound a frame.
QByteArray frame(const char *content)
{
    return '\x02' + QByteArray(content) + '\x03';
}

} // namespace

class TestScaleProtocols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toledo_data();
    void toledo();
    void continuous_data();
    void continuous();
    void conversion_data();
    void conversion();
};

void TestScaleProtocols::toledo_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks"); // as successive reads deliver them
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QByteArray>("left"); // kept for the next read

    // Five or six digits both read as 12345, with the row's 3 decimals.
    QTest::newRow("five digits") << QList<QByteArray>{frame("12345")} << 3 << QStringList{u"S12.345kg"_s} << QByteArray();
    QTest::newRow("six digits") << QList<QByteArray>{frame("012345")} << 3 << QStringList{u"S12.345kg"_s} << QByteArray();
    QTest::newRow("no decimals") << QList<QByteArray>{frame("00250")} << 0 << QStringList{u"S250kg"_s} << QByteArray();
    // Letters that fill the digit field signal a state: IIIII unstable, NNNNN negative and SSSSSS
    // overload. The unstable reading carries zero with no decimals, hence U0kg.
    QTest::newRow("states") << QList<QByteArray>{frame("IIIII") + frame("NNNNN") + frame("SSSSSS")} << 3
                            << QStringList{u"U0kg"_s, u"N"_s, u"O"_s} << QByteArray();
    QTest::newRow("split across reads")
        << QList<QByteArray>{"\x02" "01", "23", "4\x03"} << 3 << QStringList{u"S1.234kg"_s} << QByteArray();
    QTest::newRow("two in one read")
        << QList<QByteArray>{frame("IIIII") + frame("00500")} << 3 << QStringList{u"U0kg"_s, u"S0.500kg"_s} << QByteArray();
    QTest::newRow("noise around frames")
        << QList<QByteArray>{QByteArrayLiteral("\xff\x00zz") + frame("00001") + "\r\n\x7f" + frame("00002") + "\x01"} << 3
        << QStringList{u"S0.001kg"_s, u"S0.002kg"_s} << QByteArray();
    // A letter among digits, four or seven digits, mixed letters and an empty frame each give no
    // reading and leave nothing pending.
    QTest::newRow("frames without a weight")
        << QList<QByteArray>{frame("12a45") + frame("1234") + frame("1234567") + frame("IIINN") + frame("")} << 3
        << QStringList{} << QByteArray();
    // A start byte inside an open frame is expected to restart it, so the partial 123 is
    // discarded.
    QTest::newRow("frame cut by the next one")
        << QList<QByteArray>{"\x02" "123" + frame("00042")} << 3 << QStringList{u"S0.042kg"_s} << QByteArray();
    // Noise before the start byte is dropped, but the open frame stays pending for the next read.
    QTest::newRow("unfinished frame kept")
        << QList<QByteArray>{"noise\x02" "001"} << 3 << QStringList{} << QByteArray("\x02" "001");
    // A frame that grows past its limit without an end is expected to be dropped, along with the
    // digits that follow in the next read, while the next complete frame still reads.
    QTest::newRow("endless frame dropped")
        << QList<QByteArray>{"\x02" "0000000000000", "0000" + frame("00007")} << 3 << QStringList{u"S0.007kg"_s}
        << QByteArray();
}

void TestScaleProtocols::toledo()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, decimals);
    QFETCH(QStringList, readings);
    QFETCH(QByteArray, left);
    QByteArray pending;
    const auto take = [&](QByteArray &bytes) { return scale::toledo::takeReadings(bytes, decimals, Unit::Kilogram); };
    QCOMPARE(feed(chunks, pending, take), readings);
    QCOMPARE(pending, left);
}

void TestScaleProtocols::continuous_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("readings");
    QTest::addColumn<QByteArray>("left");

    QTest::newRow("stable, unstable, overload")
        << QList<QByteArray>{"ST,GS,+0012.345  g\r\nUS,GS,+0012.301  g\r\nOL,GS,+9999.999  g\r\n"}
        << QStringList{u"S12.345g"_s, u"U12.301g"_s, u"O"_s} << QByteArray();
    // A line without a unit takes the Gram passed to takeReadings.
    QTest::newRow("unit in the line wins")
        << QList<QByteArray>{"ST,NT,+0001.500 kg\n", "ST,GS,+0002.000\n"} << QStringList{u"S1.500kg"_s, u"S2.000g"_s}
        << QByteArray();
    QTest::newRow("negative") << QList<QByteArray>{"ST,GS,-0000.120  g\r\n"} << QStringList{u"N"_s} << QByteArray();
    // Under US, a negative weight is expected to read as unstable zero rather than Negative.
    QTest::newRow("below zero while moving is unstable")
        << QList<QByteArray>{"US,GS,-0000.120  g\r\nST,GS,+0012.345  g\r\n"} << QStringList{u"U0kg"_s, u"S12.345g"_s}
        << QByteArray();
    // -0000.000 counts as a stable zero, not as Negative.
    QTest::newRow("minus zero is zero")
        << QList<QByteArray>{"ST,GS,-0000.000  g\r\n"} << QStringList{u"S0.000g"_s} << QByteArray();
    QTest::newRow("split across reads")
        << QList<QByteArray>{"ST,GS,+00", "12.3", "45  g\r", "\n"} << QStringList{u"S12.345g"_s} << QByteArray();
    // The fragment before the first line end is skipped as a line that holds no reading.
    QTest::newRow("line cut when the port opened")
        << QList<QByteArray>{"2.345  g\r\nST,GS,+0012.346  g\r\n"} << QStringList{u"S12.346g"_s} << QByteArray();
    QTest::newRow("noise before a reading on its line")
        << QList<QByteArray>{QByteArrayLiteral("\xfe\x00" "ST,GS,+0012.347  g\r\n")} << QStringList{u"S12.347g"_s} << QByteArray();
    QTest::newRow("lines that are no reading")
        << QList<QByteArray>{"hello\r\nST,GS,+12.3.4 g\r\nXX,GS,+0001.000 g\r\n\r\n"} << QStringList{}
        << QByteArray();
    QTest::newRow("other unit") << QList<QByteArray>{"ST,GS,+0001.000 lb\r\n"} << QStringList{u"Xlb"_s} << QByteArray();
    // Digits beyond what the weight holds make the line give no reading.
    QTest::newRow("more digits than a weight holds")
        << QList<QByteArray>{"ST,GS,+1234567890.1234567890 g\r\n"} << QStringList{} << QByteArray();
    QTest::newRow("unfinished line kept")
        << QList<QByteArray>{"ST,GS,+0001.000 g\r\nST,GS,+00"} << QStringList{u"S1.000g"_s} << QByteArray("ST,GS,+00");
    // A 100-byte run without a line end is dropped, and the following line still reads.
    QTest::newRow("endless line dropped")
        << QList<QByteArray>{QByteArray(100, 'x'), "ST,GS,+0003.000 g\n"} << QStringList{u"S3.000g"_s} << QByteArray();
}

void TestScaleProtocols::continuous()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, readings);
    QFETCH(QByteArray, left);
    QByteArray pending;
    const auto take = [](QByteArray &bytes) { return scale::continuous::takeReadings(bytes, Unit::Gram); };
    QCOMPARE(feed(chunks, pending, take), readings);
    QCOMPARE(pending, left);
}

void TestScaleProtocols::conversion_data()
{
    QTest::addColumn<qint64>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("grams");
    QTest::addColumn<QString>("kilograms"); // empty: does not fit

    QTest::newRow("0.001 kg") << qint64(1) << 3 << false << QStringLiteral("0.001");
    QTest::newRow("0.002 kg") << qint64(2) << 3 << false << QStringLiteral("0.002");
    QTest::newRow("0.003 kg") << qint64(3) << 3 << false << QStringLiteral("0.003");
    QTest::newRow("999.999 kg") << qint64(999999) << 3 << false << QStringLiteral("999.999");
    QTest::newRow("1 g") << qint64(1) << 0 << true << QStringLiteral("0.001");
    // 12.345 g is 12.345 thousandths of a kilogram, which rounds down to 12.
    QTest::newRow("12.345 g rounds down") << qint64(12345) << 3 << true << QStringLiteral("0.012");
    // 12.500 g is 12.5 thousandths, and the half rounds up to 13.
    QTest::newRow("12.500 g rounds up") << qint64(12500) << 3 << true << QStringLiteral("0.013");
    // 0.4999 g is below half a thousandth, so the result is 0.
    QTest::newRow("0.4999 g") << qint64(4999) << 4 << true << QStringLiteral("0.000");
    // 15 with one decimal is 1.5 kg, or 1500 thousandths, written with three decimals.
    QTest::newRow("1.5 kg in one decimal") << qint64(15) << 1 << false << QStringLiteral("1.500");
    QTest::newRow("largest the field holds")
        << qint64(999999999999999) << 3 << false << QStringLiteral("999999999999.999");
    // 999999999999999999 kg times 1000 exceeds the qint64 maximum of about 9.22 × 10^18, so no
    // value is expected.
    QTest::newRow("kilograms too many to count")
        << qint64(999999999999999999) << 0 << false << QString();
}

void TestScaleProtocols::conversion()
{
    QFETCH(qint64, digits);
    QFETCH(int, decimals);
    QFETCH(bool, grams);
    QFETCH(QString, kilograms);
    const auto thousandths =
        scale::toThousandthsOfKilogram({digits, decimals, grams ? Unit::Gram : Unit::Kilogram});
    // An empty expected text means no value. Otherwise the thousandths are rendered by
    // kilogramText and compared.
    QCOMPARE(thousandths.has_value(), !kilograms.isEmpty());
    if (thousandths)
        QCOMPARE(scale::kilogramText(*thousandths), kilograms);
}

QTEST_GUILESS_MAIN(TestScaleProtocols)
#include "tst_scaleprotocols.moc"
