/*
 * Table-driven Qt tests of three text helpers: digit extraction, comma replacement and the Latin-1
 * check. Each test slot takes its rows from the matching _data slot through QFETCH and compares
 * them with QCOMPARE, without a GUI.
 */
#include "data/StatementRules.h"

#include <QTest>

class TestStatementRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void somenteNumeros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        // Text with no digit gives eleven zeros, not an empty string, so a caller that parses it
        // gets 0.
        QTest::newRow("empty") << QString() << QStringLiteral("00000000000");
        QTest::newRow("no digit") << QStringLiteral("AB") << QStringLiteral("00000000000");
        QTest::newRow("blanks and dash") << QStringLiteral(" 12-34 ") << QStringLiteral("1234");
        QTest::newRow("zero") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("name with code") << QStringLiteral("JOAO2") << QStringLiteral("2");
        QTest::newRow("injection") << QStringLiteral("1 or 1=1") << QStringLiteral("111");
        // A digit of another script is dropped, leaving only 4: only 0 to 9 are kept.
        QTest::newRow("other scripts' digits") << QStringLiteral("٣4") << QStringLiteral("4");
    }

    void somenteNumeros()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QCOMPARE(data::somenteNumeros(text), digits);
    }

    void trocaVirgulaPorPonto_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("decimal comma") << QStringLiteral("1,5") << QStringLiteral("1.5");
        // Each comma becomes a full stop and dots stay, so a thousands separator yields text that
        // is no plain decimal.
        QTest::newRow("thousands stay") << QStringLiteral("1.234,56") << QStringLiteral("1.234.56");
        QTest::newRow("nothing to change") << QStringLiteral("2.000") << QStringLiteral("2.000");
        QTest::newRow("empty") << QString() << QString();
    }

    void trocaVirgulaPorPonto()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(data::trocaVirgulaPorPonto(text), result);
    }
    void cabeNoLatin1_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("plain") << QStringLiteral("OFICINA D'OURO \\ 50%") << true;
        QTest::newRow("accents") << QStringLiteral("AÇÃO São José ÿ") << true;
        // These lie outside ISO 8859-1 yet are expected to fit, so the check is wider than strict
        // Latin-1.
        QTest::newRow("euro and dashes") << QStringLiteral("€ – — “x” ™") << true;
        QTest::newRow("emoji") << QStringLiteral("ok 😀") << false;
        QTest::newRow("greek") << QStringLiteral("Ω") << false;
        // An empty text fits, so the workshop lookup still opens its query on an empty name
        // filter.
        QTest::newRow("empty") << QString() << true;
    }

    void cabeNoLatin1()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        QCOMPARE(data::cabeNoLatin1(text), fits);
    }
};

QTEST_GUILESS_MAIN(TestStatementRules)
#include "tst_statementrules.moc"
