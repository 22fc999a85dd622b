// The scale read through a real serial port: a simulated scale on a
// pseudo-terminal answers as a Toledo scale or streams as a balance, and
// each reading ends with a weight or with what the scale said instead,
// never blocking: every report comes from the event loop.
#include "platform/scale/ScaleReader.h"
#include "platform/workstation/Settings.h"

#include "support/SimulatedScale.h"

#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using scale::ScaleResult;
using Outcome = scale::ScaleResult::Outcome;

// Drives scale::ScaleReader against a SimulatedScale on a pseudo-terminal and checks the
// ScaleResult carried by its finished signal. Data-driven rows give the simulated scale its
// material: for Toledo, the answers to each enquiry, set before reading; for continuous, lines
// streamed 50 ms apart after read() starts. read() must return before any report, and a QSignalSpy
// then waits for exactly one finished emission. Settings come either from settingsFor or from an
// ini file written to a temporary folder and parsed by ScaleSettings::from. The empty-pan tests
// chain several readings on one port and compare the waiting() reports by their enum key names.
Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(scale::ScaleResult::Outcome)

// One reading of a sequence: what is weighed, what the scale sends
// meanwhile, and when the reading is given up (0: it runs to its end).
struct Weighing
{
    QString load;
    QList<QByteArray> scaleSends;
    // When above zero, weigh waits this many milliseconds, calls cancel() and returns a default
    // ScaleResult instead of waiting for a report.
    int cancelAfterMs = 0;
};
// Registering Weighing and its list lets QTest data columns carry them through QVariant, so QFETCH
// can read them back.
Q_DECLARE_METATYPE(Weighing)
Q_DECLARE_METATYPE(QList<Weighing>)

