#pragma once

#include <QUrl>

namespace workstation {

// Opens web addresses in the workstation's default browser. Tests put a
// stand-in in its place, so that no test starts a browser.
class WebBrowser
{
public:
    virtual ~WebBrowser() = default;

    virtual void open(const QUrl &address) = 0;

    // The browser in force: the desktop's, unless one was put in its place.
    static WebBrowser &current();
    // Puts a browser in place of the desktop's; nullptr gives the desktop's
    // back. The caller keeps ownership.
    static void replace(WebBrowser *browser);
};

// The desktop's default browser.
class DesktopWebBrowser : public WebBrowser
{
public:
    void open(const QUrl &address) override;
};

} // namespace workstation
