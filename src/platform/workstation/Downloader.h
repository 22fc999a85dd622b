#pragma once

#include <QString>

namespace workstation {

// Fetches an address into a local file and waits until it is done.
// Replaceable so that tests never touch the network.
class Downloader
{
public:
    virtual ~Downloader() = default;

    // True when the whole content arrived and replaced the file. On any
    // failure (unreachable, an HTTP error status, a write error) the file is
    // left as it was: a half-downloaded program never takes its place.
    virtual bool download(const QString &address, const QString &filePath) = 0;
};

Downloader &downloader();
// Installs a replacement (not owned); nullptr restores the network's.
void setDownloader(Downloader *replacement);

} // namespace workstation