namespace {

// Lets the data tables list only frame contents; SimulatedScale::toledoFrame wraps them.
QByteArray frame(const char *content)
{
    return SimulatedScale::toledoFrame(content);
}

// Fixes kilograms as the unit and takes port, protocol and timeout from the caller; every other
// field keeps the ScaleSettings defaults.
scale::ScaleSettings settingsFor(const QString &port, scale::Protocol protocol, int timeoutMs)
{
    scale::ScaleSettings settings;
    settings.port = port;
    settings.protocol = protocol;
    settings.unit = scale::Unit::Kilogram;
    settings.timeoutMs = timeoutMs;
    return settings;
}

// The settings file "ordem-producao.ini" in `folder`, holding `lines`.
QString settingsFile(const QTemporaryDir &folder, const QByteArray &lines)
{
    const QString path = folder.filePath(QStringLiteral("ordem-producao.ini"));
    QFile ini(path);
    // QVERIFY needs a void function, so this helper, which returns the path, aborts the run
    // instead; a short write counts as a failure just as a failed open does.
    if (!ini.open(QIODevice::WriteOnly) || ini.write(lines) != lines.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Waits for the one report of a reading; fails the test without one.
ScaleResult resultOf(QSignalSpy &finished, int timeoutMs)
{
    // A report already caught is taken without waiting; otherwise the wait allows the reading's
    // timeout plus 5 s of slack. With no report, a BadSettings result tagged "no report" comes
    // back instead of a weight.
    if (finished.isEmpty() && !finished.wait(timeoutMs + 5000))
        return ScaleResult{Outcome::BadSettings, 0, {}, QStringLiteral("no report")};
    // The ScaleResult is the first argument of the first emission; callers count any later
    // emissions themselves.
    return finished.first().first().value<ScaleResult>();
}

} // namespace

class TestScaleReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void portThatDoesNotExist();
    void portInUse();
    void settingsFromTheFile_data();
    void settingsFromTheFile();
    void cancelledReadingIsNotReported();
    void emptyPanAndTheLastWeight_data();
    void emptyPanAndTheLastWeight();
    void emptyPanWeightFromTheFile_data();
    void emptyPanWeightFromTheFile();
};

// Each row is one reading on a fresh simulated port. It gives the expected outcome and the weight
// in thousandths of a kilogram, which is 0 in every row whose outcome is not Weight.
void TestScaleReader::reading_data()
{
    QTest::addColumn<bool>("toledo");
    // Toledo: the answer to each ENQ; continuous: the lines streamed, 50 ms
    // apart. The last one repeats; SimulatedScale::HangUp pulls the cable.
    QTest::addColumn<QList<QByteArray>>("scaleSends");
    QTest::addColumn<QByteArray>("sentBefore"); // before the reading began
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("grams");

    const QByteArray hangUp = SimulatedScale::HangUp;
    using L = QList<QByteArray>;

    QTest::newRow("toledo stable") << true << L{frame("01500")} << QByteArray() << 3000 << Outcome::Weight
                                   << qint64(1500);
    // Unstable answers do not end the reading: the enquiry is repeated until the stable 01234
    // arrives, which is expected as 1234 thousandths of a kilogram.
    QTest::newRow("toledo unstable then stable") << true << L{frame("IIIII"), frame("IIIII"), frame("01234")}
                                                 << QByteArray() << 3000 << Outcome::Weight << qint64(1234);
    // The scale does answer, so when the 700 ms timeout passes with only unstable frames the
    // reading ends as Unstable rather than Silent.
    QTest::newRow("toledo unstable past the timeout")
        << true << L{frame("IIIII")} << QByteArray() << 700 << Outcome::Unstable << qint64(0);
    QTest::newRow("toledo overload") << true << L{frame("SSSSS")} << QByteArray() << 3000 << Outcome::Overload
                                     << qint64(0);
    QTest::newRow("toledo negative") << true << L{frame("NNNNN")} << QByteArray() << 3000 << Outcome::Negative
                                     << qint64(0);
    // The first answer stops half way; the frame ends in the answer to the
    // ENQ sent again after the silence.
    QTest::newRow("toledo noise and a frame split across reads")
        << true << L{QByteArrayLiteral("\xff\x00zz\x02" "00"), "123\x03"} << QByteArray() << 3000 << Outcome::Weight << qint64(123);
    // Both frames arrive in one read, and the stable second one gives the weight, so the reader
    // must not stop at the unstable first frame in its buffer.
    QTest::newRow("toledo two frames in one read")
        << true << L{frame("IIIII") + frame("00777")} << QByteArray() << 3000 << Outcome::Weight << qint64(777);
    // Bytes that hold no frame give NotAWeight. This differs from Silent in the next row, where
    // nothing arrives within 500 ms.
    QTest::newRow("toledo noise only") << true << L{"hello"} << QByteArray() << 700 << Outcome::NotAWeight
                                       << qint64(0);
    QTest::newRow("toledo no answer") << true << L{} << QByteArray() << 500 << Outcome::Silent << qint64(0);
    // A partial frame followed by the port closing must end as Disconnected, not as a timeout
    // outcome.
    QTest::newRow("toledo port closes in the middle")
        << true << L{"\x02" "01", hangUp} << QByteArray() << 3000 << Outcome::Disconnected << qint64(0);
    // Six digits, one more than the other frames carry, are taken whole as 999999.
    QTest::newRow("toledo largest weight it sends")
        << true << L{frame("999999")} << QByteArray() << 3000 << Outcome::Weight << qint64(999999);

    // In the continuous rows, ST, US and OL lead stable, unstable and overload lines. "+1500.000
    // g" gives 1500 thousandths of a kilogram, the same value that 1.500 kg would give.
    QTest::newRow("continuous stable") << false << L{"ST,GS,+1500.000  g\r\n"} << QByteArray() << 3000
                                       << Outcome::Weight << qint64(1500);
    QTest::newRow("continuous unstable then stable")
        << false << L{"US,GS,+0001.201 kg\r\n", "US,GS,+0001.230 kg\r\n", "ST,GS,+0001.234 kg\r\n"} << QByteArray()
        << 3000 << Outcome::Weight << qint64(1234);
    QTest::newRow("continuous unstable past the timeout")
        << false << L{"US,GS,+0012.301  g\r\n"} << QByteArray() << 700 << Outcome::Unstable << qint64(0);
    QTest::newRow("continuous overload") << false << L{"OL,GS,+9999.999  g\r\n"} << QByteArray() << 3000
                                         << Outcome::Overload << qint64(0);
    // A stable negative reading is reported as Negative, with no weight, not as a signed number.
    QTest::newRow("continuous negative") << false << L{"ST,GS,-0001.000  g\r\n"} << QByteArray() << 3000
                                         << Outcome::Negative << qint64(0);
    // The noise comes first, then one line in two pieces 50 ms apart. The reader must join the
    // pieces to read 2.000 kg as 2000.
    QTest::newRow("continuous noise and a line split across reads")
        << false << L{"\xfe\xff", "ST,GS,+00", "02.000 kg\r\n"} << QByteArray() << 3000 << Outcome::Weight
        << qint64(2000);
    // An unstable and a stable line share one read, and the stable second line decides the result.
    QTest::newRow("continuous two lines in one read")
        << false << L{"US,GS,+0002.100 kg\r\nST,GS,+0002.000 kg\r\n"} << QByteArray() << 3000 << Outcome::Weight
        << qint64(2000);
    QTest::newRow("continuous noise only") << false << L{"hello\r\n"} << QByteArray() << 700
                                           << Outcome::NotAWeight << qint64(0);
    QTest::newRow("continuous no answer") << false << L{} << QByteArray() << 500 << Outcome::Silent << qint64(0);
    QTest::newRow("continuous port closes in the middle")
        << false << L{"ST,GS,+00", hangUp} << QByteArray() << 3000 << Outcome::Disconnected << qint64(0);
    // The line sent before read() is stale: the reading must report the 1.000 kg streamed
    // afterwards, not the 9.000 kg already waiting.
    QTest::newRow("continuous line waiting from before the reading is old")
        << false << L{"ST,GS,+0001.000 kg\r\n"} << QByteArray("ST,GS,+0009.000 kg\r\n") << 3000 << Outcome::Weight
        << qint64(1000);
    // A weight too big for the result field is reported as TooLarge, with no weight.
    QTest::newRow("continuous beyond what the weight field holds")
        << false << L{"ST,GS,+1000000000000.000 kg\r\n"} << QByteArray() << 3000 << Outcome::TooLarge << qint64(0);
    // A line in pounds is refused as UnsupportedUnit even though it is stable.
    QTest::newRow("continuous other unit")
        << false << L{"ST,GS,+0001.000 lb\r\n"} << QByteArray() << 700 << Outcome::UnsupportedUnit << qint64(0);
}

// The order of steps matters. Toledo answers are set before the reader opens the port, stale bytes
// go out before read(), and the continuous stream starts only after read(), so each row's lines
// arrive during the reading.
void TestScaleReader::reading()
{
    QFETCH(bool, toledo);
    QFETCH(QList<QByteArray>, scaleSends);
    QFETCH(QByteArray, sentBefore);
    QFETCH(int, timeoutMs);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, grams);

