/*
 * Drives the data-bound edit, check box, radio group, lookup list and text controls with real key
 * presses and clicks. They work over data sets on a fresh test database for each test, and each
 * test then reads back both the data set's fields and the table rows. Each test builds a Screen,
 * binds its controls, shows and activates the window so focus can move, and only then opens the
 * data set. dialogs::TestSeam records any message shown, so a test can end by checking that none
 * appeared. init seeds workshops, sections and products with awkward values such as a NULL
 * telephone, markup in a description and an unknown product kind.
 */
#include "support/TestDatabase.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DbRadioGroup.h"
#include "platform/widgets/DbText.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using State = db::DataSet::State;

namespace {

// Phone mask put on tel1, tel2 and tel3. The telephone test shows it displaying "(__)_____-____"
// when empty and storing a full number with its brackets and dash.
const QString TelephoneMask = QStringLiteral("!\\(99\\)00000-0000;1;_");

// Types text as a keyboard would, accented letters included.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Characters below 128 use their upper-case code as the key, which matches Qt's key codes
        // for letters. Any other character gets key 0 and travels only in the event's text.
        const int key = c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs operation and returns the db::Error number as text, or "accepted" when nothing is thrown.
// Any other exception passes through.
QString refusal(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const db::Error &error) {
        return QString::number(error.number());
    }
    return QStringLiteral("accepted");
}

// A window holding the controls under test, active so that focus moves.
struct Screen
{
    // Declared before layout and elsewhere, so it already exists when their initialisers pass it
    // as parent. It then owns them and every control added.
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    // A plain button added after the controls; tests give it focus to leave a bound box.
    QPushButton *elsewhere = new QPushButton(QStringLiteral("elsewhere"), &window);

    template<typename Control>
    Control *add(Control *control)
    {
        layout->addWidget(control);
        return control;
    }

