/*
 * Tests of the product composition screen, driven from the product register that ProductFixture
 * opens. init adds four products whose descriptions probe the lookup's length filter, opens the
 * register and puts it on product 10. Each test opens TfrmComposicao over that register through
 * openComposition, which also stores it in frmComposicao so cleanup can delete it. Results are
 * read three ways: the grids' display text, the lookup's items, and the cadcomposicao rows
 * straight from the database. Messages go through m_fixture->seam, which records what was shown,
 * supplies queued answers and can take over a modal run through onModal.
 */
#include "registers/products/ProductFixture.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/PictureButton.h"
#include "registers/products/UComposicao.h"

#include <QAction>
#include <QLocale>
#include <QPushButton>

namespace {

// Each row as "column 0|column 1", read through the model's display data, so quantities come out
// as the user sees them, with the locale's decimal separator.
QStringList shownRows(widgets::DbGrid *grid)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString() + QLatin1Char('|') + model->index(row, 1).data().toString();
    return rows;
}

// The lookup's items in the order it lists them; tests compare this order, not just the set.
QStringList offered(TfrmComposicao *tela)
{
    QStringList descriptions;
    for (int i = 0; i < tela->DBLookupComboBox1->count(); ++i)
        descriptions << tela->DBLookupComboBox1->itemText(i);
    return descriptions;
}

// The description of the row the grid shows as selected.
QString selectedRow(widgets::DbGrid *grid)
{
    // Column 0 whatever column the current cell is in, so the check holds even if the cursor sits
    // on the quantity column.
    return grid->currentIndex().siblingAtColumn(0).data().toString();
}

} // namespace

