/*
 * Answers whether the machine is online. It asks Qt's network-information backend first and falls
 * back to scanning the interfaces; a global replacement can stand in for tests.
 */
#include "platform/workstation/Internet.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>

namespace workstation {

namespace {

// Without a network-status service (no NetworkManager), any interface that
// is up with a routable address counts as a connection.
bool hasRoutableInterface()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &candidate : interfaces) {
        const auto flags = candidate.flags();
        // Interfaces that are down, not running, or loopback are skipped.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = candidate.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            const QHostAddress address = entry.ip();
            // The first address that is neither loopback nor link-local counts, so a private
            // network address counts as connected too.
            if (!address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}

class SystemInternet final : public Internet
{
public:
    bool isConnected() override
    {
        // When no backend offers reachability, or the backend answers Unknown, the interface scan
        // decides instead.
        if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            const auto reachability = QNetworkInformation::instance()->reachability();
            if (reachability != QNetworkInformation::Reachability::Unknown)
                return reachability == QNetworkInformation::Reachability::Online;
        }
        return hasRoutableInterface();
    }
};

Internet *g_replacement = nullptr;

} // namespace

Internet &internet()
{
    static SystemInternet system;
    return g_replacement ? *g_replacement : system;
}

void setInternet(Internet *replacement)
{
    g_replacement = replacement;
}

} // namespace workstation
