#pragma once

#include "platform/workstation/Downloader.h"
#include "platform/workstation/Internet.h"
#include "platform/workstation/Shell.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Stands in for the workstation's desktop shell, internet test and
// downloader for a test's lifetime, and records what the program asked of
// them: a test never starts a program or touches the network.
class FakeWorkstation : public workstation::Shell, public workstation::Internet, public workstation::Downloader
{
public:
    struct Opened
    {
        QString file;
        QString parameters;
        workstation::Shell::Window window = workstation::Shell::Window::Normal;
    };

    FakeWorkstation();
    ~FakeWorkstation() override;
    FakeWorkstation(const FakeWorkstation &) = delete;
    FakeWorkstation &operator=(const FakeWorkstation &) = delete;

    // Every file the shell was asked to open, in order.
    QList<Opened> opened;

    bool connected = true;

    // The addresses asked for, in order.
    QStringList downloads;
    // What a download writes into its file; nullopt makes it fail and
    // leaves the file untouched.
    std::optional<QByteArray> downloadContent;
    // A download that throws instead of answering.
    bool downloadThrows = false;

    bool open(const QString &file, const QString &parameters, Window window) override;
    bool isConnected() override;
    bool download(const QString &address, const QString &filePath) override;
};
