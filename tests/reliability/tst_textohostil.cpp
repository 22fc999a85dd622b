#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StringGrid.h"
#include "registers/workshops/UCadOficina.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// One key per code point, so that accents, € and emoji arrive as typed.
void digita(QWidget *caixa, const QString &texto)
{
    for (const uint codigo : texto.toUcs4()) {
        const auto ponto = static_cast<char32_t>(codigo);
        const QString caractere = QString::fromUcs4(&ponto, 1);
        const int tecla = codigo < 128 ? QChar(static_cast<char16_t>(codigo)).toUpper().unicode() : 0;
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &solta);
    }
}

bool pareceErroCru(const QString &texto)
{
    return texto.contains(QLatin1String("SQL syntax")) || texto.contains(QLatin1String("Illegal mix"))
        || texto.contains(QLatin1String("You have an error"));
}

void textosHostis()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("single quote") << QStringLiteral("D'OURO");
    QTest::newRow("backslash") << QStringLiteral("C:\\OFICINA\\");
    QTest::newRow("injection") << QStringLiteral("\\' OR 1=1 -- ");
    QTest::newRow("percent and underscore") << QStringLiteral("100% _X_");
    QTest::newRow("accents and euro") << QStringLiteral("SÃO JOÃO €");
    QTest::newRow("emoji") << QStringLiteral("OURO 😀");
    QTest::newRow("2,000 characters") << QString(2000, QLatin1Char('A'));
}

} // namespace

// Hostile text through the entries the screens' own suites leave out: every
// text field of a new workshop, and the department and workshop names that
// the status board reads from the database. Each text is stored and found as
// typed, or refused with a clear message; nothing else changes.
class TestTextoHostil : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<dialogs::TestSeam> m_seam;

    QStringList oficinas() { return m_db->rows(QStringLiteral("select * from cadfornec order by codfornec")); }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("textohostil"));
        m_db->exec(data::schema::AddTipoFornec);
        m_db->exec(data::schema::AddCodFornec);
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values "
                                  "(3, 'OURIVES', 'O'), (5, 'BANHO BRILHO', 'O')"));
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_estacao->writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
        m_seam = std::make_unique<dialogs::TestSeam>();
    }

    void cleanup()
    {
        m_seam.reset();
        m_conexao.reset();
        m_estacao.reset();
        m_db.reset();
    }

    void everyWorkshopFieldStoresOrRefusesHostileText_data() { textosHostis(); }

    void everyWorkshopFieldStoresOrRefusesHostileText()
    {
        QFETCH(QString, texto);
        std::unique_ptr<TfrmCadOficina> tela(criaTela<TfrmCadOficina>(nullptr, m_conexao.get()));
        tela->show();
        const QStringList antes = oficinas();
        const QList<widgets::DbEdit *> campos{tela->DBEdit1, tela->DBEdit2, tela->DBEdit5, tela->DBEdit3, tela->DBEdit4};
        const QStringList colunas{QStringLiteral("fornecedor"), QStringLiteral("endereco"), QStringLiteral("numero"),
                                  QStringLiteral("cidade"), QStringLiteral("uf")};
        for (int i = 0; i < campos.size(); ++i) {
            tela->btnNovo->click();
            // The others filled with plain text, so that only this field is hostile.
            for (int j = 0; j < campos.size(); ++j) {
                campos[j]->setFocus();
                digita(campos[j], i == j ? texto : QStringLiteral("X"));
            }
            const QString naCaixa = campos[i]->text();
            // A box may stop at its column's width, as the user sees while typing.
            QVERIFY2(texto.toUpper().startsWith(naCaixa), qPrintable(colunas[i]));
            m_seam->shown.clear();
            tela->btnSalvar->click();

            if (m_seam->shown.isEmpty()) {
                const QString nova = m_db->scalar(QStringLiteral("select max(codfornec) from cadfornec"));
                QCOMPARE(m_db->scalar(QStringLiteral("select ") + colunas[i]
                                      + QStringLiteral(" from cadfornec where codfornec=") + nova),
                         naCaixa);
                m_db->exec(QStringLiteral("delete from cadfornec where codfornec=") + nova);
            } else {
                QCOMPARE(m_seam->shown.size(), 1);
                QVERIFY2(!pareceErroCru(m_seam->shown[0].text), qPrintable(m_seam->shown[0].text));
                tela->btnCancelar->click();
            }
            QCOMPARE(oficinas(), antes);
        }
    }

    // Names written by other programs of the suite reach the board as they are.
    void theBoardShowsHostileNamesFromTheDatabase_data() { textosHostis(); }

    void theBoardShowsHostileNamesFromTheDatabase()
    {
        QFETCH(QString, texto);
        if (!data::cabeNoLatin1(texto))
            QSKIP("the suite's latin1 tables cannot hold this text");
        const QString departamento = texto.left(30);
        const QString oficina = texto.left(60);
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, ")
                   + m_db->admin().quote(departamento) + QStringLiteral(")"));
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values (9, ")
                   + m_db->admin().quote(oficina) + QStringLiteral(", 'O')"));
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, codfornec, status, "
                                  "DataHoraInicio, pesoEntrada) values (1, 101, 10, 42, 9, 'INICIADO', "
                                  "current_timestamp - interval 5 minute, 2.5)"));
        std::unique_ptr<TfrmStatusGeral> tela(criaTela<TfrmStatusGeral>(nullptr, m_conexao.get()));
        tela->btnAtualizarClick();

        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(tela->Planilha->cell(1, 0).trimmed(), departamento.trimmed());
        QVERIFY(tela->Planilha->cell(1, 1).contains(QStringLiteral(" BARRAS....: 000101\r")));
    }
};

QTEST_MAIN(TestTextoHostil)
#include "tst_textohostil.moc"