    SimulatedScale simulated;
    if (toledo)
        simulated.answerEnquiries(scaleSends);
    scale::ScaleReader reader(
        settingsFor(simulated.portName(), toledo ? scale::Protocol::Toledo : scale::Protocol::Continuous, timeoutMs));
    QSignalSpy finished(&reader, &scale::ScaleReader::finished);
    // Sent after the reader exists but before read(), these bytes wait on the port as data from
    // before the reading.
    simulated.send(sentBefore);

    reader.read();
    if (!toledo)
        simulated.stream(scaleSends, 50);
    QCOMPARE(finished.size(), 0); // read() returned without waiting for the scale
    // isReading() is true between read() and the report, and false once finished has been seen.
    QVERIFY(reader.isReading());

    const ScaleResult result = resultOf(finished, timeoutMs);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.thousandthsOfKilogram, grams);
    // Every result names the port it came from, whatever the outcome.
    QCOMPARE(result.port, simulated.portName());
    QVERIFY(!reader.isReading());
    // The extra 100 ms lets a second finished emission arrive, so the count below would catch a
    // duplicate report.
    QTest::qWait(100);
    QCOMPARE(finished.size(), 1); // one report per reading
    // The silent row is left out of this check; every other Toledo row must have seen at least one
    // enquiry, because its answers only come in reply to one.
    if (toledo && outcome != Outcome::Silent)
        QVERIFY(simulated.enquiries() >= 1);
}

