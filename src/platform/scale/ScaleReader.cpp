/*
 * Runs one scale reading at a time without blocking: read() resets the per-reading state and opens
 * the port, readyRead feeds the bytes to the protocol's parser and each Reading to handle(), which
 * ends the reading or notes what the pan showed. m_deadline bounds the reading, and onTimeout()
 * turns what was last seen into an outcome; m_askAgain polls a Toledo scale. Every end goes
 * through cancel(), which closes the port and bumps m_generation.
 */
#include "platform/scale/ScaleReader.h"

#include "platform/scale/ContinuousProtocol.h"
#include "platform/scale/ToledoProtocol.h"

namespace scale {

ScaleReader::ScaleReader(const ScaleSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_pan(PanMemory::of(settings.port))
{
    qRegisterMetaType<scale::ScaleResult>();
    m_deadline.setSingleShot(true);
    m_askAgain.setSingleShot(true);
    connect(&m_port, &QSerialPort::readyRead, this, &ScaleReader::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ScaleReader::onPortError);
    connect(&m_deadline, &QTimer::timeout, this, &ScaleReader::onTimeout);
    connect(&m_askAgain, &QTimer::timeout, this, &ScaleReader::ask);
}

ScaleReader::~ScaleReader()
{
    cancel();
}

void ScaleReader::read(const QString &load)
{
    cancel();
    m_reading = true;
    m_pending.clear();
    m_receivedBytes = false;
    m_seen = Seen::Nothing;
    m_load = load;
    // Decided once per reading from the port's memory; handleStable() clears it when a settled
    // empty pan is seen. Example: after load A was weighed, read("B") must see the pan empty
    // first, while read("A") need not.
    m_mustSeeEmptyPan = m_pan.mustEmptyBefore(load);
    m_unsupportedUnit.clear();

    if (!m_settings.problem.isEmpty()) {
        finishLater(ScaleResult::Outcome::BadSettings, m_settings.problem);
        return;
    }
    m_port.setPortName(m_settings.port);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port.error();
        const QString text = m_port.errorString();
        m_port.clearError();
        if (error == QSerialPort::DeviceNotFoundError)
            finishLater(ScaleResult::Outcome::PortMissing);
        else if (error == QSerialPort::PermissionError)
            finishLater(ScaleResult::Outcome::PortBusy, text);
        else
            finishLater(ScaleResult::Outcome::PortFailed, text);
        return;
    }
    if (!m_port.setBaudRate(m_settings.baud) || !m_port.setDataBits(m_settings.dataBits)
        || !m_port.setParity(m_settings.parity) || !m_port.setStopBits(m_settings.stopBits)
        || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        const QString text = m_port.errorString();
        m_port.close();
        finishLater(ScaleResult::Outcome::PortFailed, text);
        return;
    }
    // What the scale sent before this reading is an older weight.
    m_port.clear(QSerialPort::AllDirections);
    // The timeout counts from here, once the port is ready, and bounds the whole reading,
    // including any wait for the pan to empty.
    m_deadline.start(m_settings.timeoutMs);
    if (m_settings.protocol == Protocol::Toledo)
        ask();
}

void ScaleReader::cancel()
{
    ++m_generation;
    m_reading = false;
    m_deadline.stop();
    m_askAgain.stop();
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

void ScaleReader::ask()
{
    if (!m_reading || !m_port.isOpen())
        return;
    m_port.write(QByteArray(1, toledo::Enq));
    // An unanswered request is repeated after 1000 ms; an answer in onReadyRead() restarts this
    // timer at 200 ms instead.
    m_askAgain.start(AskAgainAfterSilenceMs);
}

void ScaleReader::onReadyRead()
{
    if (!m_reading) {
        m_port.readAll();
        return;
    }
    const QByteArray bytes = m_port.readAll();
    if (bytes.isEmpty())
        return;
    // Any byte, reading or not, turns a later timeout into NotAWeight rather than Silent.
    m_receivedBytes = true;
    m_pending += bytes;
    // The parser removes complete frames or lines from m_pending and leaves a partial one at its
    // end for the next call.
    const std::vector<Reading> readings = m_settings.protocol == Protocol::Toledo
        ? toledo::takeReadings(m_pending, m_settings.decimals, m_settings.unit)
        : continuous::takeReadings(m_pending, m_settings.unit);
    bool answered = false;
    for (const Reading &reading : readings) {
        // Once handle() ends the reading the port is closed, and later readings in this chunk are
        // ignored.
        if (handle(reading))
            return; // the reading is over
        answered = true;
    }
    // answered stays false when the chunk held only part of a frame, and the 1000 ms request timer
    // keeps running.
    if (answered && m_settings.protocol == Protocol::Toledo)
        m_askAgain.start(AskAgainAfterAnswerMs);
}

// True when the reading ended with it.
bool ScaleReader::handle(const Reading &reading)
{
    switch (reading.state) {
    case Reading::State::Stable: {
        const std::optional<qint64> grams = toThousandthsOfKilogram(reading.weight);
        if (!grams || *grams > LargestThousandths) {
            noteLoadOnPan();
            finish(ScaleResult::Outcome::TooLarge);
            return true;
        }
        return handleStable(*grams);
    }
    case Reading::State::Unstable: {
        // Unstable replaces EmptyPan or LastWeight, so a later settled reading emits waiting()
        // again, even for the same wait.
        m_seen = Seen::Unstable;
        // A moving pan whose weight the scale does not say may hold the load.
        const std::optional<qint64> grams
            = reading.weightKnown ? toThousandthsOfKilogram(reading.weight) : std::nullopt;
        if (!reading.weightKnown || !grams || *grams > m_settings.emptyPanThousandths)
            noteLoadOnPan();
        return false;
    }
    case Reading::State::Overload:
        noteLoadOnPan();
        finish(ScaleResult::Outcome::Overload);
        return true;
    case Reading::State::Negative:
        finish(ScaleResult::Outcome::Negative);
        return true;
    // Kept for the timeout only: a usable reading that comes later still ends the reading first.
    case Reading::State::UnsupportedUnit:
        m_unsupportedUnit = reading.unitText;
        return false;
    }
    return false;
}

bool ScaleReader::handleStable(qint64 thousandths)
{
    // Only a settled weight proves the pan empty: a moving one may be an
    // item lifted for a moment.
    if (thousandths <= m_settings.emptyPanThousandths) {
        m_pan.emptiedSince = true;
        m_mustSeeEmptyPan = false;
        noteWaiting(Wait::Load);
        return false;
    }
    // A settled load while the pan has not shown empty is taken to be the previous load still
    // lying there.
    if (m_mustSeeEmptyPan) {
        noteWaiting(Wait::EmptyPan);
        return false;
    }
    // m_mustSeeEmptyPan is false here, so this records the load being read in the port's memory
    // before the weight is reported.
    noteLoadOnPan();
    finish(ScaleResult::Outcome::Weight, thousandths);
    return true;
}

void ScaleReader::noteLoadOnPan()
{
    // Waiting for the pan to empty, what is on it is still the last load.
    if (m_mustSeeEmptyPan)
        return;
    m_pan.lastLoad = m_load;
    m_pan.emptiedSince = false;
}

void ScaleReader::noteWaiting(Wait wait)
{
    const Seen seen = wait == Wait::Load ? Seen::EmptyPan : Seen::LastWeight;
    if (m_seen == seen)
        return;
    m_seen = seen;
    Q_EMIT waiting(wait);
}

void ScaleReader::onPortError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || !m_reading || !m_port.isOpen())
        return;
    // A timeout of a blocking call is no failure of the port; the rest
    // (a cable pulled, a USB adapter gone, a hang-up) ends the reading.
    if (error == QSerialPort::TimeoutError)
        return;
    finish(ScaleResult::Outcome::Disconnected, 0, m_port.errorString());
}

