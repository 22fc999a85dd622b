/*
 * Tests the database connection's encrypted link against real private servers: which TLS mode
 * connects, encrypts or is refused and for which TlsFailure, that a reconnect never drops to clear
 * text, and what the start-up form shows and logs when the link fails. OtherNameRelay forwards a
 * second loopback address to a server so that its certificate fails to name the host asked for.
 * OwnServer runs a second server through scripts/mariadb.sh, plain or requiring TLS. initTestCase
 * checks that the shared server has its TLS files and creates the own server, and cleanupTestCase
 * stops it. The start-up tests write workstation settings through TestWorkstation and read the
 * dialog caught by dialogs::TestSeam.
 */
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/SupportLog.h"
#include "shell/UOrdemProducao.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using db::TlsFailure;
using Overrides = QMap<QString, QString>;
using db::TlsOptions;

namespace {

// Passes TCP connections made to 127.0.0.2 on to the private server on
// 127.0.0.1, byte for byte: the server's certificate names 127.0.0.1 and
// localhost, so a client that connects here meets a certificate that does not
// name the host it asked for.
class OtherNameRelay
{
public:
    explicit OtherNameRelay(unsigned serverPort)
        : m_serverPort(serverPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback("127.0.0.2", 0);
        // The || chain stops at the first failure, so bind and listen run only on a valid socket.
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 8) != 0)
            qFatal("cannot listen on 127.0.0.2");
        // Binding to port 0 leaves the real port unknown until getsockname reports it.
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        // sin_port is in network byte order; ntohs gives the number that clients pass to setPort.
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~OtherNameRelay()
    {
        // m_stop is set first so the loops see it. shutdown then makes the blocked accept fail,
        // which ends acceptLoop.
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_acceptor.join();
        // Pumps are joined only after the acceptor, because acceptLoop is the only code that adds
        // to m_pumps. Each pump notices m_stop within its 200 ms poll timeout.
        for (std::thread &pump : m_pumps)
            pump.join();
        ::close(m_listener);
    }

