#pragma once

#include <QMetaType>
#include <QString>

namespace scale {

// How a reading of the scale ended. Only Weight carries a weight; every
// other outcome leaves the weight field as it was.
struct ScaleResult
{
    enum class Outcome {
        Weight,          // a stable weight
        Unstable,        // the weight did not settle within the timeout
        EmptyPan,        // the pan stayed empty (at or below the minimum weight)
        PanNotEmptied,   // the pan kept the last weight taken: it never showed empty since
        Overload,        // the scale reported overload
        Negative,        // the scale reported a negative weight
        UnsupportedUnit, // a weight in a unit other than g or kg
        TooLarge,        // a weight the weight field cannot hold
        Silent,          // nothing arrived within the timeout
        NotAWeight,      // bytes arrived, none of them a reading
        PortMissing,     // no such port
        PortBusy,        // the port is in use or not permitted
        PortFailed,      // the port could not be opened for another reason
        Disconnected,    // the port failed in the middle of the reading
        BadSettings,     // the [scale] settings cannot be used
    };

    Outcome outcome = Outcome::Silent;
    qint64 thousandthsOfKilogram = 0; // Weight: the weight in grams
    QString port;                     // the port the reading used
    QString detail;                   // the unit, the setting or the port's error

    bool hasWeight() const { return outcome == Outcome::Weight; }

    // One short line for the operator (and the support log), in the words
    // of the workshop: what the scale reported, or the weight read.
    // `timeoutMs` is the wait the reading had.
    QString describe(int timeoutMs) const;
};

} // namespace scale

Q_DECLARE_METATYPE(scale::ScaleResult)
