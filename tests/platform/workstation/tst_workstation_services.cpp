#include "support/TestWorkstation.h"

#include "platform/workstation/Checksum.h"
#include "platform/workstation/Downloader.h"
#include "platform/workstation/FileCleanup.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-page web server on the loopback address: "/AA_v3.exe" answers with
// the program's bytes, every other path with 404.
class LoopbackServer : public QTcpServer
{
public:
    // The body is a 27-byte text prefix plus 65536 'x' bytes, 65563 bytes in all. The download
    // test compares the saved file with this whole array, so every byte must arrive.
    QByteArray program = QByteArray("MZ programa de assistencia ") + QByteArray(64 * 1024, 'x');

    LoopbackServer()
    {
        // One newConnection signal may stand for several sockets, so the loop drains them all.
        // Each socket answers on its readyRead and deletes itself once disconnected. Both
        // connections use the socket as context, so they go away with it.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one; address() reads it back through
        // serverPort(), and the test checks isListening() before using it.
        listen(QHostAddress::LocalHost);
    }

    QString address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

private:
    void answer(QTcpSocket *socket)
    {
        // The answer is built from whatever bytes this readyRead brought.
        const QByteArray request = socket->readAll();
        // The space after the name makes a longer path such as "/AA_v3.exe2" fall through to 404.
        const bool found = request.startsWith("GET /AA_v3.exe ");
        const QByteArray body = found ? program : QByteArray("nao encontrado");
        // Content-Length is the chosen body's size. "Connection: close" tells the client that the
        // server ends the connection after this one reply.
        socket->write((found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + QByteArray("Content-Type: application/octet-stream\r\nContent-Length: ")
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // QAbstractSocket writes out any data still waiting before it closes, so the body is not
        // cut short.
        socket->disconnectFromHost();
    }
};

// Creates the missing parent folders first. On failure QVERIFY returns only from this helper, but
// it still marks the test as failed.
void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<ausente>", so a comparison with an expected content fails and
    // shows why.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<ausente>");
}

} // namespace

// The real workstation services that can run in a test: the download (over
// the loopback address only), the checksum and the clean-up of folders.
class TestWorkstationServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void downloadReplacesTheFileOnlyWhenAllArrived_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");

        // The server's one known path: the download succeeds and the target takes the program's
        // bytes.
        QTest::newRow("found") << "/AA_v3.exe" << true;
        // A 404 answer still has a body. A download that checks only that bytes arrived would save
        // "nao encontrado" as the program.
        QTest::newRow("404 page is not saved as the program") << "/outro.exe" << false;
        // "closed" and the empty path are markers that the test turns into special addresses
        // below.
        QTest::newRow("nobody listening") << "closed" << false;
        QTest::newRow("not an address") << "" << false;
    }

    void downloadReplacesTheFileOnlyWhenAllArrived()
    {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        LoopbackServer server;
        QVERIFY(server.isListening());
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("AA_v3.exe"));
        write(target, "copia antiga");

        // For "closed", the address is a real one built while the port was open, and then the
        // server stops listening, so the connection is refused.
        QString address = server.address(path);
        if (path == QLatin1String("closed")) {
            address = server.address(QStringLiteral("/AA_v3.exe"));
            server.close();
        } else if (path.isEmpty()) {
            address.clear();
        }
        // The target already holds "copia antiga", so every failing row also checks that the old
        // copy is left as it was.
        QCOMPARE(workstation::downloader().download(address, target), ok);
        QCOMPARE(read(target), ok ? server.program : QByteArray("copia antiga"));
        // No temporary copy is left behind either way.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("AA_v3.exe")});
    }

    void checksum_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("matches");

        // The "same" row expects this value to match the three bytes "abc" written below.
        const QString abc = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("same") << abc << true;
        // Upper case and surrounding blanks, including the newline, still match, so the comparison
        // ignores case and trims the configured value.
        QTest::newRow("upper case with blanks around") << QStringLiteral("  ") + abc.toUpper() + QStringLiteral("\n")
                                                        << true;
        // Only the first character differs.
        QTest::newRow("another") << QString(abc).replace(0, 1, QStringLiteral("c")) << false;
        // With no configured value, even an existing file never matches.
        QTest::newRow("none configured") << QString() << false;
    }

    void checksum()
    {
        QFETCH(QString, expected);
        QFETCH(bool, matches);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("abc.bin"));
        write(file, "abc");
        QCOMPARE(workstation::matchesSha256(file, expected), matches);
        // A missing file never matches, whatever value is expected, including the one that matches
        // "abc".
        QVERIFY(!workstation::matchesSha256(folder.filePath(QStringLiteral("ausente")), expected));
    }

    void cleanUpDeletesFilesOnlyAndOnlyUnderTheRoot()
    {
        TestWorkstation station;
        const QString temp = station.rootDir() + QStringLiteral("/temp");
        write(temp + QStringLiteral("/a.tmp"), "a");
        write(temp + QStringLiteral("/.oculto"), "b");
        write(temp + QStringLiteral("/sub/c.tmp"), "c");
        // Two files go: "a.tmp" and the dot file ".oculto". "sub/c.tmp" is not counted, so only
        // files directly in the folder are deleted.
        QCOMPARE(workstation::deleteFilesInFolder(temp), 2);
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("sub")});
        QCOMPARE(read(temp + QStringLiteral("/sub/c.tmp")), QByteArray("c"));

        QTemporaryDir outside;
        write(outside.filePath(QStringLiteral("fora.txt")), "fora");
        // A folder outside the workstation root is left alone and reports 0 deletions.
        QCOMPARE(workstation::deleteFilesInFolder(outside.path()), 0);
        // This path begins at the root but climbs out of it with "..". It still counts as outside,
        // so the check works on where the path leads and not on how it starts.
        QCOMPARE(workstation::deleteFilesInFolder(station.rootDir() + QStringLiteral("/../../") +
                                                  QFileInfo(outside.path()).fileName()),
                 0);
        QCOMPARE(read(outside.filePath(QStringLiteral("fora.txt"))), QByteArray("fora"));
    }
};

QTEST_MAIN(TestWorkstationServices)
#include "tst_workstation_services.moc"
