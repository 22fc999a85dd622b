#pragma once

namespace workstation {

// Whether the workstation is connected to the internet, as the operating
// system sees it. Replaceable so that tests never depend on the network.
class Internet
{
public:
    virtual ~Internet() = default;
    virtual bool isConnected() = 0;
};

Internet &internet();
// Installs a replacement (not owned); nullptr restores the system's answer.
void setInternet(Internet *replacement);

} // namespace workstation
