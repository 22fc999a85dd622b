/*
 * Drives the shared input and display widgets through QTest. Each edit is placed in a shown,
 * active window by Janela, typed into with simulated keys, then left by moving focus to a sibling
 * line edit so its on-leave reformatting runs. Data-driven slots pair a _data table with a test
 * that fetches its columns by name, so the names and types in both must match. The CalcEdit cases
 * set the process-wide default locale per row, and cleanup puts it back after each test. Picture
 * lists, picture buttons, the status bar and the chart axis are checked on their objects directly,
 * without a window.
 */
#include "data/StatementRules.h"
#include "platform/widgets/BarChart.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/PictureList.h"
#include "platform/widgets/StatusBar.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The widgets the working screens are built from, as an operator types into
// them and as the screens read them.
class TestWidgets : public QObject
{
    Q_OBJECT

private:
    // A shown window holding the edit under test and one more control to
    // move the focus to.
    struct Janela
    {
        QWidget window;
        QLineEdit *other;

        // Takes a heap-allocated field. Adding it to the layout reparents it to window, which
        // deletes it, along with other, when the Janela goes out of scope.
        explicit Janela(QWidget *field)
            : other(new QLineEdit)
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(field);
            layout->addWidget(other);
            window.show();
            window.activateWindow();
            // Key clicks go to the focus widget, so the window must be active before the field can
            // hold the focus.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // Focus is set only after activation, because a widget in an inactive window does not
            // report hasFocus.
            field->setFocus();
            QVERIFY(field->hasFocus());
        }

        // Moving the focus away runs the field's focus-out handling, which rewrites the text (for
        // example '000123' becomes '123').
        void leave() { other->setFocus(); }
    };

