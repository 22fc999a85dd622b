#include "support/FakeMysqlServer.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/workstation/Settings.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Answer = FakeMysqlServer::Answer;
using db::TlsOptions;

namespace {

enum class Moment { FirstOpening, Reconnect };

TlsOptions options(TlsOptions::Mode mode, bool allowClearText)
{
    TlsOptions tls;
    tls.mode = mode;
    if (mode == TlsOptions::Mode::VerifyCa || mode == TlsOptions::Mode::VerifyIdentity)
        tls.caFile = TestDatabase::serverDir() + u"/tls/ca.pem"_s;
    tls.allowClearTextPassword = allowClearText;
    return tls;
}

// Opens the connection where the fake answers as asked: at once, or after a
// first opening relayed to the real server and a cut link.
void openAgainst(FakeMysqlServer &fake, db::Connection &connection, Answer answer, Moment moment)
{
    if (moment == Moment::FirstOpening) {
        fake.cutAndAnswer(answer);
        connection.open();
        return;
    }
    connection.open();
    fake.cutAndAnswer(answer);
    connection.run(u"select 1"_s, db::Connection::StatementKind::Read);
}

} // namespace

Q_DECLARE_METATYPE(TlsOptions::Mode)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Moment)

// The account's login against a machine that pretends to be the server:
// whatever it announces, it never gets the account's password, at the first
// opening nor at a reconnect after it cut the link.
class TestConnectionLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePasswordNeverReachesAFakeServer_data()
    {
        QTest::addColumn<TlsOptions::Mode>("mode");
        QTest::addColumn<bool>("allowClearText");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Moment>("moment");

        const struct
        {
            const char *name;
            TlsOptions::Mode mode;
            bool allowClearText;
        } modes[] = {
            {"off", TlsOptions::Mode::Off, false},
            {"required", TlsOptions::Mode::Required, false},
            {"required, clear text allowed", TlsOptions::Mode::Required, true},
            {"verify-ca", TlsOptions::Mode::VerifyCa, false},
            {"verify-ca, clear text allowed", TlsOptions::Mode::VerifyCa, true},
            {"verify-identity", TlsOptions::Mode::VerifyIdentity, false},
        };
        const struct
        {
            const char *name;
            Answer answer;
        } answers[] = {
            {"greeting without TLS", Answer::GreetingWithoutTls},
            {"older greeting without TLS", Answer::OldGreeting},
            {"greeting naming clear text", Answer::GreetingClearText},
            {"switch to clear text", Answer::SwitchToClearText},
        };
        for (const auto &mode : modes) {
            for (const auto &answer : answers) {
                // Off has no TLS to lose: a server without it is what off expects.
                if (mode.mode == TlsOptions::Mode::Off
                    && (answer.answer == Answer::GreetingWithoutTls || answer.answer == Answer::OldGreeting))
                    continue;
                for (const Moment moment : {Moment::FirstOpening, Moment::Reconnect}) {
                    QTest::addRow("%s, %s, %s", mode.name, answer.name,
                                  moment == Moment::FirstOpening ? "first opening" : "reconnect")
                        << mode.mode << mode.allowClearText << answer.answer << moment;
                }
            }
        }
    }

    void thePasswordNeverReachesAFakeServer()
    {
        QFETCH(TlsOptions::Mode, mode);
        QFETCH(bool, allowClearText);
        QFETCH(Answer, answer);
        QFETCH(Moment, moment);

        FakeMysqlServer fake(Answer::Relay);
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(fake.port());
        connection.setTimeouts(5, 5, 5);
        connection.setPingAfterIdleMs(0);
        connection.setTls(options(mode, allowClearText));

        try {
            openAgainst(fake, connection, answer, moment);
            QFAIL("the fake server let the connection open");
        } catch (const db::Error &error) {
            // Above off a server without TLS is refused before the login sends
            // anything: not even the account's name, nor an answer to a
            // challenge. An older greeting names no login method, and the
            // client library then answers its challenge before any method of
            // the program runs: only the password stays out of its reach.
            if (mode != TlsOptions::Mode::Off) {
                QCOMPARE(error.tlsFailure(), db::TlsFailure::NotOffered);
                if (answer != Answer::OldGreeting)
                    QCOMPARE(fake.loginPackets(), 0);
            }
        }
        QVERIFY(!connection.isOpen());
        QVERIFY2(!fake.received().contains(TestDatabase::rootPassword().toUtf8()),
                 "the fake server received the account's password");
    }

    // A site whose server checks passwords through PAM may allow, in its
    // settings and knowingly, the methods that hand the password over on a
    // link in clear text; by default the client library refuses them (5010)
    // before sending anything of it.
    void passwordMethodsOnlyWhereAllowed_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("allowed");
        const QByteArray byDefault("[database]\nssl=off\n");
        const QByteArray refused("[database]\nssl=off\nsslAllowClearTextPassword=no\n");
        const QByteArray allowed("[database]\nsslAllowClearTextPassword=yes\n");
        QTest::newRow("clear text, by default") << byDefault << Answer::SwitchToClearText << false;
        QTest::newRow("clear text, refused") << refused << Answer::SwitchToClearText << false;
        QTest::newRow("clear text, allowed") << allowed << Answer::SwitchToClearText << true;
        QTest::newRow("sha256, by default") << byDefault << Answer::SwitchToSha256 << false;
        QTest::newRow("sha256, allowed") << allowed << Answer::SwitchToSha256 << true;
    }

    void passwordMethodsOnlyWhereAllowed()
    {
        QFETCH(QByteArray, settings);
        QFETCH(Answer, answer);
        QFETCH(bool, allowed);
        TestWorkstation station;
        station.writeBesideProgram(u"ordem-producao.ini"_s, settings);

        FakeMysqlServer fake(answer);
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(fake.port());
        connection.setTimeouts(5, 5, 5);
        connection.setTls(workstation::Settings::current().databaseTls());

        try {
            connection.open();
            QFAIL("the fake server let the connection open");
        } catch (const db::Error &error) {
            QCOMPARE(error.number() == db::ErrorCode::LoginMethodRefused, !allowed);
            // The library's text quotes the method's name as the server sent
            // it: the user and the log read the program's own words instead.
            if (!allowed) {
                for (const QString &said : {error.userMessage(), QString::fromUtf8(error.what())}) {
                    QVERIFY2(said.contains(u"database/sslAllowClearTextPassword"_s) && !said.contains(u"plugin"_s),
                             qPrintable(said));
                }
            }
        }
        if (answer == Answer::SwitchToClearText)
            QCOMPARE(fake.received().contains(TestDatabase::rootPassword().toUtf8()), allowed);
    }

    // The real server logs the stations in with mysql_native_password in
    // every mode, the restriction of the login's methods notwithstanding.
    void theRealServerStillLogsIn_data()
    {
        QTest::addColumn<TlsOptions::Mode>("mode");
        QTest::newRow("off") << TlsOptions::Mode::Off;
        QTest::newRow("required") << TlsOptions::Mode::Required;
        QTest::newRow("verify-ca") << TlsOptions::Mode::VerifyCa;
        QTest::newRow("verify-identity") << TlsOptions::Mode::VerifyIdentity;
    }

    void theRealServerStillLogsIn()
    {
        QFETCH(TlsOptions::Mode, mode);
        FakeMysqlServer relay(Answer::Relay);
        db::Connection connection;
        TestDatabase::configure(connection, {});
        connection.setPort(relay.port());
        connection.setPingAfterIdleMs(0);
        connection.setTls(options(mode, false));
        connection.open();
        relay.cutAndAnswer(Answer::Relay);
        QCOMPARE(connection.run(u"select 1"_s, db::Connection::StatementKind::Read).rows.size(), size_t(1));
        QCOMPARE(connection.reconnectCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestConnectionLogin)
#include "tst_connectionlogin.moc"