void TestScaleReader::portThatDoesNotExist()
{
    // Both a device path and a COM-style name are tried, so the missing-port report must hold for
    // either naming.
    for (const QString &port : {QStringLiteral("/dev/ttyNAOEXISTE9"), QStringLiteral("COM3")}) {
        scale::ScaleReader reader(settingsFor(port, scale::Protocol::Toledo, 3000));
        QSignalSpy finished(&reader, &scale::ScaleReader::finished);
        reader.read();
        // The port fails at once, but the report still goes through the event loop, so nothing is
        // counted right after read().
        QCOMPARE(finished.size(), 0);
        const ScaleResult result = resultOf(finished, 0);
        QCOMPARE(result.outcome, Outcome::PortMissing);
        // The text from describe must contain the port name; QVERIFY2 prints that text when it
        // does not.
        QVERIFY2(result.describe(3000).contains(port), qPrintable(result.describe(3000)));
    }
}

void TestScaleReader::portInUse()
{
    SimulatedScale simulated;
    // otherProgram holds the pseudo-terminal open for the whole test, and the reader's own open is
    // then expected to end as PortBusy.
    QSerialPort otherProgram(simulated.portName());
    QVERIFY(otherProgram.open(QIODevice::ReadWrite));
    scale::ScaleReader reader(settingsFor(simulated.portName(), scale::Protocol::Toledo, 3000));
    QSignalSpy finished(&reader, &scale::ScaleReader::finished);
    reader.read();
    const ScaleResult result = resultOf(finished, 0);
    QCOMPARE(result.outcome, Outcome::PortBusy);
}

// Each row writes at most one key of the [scale] group, and none for the defaults. It expects
// either the parsed settings, spelled as settingsFromTheFile builds them, or the problem text
// naming the key and its raw value.
void TestScaleReader::settingsFromTheFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // protocol baud dataBits parity stopBits unit decimals timeoutMs, or the problem
    QTest::addColumn<QString>("read");

    QTest::newRow("defaults") << QString() << QString() << "toledo 9600 8 none 1 kg 3 3000";
    QTest::newRow("continuous") << "protocol" << "Continuous" << "continuous 9600 8 none 1 kg 3 3000";
    QTest::newRow("unknown protocol") << "protocol" << "prix" << "scale/protocol=prix";
    QTest::newRow("4800 baud") << "baud" << "4800" << "toledo 4800 8 none 1 kg 3 3000";
    QTest::newRow("baud not a number") << "baud" << "fast" << "scale/baud=fast";
    QTest::newRow("seven data bits") << "dataBits" << "7" << "toledo 9600 7 none 1 kg 3 3000";
    QTest::newRow("nine data bits") << "dataBits" << "9" << "scale/dataBits=9";
    QTest::newRow("even parity") << "parity" << "even" << "toledo 9600 8 even 1 kg 3 3000";
    // Parity is read without regard to case: ODD gives odd.
    QTest::newRow("odd parity") << "parity" << "ODD" << "toledo 9600 8 odd 1 kg 3 3000";
    QTest::newRow("unknown parity") << "parity" << "sim" << "scale/parity=sim";
    QTest::newRow("two stop bits") << "stopBits" << "2" << "toledo 9600 8 none 2 kg 3 3000";
    QTest::newRow("three stop bits") << "stopBits" << "3" << "scale/stopBits=3";
    QTest::newRow("grams") << "unit" << "g" << "toledo 9600 8 none 1 g 3 3000";
    QTest::newRow("pounds") << "unit" << "lb" << "scale/unit=lb";
    QTest::newRow("no decimals") << "decimals" << "0" << "toledo 9600 8 none 1 kg 0 3000";
    QTest::newRow("five seconds") << "timeoutMs" << "5000" << "toledo 9600 8 none 1 kg 3 5000";
    QTest::newRow("no timeout") << "timeoutMs" << "0" << "scale/timeoutMs=0";
    // An empty number is none: refused, not the default; a word left empty is.
    QTest::newRow("empty baud") << "baud" << "" << "scale/baud=";
    // A value of one space counts as empty, and the problem shows it trimmed.
    QTest::newRow("empty timeout") << "timeoutMs" << " " << "scale/timeoutMs=";
    QTest::newRow("empty protocol") << "protocol" << "" << "toledo 9600 8 none 1 kg 3 3000";
}

