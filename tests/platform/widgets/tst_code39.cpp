/*
 * Checks the module strings built by widgets::code39Modules, and checks that
 * widgets::Code39Barcode keeps a caption it cannot encode. Encoded text sits between two
 * start/stop symbols, each 15 modules long, with one '0' module between symbols. elementsAt reads
 * a symbol back as its nine run widths.
 */
#include "platform/widgets/Code39Barcode.h"

#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The station prints the looked-up item's code as a Code 39 symbol.
class TestCode39 : public QObject
{
    Q_OBJECT

private:
    // The nine element widths (1 or 3) of the character at index in a
    // module string, characters being 15 modules plus a 1-module gap.
    static QString elementsAt(const QString &modules, int index)
    {
        const QString character = modules.mid(index * 16, 15);
        QString elements;
        qsizetype i = 0;
        while (i < character.size()) {
            qsizetype run = 1;
            while (i + run < character.size() && character[i + run] == character[i])
                ++run;
            // A run of 1 gives 'n', a run of 3 gives 'w' and any other length gives '?', so a bad
            // width fails the later checks. For example, "100010111011101" has runs
            // 1,3,1,1,3,1,3,1,1, which give "nwnnwnwnn".
            elements += run == 1 ? u'n' : (run == 3 ? u'w' : u'?');
            i += run;
        }
        return elements;
    }

private Q_SLOTS:
    void anItemCodeBetweenStartAndStop()
    {
        const QString star = u"100010111011101"_s;
        const QString zero = u"101000111011101"_s;
        QCOMPARE(widgets::code39Modules(u"0"_s), star + u'0' + zero + u'0' + star);
        QCOMPARE(widgets::code39Modules(QString()), star + u'0' + star);
    }

    // A wrong width or a repeated pattern would make a scanner read another code.
    void everyCharacterHasNineElementsThreeOfThemWide()
    {
        const QString alphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"_s;
        // The set starts with the start/stop pattern, so a character that repeats it counts as a
        // duplicate.
        QSet<QString> patterns{elementsAt(widgets::code39Modules(QString()), 0)};
        for (const QChar character : alphabet) {
            const QString modules = widgets::code39Modules(QString(character));
            // Start, character and stop make 3 symbols of 15 modules, plus 2 gaps, so 47 modules
            // in all.
            QCOMPARE(modules.size(), 3 * 15 + 2);
            const QString elements = elementsAt(modules, 1);
            QCOMPARE(elements.size(), 9);
            QCOMPARE(elements.count(u'w'), 3);
            // Modules 16 and 30 are the first and last modules of the middle symbol.
            QVERIFY2(modules[16] == u'1' && modules[30] == u'1', qPrintable(QString(character)));
            patterns.insert(elements);
        }
        // The 43 characters plus start/stop make 44 patterns only when no two patterns are the
        // same.
        QCOMPARE(patterns.size(), alphabet.size() + 1);
    }

    void textCode39CannotEncodeGivesNoBars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("lower case") << "a";
        QTest::newRow("accent") << "Ç";
        QTest::newRow("star inside") << "1*2";
        QTest::newRow("emoji") << "1😀";
    }

    void textCode39CannotEncodeGivesNoBars()
    {
        QFETCH(QString, text);
        QCOMPARE(widgets::code39Modules(text), QString());
        widgets::Code39Barcode picture;
        picture.setCaption(text);
        QCOMPARE(picture.caption(), text);
    }
};

QTEST_MAIN(TestCode39)
#include "tst_code39.moc"
