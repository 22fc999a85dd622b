/*
 * Function-local statics give one recording clock and one recording browser per process, and
 * install() hands their addresses to the workstation's replace hooks.
 */
#include "support/TestDesktop.h"

namespace TestDesktop {

RecordingClock &clock()
{
    static RecordingClock recording;
    return recording;
}

RecordingBrowser &browser()
{
    static RecordingBrowser recording;
    return recording;
}

void install()
{
    workstation::Clock::replace(&clock());
    workstation::WebBrowser::replace(&browser());
}

} // namespace TestDesktop
