/*
 * Downloads an address into a file through Qt's network stack and waits for it in a local event
 * loop. A global replacement can stand in for the network downloader.
 */
#include "platform/workstation/Downloader.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QUrl>

namespace workstation {

namespace {

// A stalled transfer gives up after this long without receiving anything.
constexpr int StallTimeoutMs = 60 * 1000;

class NetworkDownloader final : public Downloader
{
public:
    bool download(const QString &address, const QString &filePath) override
    {
        const QUrl url(address);
        // Bad or relative addresses are refused before the file is touched.
        if (!url.isValid() || url.isRelative())
            return false;
        // QSaveFile writes to a temporary file and replaces the target only on commit.
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly))
            return false;

        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        // The request gives up when no data arrives for a minute, not when the whole transfer
        // takes longer.
        request.setTransferTimeout(StallTimeoutMs);
        QNetworkReply *reply = manager.get(request);
        bool written = true;
        // Chunks are written as they arrive, so the body is never held whole in memory. A short
        // write marks the download as failed while reading goes on.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            const QByteArray chunk = reply->readAll();
            if (file.write(chunk) != chunk.size())
                written = false;
        });
        // The screen waits for the download, as the suite's screens always
        // did, but takes no input meanwhile.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The reply may already be finished, and its signal would then never reach the loop.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);

        // Data that is still buffered when the reply finishes is written too.
        const QByteArray rest = reply->readAll();
        if (file.write(rest) != rest.size())
            written = false;
        const bool ok = written && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        if (!ok) {
            // Dropping the temporary file leaves the target as it was.
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
};

Downloader *g_replacement = nullptr;

} // namespace

Downloader &downloader()
{
    static NetworkDownloader network;
    // The replacement, when one is set, is used in place of the network downloader.
    return g_replacement ? *g_replacement : network;
}

void setDownloader(Downloader *replacement)
{
    g_replacement = replacement;
}

} // namespace workstation
