/*
 * Tests widgets::Calculator by driving its key methods from a string, then checking value() and
 * the display text in Brazilian Portuguese. It then tests the CalcEdit popup: OK and Enter hand
 * the result to the field, Escape leaves the field as it was, and an error result is not handed
 * over.
 */
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/Calculator.h"
#include "platform/widgets/CalculatorPopup.h"

#include <QLocale>
#include <QTest>

// The drop-down calculator of the decimal fields: how it works out key
// sequences, and how its result reaches the field.
class TestCalculator : public QObject
{
    Q_OBJECT

private:
    // Presses the keys of a text: digits, ",", + - * /, "=", "C" and "<" (backspace).
    static void press(widgets::Calculator &calculator, const QString &keys)
    {
        // Any character not listed goes to operation() unchanged.
        for (const QChar key : keys) {
            if (key.isDigit())
                calculator.digit(key.digitValue());
            else if (key == QLatin1Char(','))
                calculator.decimalPoint();
            else if (key == QLatin1Char('='))
                calculator.equals();
            else if (key == QLatin1Char('C'))
                calculator.clear();
            else if (key == QLatin1Char('<'))
                calculator.backspace();
            else
                calculator.operation(key);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run, so that QLocale() in the tests uses the comma as the decimal
        // separator.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void sequences_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("display");

        QTest::newRow("starts from the field's value") << 2.5 << QString() << 2.5 << "2,5";
        QTest::newRow("typing replaces the start") << 2.5 << "7" << 7.0 << "7";
        QTest::newRow("decimal entry") << 0.0 << "12,5" << 12.5 << "12,5";
        QTest::newRow("entry keeps its trailing separator") << 0.0 << "3," << 3.0 << "3,";
        // There is no precedence: pressing * turns 2+3 into 5, then 5*4 gives 20.
        QTest::newRow("left to right, as a pocket calculator") << 0.0 << "2+3*4=" << 20.0 << "20";
        QTest::newRow("operation on the start value") << 1.25 << "*4=" << 5.0 << "5";
        QTest::newRow("a second operation key replaces the first") << 0.0 << "9+-4=" << 5.0 << "5";
        QTest::newRow("an operation shows the running result") << 0.0 << "6*7-" << 42.0 << "42";
        QTest::newRow("division") << 0.0 << "10/4=" << 2.5 << "2,5";
        QTest::newRow("negative result") << 0.0 << "3-5=" << -2.0 << "-2";
        // After a division by zero, value() is 0 and the display shows Erro.
        QTest::newRow("division by zero") << 0.0 << "8/0=" << 0.0 << "Erro";
        QTest::newRow("a digit after an error starts afresh") << 0.0 << "8/0=5" << 5.0 << "5";
        QTest::newRow("clear") << 0.0 << "12+3C" << 0.0 << "0";
        QTest::newRow("backspace") << 0.0 << "125<" << 12.0 << "12";
        QTest::newRow("one separator only") << 0.0 << "1,,5" << 1.5 << "1,5";
        // Digits past the fifteenth are dropped, so the sixteenth and seventeenth keys change
        // nothing.
        QTest::newRow("no more than 15 digits") << 0.0 << "12345678901234567" << 123456789012345.0
                                                << "123456789012345";
    }

    void sequences()
    {
        QFETCH(double, start);
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(QString, display);
        widgets::Calculator calculator(start);
        press(calculator, keys);
        QCOMPARE(calculator.value(), value);
        QCOMPARE(calculator.displayText(QLocale()), display);
    }

    void okHandsTheResultToTheField()
    {
        widgets::CalcEdit field;
        field.setValue(1.5);
        field.showCalculator();
        auto *popup = field.findChild<widgets::CalculatorPopup *>();
        QVERIFY(popup);
        QCOMPARE(popup->calculator().value(), 1.5);
        popup->press(QStringLiteral("*"));
        popup->press(QStringLiteral("3"));
        popup->press(QStringLiteral("OK")); // works out the pending operation first
        QCOMPARE(field.value(), 4.5);
        // The field shows the locale's comma with six decimals.
        QCOMPARE(field.text(), QStringLiteral("4,500000"));
    }

    void escapeLeavesTheFieldAsItWas()
    {
        widgets::CalcEdit field;
        field.setValue(2);
        field.showCalculator();
        QPointer<widgets::CalculatorPopup> popup = field.findChild<widgets::CalculatorPopup *>();
        QVERIFY(popup);
        QTest::keyClicks(popup, QStringLiteral("9+1"));
        // Keys typed on the keyboard work as the buttons do: 9 replaces the start value 2, then +
        // and 1 leave 1 as the current entry.
        QCOMPARE(popup->calculator().value(), 1.0);
        QTest::keyClick(popup, Qt::Key_Escape);
        QCOMPARE(field.value(), 2.0);
    }

    void keyboardEnterAcceptsAndAnErrorIsNotHandedOver()
    {
        widgets::CalcEdit field;
        field.showCalculator();
        auto *popup = field.findChild<widgets::CalculatorPopup *>();
        QVERIFY(popup);
        QTest::keyClicks(popup, QStringLiteral("7/0"));
        // Return with an error showing leaves the field at 0, and the popup stays open for more
        // keys.
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(popup->calculator().displayText(QLocale()), QStringLiteral("Erro"));
        QCOMPARE(field.value(), 0.0);

        // A typed period also enters the decimal separator: 7.25 starts afresh after the error,
        // and Enter hands it over.
        QTest::keyClicks(popup, QStringLiteral("7.25"));
        QTest::keyClick(popup, Qt::Key_Enter);
        QCOMPARE(field.value(), 7.25);
    }
};

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
