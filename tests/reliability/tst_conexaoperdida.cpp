#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/StringGrid.h"
#include "registers/products/UCadProd.h"
#include "registers/products/UComposicao.h"
#include "registers/workshops/UCadOficina.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// How the connection of a screen is lost between two of its actions.
enum class Perda { Kill, Ociosa };

// Texts that only the server or the client library writes: none of them may
// reach the user as the whole message.
bool pareceErroCru(const QString &texto)
{
    return texto.contains(QLatin1String("SQL syntax")) || texto.contains(QLatin1String("Illegal mix"))
        || texto.startsWith(QLatin1String("Lost connection")) || texto.startsWith(QLatin1String("MySQL server has gone"))
        || texto.startsWith(QLatin1String("Server has gone"));
}

// One screen of the program and the action a user repeats on it; `confere`
// tells whether the database and the screen show it done exactly once.
struct Cenario
{
    std::function<db::Connection &()> conexao;
    std::function<void()> acao;
    std::function<void()> confere;
};

} // namespace

Q_DECLARE_METATYPE(Perda)

// Every screen keeps working when its connection is killed, closed by the
// server after an idle time, or lost in a server restart between two
// actions: the next action works after the reconnect, or says clearly that it
// failed and the one after works; nothing is written twice or lost.
class TestConexaoPerdida : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<dialogs::TestSeam> m_seam;
    // One connection per screen, as each working screen may be given its own.
    std::unique_ptr<db::Connection> m_oficinas;
    std::unique_ptr<db::Connection> m_produtos;
    std::unique_ptr<db::Connection> m_quadro;
    std::unique_ptr<TfrmCadOficina> m_cadOficina;
    std::unique_ptr<TfrmStatusGeral> m_statusGeral;
    int m_gravacoes = 0;

    std::unique_ptr<db::Connection> conecta()
    {
        auto conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*conexao, m_db->name());
        conexao->open();
        return conexao;
    }

    void respondeLogin(const QString &nome, const QString &senha)
    {
        m_seam->onModal = [nome, senha](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            if (!login)
                return 0;
            login->show();
            login->activateWindow();
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            QTest::keyClicks(login->ValorNome, nome);
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            QTest::keyClicks(login->ValorSenha, senha);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            return login->result();
        };
    }

    static QStringList coluna(const QAbstractItemModel *modelo, int c)
    {
        QStringList valores;
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            valores << modelo->index(linha, c).data().toString();
        return valores;
    }

    static void redigita(QLineEdit *caixa, const QString &texto)
    {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        QTest::keyClicks(caixa, texto);
    }

    Cenario cenario(const QString &tela)
    {
        if (tela == QLatin1String("login")) {
            return {[] () -> db::Connection & { return frmOrdemProducao->UniConnection1; },
                    [this] {
                        LoginUsuario.clear();
                        respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
                        abreLogin(frmOrdemProducao);
                    },
                    [] { QCOMPARE(LoginUsuario, QStringLiteral("OPERADOR")); }};
        }
        if (tela == QLatin1String("logoff")) {
            return {[] () -> db::Connection & { return frmOrdemProducao->UniConnection1; },
                    [this] {
                        LoginUsuario.clear();
                        respondeLogin(QStringLiteral("MARIA"), QStringLiteral("abc"));
                        QTest::mouseClick(frmOrdemProducao->btnLogoff, Qt::LeftButton);
                    },
                    [] {
                        QCOMPARE(LoginUsuario, QStringLiteral("MARIA"));
                        QCOMPARE(frmOrdemProducao->pstatus->panelText(TfrmOrdemProducao::PainelUsuario),
                                 QStringLiteral("MARIA"));
                        QVERIFY(!frmOrdemProducao->programaEncerrado());
                    }};
        }
        if (tela == QLatin1String("workshop search")) {
            return {[this] () -> db::Connection & { return *m_oficinas; },
                    [this] {
                        m_cadOficina->Edit1->clear();
                        QTest::keyClicks(m_cadOficina->Edit1, QStringLiteral("brilho"));
                    },
                    [this] {
                        QCOMPARE(coluna(m_cadOficina->DBGrid1->model(), 1), QStringList{QStringLiteral("BANHO BRILHO")});
                    }};
        }
        if (tela == QLatin1String("workshop save")) {
            return {[this] () -> db::Connection & { return *m_oficinas; },
                    [this] {
                        if (m_cadOficina->btnNovo->isEnabled()) {
                            m_cadOficina->btnNovo->click();
                            redigita(m_cadOficina->DBEdit1, QStringLiteral("oficina nova ") + QString::number(++m_gravacoes));
                        }
                        m_cadOficina->btnSalvar->click();
                    },
                    [this] {
                        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from cadfornec where fornecedor like 'OFICINA NOVA%'")),
                                 QStringLiteral("1"));
                        QVERIFY(m_cadOficina->btnNovo->isEnabled());
                    }};
        }
        if (tela == QLatin1String("product search")) {
            return {[this] () -> db::Connection & { return *m_produtos; },
                    [] {
                        frmCadProd->Edit1->clear();
                        QTest::keyClicks(frmCadProd->Edit1, QStringLiteral("brin"));
                    },
                    [] { QCOMPARE(coluna(frmCadProd->DBGrid1->model(), 2), QStringList{QStringLiteral("BRINCO")}); }};
        }
        if (tela == QLatin1String("product save")) {
            return {[this] () -> db::Connection & { return *m_produtos; },
                    [] {
                        if (!frmCadProd->btnSalvar->isEnabled()) {
                            frmCadProd->Edit1->clear();
                            QVERIFY(frmCadProd->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("10")));
                            redigita(frmCadProd->DBEdit1, QStringLiteral("ANEL REGRAVADO"));
                        }
                        frmCadProd->btnSalvar->click();
                    },
                    [this] {
                        QCOMPARE(m_db->scalar(QStringLiteral("select descricao from cadprod where codprod=10")),
                                 QStringLiteral("ANEL REGRAVADO"));
                        QVERIFY(!frmCadProd->btnSalvar->isEnabled());
                    }};
        }
        if (tela == QLatin1String("composition insert")) {
            return {[this] () -> db::Connection & { return *m_produtos; },
                    [] {
                        const int indice = frmComposicao->DBLookupComboBox1->findText(QStringLiteral("BRINCO"));
                        QVERIFY(indice >= 0);
                        frmComposicao->DBLookupComboBox1->setCurrentIndex(indice);
                        Q_EMIT frmComposicao->DBLookupComboBox1->activated(indice);
                        frmComposicao->edtQt->selectAll();
                        QTest::keyClicks(frmComposicao->edtQt, QStringLiteral("2"));
                        frmComposicao->AdvGlowButton1->click();
                    },
                    [this] {
                        QCOMPARE(m_db->rows(QStringLiteral(
                                     "select qtde from cadcomposicao where codprodvenda=10 and codproduso=20")),
                                 QStringList{QStringLiteral("2.00000")});
                    }};
        }
        // The status board.
        return {[this] () -> db::Connection & { return *m_quadro; },
                [this] { m_statusGeral->btnAtualizarClick(); },
                [this] { QVERIFY(m_statusGeral->Planilha->cell(1, 1).contains(QLatin1String(" BARRAS....: 000101\r"))); }};
    }

    // Repeats the action until done, at most twice: once the connection is
    // lost the first try may only report it, clearly; the second must work.
    void executaAteDar(const Cenario &c, const QString &tela)
    {
        m_seam->shown.clear();
        c.acao();
        if (QTest::currentTestFailed())
            return;
        if (!m_seam->shown.isEmpty()) {
            // Kept in the log: which actions could only report the loss.
            qInfo("%s: the first try reported: %s", qPrintable(tela), qPrintable(m_seam->texts().join(u'|')));
            for (const QString &texto : m_seam->texts())
                QVERIFY2(!pareceErroCru(texto), qPrintable(tela + QStringLiteral(": ") + texto));
            m_seam->shown.clear();
            c.acao();
            QVERIFY2(m_seam->shown.isEmpty(), qPrintable(tela + QStringLiteral(": ") + m_seam->texts().join(u'|')));
        }
        c.confere();
    }

    void perde(db::Connection &conexao, Perda perda)
    {
        if (perda == Perda::Kill) {
            m_db->exec(QStringLiteral("KILL ") + QString::number(conexao.threadId()));
            return;
        }
        conexao.run(QStringLiteral("SET SESSION wait_timeout=2"), db::Connection::StatementKind::Write);
        QThread::msleep(3200);
    }

    static QStringList telas()
    {
        return {QStringLiteral("login"),           QStringLiteral("logoff"),       QStringLiteral("workshop search"),
                QStringLiteral("workshop save"),   QStringLiteral("product search"), QStringLiteral("product save"),
                QStringLiteral("composition insert"), QStringLiteral("status board")};
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("conexaoperdida"));
        m_db->exec(data::schema::AddTipoFornec);
        m_db->exec(data::schema::AddCodFornec);
        m_db->exec(QStringLiteral("insert into cadperfil (codperfil, nomeperfil) values (1, 'PRODUCAO')"));
        m_db->exec(QStringLiteral("insert into cadusuario (codusur, login, senha, perfil, status) values "
                                  "(1, 'OPERADOR', AES_ENCRYPT('123', 9416), 1, 'S'), (42, 'MARIA', 'abc', 1, 'S')"));
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values "
                                  "(3, 'OURIVES D''OURO', 'O'), (5, 'BANHO BRILHO', 'O')"));
        m_db->exec(QStringLiteral("insert into cadsecao (codsecao, secao) values (1, 'GERAL')"));
        m_db->exec(QStringLiteral("insert into cadprod (codprod, descricao, Referencia, und, codsecao, revenda, "
                                  "materiaprima, Excluido) values "
                                  "(10, 'ANEL PARAFUSO', 'AN-10', 'UN', 1, 'S', 'N', 'N'), "
                                  "(20, 'BRINCO', 'PAR-20', 'PR', 1, 'S', 'N', 'N')"));
        m_db->exec(QStringLiteral("insert into cadparametos (codparametro, fotos) values (1, NULL)"));
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, 'VERNIZ')"));
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, codfornec, status, "
                                  "DataHoraInicio, pesoEntrada) values (1, 101, 10, 42, 0, 'INICIADO', "
                                  "current_timestamp - interval 5 minute, 2.5)"));
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_estacao->writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        m_estacao->pointAt(m_db->name());
        m_seam = std::make_unique<dialogs::TestSeam>();
        LoginUsuario.clear();
        CodUsuario.clear();
        m_gravacoes = 0;

        frmOrdemProducao = new TfrmOrdemProducao;
        QVERIFY(frmOrdemProducao->FormCreate());
        m_oficinas = conecta();
        m_produtos = conecta();
        m_quadro = conecta();
        m_cadOficina.reset(criaTela<TfrmCadOficina>(nullptr, m_oficinas.get()));
        m_cadOficina->show();
        frmCadProd = criaTela<TfrmCadProd>(nullptr, m_produtos.get());
        frmCadProd->show();
        QVERIFY(frmCadProd->tblPreco->locate(QStringLiteral("codprod"), QStringLiteral("10")));
        frmComposicao = criaTela<TfrmComposicao>(frmCadProd, m_produtos.get());
        frmComposicao->show();
        m_statusGeral.reset(criaTela<TfrmStatusGeral>(nullptr, m_quadro.get()));
        QCOMPARE(m_seam->texts(), QStringList());
    }

    void cleanup()
    {
        delete frmComposicao.data();
        delete frmCadProd.data();
        m_cadOficina.reset();
        m_statusGeral.reset();
        delete frmOrdemProducao.data();
        m_oficinas.reset();
        m_produtos.reset();
        m_quadro.reset();
        m_seam.reset();
        m_estacao.reset();
        m_db.reset();
    }

    void theNextActionWorksAfterALostConnection_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<Perda>("perda");
        for (const QString &tela : telas()) {
            QTest::newRow(qPrintable(tela + QStringLiteral(", connection killed"))) << tela << Perda::Kill;
            QTest::newRow(qPrintable(tela + QStringLiteral(", idle past the server's timeout"))) << tela << Perda::Ociosa;
        }
    }

    void theNextActionWorksAfterALostConnection()
    {
        QFETCH(QString, tela);
        QFETCH(Perda, perda);
        const Cenario c = cenario(tela);
        // The action once on a sound connection, so that the next one comes
        // after a screen already in use.
        if (tela == QLatin1String("logoff")) {
            respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
            abreLogin(frmOrdemProducao);
            QCOMPARE(LoginUsuario, QStringLiteral("OPERADOR"));
        } else if (tela != QLatin1String("workshop save") && tela != QLatin1String("composition insert")
                   && tela != QLatin1String("product save")) {
            c.acao();
            c.confere();
            QCOMPARE(m_seam->texts(), QStringList());
        }
        const QStringList passos = m_db->rows(QStringLiteral("select * from situacao order by codsituacao"));

        perde(c.conexao(), perda);
        executaAteDar(c, tela);
        QCOMPARE(m_db->rows(QStringLiteral("select * from situacao order by codsituacao")), passos);
    }

    // A single restart for every screen at once: each screen's own connection
    // finds the server gone and must come back by itself.
    void everyScreenWorksAfterTheServerRestarted()
    {
        respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
        abreLogin(frmOrdemProducao);
        QCOMPARE(LoginUsuario, QStringLiteral("OPERADOR"));
        const QStringList passos = m_db->rows(QStringLiteral("select * from situacao order by codsituacao"));

        TestDatabase::restartServer();
        for (const QString &tela : telas()) {
            executaAteDar(cenario(tela), tela);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_db->rows(QStringLiteral("select * from situacao order by codsituacao")), passos);
    }
};

QTEST_MAIN(TestConexaoPerdida)
#include "tst_conexaoperdida.moc"
