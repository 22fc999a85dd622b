#pragma once

#include "platform/scale/ScaleReading.h"
#include "platform/scale/ScaleResult.h"
#include "platform/scale/ScaleSettings.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace scale {

// Reads one stable weight from the workstation's serial scale without ever
// blocking the screen: read() opens the port and returns at once; the
// bytes are read as they arrive, and finished() reports a weight or what
// the scale said instead — at the latest when the settings' timeout has
// passed. The port is open only during a reading, so another program (or a
// scale plugged in again) can have it in between.
class ScaleReader : public QObject
{
    Q_OBJECT

public:
    // The largest weight the station's weight columns hold (DECIMAL(15,3)),
    // in thousandths of a kilogram.
    static constexpr qint64 LargestThousandths = 999'999'999'999'999;
    // A Toledo scale is asked again this long after an unstable answer …
    static constexpr int AskAgainAfterAnswerMs = 200;
    // … and this long after a request it did not answer.
    static constexpr int AskAgainAfterSilenceMs = 1000;

    explicit ScaleReader(const ScaleSettings &settings, QObject *parent = nullptr);
    ~ScaleReader() override;

    const ScaleSettings &settings() const { return m_settings; }

    // Starts a reading; one still running is given up first, unreported.
    void read();
    // Gives up the running reading, if any; finished() is not emitted.
    void cancel();
    bool isReading() const { return m_reading; }

Q_SIGNALS:
    // Once per reading that was not cancelled (also for a port that does
    // not open or settings that cannot be used: never from inside read()).
    void finished(const scale::ScaleResult &result);

private:
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void onTimeout();
    void ask();
    void finish(ScaleResult::Outcome outcome, qint64 thousandths = 0, const QString &detail = {});
    void finishLater(ScaleResult::Outcome outcome, const QString &detail = {});
    bool handle(const Reading &reading);

    ScaleSettings m_settings;
    QSerialPort m_port;
    QTimer m_deadline;
    QTimer m_askAgain;
    QByteArray m_pending;
    bool m_reading = false;
    bool m_receivedBytes = false;
    bool m_sawUnstable = false;
    QString m_unsupportedUnit;
    quint64 m_generation = 0; // tells a reading's late report from the next reading's
};

} // namespace scale
