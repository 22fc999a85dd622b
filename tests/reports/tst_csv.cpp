/*
 * Checks the quoting of a single text cell in the spreadsheet file: text whose first non-blank
 * character would start a formula gets a leading apostrophe, even after blanks that importers
 * trim, while other text is kept as it is.
 */
#include "reports/Csv.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The spreadsheet cell: text a spreadsheet would run as a formula, also
// behind the blanks an importer trims, is written as text; the rest as typed.
class TestCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTextCellNeverRuns_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("noArquivo");
        QTest::newRow("formula") << u"=1+1"_s << u"'=1+1"_s;
        // A cell that holds a quote is also wrapped in quotes with the inner quotes doubled; the
        // apostrophe goes in front of the blanks.
        QTest::newRow("spaces before =") << u"   =HYPERLINK(\"x\")"_s << u"\"'   =HYPERLINK(\"\"x\"\")\""_s;
        QTest::newRow("no-break space before +") << u"\u00A0+55 11"_s << u"'\u00A0+55 11"_s;
        QTest::newRow("ideographic space before @") << u"\u3000@SUM(A1)"_s << u"'\u3000@SUM(A1)"_s;
        QTest::newRow("en space and space before -") << u"\u2002 -2+3"_s << u"'\u2002 -2+3"_s;
        QTest::newRow("tab first") << u"\tx"_s << u"'\tx"_s;
        // A carriage return in a cell forces quoting as well as the apostrophe.
        QTest::newRow("carriage return first") << u"\rx"_s << u"\"'\rx\""_s;
        QTest::newRow("spaces before a word") << u"  D'OURO"_s << u"  D'OURO"_s;
        QTest::newRow("sign inside") << u"A-1 = B"_s << u"A-1 = B"_s;
        // Blanks with no sign after them are left untouched, like the empty value.
        QTest::newRow("blanks only") << u" \u00A0 "_s << u" \u00A0 "_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void aTextCellNeverRuns()
    {
        QFETCH(QString, valor);
        QFETCH(QString, noArquivo);
        // texto marks the value as a text cell and celula writes it as it would appear in the
        // file.
        QCOMPARE(reports::Csv::celula(reports::Csv::texto(valor)), noArquivo);
    }
};

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
