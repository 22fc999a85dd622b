/*
 * Installs itself as the workstation shell, internet test and downloader for its lifetime, and
 * clears all three when destroyed. Each call only records its arguments and answers from the
 * public fields a test sets.
 */
#include "support/FakeWorkstation.h"

#include <QFile>

#include <stdexcept>

FakeWorkstation::FakeWorkstation()
{
    workstation::setShell(this);
    workstation::setInternet(this);
    workstation::setDownloader(this);
}

FakeWorkstation::~FakeWorkstation()
{
    workstation::setShell(nullptr);
    workstation::setInternet(nullptr);
    workstation::setDownloader(nullptr);
}

bool FakeWorkstation::open(const QString &file, const QString &parameters, Window window)
{
    opened.append(Opened{file, parameters, window});
    return true;
}

bool FakeWorkstation::isConnected()
{
    return connected;
}

bool FakeWorkstation::download(const QString &address, const QString &filePath)
{
    // The address is recorded before anything can fail, so thrown and failed downloads are listed
    // too. A download succeeds only if every content byte was written.
    downloads.append(address);
    if (downloadThrows)
        throw std::runtime_error("download interrupted");
    if (!downloadContent)
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(*downloadContent) == downloadContent->size();
}