// The port line is always written, so configured() holds in every row, and only the added key
// decides between valid settings and a problem.
void TestScaleReader::settingsFromTheFile()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QTemporaryDir folder;
    QByteArray lines = "[scale]\nport=/dev/ttyUSB0\n";
    if (!key.isEmpty())
        lines += (key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
    const QString file = settingsFile(folder, lines);
    const auto settings = scale::ScaleSettings::from(workstation::Settings(file));
    QVERIFY(settings.configured());
    if (!read.startsWith(QLatin1String("scale/"))) {
        QCOMPARE(settings.problem, QString());
        // Indexed by the int value of QSerialPort::Parity: NoParity 0, EvenParity 2, OddParity 3,
        // SpaceParity 4, MarkParity 5; 1 has no parity, hence "?".
        static const char *const parities[] = {"none", "?", "even", "odd", "space", "mark"};
        // Builds the same space-separated string the rows give, so one comparison covers every
        // field. Any stop-bits value other than TwoStop shows as 1.
        const QString shown = QStringList{
            settings.protocol == scale::Protocol::Toledo ? QStringLiteral("toledo") : QStringLiteral("continuous"),
            QString::number(settings.baud), QString::number(int(settings.dataBits)),
            QLatin1String(parities[int(settings.parity)]),
            settings.stopBits == QSerialPort::TwoStop ? QStringLiteral("2") : QStringLiteral("1"),
            settings.unit == scale::Unit::Gram ? QStringLiteral("g") : QStringLiteral("kg"),
            QString::number(settings.decimals), QString::number(settings.timeoutMs)}
                                  .join(QLatin1Char(' '));
        QCOMPARE(shown, read);
        return;
    }
    QCOMPARE(settings.problem, read);
    // A scale set up wrongly reports it at each reading, and opens nothing.
    scale::ScaleReader reader(settings);
    QSignalSpy finished(&reader, &scale::ScaleReader::finished);
    // Even with bad settings the report goes through the event loop, so resultOf with timeout 0
    // still waits up to its 5 s of slack.
    reader.read();
    const ScaleResult result = resultOf(finished, 0);
    QCOMPARE(result.outcome, Outcome::BadSettings);
    // The reported text must repeat the problem, key and value included.
    QVERIFY(result.describe(3000).contains(read));
}

// After cancel() no finished signal may come, whether the reading was waiting on the scale or
// already had a missing-port failure queued. The 800 ms wait outlasts the 500 ms timeout, so a
// late timeout report would also be caught.
void TestScaleReader::cancelledReadingIsNotReported()
{
    SimulatedScale simulated;
    simulated.answerEnquiries({frame("01500")});
    scale::ScaleReader reader(settingsFor(simulated.portName(), scale::Protocol::Toledo, 500));
    QSignalSpy finished(&reader, &scale::ScaleReader::finished);
    reader.read();
    reader.cancel();
    QTest::qWait(800);
    QCOMPARE(finished.size(), 0);

    // A missing port's report is on its way when the reading is cancelled.
    scale::ScaleReader missing(settingsFor(QStringLiteral("/dev/ttyNAOEXISTE9"), scale::Protocol::Toledo, 500));
    QSignalSpy missingFinished(&missing, &scale::ScaleReader::finished);
    missing.read();
    missing.cancel();
    QTest::qWait(100);
    QCOMPARE(missingFinished.size(), 0);
}