    // Adds elsewhere last, so it sits below the controls. Returns false when the window did not
    // become active in time, and the QVERIFY around each call then stops the test.
    bool show()
    {
        layout->addWidget(elsewhere);
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

// The data-bound controls of the registers over real data sets: what they
// show, what the user's typing and clicking writes, and what reaches the table.
class TestDbControls : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_connection;

    // The new data set is owned by owner, so it is destroyed with the screen's window, before
    // cleanup resets the connection.
    db::DataSet *dataSet(QObject *owner, const QString &sql, const QString &table, const QString &key)
    {
        auto *dataSet = new db::DataSet(*m_connection, owner, table);
        dataSet->setUpdateTable(table, key);
        dataSet->setSql(sql);
        return dataSet;
    }

    db::DataSet *workshops(QObject *owner)
    {
        // Only rows of type 'O' are selected, ordered by code, so workshop 7 is the first row
        // after open.
        db::DataSet *tblFornec = dataSet(owner, QStringLiteral("select * from cadfornec where tipofornec='O' order by codfornec"),
                                         QStringLiteral("cadfornec"), QStringLiteral("codfornec"));
        // The masks are put on each time the set opens, including the reopen in the telephone
        // test.
        connect(tblFornec, &db::DataSet::afterOpen, tblFornec, [tblFornec] {
            for (const QString &tel : {QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("tel3")})
                tblFornec->setEditMask(tel, TelephoneMask);
        });
        return tblFornec;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("dbcontrols"));
        // AddTipoFornec runs before the inserts that name TipoFornec.
        m_db->exec(data::schema::AddTipoFornec);
        m_db->exec(QStringLiteral(
            "insert into cadfornec (codfornec, fornecedor, cidade, tel1, TipoFornec) values "
            "(7, 'BANHO BRILHO', 'LIMEIRA', '(19)98888-7777', 'O'), (9, 'CRAVACAO SILVA', 'FRANCA', NULL, 'O')"));
        m_db->exec(QStringLiteral("insert into cadsecao (codsecao, secao) values (1, 'GERAL'), (2, 'ANEIS'), (3, 'BRINCOS')"));
        // Product 58 has markup in its name, a kind 'X' that matches no radio button, and a
        // lower-case 's' flag.
        m_db->exec(QStringLiteral(
            "insert into cadprod (codprod, descricao, codsecao, revenda, materiaprima, Excluido) values "
            "(57, 'ANEL SOLITARIO', 2, 'S', 'N', 'N'), (58, '<b>BRINCO</b> & CIA', 3, 'X', 'S', 's')"));
        m_connection = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_connection, m_db->name());
        // Opened only after configure has pointed it at this test's database name.
        m_connection->open();
    }

    void cleanup()
    {
        // The connection goes before the database it points to.
        m_connection.reset();
        m_db.reset();
    }

    void typingInABoundEditWhileBrowsingBeginsTheEdit()
    {
        dialogs::TestSeam seam;
        Screen screen;
        db::DataSet *tblFornec = workshops(&screen.window);
        auto *nome = screen.add(new widgets::DbEdit);
        nome->setCharCase(widgets::DbEdit::CharCase::Upper);
        nome->bind(tblFornec, QStringLiteral("fornecedor"));
        auto *cidade = screen.add(new widgets::DbEdit);
        cidade->bind(tblFornec, QStringLiteral("cidade"));
        QVERIFY(screen.show());

        // Closed: the box refuses typing, silently.
        QVERIFY(nome->isReadOnly());
        QTest::keyClicks(nome, QStringLiteral("x"));
        QCOMPARE(nome->text(), QString());

        // Opening loads row 7 into both boxes and makes them writable.
        tblFornec->open();
        QCOMPARE(nome->text(), QStringLiteral("BANHO BRILHO"));
        QVERIFY(!nome->isReadOnly());
        // The spy starts after open, so it counts only the change into editing.
        QSignalSpy states(tblFornec, &db::DataSet::stateChanged);
        nome->setFocus();
        nome->selectAll();
        // The apostrophe, backslash and percent sign must reach the table as typed; the upper-case
        // setting turns the letters into capitals.
        QTest::keyClicks(nome, QStringLiteral("d'ouro \\ 100%"));
        QCOMPARE(tblFornec->state(), State::Edit);
        // One state change for the whole typing: only the first key starts the edit.
        QCOMPARE(states.count(), 1);
        QCOMPARE(nome->text(), QStringLiteral("D'OURO \\ 100%")); // nothing typed was lost to the edit's start
        QCOMPARE(cidade->text(), QStringLiteral("LIMEIRA"));

        // Leaving the box writes the column.
        screen.elsewhere->setFocus();
        QCOMPARE(tblFornec->fieldByName(QStringLiteral("fornecedor")).asString(), QStringLiteral("D'OURO \\ 100%"));
        // Saving while the focus is still in a box writes what it holds too.
        cidade->setFocus();
        cidade->selectAll();
        // cidade has no upper-case setting, so the accented city is stored as typed.
        typeText(cidade, QStringLiteral("São Paulo"));
        tblFornec->applyUpdates();
        QCOMPARE(m_db->rows(QStringLiteral("select fornecedor, cidade from cadfornec where codfornec=7")),
                 QStringList{QStringLiteral("D'OURO \\ 100%|São Paulo")});

        // Cancel puts back what the data set holds.
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("ZZ"));
        tblFornec->cancel();
        QCOMPARE(nome->text(), QStringLiteral("D'OURO \\ 100%"));
        QVERIFY(seam.shown.isEmpty());
    }

    void telephoneMaskKeepsItsLiterals_data()
    {
        QTest::addColumn<QString>("typed"); // empty: entered and left
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // "refused": post refused, nothing lost

        // Every placeholder is filled, so the number is shown and stored with the mask's brackets
        // and dash.
        QTest::newRow("full number") << QStringLiteral("11912345678") << QStringLiteral("(11)91234-5678")
                                     << QStringLiteral("(11)91234-5678");
        // Seven digits leave placeholders empty, so posting is refused with InvalidValue.
        QTest::newRow("partly typed") << QStringLiteral("1191234") << QStringLiteral("(11)91234-____")
                                      << QStringLiteral("refused");
        // Entering and leaving the box without typing stores NULL, while the empty mask is still
        // shown.
        QTest::newRow("nothing typed") << QString() << QStringLiteral("(__)_____-____") << QStringLiteral("NULL");
    }

    void telephoneMaskKeepsItsLiterals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);

        dialogs::TestSeam seam;
        Screen screen;
        db::DataSet *tblFornec = workshops(&screen.window);
        auto *nome = screen.add(new widgets::DbEdit);
        nome->bind(tblFornec, QStringLiteral("fornecedor"));
        auto *tel = screen.add(new widgets::DbEdit);
        tel->bind(tblFornec, QStringLiteral("tel1"));
        QVERIFY(screen.show());
        tblFornec->open();
        // Workshop 7's stored number, shown through the mask.
        QCOMPARE(tel->displayText(), QStringLiteral("(19)98888-7777"));

        tblFornec->append();
        // Set so the new row matches the data set's own where clause and comes back when the set
        // is reopened.
        tblFornec->setValue(QStringLiteral("tipofornec"), QStringLiteral("O"));
        QCOMPARE(tel->displayText(), QStringLiteral("(__)_____-____"));
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("OFICINA NOVA"));
        tel->setFocus();
        // Puts the cursor on the first placeholder without selecting anything, so typing fills the
        // mask from the start.
        tel->home(false);
        // An empty typed value types nothing, so the box is only entered and left.
        QTest::keyClicks(tel, typed);
        screen.elsewhere->setFocus();
        QCOMPARE(tel->displayText(), shown);

        if (stored == QLatin1String("refused")) {
            QCOMPARE(refusal([&] { tblFornec->applyUpdates(); }), QString::number(db::ErrorCode::InvalidValue));
            // The row stays in Insert and the typed value stays shown, so nothing the user typed
            // is lost.
            QCOMPARE(tblFornec->state(), State::Insert);
            QCOMPARE(tel->displayText(), shown);
            // Still only the two workshops from init.
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from cadfornec")), QStringLiteral("2"));
            return;
        }
        tblFornec->applyUpdates();
        QCOMPARE(m_db->rows(QStringLiteral("select ifnull(tel1, 'NULL') from cadfornec where fornecedor='OFICINA NOVA'")),
                 QStringList{stored});
        // Reopened and moved to the last row, to read the stored value back through the mask.
        tblFornec->open();
        tblFornec->last();
        QCOMPARE(tel->displayText(), shown);
        QVERIFY(seam.shown.isEmpty());
    }

    void checkBoxAndRadioGroupsWriteTheirValues()
    {
        dialogs::TestSeam seam;
        Screen screen;
        db::DataSet *tblPreco = dataSet(&screen.window, QStringLiteral("select * from cadprod order by codprod"),
                                        QStringLiteral("cadprod"), QStringLiteral("codprod"));
        auto *excluido = screen.add(new widgets::DbCheckBox(QStringLiteral("EXCLUÍDO")));
        // The tests read 'S' in Excluido as checked and 'N' as unchecked.
        excluido->bind(tblPreco, QStringLiteral("Excluido"));
        auto *revenda = screen.add(new widgets::DbRadioGroup(QStringLiteral("TIPO DE PRODUTO")));
        // Each item pairs a caption with the value stored in revenda: index 0 is 'S' and index 1
        // is 'N'.
        revenda->addItem(QStringLiteral("PRODUTO"), QStringLiteral("S"));
        revenda->addItem(QStringLiteral("SERVIÇO"), QStringLiteral("N"));
        revenda->bind(tblPreco, QStringLiteral("revenda"));
        QVERIFY(screen.show());

        // Closed: clicks change nothing and say nothing.
        QTest::mouseClick(excluido, Qt::LeftButton);
        QVERIFY(!excluido->isChecked());
        revenda->button(1)->click();
        // -1 means no button is checked while the set is closed.
        QCOMPARE(revenda->itemIndex(), -1);

        tblPreco->open();
        QVERIFY(!excluido->isChecked());
        // Product 57 has revenda 'S', the first item.
        QCOMPARE(revenda->itemIndex(), 0);
        // A click on a browsing row starts the edit and flips the box.
        QTest::mouseClick(excluido, Qt::LeftButton);
        QCOMPARE(tblPreco->state(), State::Edit);
        QVERIFY(excluido->isChecked());
        revenda->button(1)->click();
        QCOMPARE(tblPreco->fieldByName(QStringLiteral("revenda")).asString(), QStringLiteral("N"));

        // Moving posts the edit. The next product's kind is none of the
        // buttons' and its flag is in lower case.
        tblPreco->next();
        QCOMPARE(revenda->itemIndex(), -1);
        // The lower-case 's' of product 58 still shows as checked.
        QVERIFY(excluido->isChecked());
        // Drops the posted change to product 57, so the table keeps N|S and first() shows the old
        // values again.
        tblPreco->cancelUpdates();
        QCOMPARE(m_db->rows(QStringLiteral("select Excluido, revenda from cadprod where codprod=57")),
                 QStringList{QStringLiteral("N|S")});

        tblPreco->first();
        QVERIFY(!excluido->isChecked());
        QCOMPARE(revenda->itemIndex(), 0);
        QTest::mouseClick(excluido, Qt::LeftButton);
        revenda->button(1)->click();
        tblPreco->applyUpdates();
        QCOMPARE(m_db->rows(QStringLiteral("select Excluido, revenda from cadprod where codprod=57")),
                 QStringList{QStringLiteral("S|N")});
        // Reopening reads back what was written.
        tblPreco->open();
        QVERIFY(excluido->isChecked());
        QCOMPARE(revenda->itemIndex(), 1);
        QVERIFY(seam.shown.isEmpty());
    }

    // A form file makes the controls with their parent only and hands them
    // its settings by name, as texts: upper case, captions and values.
    void controlsTakeTheirSettingsFromAForm()
    {
        dialogs::TestSeam seam;
        Screen screen;
        db::DataSet *tblPreco = dataSet(&screen.window, QStringLiteral("select * from cadprod order by codprod"),
                                        QStringLiteral("cadprod"), QStringLiteral("codprod"));
        auto *descricao = screen.add(new widgets::DbEdit(&screen.window));
        // QObject::setProperty returns true only for a declared property, so this also checks that
        // charCase accepts the text "Upper".
        QVERIFY(descricao->setProperty("charCase", QStringLiteral("Upper")));
        auto *excluido = screen.add(new widgets::DbCheckBox(&screen.window));
        excluido->setText(QStringLiteral("EXCLUÍDO"));
        auto *revenda = screen.add(new widgets::DbRadioGroup(&screen.window));
        revenda->setTitle(QStringLiteral("TIPO DE PRODUTO"));
        // items and values are parallel lists: a caption and its stored value share an index.
        QVERIFY(revenda->setProperty("items", QStringList{QStringLiteral("PRODUTO"), QStringLiteral("SERVIÇO")}));
        QVERIFY(revenda->setProperty("values", QStringList{QStringLiteral("S"), QStringLiteral("N")}));
        descricao->bind(tblPreco, QStringLiteral("descricao"));
        excluido->bind(tblPreco, QStringLiteral("Excluido"));
        revenda->bind(tblPreco, QStringLiteral("revenda"));
        QVERIFY(screen.show());

        QCOMPARE(descricao->charCase(), widgets::DbEdit::CharCase::Upper);
        QCOMPARE(revenda->items(), (QStringList{QStringLiteral("PRODUTO"), QStringLiteral("SERVIÇO")}));
        QCOMPARE(revenda->button(1)->text(), QStringLiteral("SERVIÇO"));
        tblPreco->open();
        QCOMPARE(revenda->itemIndex(), 0);
        descricao->setFocus();
        descricao->selectAll();
        // Lower-case accented letters also come out as capitals.
        typeText(descricao, QStringLiteral("anel ção"));
        QCOMPARE(descricao->text(), QStringLiteral("ANEL ÇÃO"));
        revenda->button(1)->click();
        // Product 57's flag goes from 'N' to 'S'.
        excluido->click();
        tblPreco->applyUpdates();
        QCOMPARE(m_db->rows(QStringLiteral("select descricao, revenda, Excluido from cadprod where codprod=57")),
                 QStringList{QStringLiteral("ANEL ÇÃO|N|S")});
        QVERIFY(seam.shown.isEmpty());
    }

    void lookupListStoresTheChosenKeyOrMovesItsList()
    {
        dialogs::TestSeam seam;
        Screen screen;
        db::DataSet *qrySecao = dataSet(&screen.window, QStringLiteral("select * from cadsecao order by secao"),
                                        QStringLiteral("cadsecao"), QStringLiteral("codsecao"));
        db::DataSet *tblPreco = dataSet(&screen.window, QStringLiteral("select * from cadprod order by codprod"),
                                        QStringLiteral("cadprod"), QStringLiteral("codprod"));
        auto *secao = screen.add(new widgets::DbLookupComboBox);
        // Pointed at a list twice: the first list model goes, once.
        secao->setListSource(tblPreco, QStringLiteral("codprod"), QStringLiteral("descricao"));
        secao->setListSource(qrySecao, QStringLiteral("codsecao"), QStringLiteral("secao"));
        // Bound to the product's section code, so the list shows the section whose codsecao
        // matches it.
        secao->bind(tblPreco, QStringLiteral("codsecao"));
        auto *materia = screen.add(new widgets::DbLookupComboBox);
        materia->setListSource(tblPreco, QStringLiteral("codprod"), QStringLiteral("descricao"));
        auto *descricao = screen.add(new widgets::DbText);
        descricao->bind(tblPreco, QStringLiteral("descricao"));
        QVERIFY(screen.show());

        qrySecao->open();
        tblPreco->open();
        // Three sections, listed by name: ANEIS, BRINCOS, GERAL.
        QCOMPARE(secao->count(), 3);
        // Product 57 has section 2, ANEIS; the unbound list shows the current product's own
        // description.
        QCOMPARE(secao->currentText(), QStringLiteral("ANEIS"));
        QCOMPARE(materia->currentText(), QStringLiteral("ANEL SOLITARIO"));
        tblPreco->next();
        QCOMPARE(secao->currentText(), QStringLiteral("BRINCOS"));
        QCOMPARE(descricao->text(), QStringLiteral("<b>BRINCO</b> & CIA")); // shown as typed, not as markup
        QCOMPARE(materia->currentText(), QStringLiteral("<b>BRINCO</b> & CIA"));

        // Bound: choosing writes the key, begins the edit, leaves the list's own row alone.
        secao->setFocus();
        QTest::keyClick(secao, Qt::Key_Up); // BRINCOS -> ANEIS (ordered by name)
        QCOMPARE(tblPreco->state(), State::Edit);
        QCOMPARE(tblPreco->fieldByName(QStringLiteral("codsecao")).asString(), QStringLiteral("2"));
        QCOMPARE(qrySecao->fieldByName(QStringLiteral("secao")).asString(), QStringLiteral("ANEIS"));
        tblPreco->applyUpdates();
        QCOMPARE(m_db->scalar(QStringLiteral("select codsecao from cadprod where codprod=58")), QStringLiteral("2"));

        // A section added in the sub-register is offered at once, with its new key.
        qrySecao->append();
        qrySecao->setValue(QStringLiteral("secao"), QStringLiteral("COLARES"));
        qrySecao->applyUpdates();
        // The new section appears without reopening anything.
        QCOMPARE(secao->count(), 4);
        // The key given to the new row is read back from the data set and then looked up in the
        // table.
        const QString colares = qrySecao->fieldByName(QStringLiteral("codsecao")).asString();
        QCOMPARE(m_db->scalar(QStringLiteral("select secao from cadsecao where codsecao=") + colares),
                 QStringLiteral("COLARES"));
        // Index 3 is after GERAL: the added entry goes at the end, not into name order.
        QCOMPARE(secao->findText(QStringLiteral("COLARES")), 3);

        // Unbound: choosing makes the row current in the list it shows.
        materia->setFocus();
        // Up from product 58 (row 1) goes to row 0, product 57.
        QTest::keyClick(materia, Qt::Key_Up);
        QCOMPARE(tblPreco->recNo(), 0);
        QCOMPARE(descricao->text(), QStringLiteral("ANEL SOLITARIO"));
        // secao follows the bound row to product 57's section.
        QCOMPARE(secao->currentText(), QStringLiteral("ANEIS"));

        // A key the list lacks shows no entry.
        tblPreco->edit();
        tblPreco->setValue(QStringLiteral("codsecao"), QStringLiteral("99"));
        QCOMPARE(secao->currentIndex(), -1);
        // keyValue is empty too, not the unmatched 99.
        QCOMPARE(secao->keyValue(), QString());
        tblPreco->cancel();
        // Cancel brings back product 57's section 2.
        QCOMPARE(secao->keyValue(), QStringLiteral("2"));
        QVERIFY(seam.shown.isEmpty());
    }
};

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
