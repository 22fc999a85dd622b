#pragma once

#include "platform/scale/ScaleWeight.h"

#include <QString>

namespace scale {

// One answer of a scale, as a protocol parser reads it from the bytes.
struct Reading
{
    enum class State {
        Stable,          // the weight has settled: it counts
        Unstable,        // still moving: ask or wait again
        Overload,        // above the scale's capacity
        Negative,        // below zero (tare, an empty pan lifted)
        UnsupportedUnit, // a weight in a unit the station cannot convert
    };

    State state = State::Stable;
    Weight weight;      // Stable and Unstable only
    QString unitText;   // UnsupportedUnit: the unit as the scale wrote it
    // False for an unstable Toledo answer: it says the pan moves, not what it holds.
    bool weightKnown = true;
};

} // namespace scale
