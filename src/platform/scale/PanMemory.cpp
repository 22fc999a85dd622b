#include "platform/scale/PanMemory.h"

#include <map>

namespace scale {

PanMemory &PanMemory::of(const QString &port)
{
    // A std::map keeps its elements in place: readers hold references.
    static std::map<QString, PanMemory> memories;
    return memories[port];
}

} // namespace scale