private Q_SLOTS:
    void cleanup()
    {
        // Runs after every test function. It undoes the default locale the CalcEdit tests set, so
        // the next test starts from C.
        QLocale::setDefault(QLocale::c());
    }

    void numericEditTakesDigitsOnly_data()
    {
        // Columns are the keys typed, the text right after typing, the value read, and the text
        // once the focus has left.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("afterLeaving");

        QTest::newRow("bar code") << "7891234" << "7891234" << qint64(7891234) << "7891234";
        QTest::newRow("letters, signs and blanks are refused") << "12a-3 4,5" << "12345" << qint64(12345) << "12345";
        QTest::newRow("leading zeros go when leaving") << "000123" << "000123" << qint64(123) << "123";
        QTest::newRow("emptied shows 0") << "" << "" << qint64(0) << "0";
        // Nineteen digits are typed and the nineteenth is refused. The 18 that stay still fit in a
        // qint64, whose maximum is about 9.22e18.
        QTest::newRow("at most 18 digits") << "1234567890123456789" << "123456789012345678"
                                           << qint64(123456789012345678) << "123456789012345678";
        QTest::newRow("quotes and backslashes are refused") << "1'2\"3\\4%" << "1234" << qint64(1234) << "1234";
    }

    void numericEditTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, whileTyping);
        QFETCH(qint64, value);
        QFETCH(QString, afterLeaving);
        auto *field = new widgets::NumericEdit;
        Janela janela(field);
        // A new field shows 0. Selecting all and pressing Backspace empties it, so the typed keys
        // start from an empty text.
        QCOMPARE(field->text(), QStringLiteral("0"));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), whileTyping);
        QCOMPARE(field->value(), value);
        janela.leave();
        QCOMPARE(field->text(), afterLeaving);
        // The screens' digits helper gives back the left text unchanged.
        QCOMPARE(data::somenteNumeros(field->text()), afterLeaving);
    }

    void numericEditSetsItsValueAndReportsEveryKey()
    {
        auto *field = new widgets::NumericEdit;
        Janela janela(field);
        QSignalSpy changed(field, &QLineEdit::textChanged);
        field->setValue(42);
        QCOMPARE(field->text(), QStringLiteral("42"));
        // setValue(42) emits textChanged exactly once.
        QCOMPARE(changed.count(), 1);

        // A screen's key handler sees the key before the field acts on it.
        QStringList seen;
        connect(field, &widgets::NumericEdit::keyPressed, this,
                [&](QKeyEvent *key) { seen << key->text() + QLatin1Char('|') + field->text(); });
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_7);
        QTest::keyClick(field, Qt::Key_Return);
        // Each entry is the key's text and the field's text at the moment of the signal. End has
        // no text. 7 arrives while the text is still 42, and Return ('\r') sees 427. So keyPressed
        // fires before the field handles each key.
        QCOMPARE(seen, (QStringList{QStringLiteral("|42"), QStringLiteral("7|42"), QStringLiteral("\r|427")}));
    }

    void calcEditFollowsTheDecimalSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("afterLeaving");

        // On leaving, the text is shown with six decimals and the locale's separator.
        QTest::newRow("comma") << "pt_BR" << "1,5" << "1,5" << 1.5 << "1,500000";
        QTest::newRow("keypad full stop types the comma") << "pt_BR" << "1.5" << "1,5" << 1.5 << "1,500000";
        QTest::newRow("no thousands separator") << "pt_BR" << "1234,25" << "1234,25" << 1234.25 << "1234,250000";
        // Typing stops after five decimals: 0,1234567 holds 0,12345, and leaving pads it to
        // 0,123450.
        QTest::newRow("five decimals at most") << "pt_BR" << "0,1234567" << "0,12345" << 0.12345 << "0,123450";
        // The a and the x are refused, and so is the second comma, which leaves 2,51.
        QTest::newRow("letters and a second separator refused") << "pt_BR" << "2a,5,1x" << "2,51" << 2.51 << "2,510000";
        QTest::newRow("negative") << "pt_BR" << "-3,25" << "-3,25" << -3.25 << "-3,250000";
        QTest::newRow("emptied") << "pt_BR" << "" << "" << 0.0 << "0,000000";
        // Under en_US the full stop is the separator, so a typed comma becomes a full stop.
        QTest::newRow("full stop workstation: comma types the full stop") << "en_US" << "1,5" << "1.5" << 1.5
                                                                           << "1.500000";
    }

    void calcEditFollowsTheDecimalSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, whileTyping);
        QFETCH(double, value);
        QFETCH(QString, afterLeaving);
        // Set before the field is made, so the field is built under this row's locale.
        QLocale::setDefault(QLocale(locale));
        auto *field = new widgets::CalcEdit;
        Janela janela(field);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), whileTyping);
        QCOMPARE(field->value(), value);
        janela.leave();
        QCOMPARE(field->text(), afterLeaving);
        // The screens put the text into statements with the comma turned into a full stop.
        bool isNumber = false;
        const double inStatement = data::trocaVirgulaPorPonto(field->text()).toDouble(&isNumber);
        QVERIFY(isNumber);
        QCOMPARE(inStatement, value);
    }

    void calcEditValueIsRoundedToFiveDecimals()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        widgets::CalcEdit field;
        // A new field shows zero with six decimals.
        QCOMPARE(field.text(), QStringLiteral("0,000000"));
        field.setValue(1234567.123456);
        // 1234567.123456 rounds to five decimals, giving 1234567.12346. It is then shown with six,
        // so the last digit shown is 0.
        QCOMPARE(field.text(), QStringLiteral("1234567,123460"));
        QCOMPARE(field.value(), 1234567.12346);
        field.setValue(-0.000001);
        // -0.000001 rounds to zero at five decimals and shows no minus sign.
        QCOMPARE(field.text(), QStringLiteral("0,000000"));
        field.setValue(1e15); // beyond what the field holds
        // After a value too large for the field, the value reads 0.
        QCOMPARE(field.value(), 0.0);
    }

    void calcEditReportsEveryKeyBeforeActingOnIt()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto *field = new widgets::CalcEdit;
        Janela janela(field);
        field->selectAll();
        QStringList seen;
        connect(field, &widgets::CalcEdit::keyPressed, this,
                [&](QKeyEvent *key) { seen << key->text() + QLatin1Char('|') + field->text(); });
        QTest::keyClick(field, Qt::Key_2);
        QTest::keyClick(field, Qt::Key_Return);
        // With all the text selected, the 2 is seen while the text is still 0,000000. Once it has
        // replaced the selection, Return sees 2.
        QCOMPARE(seen, (QStringList{QStringLiteral("2|0,000000"), QStringLiteral("\r|2")}));
    }

    void pictureListsHoldTheButtonPictures()
    {
        const widgets::PictureList normal = widgets::PictureList::buttonPictures();
        const widgets::PictureList hot = widgets::PictureList::hotButtonPictures();
        QCOMPARE(normal.count(), 78);
        QCOMPARE(hot.count(), 78);
        for (int index = 0; index < 78; ++index) {
            QCOMPARE(normal.picture(index).size(), QSize(32, 32));
            QCOMPARE(hot.picture(index).size(), QSize(16, 16));
        }
        // Indices outside 0..77 give a null picture rather than failing.
        QVERIFY(normal.picture(-1).isNull());
        QVERIFY(normal.picture(78).isNull());
    }

    void pictureButtonShowsTheHotPictureUnderThePointer()
    {
        widgets::PictureButton button(QStringLiteral("Salvar"));
        // Uses picture 2 of each list. The button shows its text under a 32x32 icon.
        button.setPictures(widgets::PictureList::buttonPictures(), widgets::PictureList::hotButtonPictures(), 2);
        QCOMPARE(button.pictureIndex(), 2);
        QCOMPARE(button.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button.iconSize(), QSize(32, 32));
        // The normal icon is kept as an image to compare against after the pointer enters and
        // leaves.
        const QImage normal = button.icon().pixmap(32).toImage();
        QVERIFY(!normal.isNull());

        // An enter event sent straight to the button, without moving the real pointer, is enough
        // to switch to the hot picture.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.showsHotPicture());
        QVERIFY(button.icon().pixmap(32).toImage() != normal);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.showsHotPicture());
        // Leaving restores exactly the normal image.
        QCOMPARE(button.icon().pixmap(32).toImage(), normal);
    }

    void pictureButtonIsPressedByEnterAndSpace()
    {
        widgets::PictureButton button(QStringLiteral("Novo"));
        QSignalSpy clicked(&button, &QToolButton::clicked);
        QTest::keyClick(&button, Qt::Key_Return);
        QTest::keyClick(&button, Qt::Key_Enter);
        QTest::keyClick(&button, Qt::Key_Space);
        // Return, keypad Enter and Space each click once, which makes three clicks.
        QCOMPARE(clicked.count(), 3);
        button.setEnabled(false);
        QTest::keyClick(&button, Qt::Key_Return);
        // A disabled button ignores the key, so the count stays at 3.
        QCOMPARE(clicked.count(), 3);
    }

    void statusBarHasFixedWidthPanels()
    {
        widgets::StatusBar bar({80, 150, 250, 200, 100});
        QCOMPARE(bar.panelCount(), 5);
        QCOMPARE(bar.panelWidth(0), 80);
        QCOMPARE(bar.panelWidth(4), 100);
        bar.setPanelText(3, QStringLiteral("OPERADOR"));
        // Indices 5 and -1 are outside the five panels, so setting them changes nothing.
        bar.setPanelText(5, QStringLiteral("nenhum painel"));
        bar.setPanelText(-1, QStringLiteral("nenhum painel"));
        QCOMPARE(bar.panelText(3), QStringLiteral("OPERADOR"));
        QCOMPARE(bar.panelText(0), QString());
        // An unset panel and an index outside the panels both read as an empty string.
        QCOMPARE(bar.panelText(5), QString());
    }

    // The chart's value axis holds every bar and zero, with a margin, in
    // round steps, and has a width when there is nothing to show.
    void barChartAxisHoldsEveryBarInRoundSteps_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        // With no bar, or only zeros, the axis runs from 0 to 1 in steps of 0.2.
        QTest::newRow("no bar") << QList<double>{} << 0.0 << 1.0 << 0.2;
        QTest::newRow("every bar zero") << QList<double>{0, 0} << 0.0 << 1.0 << 0.2;
        // Bars at -11.33 and -2 give an axis down to -15 in steps of 5, with zero at the top.
        QTest::newRow("losses only") << QList<double>{-11.33, -2} << -15.0 << 0.0 << 5.0;
        // Bars at -1 and 2 give an axis from -2 to 3 in steps of 1, one step beyond each bar.
        QTest::newRow("gain and loss") << QList<double>{-1, 2} << -2.0 << 3.0 << 1.0;
        QTest::newRow("a large gain") << QList<double>{250} << 0.0 << 300.0 << 100.0;
        // The NaN is skipped, and the bar at 3 alone gives an axis from 0 to 4 in steps of 1.
        QTest::newRow("not a number is left out") << QList<double>{qQNaN(), 3} << 0.0 << 4.0 << 1.0;
    }

    void barChartAxisHoldsEveryBarInRoundSteps()
    {
        QFETCH(QList<double>, values);
        QList<widgets::BarChart::Bar> bars;
        // Every bar gets the same label, since only the values shape the axis.
        for (const double value : std::as_const(values))
            bars.append({QStringLiteral("SETOR"), value});
        // axisFor is static and needs no widget.
        const widgets::BarChart::Axis axis = widgets::BarChart::axisFor(bars);
        // QTEST compares the value against the current row's column of that name.
        QTEST(axis.minimum, "minimum");
        QTEST(axis.maximum, "maximum");
        QTEST(axis.step, "step");
    }
};

// Builds main with an application object, which the widgets need to be created.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