void ScaleReader::onTimeout()
{
    if (!m_reading)
        return;
    // An unsupported unit wins over every other state; after it, the last thing seen decides, and
    // bytes without a reading come before silence.
    if (!m_unsupportedUnit.isEmpty())
        finish(ScaleResult::Outcome::UnsupportedUnit, 0, m_unsupportedUnit);
    else if (m_seen == Seen::EmptyPan)
        finish(ScaleResult::Outcome::EmptyPan);
    else if (m_seen == Seen::LastWeight)
        finish(ScaleResult::Outcome::PanNotEmptied);
    else if (m_seen == Seen::Unstable)
        finish(ScaleResult::Outcome::Unstable);
    else if (m_receivedBytes)
        finish(ScaleResult::Outcome::NotAWeight);
    else
        finish(ScaleResult::Outcome::Silent);
}

void ScaleReader::finish(ScaleResult::Outcome outcome, qint64 thousandths, const QString &detail)
{
    const ScaleResult result{outcome, thousandths, m_settings.port, detail};
    // cancel() runs before the emit, so a slot that calls read() from finished() starts a reading
    // that is not then given up.
    cancel();
    Q_EMIT finished(result);
}

void ScaleReader::finishLater(ScaleResult::Outcome outcome, const QString &detail)
{
    // Reported from the event loop, as every other outcome, so that the
    // caller's read() returns before its report arrives.
    const quint64 generation = m_generation;
    const ScaleResult result{outcome, 0, m_settings.port, detail};
    // With this as the context, the call is dropped if the reader is destroyed first; the
    // generation check drops it if read() or cancel() ran since.
    QTimer::singleShot(0, this, [this, generation, result] {
        if (generation != m_generation || !m_reading)
            return;
        cancel();
        Q_EMIT finished(result);
    });
}

} // namespace scale
