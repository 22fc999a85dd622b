#pragma once

#include "platform/scale/PanMemory.h"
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
//
// A stable weight at or below the settings' minimum is an empty pan, never a
// weight: the reading goes on until something is put on the pan. And the pan
// must show empty between two loads: once a load was seen on the pan (a
// weight taken, or any reading above the minimum, settled or not, while it
// was being read), a reading for another load takes no weight until the pan
// has shown empty, so that the last item, still on the pan, is never
// weighed as the next one. What the pan held is remembered per port for the
// whole run (PanMemory), whichever reader read it.
class ScaleReader : public QObject
{
    Q_OBJECT

public:
    // What a reading that goes on waits for.
    enum class Wait {
        Load,      // the pan is empty: the item is to be put on it
        EmptyPan,  // the last weight taken is still on the pan
    };
    Q_ENUM(Wait)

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

    // Starts a reading of `load` (what is weighed, such as an item's code);
    // one still running is given up first, unreported. The same load may be
    // read again without the pan showing empty in between.
    void read(const QString &load = {});
    // Gives up the running reading, if any; finished() is not emitted.
    void cancel();
    bool isReading() const { return m_reading; }

Q_SIGNALS:
    // Once per reading that was not cancelled (also for a port that does
    // not open or settings that cannot be used: never from inside read()).
    void finished(const scale::ScaleResult &result);
    // The reading goes on, waiting for `wait`; emitted when that changes.
    void waiting(scale::ScaleReader::Wait wait);

private:
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void onTimeout();
    void ask();
    void finish(ScaleResult::Outcome outcome, qint64 thousandths = 0, const QString &detail = {});
    void finishLater(ScaleResult::Outcome outcome, const QString &detail = {});
    bool handle(const Reading &reading);
    bool handleStable(qint64 thousandths);
    // Something above the minimum is on the pan: while the pan need not show
    // empty first, it is the load being read.
    void noteLoadOnPan();
    void noteWaiting(Wait wait);

    // What the latest reading that did not end it showed.
    enum class Seen { Nothing, Unstable, EmptyPan, LastWeight };

    ScaleSettings m_settings;
    QSerialPort m_port;
    QTimer m_deadline;
    QTimer m_askAgain;
    QByteArray m_pending;
    bool m_reading = false;
    bool m_receivedBytes = false;
    Seen m_seen = Seen::Nothing;
    QString m_load;
    // What the pan of this port held: it outlives a reading and the reader, as the pan does.
    PanMemory &m_pan;
    bool m_mustSeeEmptyPan = false;
    QString m_unsupportedUnit;
    quint64 m_generation = 0; // tells a reading's late report from the next reading's
};

} // namespace scale
