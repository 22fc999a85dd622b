#pragma once

#include "platform/scale/ScaleWeight.h"

#include <QSerialPort>
#include <QString>

namespace workstation {
class Settings;
}

namespace scale {

enum class Protocol {
    Toledo,     // answers ENQ with one frame
    Continuous, // streams a line per reading
};

// The workstation's scale, section [scale] of the settings file. Without a
// port there is no scale and the station is typed into as always.
struct ScaleSettings
{
    QString port; // COM3, /dev/ttyUSB0 …; empty: no scale
    Protocol protocol = Protocol::Toledo;
    qint32 baud = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    Unit unit = Unit::Kilogram; // what the scale sends, when its answer does not say
    int decimals = 3;           // implied decimals of a Toledo answer
    int timeoutMs = 3000;       // how long a reading waits for a stable weight
    // A stable weight at or below this, in thousandths of a kilogram, is an
    // empty pan, not an item's weight (minimumWeight; by default one
    // division of the scale: 10^-decimals of its unit).
    qint64 emptyPanThousandths = 1;
    // The highest minimumWeight taken: 1 kg. An empty pan rests within a few
    // divisions of zero (one division is at most 1 kg, with kg and no
    // decimals); a higher minimum is a slip, such as grams written with
    // unit=kg, and would make every lighter item an empty pan.
    static constexpr qint64 LargestEmptyPanThousandths = 1000;
    // The first setting that could not be read, as "scale/key=value"; a
    // scale with a problem reports it at every reading instead of opening.
    QString problem;

    bool configured() const { return !port.trimmed().isEmpty(); }

    static ScaleSettings from(const workstation::Settings &settings);
};

} // namespace scale