// The composition of a product: what the lookup offers, "Inserir" with its
// quantity and its duplicate check, removal, and the register's list after
// closing.
class TestComposicao : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProductFixture> m_fixture;
    // The register opened in init; every composition screen is created with it as the first
    // argument, and its own list is checked after closing.
    TfrmCadProd *m_cadastro = nullptr;

    // The composition of the register's current product, as "Composição" opens it.
    TfrmComposicao *openComposition()
    {
        auto *tela = criaTela<TfrmComposicao>(m_cadastro, &m_fixture->connection);
        // Kept in frmComposicao so cleanup can delete it; closingRefreshesTheRegistersList relies
        // on this pointer being null once the screen has gone.
        frmComposicao = tela;
        tela->show();
        // A warning, not QVERIFY: the QTest check macros return with no value, which a function
        // returning a pointer cannot do.
        if (!QTest::qWaitForWindowExposed(tela))
            qWarning("the composition screen was not shown");
        return tela;
    }

    void choose(TfrmComposicao *tela, const QString &description)
    {
        const int index = tela->DBLookupComboBox1->findText(description);
        QVERIFY2(index >= 0, qPrintable(description));
        tela->DBLookupComboBox1->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // it is emitted by hand for the screen's handler to run.
        Q_EMIT tela->DBLookupComboBox1->activated(index);
    }

    // The quantity typed over what the box shows, as after Tab into it.
    void typeQuantity(TfrmComposicao *tela, const QString &typed)
    {
        // Selecting first makes the typed text replace the box's current value, not append to it.
        tela->edtQt->selectAll();
        typeText(tela->edtQt, typed);
    }

    QStringList composition(const QString &product)
    {
        // Rows as "codproduso|qtde" in codcompo order, the order they were inserted; product is
        // pasted into the SQL as text, so callers pass digits only.
        return m_fixture->db.rows(QStringLiteral("select codproduso, qtde from cadcomposicao where codprodvenda=")
                                  + product + QStringLiteral(" order by codcompo"));
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ProductFixture>();
        // Trimmed lengths 3, 5 and 6 plus a NULL: per theProductAndTheCandidateComponents only 73
        // 'ABCDEF', over 5 characters, is offered.
        m_fixture->db.exec(QStringLiteral("insert into cadprod (codprod, descricao) values "
                                          "(71, 'ABC'), (72, '  ABCDE  '), (73, 'ABCDEF'), (74, NULL)"));
        m_cadastro = m_fixture->openRegister();
        // Composing ANEL PARAFUSO unless a test picks another product.
        QVERIFY(m_cadastro->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("10")));
    }

    void cleanup()
    {
        delete frmComposicao.data();
        // inserirWritesTheComponentWithItsQuantity changes the default locale; without this reset
        // the next test would see its separator.
        QLocale::setDefault(QLocale::c());
        // The screen is deleted first because it was given the fixture's connection, which goes
        // with the fixture.
        m_fixture.reset();
    }

    void theProductAndTheCandidateComponents()
    {
        TfrmComposicao *tela = openComposition();
        QCOMPARE(tela->windowTitle(), QStringLiteral("COMPOSIÇÃO"));
        QCOMPARE(tela->DBText1->text(), QStringLiteral("ANEL PARAFUSO"));
        // Not the product itself, nor descriptions of at most 5 characters once trimmed.
        QCOMPARE(offered(tela),
                 (QStringList{QStringLiteral("ABCDEF"), QStringLiteral("BRINCO"), QStringLiteral("COLAR D'OURO"),
                              QStringLiteral("CORRENTE"), QStringLiteral("FIO C:\\PRATA"),
                              QStringLiteral("PULSEIRA ANTIGA")}));
        // Product 10's existing components, listed by description.
        QCOMPARE(shownRows(tela->DBGrid2),
                 (QStringList{QStringLiteral("COLAR D'OURO|0.25000"), QStringLiteral("CORRENTE|1.50000")}));
        QVERIFY(tela->AdvGlowButton1->isEnabled());
        QCOMPARE(m_fixture->seam.texts(), QStringList());
    }

    void inserirWritesTheComponentWithItsQuantity_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("2,5 on a Brazilian workstation") << QStringLiteral("pt_BR") << QStringLiteral("2,5")
                                                       << QStringLiteral("2.50000");
        // The comma is taken as the decimal separator even where the locale uses a full stop:
        // "2,5" stores 2.5 either way.
        QTest::newRow("2,5 where the separator is a full stop") << QStringLiteral("C") << QStringLiteral("2,5")
                                                                << QStringLiteral("2.50000");
        QTest::newRow("a whole number") << QStringLiteral("pt_BR") << QStringLiteral("2") << QStringLiteral("2.00000");
        QTest::newRow("five decimals") << QStringLiteral("pt_BR") << QStringLiteral("1234,00001")
                                       << QStringLiteral("1234.00001");
        QTest::newRow("negative, as typed") << QStringLiteral("pt_BR") << QStringLiteral("-0,5")
                                            << QStringLiteral("-0.50000");
        // An empty box stores zero, not NULL or a refusal.
        QTest::newRow("nothing typed") << QStringLiteral("pt_BR") << QString() << QStringLiteral("0.00000");
    }

    void inserirWritesTheComponentWithItsQuantity()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QLocale::setDefault(QLocale(locale));
        TfrmComposicao *tela = openComposition();
        choose(tela, QStringLiteral("BRINCO"));
        typeQuantity(tela, typed);
        tela->AdvGlowButton1->click();

        QCOMPARE(m_fixture->seam.texts(), QStringList());
        // BRINCO is product 20; the new row comes last by codcompo, after the existing 30 and 40.
        QCOMPARE(composition(QStringLiteral("10")),
                 (QStringList{QStringLiteral("30|1.50000"), QStringLiteral("40|0.25000"), QStringLiteral("20|") + stored}));
        // The grid shows quantities as the edit box does, with the
        // workstation's decimal separator.
        const auto shown = [](QString number) { return number.replace(QLatin1Char('.'), QLocale().decimalPoint()); };
        // The grid lists by description, so BRINCO now comes first.
        QCOMPARE(shownRows(tela->DBGrid2),
                 (QStringList{QStringLiteral("BRINCO|") + shown(stored),
                              QStringLiteral("COLAR D'OURO|") + shown(QStringLiteral("0.25000")),
                              QStringLiteral("CORRENTE|") + shown(QStringLiteral("1.50000"))}));
        QCOMPARE(selectedRow(tela->DBGrid2), QStringLiteral("BRINCO"));
    }

    void aComponentAlreadyRecordedIsRefusedAndSelected()
    {
        TfrmComposicao *tela = openComposition();
        choose(tela, QStringLiteral("CORRENTE"));
        typeQuantity(tela, QStringLiteral("9"));
        // Moving the cursor away first makes the later selection check meaningful: only the
        // duplicate check can bring it back to CORRENTE.
        tela->qryComposicao->first();
        tela->AdvGlowButton1->click();

        QCOMPARE(m_fixture->seam.shown.size(), 1);
        const dialogs::Message &shown = m_fixture->seam.shown.first();
        QCOMPARE(shown.text, QStringLiteral("Item já lançado"));
        QCOMPARE(shown.caption, QStringLiteral("Atenção"));
        QCOMPARE(shown.icon, dialogs::Icon::Warning);
        QCOMPARE(shown.buttons, dialogs::Buttons::Ok);
        QCOMPARE(selectedRow(tela->DBGrid2), QStringLiteral("CORRENTE"));
        // Nothing written: CORRENTE keeps 1.50000, not the 9 typed.
        QCOMPARE(composition(QStringLiteral("10")), (QStringList{QStringLiteral("30|1.50000"), QStringLiteral("40|0.25000")}));
    }

    void withoutAChoiceTheFirstCandidateIsInserted()
    {
        TfrmComposicao *tela = openComposition();
        typeQuantity(tela, QStringLiteral("3"));
        tela->AdvGlowButton1->click();
        // With no choice made, the first item offered, ABCDEF (73), is inserted.
        QCOMPARE(composition(QStringLiteral("10")).value(2), QStringLiteral("73|3.00000"));
        QCOMPARE(shownRows(tela->DBGrid2).value(0), QStringLiteral("ABCDEF|3.00000"));
    }

    void closingRefreshesTheRegistersList_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("ESC - Fechar") << false;
        QTest::newRow("Esc") << true;
    }

    void closingRefreshesTheRegistersList()
    {
        QFETCH(bool, byEsc);
        QString closed;
        // Runs in place of the composition's modal run; any other dialog gets -1. Whether the
        // screen closed is captured here, while it still exists.
        m_fixture->seam.onModal = [&](QDialog *dialog) {
            auto *tela = qobject_cast<TfrmComposicao *>(dialog);
            if (!tela || frmComposicao != tela)
                return -1;
            tela->show();
            choose(tela, QStringLiteral("PULSEIRA ANTIGA"));
            typeQuantity(tela, QStringLiteral("4"));
            tela->AdvGlowButton1->click();
            if (byEsc)
                QTest::keyClick(tela->DBLookupComboBox1, Qt::Key_Escape);
            else
                tela->btnSair->click();
            closed = tela->isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
            return tela->result();
        };
        m_cadastro->btnComposicao->click();

        QCOMPARE(closed, QStringLiteral("closed"));
        QVERIFY(!frmComposicao);
        QCOMPARE(m_fixture->seam.texts(), QStringList());
        // Retried because the screen may be destroyed by a deferred delete after the modal run
        // returns.
        QTRY_COMPARE(m_cadastro->findChildren<TfrmComposicao *>().size(), 0);
        // The register's own grid now includes the component added while the screen was open.
        QCOMPARE(shownRows(m_cadastro->DBGrid2),
                 (QStringList{QStringLiteral("COLAR D'OURO|0.25000"), QStringLiteral("CORRENTE|1.50000"),
                              QStringLiteral("PULSEIRA ANTIGA|4.00000")}));
    }

    // Products run to 74, so the new product is proposed code 75; its description is still empty,
    // and ANEL PARAFUSO is offered because it is not the product being composed.
    void anUnsavedNewProductIsComposedUnderItsProposedCode()
    {
        m_cadastro->btnNovo->click();
        QVERIFY(m_cadastro->btnComposicao->isEnabled());
        TfrmComposicao *tela = openComposition();
        QCOMPARE(tela->DBText1->text(), QString());
        QVERIFY(offered(tela).contains(QStringLiteral("ANEL PARAFUSO")));
        choose(tela, QStringLiteral("ANEL PARAFUSO"));
        tela->AdvGlowButton1->click();
        // Written at once under the proposed code 75, before the product itself is saved; no
        // quantity typed gives zero.
        QCOMPARE(composition(QStringLiteral("75")), QStringList{QStringLiteral("10|0.00000")});
    }

    void componentsOfARenumberedProductFollowItInTheSameTransaction_data()
    {
        QTest::addColumn<bool>("moveRefused"); // the first save after the renumbering fails on the components
        QTest::newRow("saved after the renumbering") << false;
        QTest::newRow("the move refused, then saved") << true;
    }

    void componentsOfARenumberedProductFollowItInTheSameTransaction()
    {
        QFETCH(bool, moveRefused);
        m_cadastro->btnNovo->click();
        typeText(m_cadastro->DBEdit1, QStringLiteral("ANEL COMPOSTO"));
        TfrmComposicao *tela = openComposition();
        for (const QString &component : {QStringLiteral("ANEL PARAFUSO"), QStringLiteral("BRINCO")}) {
            choose(tela, component);
            tela->AdvGlowButton1->click();
        }
        tela->btnSair->click();
        // Another workstation saved its own product 75, composed too.
        m_fixture->db.exec(QStringLiteral("insert into cadprod (codprod, descricao) values (75, 'DA OUTRA ESTACAO')"));
        m_fixture->db.exec(
            QStringLiteral("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (75, 30, 9)"));
        // No quantity was typed for either of ours, hence zero; theirs is the other workstation's
        // row.
        const QStringList ours{QStringLiteral("10|0.00000"), QStringLiteral("20|0.00000")};
        const QStringList theirs{QStringLiteral("30|9.00000")};

        m_cadastro->btnSalvar->click();
        // The clash on 75 moves the product to 76, and the message counts only our 2 components,
        // not the other workstation's one.
        QCOMPARE(m_fixture->seam.texts(),
                 QStringList{QStringLiteral(
                     "O código 75 já foi usado por outro produto, gravado em outra estação.\r"
                     "O produto não foi gravado: ele recebeu o código 76 e continua na tela.\r"
                     "A composição lançada com o código 75 (2 componente(s)) passa para o código 76 quando o produto "
                     "for gravado.\rPressione Salvar para gravá-lo ou Cancelar para desistir.")});
        if (moveRefused) {
            // A trigger refusing every update on cadcomposicao makes moving the components from 75
            // to 76 fail.
            m_fixture->db.exec(QStringLiteral("create trigger recusa_composicao before update on cadcomposicao "
                                              "for each row signal sqlstate '45000' "
                                              "set message_text='COMPOSICAO BLOQUEADA'"));
            m_cadastro->btnSalvar->click();
            QCOMPARE(m_fixture->seam.shown.size(), 2);
            QVERIFY(m_fixture->seam.shown.last().text.contains(QStringLiteral("COMPOSICAO BLOQUEADA")));
            // Neither the product nor its components: both or none.
            QCOMPARE(m_fixture->db.scalar(QStringLiteral("select count(*) from cadprod where codprod=76")),
                     QStringLiteral("0"));
            // The product insert was undone with the failed move, so 75 still holds ours and
            // theirs.
            QCOMPARE(composition(QStringLiteral("75")), ours + theirs);
            QVERIFY(m_cadastro->btnSalvar->isEnabled());
            m_fixture->db.exec(QStringLiteral("drop trigger recusa_composicao"));
        }
        m_cadastro->btnSalvar->click();

        // The save that succeeds shows no message of its own: only the renumbering notice, plus
        // the refusal when there was one.
        QCOMPARE(m_fixture->seam.shown.size(), moveRefused ? 2 : 1);
        QCOMPARE(m_fixture->db.scalar(QStringLiteral("select descricao from cadprod where codprod=76")),
                 QStringLiteral("ANEL COMPOSTO"));
        QCOMPARE(composition(QStringLiteral("76")), ours);
        // Only ours moved; the other workstation's component stays under 75.
        QCOMPARE(composition(QStringLiteral("75")), theirs);
        QCOMPARE(shownRows(m_cadastro->DBGrid2),
                 (QStringList{QStringLiteral("ANEL PARAFUSO|0.00000"), QStringLiteral("BRINCO|0.00000")}));
        // Save is disabled once the product is stored.
        QVERIFY(!m_cadastro->btnSalvar->isEnabled());
    }

    void excluirProdutoRemovesTheSelectedComponentAfterConfirmation_data()
    {
        QTest::addColumn<dialogs::Answer>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << dialogs::Answer::Yes << QStringList{QStringLiteral("40|0.25000")};
        QTest::newRow("no") << dialogs::Answer::No
                            << QStringList{QStringLiteral("30|1.50000"), QStringLiteral("40|0.25000")};
    }

    void excluirProdutoRemovesTheSelectedComponentAfterConfirmation()
    {
        QFETCH(dialogs::Answer, answer);
        QFETCH(QStringList, left);
        TfrmComposicao *tela = openComposition();
        // Composition row 1 is CORRENTE, product 30, as the confirmation text shows.
        QVERIFY(tela->qryComposicao->locate(QStringLiteral("codcompo"), QStringLiteral("1")));
        m_fixture->seam.answers = {answer};
        tela->EXCLUIRPRODUTO1->trigger();

        QCOMPARE(m_fixture->seam.shown.size(), 1);
        QCOMPARE(m_fixture->seam.shown.first().text, QStringLiteral("Excluir CORRENTE da composição deste produto?"));
        QCOMPARE(m_fixture->seam.shown.first().buttons, dialogs::Buttons::YesNo);
        QCOMPARE(composition(QStringLiteral("10")), left);
        // The screen's query is refreshed to match the database in both answers.
        QCOMPARE(tela->qryComposicao->recordCount(), left.size());
    }

    void withNothingToChooseInserirIsDisabled()
    {
        // Every other product gets a 5-character description, so none passes the lookup's filter.
        m_fixture->db.exec(QStringLiteral("update cadprod set descricao='CURTO' where codprod<>20"));
        QVERIFY(m_cadastro->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("20")));
        TfrmComposicao *tela = openComposition();
        QCOMPARE(tela->DBText1->text(), QStringLiteral("BRINCO"));
        QCOMPARE(tela->DBLookupComboBox1->count(), 0);
        QVERIFY(!tela->AdvGlowButton1->isEnabled());
        // An empty composition offers nothing to remove either.
        m_fixture->seam.answers = {dialogs::Answer::Yes};
        tela->EXCLUIRPRODUTO1->trigger();
        // Even with Yes queued, no confirmation is asked for, because there is nothing to remove.
        QCOMPARE(m_fixture->seam.texts(), QStringList());
    }
};

QTEST_MAIN(TestComposicao)
#include "tst_composicao.moc"