// Rows chain readings on one port, and each Weighing names the item it weighs. The expected waits
// are the names of the Wait values emitted during the final reading only.
void TestScaleReader::emptyPanAndTheLastWeight_data()
{
    QTest::addColumn<bool>("toledo");
    QTest::addColumn<qint64>("emptyPan"); // thousandths; -1: the default, one division (1 g)
    // Readings made first, each to its end, on the same reader.
    QTest::addColumn<QList<Weighing>>("before");
    QTest::addColumn<Weighing>("reading");
    QTest::addColumn<bool>("newReader"); // the reading made by another reader of the same port
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<qint64>("grams");
    QTest::addColumn<QString>("waits"); // the waiting() reports, in order

    using L = QList<QByteArray>;
    using W = QList<Weighing>;
    const QByteArray zero = frame("00000");
    const QByteArray item = frame("01500");

    // Zero answers make the reader report a Load wait, and the first non-empty stable answer,
    // 1500, is the weight.
    QTest::newRow("scan first, then the item on the pan")
        << true << qint64(-1) << W{} << Weighing{u"A"_s, L{zero, zero, zero, item}} << false << Outcome::Weight
        << qint64(1500) << "Load";
    // A pan that stays empty until the 2000 ms timeout ends as EmptyPan, after a Load wait.
    QTest::newRow("the pan stays empty") << true << qint64(-1) << W{} << Weighing{u"A"_s, L{zero}}
                                         << false << Outcome::EmptyPan << qint64(0) << "Load";
    QTest::newRow("one division is an empty pan")
        << true << qint64(-1) << W{} << Weighing{u"A"_s, L{frame("00001")}} << false << Outcome::EmptyPan << qint64(0)
        << "Load";
    // 00002 is above one division, so it is taken at once and no wait is reported.
    QTest::newRow("two divisions are a weight")
        << true << qint64(-1) << W{} << Weighing{u"A"_s, L{frame("00002")}} << false << Outcome::Weight << qint64(2) << "";
    // With a 10 g minimum, 00010 still counts as empty and 00011 is the first weight, so the limit
    // itself is empty.
    QTest::newRow("a minimum of ten grams")
        << true << qint64(10) << W{} << Weighing{u"A"_s, L{frame("00010"), frame("00011")}} << false << Outcome::Weight
        << qint64(11) << "Load";
    // Item B meets the 1500 left by item A with no empty pan between them, which gives
    // PanNotEmptied after an EmptyPan wait.
    QTest::newRow("the last item's weight stays on the pan")
        << true << qint64(-1) << W{{u"A"_s, L{item}}} << Weighing{u"B"_s, L{item}} << false << Outcome::PanNotEmptied
        << qint64(0) << "EmptyPan";
    // B sees A's weight twice, then zero, then 980: the reader waits first for EmptyPan, then for
    // Load, and reports 980.
    QTest::newRow("the pan empties, then the next item")
        << true << qint64(-1) << W{{u"A"_s, L{item}}} << Weighing{u"B"_s, L{item, item, zero, frame("00980")}}
        << false << Outcome::Weight << qint64(980) << "EmptyPan Load";
    // Once a zero has been seen, the same 1500 counts as B's own weight.
    QTest::newRow("the next item weighs the same as the last")
        << true << qint64(-1) << W{{u"A"_s, L{item}}} << Weighing{u"B"_s, L{zero, item}} << false << Outcome::Weight
        << qint64(1500) << "Load";
    // Reading again under the same item name accepts the weight already on the pan, with no wait.
    QTest::newRow("the same item read again") << true << qint64(-1) << W{{u"A"_s, L{item}}}
                                              << Weighing{u"A"_s, L{item}} << false << Outcome::Weight << qint64(1500) << "";
    // The reading that saw the pan empty ended before the item was put on it.
    QTest::newRow("emptied in an earlier reading of the next item")
        << true << qint64(-1) << W{{u"A"_s, L{item}}, {u"B"_s, L{zero}}} << Weighing{u"B"_s, L{item}} << false << Outcome::Weight
        << qint64(1500) << "";
    // An unstable zero between two stable 1.500 kg lines does not count as emptying the pan.
    QTest::newRow("an item lifted for a moment is no empty pan")
        << false << qint64(-1) << W{{u"A"_s, L{"ST,GS,+0001.500 kg\r\n"}}}
        << Weighing{u"B"_s, L{"US,GS,+0000.000 kg\r\n", "ST,GS,+0001.500 kg\r\n"}} << false << Outcome::PanNotEmptied
        << qint64(0) << "EmptyPan";
    QTest::newRow("continuous: an empty pan, then the item")
        << false << qint64(-1) << W{}
        << Weighing{u"A"_s, L{"ST,GS,+0000.000 kg\r\n", "US,GS,+0000.300 kg\r\n", "ST,GS,+0000.700 kg\r\n"}}
        << false << Outcome::Weight << qint64(700) << "Load";

    // A load seen on the pan without a weight taken is still on it.
    const QByteArray unstable = frame("IIIII");
    // A's second reading saw the load only as unstable and timed out, yet that load still counts
    // as left on the pan for B.
    QTest::newRow("the last item unstable until the timeout")
        << true << qint64(-1) << W{{u"A"_s, L{zero}}, {u"A"_s, L{unstable}}} << Weighing{u"B"_s, L{item}} << false
        << Outcome::PanNotEmptied << qint64(0) << "EmptyPan";
    // The earlier reading is cancelled after 400 ms, while 1.500 is unstable, and the load it saw
    // stays on the pan for B.
    QTest::newRow("the last item's reading given up")
        << false << qint64(-1) << W{{u"A"_s, L{"ST,GS,+0000.000 kg\r\n", "US,GS,+0001.500 kg\r\n"}, 400}}
        << Weighing{u"B"_s, L{"ST,GS,+0001.500 kg\r\n"}} << false << Outcome::PanNotEmptied << qint64(0)
        << "EmptyPan";
    QTest::newRow("the last item overloading the scale")
        << true << qint64(-1) << W{{u"A"_s, L{frame("SSSSS")}}} << Weighing{u"B"_s, L{item}} << false
        << Outcome::PanNotEmptied << qint64(0) << "EmptyPan";
    // An unstable 0.008 kg is below the 10 g minimum, so it leaves no load behind and B's 1.500 is
    // taken at once.
    QTest::newRow("the pan moving below the minimum holds no load")
        << false << qint64(10) << W{{u"A"_s, L{"US,GS,+0000.008 kg\r\n"}}}
        << Weighing{u"B"_s, L{"ST,GS,+0001.500 kg\r\n"}} << false << Outcome::Weight << qint64(1500) << "";
    // The cancelled reading leaves a load, but B's stable zero clears it, so B waits for Load and
    // takes 0.900 kg as 900.
    QTest::newRow("the last item's reading given up, then the pan empties")
        << false << qint64(-1) << W{{u"A"_s, L{"US,GS,+0001.500 kg\r\n"}, 400}}
        << Weighing{u"B"_s, L{"ST,GS,+0000.000 kg\r\n", "ST,GS,+0000.900 kg\r\n"}} << false << Outcome::Weight
        << qint64(900) << "Load";
    // The pan belongs to the port: a station window opened again reads it anew.
    QTest::newRow("another reader of the same port") << true << qint64(-1) << W{{u"A"_s, L{item}}}
                                                     << Weighing{u"B"_s, L{item}} << true
                                                     << Outcome::PanNotEmptied << qint64(0) << "EmptyPan";
    // The new reader knows the pan emptied during the old reader's last reading, so B's weight is
    // accepted with no waits.
    QTest::newRow("another reader, after the pan emptied")
        << true << qint64(-1) << W{{u"A"_s, L{item}}, {u"A"_s, L{zero}}} << Weighing{u"B"_s, L{item}} << true
        << Outcome::Weight << qint64(1500) << "";
}

