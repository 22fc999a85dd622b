#include "platform/workstation/WebBrowser.h"

#include <QDesktopServices>

namespace workstation {

namespace {

WebBrowser *g_replacement = nullptr;

} // namespace

WebBrowser &WebBrowser::current()
{
    static DesktopWebBrowser desktop;
    return g_replacement ? *g_replacement : desktop;
}

void WebBrowser::replace(WebBrowser *browser)
{
    g_replacement = browser;
}

void DesktopWebBrowser::open(const QUrl &address)
{
    // Only web addresses: a setting must not make the login start a program.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))
        return;
    QDesktopServices::openUrl(address);
}

} // namespace workstation
