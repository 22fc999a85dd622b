#pragma once

#include "platform/workstation/Clock.h"
#include "platform/workstation/WebBrowser.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

// Stand-ins for the workstation's clock and web browser that record what the
// program asked of them.
class RecordingClock : public workstation::Clock
{
public:
    QList<QDateTime> settings;
    void setLocalDateTime(const QDateTime &local) override { settings.append(local); }
};

class RecordingBrowser : public workstation::WebBrowser
{
public:
    QList<QUrl> opened;
    void open(const QUrl &address) override { opened.append(address); }
};

// The stand-ins of the whole test program. TestDatabase and TestWorkstation
// put them in place, so that no test ever sets the machine's clock or starts
// a browser, whatever screen it opens.
namespace TestDesktop {

void install();
RecordingClock &clock();
RecordingBrowser &browser();

} // namespace TestDesktop
