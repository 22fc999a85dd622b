/*
 * Stores awkward text through SQL built by concatenation with data::literal and
 * data::likeContains, and checks that it comes back exactly as typed. initTestCase creates a
 * scratch database with a latin1 table that holds one utf8mb4 column, and it opens one connection
 * that all slots share. cleanupTestCase releases the connection before the database. Each data row
 * first sets the session's sql_mode with or without NO_BACKSLASH_ESCAPES, so the same text is
 * quoted under both escaping rules. Row counts are read through TestDatabase rather than the
 * connection.
 */
#include "support/TestDatabase.h"

#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QTest>

#include <memory>

// Text typed by people reaches SQL only as a literal made by the connection:
// whatever it holds, it is stored and found exactly as typed.
class TestQuote : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    // Returns the stored text only if the row is found again both by equality and by a LIKE
    // pattern built from the same text. Otherwise it returns a marker that cannot equal any input,
    // so the comparison fails and names which search missed.
    QString roundTrip(const QString &column, const QString &text)
    {
        db::Query query(*m_connection);
        // The table is emptied first, so a record count of 1 means this text matched and not a row
        // left by an earlier data row.
        query.setSql(QStringLiteral("delete from textos"));
        query.execSql();
        query.setSql(QStringLiteral("insert into textos set ") + column + QLatin1Char('=')
                     + data::literal(*m_connection, text));
        query.execSql();
        QString found;
        query.setSql(QStringLiteral("select ") + column + QStringLiteral(" as v from textos where ") + column
                     + QStringLiteral(" = ") + data::literal(*m_connection, text));
        query.open();
        if (query.recordCount() != 1)
            return QStringLiteral("<not found by equality>");
        // Found again by a pattern search, as the registers search.
        query.setSql(QStringLiteral("select ") + column + QStringLiteral(" as v from textos where ") + column
                     + QStringLiteral(" like ") + data::likeContains(*m_connection, text));
        query.open();
        if (query.recordCount() != 1)
            return QStringLiteral("<not found by pattern>");
        return query.fieldByName(QStringLiteral("v")).asString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("quote"), false);
        // The table's default charset is latin1, so only the column named unicode accepts
        // characters outside latin1.
        m_db->exec(QStringLiteral("CREATE TABLE textos (latino TEXT, unicode TEXT CHARACTER SET utf8mb4) "
                                  "ENGINE=InnoDB DEFAULT CHARSET=latin1"));
        m_connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_connection, m_db->name());
        m_connection->open();
    }

    void cleanupTestCase()
    {
        m_connection.reset();
        m_db.reset();
    }

    void hostileTextRoundTrips_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noBackslashEscapes");

        // The last text is 1999 letters x followed by a quote, 2000 characters in all, so quoting
        // is tested on a long literal that ends in a quote.
        const QList<QPair<const char *, QString>> texts{
            {"single quote", QStringLiteral("D'OURO")},
            {"backslash", QStringLiteral("C:\\bkp\\")},
            {"backslash before quote", QStringLiteral("\\'")},
            {"injection", QStringLiteral("\\' OR 1=1 -- ")},
            {"percent and underscore", QStringLiteral("50% _x_")},
            {"accents and euro", QStringLiteral("AÇÃO São José €")},
            {"double quote and newline", QStringLiteral("\"a\"\nb\r\tc")},
            {"2000 characters", QString(1999, QLatin1Char('x')) + QLatin1Char('\'')},
        };
        // Each text runs under both modes, plus one emoji row per mode: 2 × 9 = 18 rows.
        for (const bool mode : {false, true}) {
            for (const auto &[name, text] : texts) {
                QTest::addRow("%s, %s", name, mode ? "NO_BACKSLASH_ESCAPES" : "default mode")
                    << QStringLiteral("latino") << text << mode;
            }
            QTest::addRow("emoji in utf8mb4 column, %s", mode ? "NO_BACKSLASH_ESCAPES" : "default mode")
                << QStringLiteral("unicode") << QStringLiteral("ok 👍🏽 \\' 😀") << mode;
        }
    }

    void hostileTextRoundTrips()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(bool, noBackslashEscapes);
        db::Query mode(*m_connection);
        // The mode persists on the shared session, so each row sets it explicitly instead of
        // inheriting the previous row's mode.
        mode.setSql(noBackslashEscapes ? QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")
                                       : QStringLiteral("SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')"));
        mode.execSql();
        QCOMPARE(roundTrip(column, text), text);
        // Exactly one row must exist after the round trip.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from textos")), QStringLiteral("1"));
    }

    void emojiInLatin1ColumnIsRefusedWithAClearMessage()
    {
        db::Query query(*m_connection);
        query.setSql(QStringLiteral("delete from textos"));
        query.execSql();
        query.setSql(QStringLiteral("insert into textos set latino=") + data::literal(*m_connection, QStringLiteral("😀")));
        try {
            // The server must reject this insert; reaching QFAIL means the insert succeeded.
            query.execSql();
            QFAIL("the server must refuse a character latin1 cannot hold");
        } catch (const db::Error &error) {
            // The test expects this server error number and a user message that starts with the
            // program's own wording.
            QCOMPARE(error.number(), 1366U);
            QVERIFY(error.userMessage().startsWith(QStringLiteral("O texto contém caracteres")));
        }
        // The refused insert left no row behind.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from textos")), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestQuote)
#include "tst_quote.moc"
