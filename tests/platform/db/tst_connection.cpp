/*
 * Runs the data layer against a live server. Each test gets a fresh TestDatabase holding a latin1
 * InnoDB table, valores, and an open db::Connection; init builds both and cleanup drops them.
 * Tests go through db::Query for typed reads, commands and locate, through runRaw for the server's
 * own bytes, and through transaction for all-or-nothing writes. A KILL of the connection's
 * threadId checks reopening. How many reconnects are expected depends on setPingAfterIdleMs: at 0
 * a ping finds the dead link before the statement, while at an hour the statement meets it itself.
 */
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QTest>

#include <memory>

// The data layer against the real server: values as the program reads them,
// statements, errors, transactions, and a connection that outlives the
// server's idea of it.
class TestConnection : public QObject
{
    Q_OBJECT

private:
    // Each test owns its database and connection, replaced in init and released in cleanup, so no
    // test sees another's rows or reconnect count.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    db::Connection &connection() { return *m_connection; }

private Q_SLOTS:
    void init()
    {
        // The UNIQUE KEY on texto is what makes a second 'um' fail inside a transaction. The
        // latin1 charset means accented text must still come back as the same QString.
        m_db = std::make_unique<TestDatabase>(QStringLiteral("conn"), false);
        m_db->exec(QStringLiteral(
            "CREATE TABLE valores (id INT AUTO_INCREMENT PRIMARY KEY, inteiro INT, decimal_ DECIMAL(12,3), "
            "real_ DOUBLE, data DATE, hora TIME, momento DATETIME, texto VARCHAR(40), "
            "bytes VARBINARY(40), UNIQUE KEY (texto)) ENGINE=InnoDB DEFAULT CHARSET=latin1"));
        m_connection = std::make_unique<db::Connection>();
        // configure must come before open, so the connection reaches this test's database by name.
        TestDatabase::configure(*m_connection, m_db->name());
        m_connection->open();
    }

    void cleanup()
    {
        // The connection is released before the test database object, so it never outlives the
        // database it points at.
        m_connection.reset();
        m_db.reset();
    }