// The same simulated port serves every reading. A newReader row replaces the reader only after the
// earlier readings, and the waiting spy watches only the final one.
void TestScaleReader::emptyPanAndTheLastWeight()
{
    QFETCH(bool, toledo);
    QFETCH(qint64, emptyPan);
    QFETCH(QList<Weighing>, before);
    QFETCH(Weighing, reading);
    QFETCH(bool, newReader);
    QFETCH(Outcome, outcome);
    QFETCH(qint64, grams);
    QFETCH(QString, waits);

    SimulatedScale simulated;
    scale::ScaleSettings settings
        = settingsFor(simulated.portName(), toledo ? scale::Protocol::Toledo : scale::Protocol::Continuous, 2000);
    // -1 leaves the settings' default minimum in place.
    if (emptyPan >= 0)
        settings.emptyPanThousandths = emptyPan;
    auto reader = std::make_unique<scale::ScaleReader>(settings);
    // Sets up the answers or stream around read(load) as reading() does. It then either cancels
    // after cancelAfterMs and returns a default result, or waits for the report.
    const auto weigh = [&](scale::ScaleReader &by, const Weighing &weighing) {
        QSignalSpy finished(&by, &scale::ScaleReader::finished);
        if (toledo)
            simulated.answerEnquiries(weighing.scaleSends);
        by.read(weighing.load);
        if (!toledo)
            simulated.stream(weighing.scaleSends, 50);
        if (weighing.cancelAfterMs > 0) {
            QTest::qWait(weighing.cancelAfterMs);
            by.cancel();
            return ScaleResult{};
        }
        return resultOf(finished, settings.timeoutMs);
    };
    for (const Weighing &earlier : before)
        weigh(*reader, earlier);
    if (newReader)
        reader = std::make_unique<scale::ScaleReader>(settings);

    QSignalSpy waiting(reader.get(), &scale::ScaleReader::waiting);
    const ScaleResult result = weigh(*reader, reading);
    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.thousandthsOfKilogram, grams);
    QStringList waited;
    // Each waiting emission carries one Wait value, turned into its key name through QMetaEnum so
    // rows can list the waits as words.
    for (const QList<QVariant> &report : std::as_const(waiting))
        waited.append(QString::fromLatin1(QMetaEnum::fromType<scale::ScaleReader::Wait>().valueToKey(
            int(report.first().value<scale::ScaleReader::Wait>()))));
    QCOMPARE(waited.join(QLatin1Char(' ')), waits);
}

