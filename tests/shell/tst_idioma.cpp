#include "shell/Idioma.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// The program's language: numbers the workstation's way (the Brazilian way
// where it names no language), and Qt's own dialogs in Portuguese.
class TestIdioma : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersFollowTheWorkstationOrTheBrazilianWay_data()
    {
        QTest::addColumn<QString>("daEstacao");
        QTest::addColumn<QString>("doPrograma");
        QTest::newRow("no language (C, a service's console)") << u"C"_s << u"pt_BR"_s;
        QTest::newRow("Brazilian") << u"pt_BR"_s << u"pt_BR"_s;
        QTest::newRow("English, chosen by the workstation") << u"en_US"_s << u"en_US"_s;
        QTest::newRow("Portuguese of Portugal") << u"pt_PT"_s << u"pt_PT"_s;
    }

    void numbersFollowTheWorkstationOrTheBrazilianWay()
    {
        QFETCH(QString, daEstacao);
        QFETCH(QString, doPrograma);
        QCOMPARE(idioma::localDoPrograma(QLocale(daEstacao)).name(), doPrograma);
    }

    void qtsOwnDialogsSpeakPortuguese()
    {
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), u"Look in:"_s);
        QVERIFY2(idioma::aplica(), qPrintable(idioma::pastasDasTraducoes().join(u", "_s)));
        // What the workshop's file dialogs and message boxes show.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), u"Salvar"_s);
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != u"Look in:"_s);
    }
};

QTEST_MAIN(TestIdioma)
#include "tst_idioma.moc"
