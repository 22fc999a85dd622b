/*
 * Checks how db::Field reads a column value that arrives as server text, by the column's kind: as
 * an integer and a float, as a time and a count of seconds, and as display text shaped by the
 * default QLocale and the program's short date format. Each data-driven slot pairs a table with a
 * body that builds one Field from a name, a kind and a text and compares each reading. Two slots
 * change process-wide state: the default locale and the short date format.
 */
#include "platform/db/Error.h"
#include "platform/db/Field.h"

#include <QLocale>
#include <QTest>

// Values arrive as the server's text; these are the readings screens rely on.
class TestField : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("number");
        QTest::newRow("whole") << QStringLiteral("42") << qint64(42) << 42.0;
        QTest::newRow("negative") << QStringLiteral("-7") << qint64(-7) << -7.0;
        // 1500.600 reads as 1500.6, and the integer reading rounds to the nearest whole number,
        // 1501, rather than truncating to 1500.
        QTest::newRow("decimal rounds") << QStringLiteral("1500.600") << qint64(1501) << 1500.6;
        // Empty text reads as zero in both readings instead of being refused like text that holds
        // no number.
        QTest::newRow("blank is zero") << QStringLiteral("") << qint64(0) << 0.0;
        // 9007199254740993 is 2^53 + 1, which no double can hold. The integer reading must still
        // be exact, so it cannot pass through a double; the float side is compared with the
        // nearest double, 9007199254740992.
        QTest::newRow("big") << QStringLiteral("9007199254740993") << qint64(9007199254740993LL) << 9007199254740993.0;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, integer);
        QFETCH(double, number);
        const db::Field field(QStringLiteral("n"), db::ColumnKind::Decimal, text);
        QCOMPARE(field.asInteger(), integer);
        QCOMPARE(field.asFloat(), number);
    }

    void textThatIsNoNumberIsRefused()
    {
        const db::Field field(QStringLiteral("codcli"), db::ColumnKind::Text, QStringLiteral("12a"));
        // Both readings throw db::Error for text with a stray letter, rather than reading the
        // leading 12.
        QVERIFY_THROWS_EXCEPTION(db::Error, field.asInteger());
        QVERIFY_THROWS_EXCEPTION(db::Error, field.asFloat());
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<qint64>("seconds");
        // 9 × 3600 + 41 × 60 + 7 = 34867 seconds.
        QTest::newRow("in a day") << QStringLiteral("09:41:07") << QTime(9, 41, 7) << qint64(34867);
        // Both readings drop the fraction: the QTime keeps the whole second and the count is 1.
        QTest::newRow("fraction") << QStringLiteral("00:00:01.500000") << QTime(0, 0, 1) << qint64(1);
        // Durations past 24 hours or below zero have no QTime, so asTime gives an invalid one,
        // while timeSeconds still counts them: 50 × 3600 = 180000.
        QTest::newRow("over a day") << QStringLiteral("50:00:00") << QTime() << qint64(180000);
        QTest::newRow("negative") << QStringLiteral("-01:00:00") << QTime() << qint64(-3600);
        // 838 × 3600 + 59 × 60 + 59 = 3020399.
        QTest::newRow("long") << QStringLiteral("838:59:59") << QTime() << qint64(3020399);
    }

    void times()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        QFETCH(qint64, seconds);
        const db::Field field(QStringLiteral("tempo"), db::ColumnKind::Time, text);
        QCOMPARE(field.asTime(), time);
        QCOMPARE(field.timeSeconds(), seconds);
        // asString returns the server text unchanged, even when it could not become a QTime.
        QCOMPARE(field.asString(), text);
    }

    // Shown with the workstation's separator, never grouped (the text is
    // typed back into an edit box); the server's text stays as it came.
    void decimalsShowWithTheWorkstationsSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten, Brazilian") << QStringLiteral("pt_BR") << int(db::ColumnKind::Decimal)
                                        << QStringLiteral("10.000") << QStringLiteral("10,000");
        QTest::newRow("thousands, Brazilian") << QStringLiteral("pt_BR") << int(db::ColumnKind::Decimal)
                                              << QStringLiteral("-1234.50000") << QStringLiteral("-1234,50000");
        QTest::newRow("a float, Brazilian") << QStringLiteral("pt_BR") << int(db::ColumnKind::Float)
                                            << QStringLiteral("0.25") << QStringLiteral("0,25");
        QTest::newRow("ten, full stop") << QStringLiteral("C") << int(db::ColumnKind::Decimal)
                                        << QStringLiteral("10.000") << QStringLiteral("10.000");
        // Integer and Text kinds are not localized, so the stop inside a code survives under
        // pt_BR.
        QTest::newRow("an integer") << QStringLiteral("pt_BR") << int(db::ColumnKind::Integer)
                                    << QStringLiteral("1234") << QStringLiteral("1234");
        QTest::newRow("a text with a stop") << QStringLiteral("pt_BR") << int(db::ColumnKind::Text)
                                            << QStringLiteral("AN-1.5") << QStringLiteral("AN-1.5");
    }

    void decimalsShowWithTheWorkstationsSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The display reads the default locale, so the default is set just before the single
        // asDisplayText call.
        QLocale::setDefault(QLocale(locale));
        const db::Field field(QStringLiteral("n"), static_cast<db::ColumnKind>(kind), text);
        const QString display = field.asDisplayText();
        // The locale is restored before QCOMPARE, which returns from the slot on failure and would
        // otherwise leave pt_BR as the default for later rows.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(display, shown);
        QCOMPARE(field.asString(), text);
    }

    void datesShowInTheProgramsFormat()
    {
        // The format is global state, and each date display below depends on it.
        db::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
        const db::Field date(QStringLiteral("dtpedido"), db::ColumnKind::Date, QStringLiteral("2012-03-14"));
        QCOMPARE(date.asDisplayText(), QStringLiteral("14/03/2012"));
        const db::Field moment(QStringLiteral("m"), db::ColumnKind::DateTime, QStringLiteral("2012-03-14 09:41:07"));
        QCOMPARE(moment.asDisplayText(), QStringLiteral("14/03/2012 09:41:07"));
        const db::Field midnight(QStringLiteral("m"), db::ColumnKind::DateTime, QStringLiteral("2012-03-14 00:00:00"));
        // A DateTime at exactly midnight shows the date alone.
        QCOMPARE(midnight.asDisplayText(), QStringLiteral("14/03/2012"));
        const db::Field zero(QStringLiteral("d"), db::ColumnKind::Date, QStringLiteral("0000-00-00"));
        // The all-zero date has no valid QDate, and its display falls back to the server text as
        // it came.
        QVERIFY(!zero.asDate().isValid());
        QCOMPARE(zero.asDisplayText(), QStringLiteral("0000-00-00"));
        const db::Field text(QStringLiteral("t"), db::ColumnKind::Text, QStringLiteral("2012-03-14"));
        // A Text column holding a date-like string is not reformatted.
        QCOMPARE(text.asDisplayText(), QStringLiteral("2012-03-14"));
    }
};

QTEST_GUILESS_MAIN(TestField)
#include "tst_field.moc"