    void readsEveryValueKindByNameRegardlessOfCase()
    {
        // One row with every kind of value and one row of all NULLs. '50:00:00' is a TIME past one
        // day, and AES_ENCRYPT stores bytes that are not text.
        m_db->exec(QStringLiteral(
            "INSERT INTO valores (inteiro, decimal_, real_, data, hora, momento, texto, bytes) VALUES "
            "(-42, 1234.5, 0.25, '2024-02-29', '50:00:00', '2024-02-29 13:14:15', 'São José', "
            "AES_ENCRYPT('abc', 9416)), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
        db::Query query(connection());
        query.setSql(QStringLiteral("select * from valores order by id"));
        query.open();
        QCOMPARE(query.recordCount(), 2);

        // Names are matched regardless of case: "INTEIRO" and "Decimal_" find the lower-case
        // columns.
        QCOMPARE(query.fieldByName(QStringLiteral("INTEIRO")).asInteger(), -42);
        QCOMPARE(query.fieldByName(QStringLiteral("Decimal_")).asFloat(), 1234.5);
        // DECIMAL(12,3) keeps its scale as text: 1234.5 reads back as "1234.500".
        QCOMPARE(query.fieldByName(QStringLiteral("decimal_")).asString(), QStringLiteral("1234.500"));
        QCOMPARE(query.fieldByName(QStringLiteral("real_")).asFloat(), 0.25);
        QCOMPARE(query.fieldByName(QStringLiteral("data")).asDate(), QDate(2024, 2, 29));
        const db::Field hora = query.fieldByName(QStringLiteral("hora"));
        QCOMPARE(hora.asString(), QStringLiteral("50:00:00"));
        // Fifty hours is no valid QTime, so asTime is invalid while timeSeconds still gives 50 *
        // 3600 = 180000.
        QVERIFY(!hora.asTime().isValid());
        QCOMPARE(hora.timeSeconds(), 50 * 3600);
        QCOMPARE(query.fieldByName(QStringLiteral("momento")).asDateTime(),
                 QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
        QCOMPARE(query.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("São José"));
        QVERIFY(!query.fieldByName(QStringLiteral("bytes")).asString().isEmpty());

        // The second row: each NULL column reads as an empty string, 0 and an invalid date.
        query.next();
        for (const QString &name : query.fieldNames()) {
            if (name == QStringLiteral("id"))
                continue;
            const db::Field field = query.fieldByName(name);
            QVERIFY2(field.isNull(), qPrintable(name));
            QCOMPARE(field.asString(), QString());
            QCOMPARE(field.asInteger(), 0);
            QVERIFY(!field.asDate().isValid());
        }
        // Moving past the last of the two rows sets eof.
        query.next();
        QVERIFY(query.eof());
    }

    void rawRowsGiveTheServersBytesAndSurviveALostConnection()
    {
        m_db->exec(QStringLiteral("INSERT INTO valores (inteiro, texto, hora) VALUES "
                                  "(7, 'São José \\\\ 100%', '50:00:00'), (NULL, NULL, NULL)"));
        // A read whose connection was killed is sent again, once, before any row is handed out.
        connection().setPingAfterIdleMs(60 * 60 * 1000);
        // The hour-long idle threshold means no ping runs first. runRaw meets the killed session,
        // opens again and sends the read once more, so reconnectCount is 1.
        m_db->exec(QStringLiteral("KILL ") + QString::number(connection().threadId()));
        db::RawRows rows = connection().runRaw(QStringLiteral("select inteiro, TEXTO, hora from valores order by id"));
        QCOMPARE(connection().reconnectCount(), 1);
        QCOMPARE(rows.rowCount(), 2);
        // columnIndex also ignores case: TEXTO was selected, so "texto" is column 1, and an
        // unknown name gives -1.
        QCOMPARE(rows.columnIndex(QStringLiteral("texto")), 1);
        QCOMPARE(rows.columnIndex(QStringLiteral("nada")), -1);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0), QByteArrayView("7"));
        // The C++ "\\\\" is "\\" in SQL, which the server stores as one backslash; the raw value
        // is UTF-8 bytes.
        QCOMPARE(QString::fromUtf8(rows.value(1)), QStringLiteral("São José \\ 100%"));
        QCOMPARE(rows.value(2), QByteArrayView("50:00:00"));
        QVERIFY(!rows.isNull(0));
        QVERIFY(rows.next());
        // A NULL is known only through isNull, since its value is empty like an empty string.
        QVERIFY(rows.isNull(0) && rows.isNull(1));
        QVERIFY(rows.value(1).isEmpty());
        QVERIFY(!rows.next());

        // A refused statement is reported like any other.
        QVERIFY_THROWS_EXCEPTION(db::Error, connection().runRaw(QStringLiteral("select nada from valores")));
        // A command answers with no rows at all.
        db::RawRows none = connection().runRaw(QStringLiteral("do 1"));
        // "do 1" runs without producing a result set, so there are zero rows.
        QCOMPARE(none.rowCount(), 0);
        QVERIFY(!none.next());
    }

    void unknownColumnAndEmptyAnswer()
    {
        db::Query query(connection());
        query.setSql(QStringLiteral("select texto from valores"));
        query.open();
        // The table is empty here, so the query is at eof at once.
        QVERIFY(query.isEmpty());
        QVERIFY(query.eof());
        // A column of an empty answer reads as empty, as screens expect.
        QVERIFY(query.fieldByName(QStringLiteral("TEXTO")).isNull());
        try {
            query.fieldByName(QStringLiteral("nao_existe"));
            QFAIL("an unknown column must be refused");
        } catch (const db::Error &error) {
            // An unknown name is refused with db::Error NoSuchField, naming the column in its
            // text.
            QCOMPARE(error.number(), db::ErrorCode::NoSuchField);
            QVERIFY(error.text().contains(QStringLiteral("nao_existe")));
        }
    }

    void commandsReportRowsAffectedAndNewKey()
    {
        db::Query query(connection());
        query.clear();
        query.add(QStringLiteral("insert into valores (texto, inteiro)"));
        query.add(QStringLiteral("values ('a', 1), ('b', 1), ('c', 2)"));
        query.execSql();
        // For a multi-row insert, lastInsertId is the first new id; the table is new, so it is 1.
        QCOMPARE(query.rowsAffected(), 3ULL);
        QCOMPARE(query.lastInsertId(), 1ULL);
        query.setSql(QStringLiteral("update valores set inteiro = 9 where inteiro = 1"));
        query.execSql();
        // Only 'a' and 'b' had inteiro = 1.
        QCOMPARE(query.rowsAffected(), 2ULL);
        query.setSql(QStringLiteral("select * from valores order by texto"));
        query.open();
        QVERIFY(query.locate(QStringLiteral("TEXTO"), QStringLiteral("c")));
        // recNo counts from zero: ordered by texto, 'c' is the third row, so it is 2. A failed
        // locate leaves the position where it was.
        QCOMPARE(query.recNo(), 2);
        QVERIFY(!query.locate(QStringLiteral("texto"), QStringLiteral("z")));
        QCOMPARE(query.recNo(), 2);
    }

    void refusedStatementKeepsServerTextAndConnection()
    {
        db::Query query(connection());
        query.setSql(QStringLiteral("selec * from valores"));
        try {
            query.open();
            QFAIL("a malformed statement must fail");
        } catch (const db::Error &error) {
            // 1064 is the server's syntax refusal. Outcome Refused means nothing ran, and the same
            // connection serves the next statement with no reconnect.
            QCOMPARE(error.number(), 1064U);
            QVERIFY(error.text().contains(QStringLiteral("syntax")));
            QCOMPARE(error.outcome(), db::Error::Outcome::Refused);
            QVERIFY(!error.connectionLost());
            QCOMPARE(error.statement(), QStringLiteral("selec * from valores"));
        }
        query.setSql(QStringLiteral("select count(*) as n from valores"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("n")).asInteger(), 0);
        QCOMPARE(connection().reconnectCount(), 0);
    }

    void transactionCommitsOrRollsBackAsAWhole()
    {
        db::Query query(connection());
        connection().transaction([&] {
            query.setSql(QStringLiteral("insert into valores (texto) values ('um')"));
            query.execSql();
            query.setSql(QStringLiteral("insert into valores (texto) values ('dois')"));
            query.execSql();
        });
        // Both inserts of the first transaction are committed.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores")), QStringLiteral("2"));

        QVERIFY_THROWS_EXCEPTION(db::Error, connection().transaction([&] {
            query.setSql(QStringLiteral("update valores set inteiro = 7"));
            query.execSql();
            // The duplicate 'um' breaks the UNIQUE key, so the update before it is rolled back
            // with it: no row keeps inteiro = 7.
            query.setSql(QStringLiteral("insert into valores (texto) values ('um')")); // duplicate key
            query.execSql();
        }));
        // After the exception no transaction is left open on the connection.
        QVERIFY(!connection().inTransaction());
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores where inteiro = 7")), QStringLiteral("0"));
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores")), QStringLiteral("2"));
    }

    void killedConnectionIsReopenedAndNothingIsWrittenTwice()
    {
        db::Query query(connection());
        // At 0 the ping runs before the statement, so the killed session is found before the
        // insert is sent.
        connection().setPingAfterIdleMs(0);
        m_db->exec(QStringLiteral("KILL ") + QString::number(connection().threadId()));
        // With a ping before the statement the write goes to a new connection, once.
        query.setSql(QStringLiteral("insert into valores (texto) values ('depois do kill')"));
        query.execSql();
        QCOMPARE(connection().reconnectCount(), 1);
        // One row, so the insert reached the new connection exactly once.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores")), QStringLiteral("1"));

        // Without the ping the write meets the dead connection: it is reported,
        // not sent again, and the next statement works on a new connection.
        connection().setPingAfterIdleMs(60 * 60 * 1000);
        m_db->exec(QStringLiteral("KILL ") + QString::number(connection().threadId()));
        query.setSql(QStringLiteral("insert into valores (texto) values ('perdido')"));
        try {
            query.execSql();
            QFAIL("a write on a killed connection must be reported");
        } catch (const db::Error &error) {
            QVERIFY(error.connectionLost());
            // The insert may have reached the server before the link died, so the outcome is
            // Unknown and the write is not sent again; the count below shows it was not stored.
            QCOMPARE(error.outcome(), db::Error::Outcome::Unknown);
            QVERIFY(error.userMessage().contains(QStringLiteral("não é possível saber")));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores where texto = 'perdido'")),
                 QStringLiteral("0"));

        // The next statement reconnects; a read is even sent again by itself.
        query.setSql(QStringLiteral("select count(*) as n from valores"));
        query.open();
        // The read opens a new connection: the second reconnect.
        QCOMPARE(connection().reconnectCount(), 2);
        m_db->exec(QStringLiteral("KILL ") + QString::number(connection().threadId()));
        // Killed again with no ping: the read itself meets the dead link and is sent again, giving
        // the third reconnect. n is 1, from the row written after the first kill.
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("n")).asInteger(), 1);
        QCOMPARE(connection().reconnectCount(), 3);
    }

    void serverRestartIsSurvived()
    {
        // Restarting needs the server's directory, so without it the test is skipped.
        if (TestDatabase::serverDir().isEmpty())
            QSKIP("ORDEM_TEST_DB_DIR not set");
        m_db->exec(QStringLiteral("insert into valores (texto) values ('antes')"));
        // The read after the restart opens again on its own and still sees 'antes'.
        TestDatabase::restartServer();
        db::Query query(connection());
        query.setSql(QStringLiteral("select texto from valores"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("texto")).asString(), QStringLiteral("antes"));

        TestDatabase::restartServer();
        QTest::qWait(1100); // idle long enough for the ping before the write
        query.setSql(QStringLiteral("insert into valores (texto) values ('depois')"));
        query.execSql();
        // Two rows: 'antes' and 'depois', the write sent once after the restart.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from valores")), QStringLiteral("2"));
    }

    void closedConnectionRefusesStatements()
    {
        // A closed connection refuses statements and is not reopened by them.
        connection().close();
        db::Query query(connection());
        query.setSql(QStringLiteral("select 1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, query.open());
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
