#pragma once

#include <QString>

#include <optional>

namespace scale {

// What a scale's pan is known to hold, kept for the program's run per scale
// port, not per reader: a station window closed and opened again reads the
// same pan, and the last item may still be on it.
struct PanMemory
{
    // The load last seen on the pan (none yet in this run), and whether the
    // pan has shown empty since.
    std::optional<QString> lastLoad;
    bool emptiedSince = true;

    // True when a reading of `load` must first see the pan empty: another
    // load was on it and the pan has not shown empty since.
    bool mustEmptyBefore(const QString &load) const { return lastLoad && *lastLoad != load && !emptiedSince; }

    // The memory of the scale on `port`, the same for every reader of it
    // until the program ends.
    static PanMemory &of(const QString &port);
};

} // namespace scale