    unsigned port() const { return m_port; }

private:
    // Builds an IPv4 address from dotted text and a port in host order; htons converts the port,
    // and port 0 means any free port to bind.
    static sockaddr_in loopback(const char *ip, unsigned port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, ip, &address.sin_addr);
        return address;
    }

    void acceptLoop()
    {
        while (!m_stop) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = loopback("127.0.0.1", m_serverPort);
            // If the server cannot be reached, both sockets are closed, so that client sees its
            // link drop while the relay keeps accepting.
            if (::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            // The pump thread owns both descriptors from here on and closes them itself.
            m_pumps.emplace_back([this, client, server] { pump(client, server); });
        }
    }

    // Both directions until either side closes (or the relay stops).
    void pump(int client, int server)
    {
        // Both sides are polled for input. The 200 ms timeout makes the loop recheck m_stop even
        // when no bytes move.
        pollfd sides[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        char buffer[16384];
        while (!m_stop) {
            if (::poll(sides, 2, 200) < 0)
                break;
            bool open = true;
            // Each ready side is read and forwarded to the other. A hang-up or error is also read,
            // so recv returns 0 or -1: for example, a client that closes gives 0, open becomes
            // false, and both sockets are closed.
            for (int i = 0; i < 2 && open; ++i) {
                if (!(sides[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::recv(sides[i].fd, buffer, sizeof buffer, 0);
                // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE in the test
                // process. A send shorter than what was read counts as a failure too.
                open = got > 0 && ::send(sides[1 - i].fd, buffer, static_cast<size_t>(got), MSG_NOSIGNAL) == got;
            }
            if (!open)
                break;
        }
        ::close(client);
        ::close(server);
    }

    unsigned m_serverPort;
    unsigned m_port = 0;
    int m_listener = -1;
    // Written by the destructor and read by the acceptor and pump threads, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_pumps;
};

// A second private server of the test's own, for what the shared one must
// not become: a server without TLS, and one that refuses connections
// without it.
class OwnServer
{
public:
    // Plain starts without TLS; RequiresTls starts with --require-secure-transport.
    enum class Kind { Plain, RequiresTls };

    ~OwnServer()
    {
        // Only a server that become has started is stopped. m_dir is destroyed after this body, so
        // the stop runs while the data directory still exists.
        if (m_started)
            script({u"stop"_s, m_dir.path()});
    }

    // Starts it as asked (the first time from nothing, later as a restart).
    void become(Kind kind)
    {
        // A start or restart costs a script run, so asking for the kind that is already running
        // does nothing. This is why the data rows are grouped by server.
        if (m_started && kind == m_kind)
            return;
        const QString option = kind == Kind::Plain ? u"--plain"_s : u"--require-secure-transport"_s;
        script({u"start"_s, m_dir.path(), option});
        // The script leaves the listening port in a file named port inside the directory. The file
        // is read again after each start so that port() follows the latest one.
        QFile portFile(m_dir.filePath(u"port"_s));
        // Inside this helper, a failing QVERIFY records the failure and returns from become only,
        // leaving m_started and m_kind as they were.
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        m_port = QString::fromLatin1(portFile.readAll()).trimmed().toUInt();
        m_started = true;
        m_kind = kind;
    }

    unsigned port() const { return m_port; }

private:
    // Runs scripts/mariadb.sh through bash and forwards its error output to the test's. A run
    // longer than 180 s or a non-zero exit ends the whole run through qFatal.
    static void script(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(u"bash"_s, QStringList{QStringLiteral(ORDEM_SOURCE_DIR "/scripts/mariadb.sh")} + arguments);
        if (!process.waitForFinished(180000) || process.exitCode() != 0)
            qFatal("scripts/mariadb.sh %s failed", qPrintable(arguments.join(u' ')));
    }

    // Data directory of the own server; it is removed when the object is destroyed.
    QTemporaryDir m_dir{u"/tmp/ordem-tls-XXXXXX"_s};
    bool m_started = false;
    Kind m_kind = Kind::Plain;
    unsigned m_port = 0;
};

// Path of a file in the shared server's tls directory, where ca.pem, other-ca.pem and the client
// certificate and key are read from.
QString tlsFile(const QString &name)
{
    return TestDatabase::serverDir() + u"/tls/"_s + name;
}

// An empty ca leaves caFile empty, for example in required rows that give no authority; any other
// name is resolved in the tls directory.
TlsOptions options(TlsOptions::Mode mode, const QString &ca = {})
{
    TlsOptions tls;
    tls.mode = mode;
    tls.caFile = ca.isEmpty() ? QString() : tlsFile(ca);
    return tls;
}

// Asks the server for its own Ssl_cipher status; the value is in row 0, column 1. It is empty when
// the link is in clear, so it checks encryption from the server's side, alongside the client's
// tlsCipher.
QString sessionCipher(db::Connection &connection)
{
    const db::ResultSet status
        = connection.run(u"show session status like 'Ssl_cipher'"_s, db::Connection::StatementKind::Read);
    return status.rows.empty() ? QString() : status.rows[0][1].value_or(QString());
}

} // namespace

// Lets QFETCH carry these enums as data columns; Server travels as int instead.
Q_DECLARE_METATYPE(TlsOptions::Mode)
Q_DECLARE_METATYPE(TlsFailure)

// The encrypted link against the real private server: what each mode
// accepts and refuses, that it never falls back to a link in clear text (also
// when it reconnects), and what the start-up tells the user.
class TestConnectionTls : public QObject
{
    Q_OBJECT

    enum class Server { SharedWithTls, OwnPlain, OwnRequiringTls };
    // Created in initTestCase and shared by the test functions. The kind it last became carries
    // over from one test to the next, so each user calls become first.
    std::unique_ptr<OwnServer> m_own;

private Q_SLOTS:
    void initTestCase()
    {
        // Without ca.pem the shared server has no TLS, and every case below would fail for that
        // reason instead.
        QVERIFY2(QFileInfo::exists(tlsFile(u"ca.pem"_s)),
                 "the private server runs without TLS: start it with scripts/mariadb.sh start DIR --tls");
        m_own = std::make_unique<OwnServer>();
    }

    void cleanupTestCase() { m_own.reset(); }

    // Each row's name gives the expectation. failure None with encrypted false means either a
    // connection in clear or a refusal that is not a TLS failure.
    void eachModeConnectsOrIsRefused_data()
    {
        QTest::addColumn<int>("server");
        QTest::addColumn<bool>("otherName");
        QTest::addColumn<TlsOptions::Mode>("mode");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<bool>("encrypted");    // connects, encrypted or not
        QTest::addColumn<TlsFailure>("failure"); // refused for this reason (None with encrypted false: in clear)
        using M = TlsOptions::Mode;
        const int shared = int(Server::SharedWithTls), plain = int(Server::OwnPlain),
                  requiring = int(Server::OwnRequiringTls);
        // "wrong" names an authority that the rows expect to be reported as Untrusted; "right" is
        // the one the verifying modes accept.
        const QString right = u"ca.pem"_s, wrong = u"other-ca.pem"_s;
        // rows grouped by server: the own server restarts only between groups
        QTest::newRow("off: in clear, also when the server offers TLS")
            << shared << false << M::Off << QString() << false << TlsFailure::None;
        // required encrypts without checking the certificate: no authority, another name, or the
        // wrong authority all connect encrypted.
        QTest::newRow("required: an unknown authority is not checked")
            << shared << false << M::Required << QString() << true << TlsFailure::None;
        QTest::newRow("required: not even the wrong authority given")
            << shared << true << M::Required << wrong << true << TlsFailure::None;
        QTest::newRow("verify-ca: the right authority")
            << shared << false << M::VerifyCa << right << true << TlsFailure::None;
        QTest::newRow("verify-ca: the right authority, any name")
            << shared << true << M::VerifyCa << right << true << TlsFailure::None;
        QTest::newRow("verify-ca: the wrong authority")
            << shared << false << M::VerifyCa << wrong << false << TlsFailure::Untrusted;
        QTest::newRow("verify-identity: authority and name")
            << shared << false << M::VerifyIdentity << right << true << TlsFailure::None;
        QTest::newRow("verify-identity: another name")
            << shared << true << M::VerifyIdentity << right << false << TlsFailure::NameMismatch;
        QTest::newRow("verify-identity: the wrong authority")
            << shared << false << M::VerifyIdentity << wrong << false << TlsFailure::Untrusted;
        QTest::newRow("required: server without TLS")
            << plain << false << M::Required << QString() << false << TlsFailure::NotOffered;
        QTest::newRow("verify-ca: server without TLS")
            << plain << false << M::VerifyCa << right << false << TlsFailure::NotOffered;
        QTest::newRow("verify-identity: server without TLS")
            << plain << false << M::VerifyIdentity << right << false << TlsFailure::NotOffered;
        // The server refuses a link in clear, but the client never attempted TLS, so no TLS
        // failure is reported.
        QTest::newRow("off: server that requires TLS")
            << requiring << false << M::Off << QString() << false << TlsFailure::None;
        QTest::newRow("required: server that requires TLS")
            << requiring << false << M::Required << QString() << true << TlsFailure::None;
    }

    void eachModeConnectsOrIsRefused()
    {
        QFETCH(int, server);
        QFETCH(bool, otherName);
        QFETCH(TlsOptions::Mode, mode);
        QFETCH(QString, ca);
        QFETCH(bool, encrypted);
        QFETCH(TlsFailure, failure);

        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPingAfterIdleMs(0);
        // The own server is switched to the row's kind before its port is used; the shared server
        // keeps the port set by TestDatabase::configure.
        if (server != int(Server::SharedWithTls)) {
            m_own->become(server == int(Server::OwnPlain) ? OwnServer::Kind::Plain : OwnServer::Kind::RequiresTls);
            connection.setPort(m_own->port());
        }
        std::unique_ptr<OtherNameRelay> relay;
        if (otherName) {
            // The relay forwards to whatever port is configured by now, so another name can be
            // combined with either server.
            relay = std::make_unique<OtherNameRelay>(connection.port());
            connection.setServer(u"127.0.0.2"_s);
            connection.setPort(relay->port());
        }
        connection.setTls(options(mode, ca));

        // Example: "off: server that requires TLS" has encrypted false, mode Off and the requiring
        // server, so connects is false and open must throw with TlsFailure::None.
        const bool connects = encrypted || (mode == TlsOptions::Mode::Off && server != int(Server::OwnRequiringTls));
        try {
            connection.open();
        } catch (const db::Error &error) {
            // A refusal passes only where none connects; otherwise the error text is shown as the
            // failure.
            QVERIFY2(!connects, qPrintable(error.text()));
            QCOMPARE(error.tlsFailure(), failure);
            QVERIFY(!connection.isOpen());
            return;
        }
        QVERIFY2(connects, "connected although it should have been refused");
        // Both views must agree with encrypted: the client's cipher and the server's Ssl_cipher.
        QCOMPARE(!connection.tlsCipher().isEmpty(), encrypted);
        QCOMPARE(!sessionCipher(connection).isEmpty(), encrypted);
    }

    // Each server of the list (database/hosts) is checked against its own
    // name: one that fails the check is passed over for the next, and a
    // server reached after another is not let through by the first's name.
    void eachServerOfTheListIsCheckedByItsOwnName_data()
    {
        QTest::addColumn<bool>("otherNameFirst");
        QTest::newRow("another name first, then the right one: the second") << true;
        QTest::newRow("a server down first, then another name: refused") << false;
    }

    void eachServerOfTheListIsCheckedByItsOwnName()
    {
        QFETCH(bool, otherNameFirst);
        db::Connection connection;
        TestDatabase::configure(connection, {});
        // Read before setPort changes it: the shared server's port, which the relay and the list
        // entry both use.
        const unsigned serverPort = connection.port();
        OtherNameRelay relay(serverPort);
        unsigned downPort = 0;
        {
            // The listener closes at the end of the scope, leaving a port where nothing listens.
            QTcpServer listener;
            QVERIFY(listener.listen(QHostAddress::LocalHost));
            downPort = listener.serverPort();
        }
        connection.setTls(options(TlsOptions::Mode::VerifyIdentity, u"ca.pem"_s));
        connection.setServer(otherNameFirst ? u"127.0.0.2"_s : u"127.0.0.1"_s);
        connection.setPort(otherNameFirst ? relay.port() : downPort);
        connection.setOtherServers({otherNameFirst ? db::ServerAddress{u"127.0.0.1"_s, serverPort}
                                                   : db::ServerAddress{u"127.0.0.2"_s, relay.port()}});
        try {
            connection.open();
        } catch (const db::Error &error) {
            QVERIFY2(!otherNameFirst, qPrintable(error.text()));
            QCOMPARE(error.tlsFailure(), TlsFailure::NameMismatch);
            return;
        }
        QVERIFY2(otherNameFirst, "the second server's name was not checked");
        // The row where the first server fails the name check must end on the second, reported as
        // host:port.
        QCOMPARE(connection.serverInUse(), u"127.0.0.1:"_s + QString::number(serverPort));
        QVERIFY(!sessionCipher(connection).isEmpty());
    }

    // An account that requires a client certificate gets in with the
    // workstation's sslCert and sslKey, and only with them.
    void theWorkstationsCertificateIsPresented()
    {
        TestDatabase database(u"tls"_s, false);
        // The account needs a client certificate besides its password.
        database.exec(u"create or replace user 'tls_x509'@'%' identified by 'x509' require x509"_s);
        // The guard drops the account at scope exit, even when a failing check returns early.
        const auto dropUser = qScopeGuard([&] { database.exec(u"drop user if exists 'tls_x509'@'%'"_s); });
        // The same account is tried once with the certificate and key and once without; only the
        // first may open.
        for (const bool withCertificate : {true, false}) {
            db::Connection connection;
            TestDatabase::configure(connection, {});
            connection.setUserName(u"tls_x509"_s);
            connection.setPassword(u"x509"_s);
            TlsOptions tls = options(TlsOptions::Mode::VerifyIdentity, u"ca.pem"_s);
            if (withCertificate) {
                tls.certFile = tlsFile(u"client-cert.pem"_s);
                tls.keyFile = tlsFile(u"client-key.pem"_s);
            }
            connection.setTls(tls);
            bool opened = true;
            try {
                connection.open();
            } catch (const db::Error &error) {
                opened = false;
                QCOMPARE(error.number(), 1045u); // access denied
            }
            QCOMPARE(opened, withCertificate);
        }
    }

    // The reconnect after a server restart opens the link as the first
    // opening did: encrypted, checked, and refused rather than in clear.
    void aReconnectKeepsTheMode()
    {
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPingAfterIdleMs(0);
        connection.setTls(options(TlsOptions::Mode::VerifyIdentity, u"ca.pem"_s));
        connection.open();
        QVERIFY(!sessionCipher(connection).isEmpty());

        // After the restart, the statement inside sessionCipher has to reconnect; the cipher shows
        // that the new link is encrypted again, and the count shows exactly one reconnect.
        TestDatabase::restartServer();
        QVERIFY(!sessionCipher(connection).isEmpty());
        QCOMPARE(connection.reconnectCount(), 1);
    }

    void aReconnectNeverFallsBackToClearText()
    {
        // Starts the own server requiring TLS, or keeps it if it already does.
        m_own->become(OwnServer::Kind::RequiresTls);
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(m_own->port());
        connection.setPingAfterIdleMs(0);
        connection.setTls(options(TlsOptions::Mode::Required));
        connection.open();
        QVERIFY(!sessionCipher(connection).isEmpty());

        // The next statement has to reconnect to a server that offers no TLS. In required mode
        // this must fail with NotOffered rather than carry the statement in clear.
        m_own->become(OwnServer::Kind::Plain); // the same server, restarted without TLS
        try {
            connection.run(u"select 1"_s, db::Connection::StatementKind::Read);
            QFAIL("a statement went over a link in clear text");
        } catch (const db::Error &error) {
            QCOMPARE(error.tlsFailure(), TlsFailure::NotOffered);
            // The user's message must speak of the encrypted link, and must not be a bare library
            // error.
            QVERIFY2(error.userMessage().contains(u"criptografada"_s), qPrintable(error.userMessage()));
        }
        QVERIFY(!connection.isOpen());
    }

    // What the start-up shows: the program's own message, with the reason and
    // the setting when the encrypted link failed; a bad setting by name.
    void theStartTellsWhyTheLinkFailed_data()
    {
        // Settings keys and their values as written to the workstation, with the parts the single
        // dialog must contain.
        QTest::addColumn<Overrides>("settings");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("shownParts");
        const QString ca = tlsFile(u"ca.pem"_s);
        QTest::newRow("verify-identity, the right authority")
            << Overrides{{u"database/ssl"_s, u"verify-identity"_s}, {u"database/sslCa"_s, ca}} << true
            << QStringList();
        QTest::newRow("verify-ca, the wrong authority")
            << Overrides{{u"database/ssl"_s, u"verify-ca"_s},
                                      {u"database/sslCa"_s, tlsFile(u"other-ca.pem"_s)}}
            << false
            << QStringList{u"Não foi possível conectar ao banco de dados."_s, u"\"database/ssl\" (verify-ca)"_s,
                           u"não é confiável"_s, u"\"database/sslCa\""_s};
        // An unknown mode value is reported by the setting's name, with the list of accepted
        // values.
        QTest::newRow("a mode the program does not know")
            << Overrides{{u"database/ssl"_s, u"sim"_s}} << false
            << QStringList{u"\"database/ssl\""_s, u"off, required, verify-ca ou verify-identity"_s};
        QTest::newRow("verify-ca without an authority")
            << Overrides{{u"database/ssl"_s, u"verify-ca"_s}} << false
            << QStringList{u"\"database/sslCa\" não foi encontrada"_s};
        QTest::newRow("an authority file that is not there")
            << Overrides{{u"database/ssl"_s, u"required"_s}, {u"database/sslCa"_s, u"nenhum.pem"_s}}
            << false << QStringList{u"\"database/sslCa\""_s, u"nenhum.pem"_s, u"não existe"_s};
        // A relative sslCa is looked up beside the program; the test copies ca.pem there under
        // this name.
        QTest::newRow("a relative authority is beside the program")
            << Overrides{{u"database/ssl"_s, u"verify-identity"_s}, {u"database/sslCa"_s, u"ca-da-estacao.pem"_s}}
            << true << QStringList();
        QTest::newRow("off ignores the files")
            << Overrides{{u"database/ssl"_s, u"off"_s}, {u"database/sslCa"_s, u"nenhum.pem"_s}} << true
            << QStringList();
    }

    void theStartTellsWhyTheLinkFailed()
    {
        QFETCH(Overrides, settings);
        QFETCH(bool, starts);
        QFETCH(QStringList, shownParts);
        // A database for the form to open; pointAt directs the workstation to it.
        TestDatabase database(u"tls"_s);
        TestWorkstation station;
        station.writeSettings(settings);
        station.pointAt(database.name());
        QFile::copy(tlsFile(u"ca.pem"_s), station.programDir() + u"/ca-da-estacao.pem"_s);
        // Catches the dialogs the start-up would show, so their texts can be checked without a
        // user.
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;

        // FormCreate returns whether the start-up succeeded.
        QCOMPARE(principal.FormCreate(), starts);
        if (starts) {
            QVERIFY(seam.shown.isEmpty());
            // A successful start is encrypted exactly when database/ssl is not off.
            QCOMPARE(!principal.UniConnection1.tlsCipher().isEmpty(), settings.value(u"database/ssl"_s) != u"off"_s);
            return;
        }
        // A failed start shows exactly one dialog, and it must contain every expected part.
        QCOMPARE(seam.shown.size(), 1);
        for (const QString &part : shownParts)
            QVERIFY2(seam.shown[0].text.contains(part), qPrintable(seam.shown[0].text));
    }

    // A certificate that does not name the server is blamed on the setting
    // that named the server: sys.txt, or database/hosts for one of its servers.
    void theStartNamesWhereAServerWithAnotherNameWasWritten_data()
    {
        QTest::addColumn<bool>("fromHosts");
        QTest::newRow("sys.txt's server") << false;
        QTest::newRow("a server of database/hosts after sys.txt's, down") << true;
    }

    void theStartNamesWhereAServerWithAnotherNameWasWritten()
    {
        QFETCH(bool, fromHosts);
        TestDatabase database(u"tls"_s);
        OtherNameRelay relay(TestDatabase::port());
        unsigned downPort = 0;
        {
            QTcpServer listener;
            QVERIFY(listener.listen(QHostAddress::LocalHost));
            downPort = listener.serverPort();
        }
        const QString relayed = u"127.0.0.2:"_s + QString::number(relay.port());
        TestWorkstation station;
        Overrides settings{{u"database/ssl"_s, u"verify-identity"_s}, {u"database/sslCa"_s, tlsFile(u"ca.pem"_s)},
                           {u"database/port"_s, QString::number(fromHosts ? downPort : relay.port())}};
        if (fromHosts)
            settings.insert(u"database/hosts"_s, relayed);
        station.writeSettings(settings);
        station.pointAt(database.name());
        if (!fromHosts)
            station.writeBesideProgram(u"sys.txt"_s, "127.0.0.2\n");
        // A support log at the default path is held for the whole test; its file is read after
        // FormCreate to check what was logged.
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;

        QVERIFY(!principal.FormCreate());
        QCOMPARE(seam.shown.size(), 1);
        const QString shown = seam.shown[0].text;
        if (fromHosts) {
            // The dialog blames database/hosts both when it describes the server and when it
            // advises what to check, and never mentions sys.txt.
            QVERIFY2(shown.contains(u"servidor "_s + relayed + u" indicado em \"database/hosts\""_s), qPrintable(shown));
            QVERIFY2(shown.contains(u"Confira o nome do servidor "_s + relayed + u" em \"database/hosts\""_s),
                     qPrintable(shown));
            QVERIFY2(!shown.contains(u"sys.txt"_s), qPrintable(shown));
            QFile logFile(workstation::SupportLog::defaultFilePath());
            QVERIFY(logFile.open(QIODevice::ReadOnly));
            const QString logged = QString::fromUtf8(logFile.readAll());
            QVERIFY2(logged.contains(u"Não conectou a "_s + relayed + u" ("_s), qPrintable(logged));
            QVERIFY2(logged.contains(u"servidor "_s + relayed + u" indicado em \"database/hosts\""_s), qPrintable(logged));
            QVERIFY2(!logged.contains(u"indicado em sys.txt"_s), qPrintable(logged));
        } else {
            QVERIFY2(shown.contains(u"indicado em sys.txt"_s), qPrintable(shown));
            QVERIFY2(shown.contains(u"Confira o nome do servidor em sys.txt"_s), qPrintable(shown));
        }
    }

    // A server of database/hosts passed over for the next one: the support
    // log's line about it names database/hosts too, not sys.txt.
    void aServerOfTheListPassedOverIsBlamedWhereItWasWritten()
    {
        TestDatabase database(u"tls"_s);
        OtherNameRelay relay(TestDatabase::port());
        unsigned downPort = 0;
        unsigned alsoDownPort = 0;
        {
            // Both held at once: two different ports where nothing listens afterwards.
            QTcpServer first;
            QTcpServer second;
            QVERIFY(first.listen(QHostAddress::LocalHost) && second.listen(QHostAddress::LocalHost));
            downPort = first.serverPort();
            alsoDownPort = second.serverPort();
        }
        const QString relayed = u"127.0.0.2:"_s + QString::number(relay.port());
        TestWorkstation station;
        station.writeSettings({{u"database/ssl"_s, u"verify-identity"_s}, {u"database/sslCa"_s, tlsFile(u"ca.pem"_s)},
                               {u"database/port"_s, QString::number(downPort)},
                               {u"database/hosts"_s, relayed + u", 127.0.0.1:"_s + QString::number(alsoDownPort)}});
        station.pointAt(database.name());
        const workstation::SupportLog log(workstation::SupportLog::defaultFilePath(), {}, {});
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;

        QVERIFY(!principal.FormCreate());
        QFile logFile(workstation::SupportLog::defaultFilePath());
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(logFile.readAll());
        // The log's line about the passed-over server must name database/hosts as where it was
        // written.
        QVERIFY2(logged.contains(u"O servidor "_s + relayed + u" não pôde ser usado ("_s), qPrintable(logged));
        QVERIFY2(logged.contains(u"servidor "_s + relayed + u" indicado em \"database/hosts\""_s), qPrintable(logged));
        QVERIFY2(!logged.contains(u"indicado em sys.txt"_s), qPrintable(logged));
    }
};

QTEST_MAIN(TestConnectionTls)
#include "tst_connectiontls.moc"
