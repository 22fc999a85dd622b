/*
 * Checks three text rules the screens rely on, each as a data-driven Qt test whose _data slot
 * feeds rows to the slot of the same name through QFETCH. TfrmModelo::TiraAcentos maps listed
 * accented letters and signs one character for one. textos::dataHora writes a moment in a fixed
 * day-first form whatever the default locale. The picture index file, the figuras::Figura enum and
 * the button picture list must agree name by name and number by number.
 */
#include "platform/widgets/PictureList.h"
#include "screens/base/Figuras.h"
#include "screens/base/Textos.h"
#include "screens/base/UModelo.h"

#include <QFile>
#include <QLocale>
#include <QMetaEnum>
#include <QTest>

// The accent table of TiraAcentos, character by character, and what it
// must leave alone. (SomenteNumeros and TrocaVirgulaPorPonto are the data
// layer's rules, tested with them.)
class TestTextos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tiraAcentos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");

        // Thirteen signs in, thirteen blanks out: each sign is blanked rather than removed, so the
        // text keeps its length.
        QTest::newRow("signs become blanks") << QStringLiteral("#&'<>|§ª²³´¹º") << QString(13, QLatin1Char(' '));
        QTest::newRow("A") << QStringLiteral("ÀÁÂÃÄ") << QStringLiteral("AAAAA");
        QTest::newRow("C") << QStringLiteral("Ç") << QStringLiteral("C");
        QTest::newRow("E") << QStringLiteral("ÈÉÊË") << QStringLiteral("EEEE");
        QTest::newRow("I") << QStringLiteral("ÌÍÎÏ") << QStringLiteral("IIII");
        QTest::newRow("N") << QStringLiteral("Ñ") << QStringLiteral("N");
        QTest::newRow("O") << QStringLiteral("ÒÓÔÕÖ") << QStringLiteral("OOOOO");
        QTest::newRow("U") << QStringLiteral("ÙÚÛÜ") << QStringLiteral("UUUU");
        QTest::newRow("a") << QStringLiteral("àáâãä") << QStringLiteral("aaaaa");
        QTest::newRow("c") << QStringLiteral("ç") << QStringLiteral("c");
        QTest::newRow("e") << QStringLiteral("èéêë") << QStringLiteral("eeee");
        QTest::newRow("i") << QStringLiteral("ìíîï") << QStringLiteral("iiii");
        QTest::newRow("n") << QStringLiteral("ñ") << QStringLiteral("n");
        QTest::newRow("o") << QStringLiteral("òóôõö") << QStringLiteral("ooooo");
        QTest::newRow("u") << QStringLiteral("ùúûü") << QStringLiteral("uuuu");

        // The ampersand becomes a blank between the two existing spaces, so one gap turns into
        // three.
        QTest::newRow("company name") << QStringLiteral("AÇÃO & CIA") << QStringLiteral("ACAO   CIA");
        QTest::newRow("place name") << QStringLiteral("São José") << QStringLiteral("Sao Jose");
        QTest::newRow("Latin-1 letters outside the table")
            << QStringLiteral("ÅÆÐ×ØÝÞßåæð÷øýþÿ") << QStringLiteral("ÅÆÐ×ØÝÞßåæð÷øýþÿ");
        QTest::newRow("quote, percent and backslash stay")
            << QStringLiteral("\"50% C:\\bkp\"") << QStringLiteral("\"50% C:\\bkp\"");
        // The emoji is a surrogate pair, two UTF-16 units; it must come out unsplit, and only the
        // final ü is mapped.
        QTest::newRow("beyond Latin-1 stays, emoji whole")
            << QStringLiteral("Ŝ€😀ü") << QStringLiteral("Ŝ€😀u");
        QTest::newRow("carriage return and tab stay") << QStringLiteral("Á\r\tÉ") << QStringLiteral("A\r\tE");
        QTest::newRow("empty") << QString() << QString();

        // Every other printable ASCII character is left as it is.
        QString ascii;
        // Codes 0x20 to 0x7E are the 95 printable ASCII characters; leaving out the six blanked
        // signs keeps 89.
        for (char16_t code = 0x20; code < 0x7F; ++code) {
            if (!QStringLiteral("#&'<>|").contains(QChar(code)))
                ascii += QChar(code);
        }
        QTest::newRow("the rest of ASCII") << ascii << ascii;
    }

    void tiraAcentos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const QString resultado = TfrmModelo::TiraAcentos(texto);
        QCOMPARE(resultado, esperado);
        // The length check holds every mapping to one output unit per input unit, so each
        // character keeps its position in the text.
        QCOMPARE(resultado.size(), texto.size());
    }

    // The screens' and reports' moments: day first, 24 hours, every field
    // two digits (the status card reads them back by position), whatever
    // the workstation's locale; nothing for a NULL column.
    void dataHora_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("one digit each") << QDateTime(QDate(2026, 2, 1), QTime(3, 4, 5))
                                        << QStringLiteral("01/02/2026 03:04:05");
        QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 31), QTime(0, 0))
                                  << QStringLiteral("31/12/2026 00:00:00");
        // Milliseconds are dropped, not rounded: 23:59:59.999 still prints as 23:59:59.
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))
                                   << QStringLiteral("31/12/2026 23:59:59");
        QTest::newRow("none") << QDateTime() << QString();
    }

    void dataHora()
    {
        QFETCH(QDateTime, momento);
        QFETCH(QString, texto);
        // The default is restored before QCOMPARE, which returns on failure, so a failing row
        // cannot leave later rows under US English, whose month-first dates and 12-hour clock
        // would show if the format followed the locale.
        const QLocale antes;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString escrito = textos::dataHora(momento);
        QLocale::setDefault(antes);
        QCOMPARE(escrito, texto);
    }

    // Every picture of resources/imagens/INDICE.txt has its name in the
    // buttons' enum, at its place in the lists, and no name is left over.
    void everyPictureIsNamedAtItsPlace()
    {
        // The source-directory macro is pasted into the literal at compile time, so the file is
        // found whatever the working directory.
        QFile indice(QStringLiteral(ORDEM_SOURCE_DIR "/resources/imagens/INDICE.txt"));
        QVERIFY(indice.open(QIODevice::ReadOnly | QIODevice::Text));
        const QMetaEnum figuras = QMetaEnum::fromType<figuras::Figura>();
        int lidas = 0;
        for (const QString &linha : QString::fromUtf8(indice.readAll()).split(QLatin1Char('\n'))) {
            const QStringList campos = linha.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Only lines of exactly two words whose first begins with a digit are entries;
            // headings and blank lines are skipped.
            if (campos.size() != 2 || !campos.first().front().isDigit())
                continue;
            QString nome;
            // Hyphenated names become one capitalised key, for example novo-item becomes NovoItem;
            // the rest of each piece keeps its case.
            for (const QString &palavra : campos.last().split(QLatin1Char('-')))
                nome += palavra.front().toUpper() + palavra.mid(1);
            bool existe = false;
            // The entry's number must be the enum value of that name, and existe tells whether the
            // name is an enum key at all.
            QCOMPARE(figuras.keyToValue(nome.toLatin1().constData(), &existe), campos.first().toInt());
            QVERIFY2(existe, qPrintable(nome));
            ++lidas;
        }
        // With each entry matched to a key, equal counts leave no key without an entry; the button
        // picture list must hold as many pictures.
        QCOMPARE(figuras.keyCount(), lidas);
        QCOMPARE(lidas, widgets::PictureList::buttonPictures().count());
    }
};

// No QApplication is created, so no slot here may open a window.
QTEST_APPLESS_MAIN(TestTextos)
#include "tst_textos.moc"