// The default limit is one division of the scale. For kilograms, 3 decimals give 1, 2 give 10, 0
// give 1000, and 4 give 0, since a tenth of a gram is below one thousandth.
void TestScaleReader::emptyPanWeightFromTheFile_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("minimumWeight");
    QTest::addColumn<qint64>("emptyPan"); // thousandths of a kilogram
    QTest::addColumn<QString>("problem");

    QTest::newRow("default: one gram") << "kg" << "3" << "" << qint64(1) << "";
    QTest::newRow("default in grams") << "g" << "0" << "" << qint64(1) << "";
    QTest::newRow("default with two decimals") << "kg" << "2" << "" << qint64(10) << "";
    QTest::newRow("default finer than a gram") << "kg" << "4" << "" << qint64(0) << "";
    QTest::newRow("ten grams in kilograms") << "kg" << "3" << "0.010" << qint64(10) << "";
    // A comma is accepted as the decimal separator, so 0,5 kg is 500.
    QTest::newRow("a decimal comma") << "kg" << "3" << "0,5" << qint64(500) << "";
    QTest::newRow("grams") << "g" << "0" << "25" << qint64(25) << "";
    QTest::newRow("zero: only a zero is empty") << "kg" << "3" << "0" << qint64(0) << "";
    QTest::newRow("negative") << "kg" << "3" << "-1" << qint64(1) << "scale/minimumWeight=-1";
    QTest::newRow("not a number") << "kg" << "3" << "um" << qint64(1) << "scale/minimumWeight=um";
    QTest::newRow("two decimal signs") << "kg" << "3" << "1.2.3" << qint64(1) << "scale/minimumWeight=1.2.3";
    // Nineteen nines are beyond what a qint64 holds, and they are refused with the raw text in the
    // problem.
    QTest::newRow("too many digits") << "g" << "0" << QString(19, QLatin1Char('9')) << qint64(1)
                                     << QStringLiteral("scale/minimumWeight=") + QString(19, QLatin1Char('9'));
    // Up to 1 kg: above it every lighter item would be an empty pan.
    QTest::newRow("one kilogram") << "kg" << "3" << "1" << qint64(1000) << "";
    QTest::newRow("1000 grams") << "g" << "0" << "1000" << qint64(1000) << "";
    QTest::newRow("a gram above one kilogram") << "kg" << "3" << "1.001" << qint64(1) << "scale/minimumWeight=1.001";
    // Five, read in kilograms, is above the 1 kg ceiling.
    QTest::newRow("grams written in kilograms") << "kg" << "3" << "5" << qint64(1) << "scale/minimumWeight=5";
    // Eleven nines in grams are far above the 1000 g ceiling and are refused.
    QTest::newRow("eleven nines") << "g" << "0" << "99999999999" << qint64(1) << "scale/minimumWeight=99999999999";
    QTest::newRow("default with kilograms and no decimals") << "kg" << "0" << "" << qint64(1000) << "";
}

void TestScaleReader::emptyPanWeightFromTheFile()
{
    QFETCH(QString, unit);
    QFETCH(QString, decimals);
    QFETCH(QString, minimumWeight);
    QFETCH(qint64, emptyPan);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    // Every file sets all three keys; the default rows ask for the default with an empty
    // minimumWeight.
    const QString file = settingsFile(
        folder, QStringLiteral("[scale]\nport=/dev/ttyUSB0\nunit=%1\ndecimals=%2\nminimumWeight=%3\n")
                    .arg(unit, decimals, minimumWeight)
                    .toUtf8());
    const auto settings = scale::ScaleSettings::from(workstation::Settings(file));
    QCOMPARE(settings.problem, problem);
    // The limit is compared only when the settings parsed without a problem.
    if (problem.isEmpty())
        QCOMPARE(settings.emptyPanThousandths, emptyPan);
}

QTEST_MAIN(TestScaleReader)
#include "tst_scalereader.moc"
