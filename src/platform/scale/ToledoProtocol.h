#pragma once

#include "platform/scale/ScaleReading.h"

#include <QByteArray>

#include <vector>

// Shop scales that answer a request (the Toledo protocol common in Brazil):
// the station sends ENQ; the scale answers STX, the weight as 5 or 6 ASCII
// digits with implied decimals, ETX. A run of I, N or S in place of the
// digits means unstable, negative or overload.
namespace scale::toledo {

inline constexpr char Enq = 0x05;
inline constexpr char Stx = 0x02;
inline constexpr char Etx = 0x03;

// Takes every complete frame out of `pending` (the bytes received so far)
// and reads it; bytes outside a frame and frames that carry no weight or
// state are dropped, an incomplete frame at the end is left for the next
// read. `decimals` and `unit` are the scale's, from the settings.
std::vector<Reading> takeReadings(QByteArray &pending, int decimals, Unit unit);

} // namespace scale::toledo
