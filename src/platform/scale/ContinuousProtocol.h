#pragma once

#include "platform/scale/ScaleReading.h"

#include <QByteArray>

#include <vector>

// Precision balances that stream their reading line by line, such as
// "ST,GS,+0012.345  g": a state (ST stable, US unstable, OL overload), the
// kind of weight (GS gross, NT net …), the signed weight with a decimal
// point and, often, its unit.
namespace scale::continuous {

// Takes every complete line (ended by CR, LF or both) out of `pending` and
// reads it; lines that are no reading are dropped, an unfinished line at the
// end is left for the next read. The unit in a line wins over `unit`, the
// unit of the settings.
std::vector<Reading> takeReadings(QByteArray &pending, Unit unit);

} // namespace scale::continuous
