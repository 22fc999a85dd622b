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
#include "platform/widgets/ListBox.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/StringGrid.h"
#include "registers/products/UCadProd.h"
#include "registers/products/UComposicao.h"
#include "registers/workshops/UCadOficina.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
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
    // What comes before the action on a sound connection (the scan before a
    // station's weight step); when empty, the action itself once.
    std::function<void()> prepara = {};
    // The messages the action shows when it works.
    QStringList avisosDoSucesso = {};
    // The order item whose production steps the action writes (0: none).
    int item = 0;
};

// The order items the station works on, one per station action, so that a
// single database can take them all.
constexpr int ItemConsultado = 1001;
constexpr int ItemAguardando = 1002;
constexpr int ItemEmTrabalho = 1003;

} // namespace

Q_DECLARE_METATYPE(Perda)

// Every screen keeps working when its connection is killed, closed by the
// server after an idle time, or lost in a server restart between two
// actions: the next action works after the reconnect, or says clearly that it
// failed and the one after works; nothing is written twice or lost. The
// station is lost between the scan and the weight step, where an operator
// leaves it waiting: its production step is written exactly once.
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
    // On the main window's connection, as "SERVIÇOS" opens it.
    QPointer<TfrmPontoPartida> m_pontoPartida;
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
            ativa(login);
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

    // The item's visits, oldest first: status, department, weight in, who
    // opened it and whether it is closed.
    QStringList visitas(int item)
    {
        return m_db->rows(QStringLiteral("select status, codReparticao, reparticao, pesoEntrada, usuario, "
                                         "if(usuariofinalizacao is null, 'open', 'closed') from situacao "
                                         "where coditem = %1 order by codSituacao")
                              .arg(item));
    }

    QStringList passosSemOItem(int item)
    {
        return m_db->rows(QStringLiteral("select * from situacao where coditem <> %1 order by codsituacao").arg(item));
    }

    static void ativa(QWidget *janela)
    {
        janela->show();
        janela->activateWindow();
        // The offscreen platform leaves an earlier window active when a second one shows.
        QApplication::setActiveWindow(janela);
        if (!QTest::qWaitForWindowActive(janela))
            qWarning("%s did not become active", qPrintable(janela->objectName()));
    }

    // The logoff row leaves another user logged in; the station's steps are the operator's.
    static void operadorNaEstacao()
    {
        LoginUsuario = QStringLiteral("OPERADOR");
        CodUsuario = QStringLiteral("1");
    }

    // The operator's scan: the bar code typed over the field, then Enter.
    void escaneia(int item)
    {
        ativa(m_pontoPartida);
        m_pontoPartida->RzNumericEdit1->setFocus();
        m_pontoPartida->RzNumericEdit1->setText(QString::number(item));
        QTest::keyClick(m_pontoPartida->RzNumericEdit1, Qt::Key_Return);
    }

    // Enter in the weight field, the weight question answered "1-SIM"; the
    // routing window, when it opens, sends the item to POLIMENTO.
    void confirmaPeso(double peso)
    {
        m_seam->onModal = [](QDialog *janela) {
            ativa(janela);
            if (auto *rota = qobject_cast<TfrmEncaminhamento *>(janela)) {
                const QList<QListWidgetItem *> achados
                    = rota->ListBox1->findItems(QStringLiteral("03 - "), Qt::MatchStartsWith);
                if (achados.size() == 1) {
                    rota->ListBox1->setFocus();
                    rota->ListBox1->setCurrentItem(achados.first());
                    QTest::keyClick(rota->ListBox1, Qt::Key_Return);
                }
            }
            // A refused step leaves the window open: the operator closes it.
            janela->close();
            return janela->result();
        };
        ativa(m_pontoPartida);
        // Typed as the workstation's locale writes it.
        m_pontoPartida->edtPeso->setText(QLocale().toString(peso, 'f', 2));
        m_seam->inputs = {QStringLiteral("1")};
        m_pontoPartida->edtPeso->setFocus();
        QTest::keyClick(m_pontoPartida->edtPeso, Qt::Key_Return);
    }

    Cenario cenario(const QString &tela)
    {
        const auto principal = [] () -> db::Connection & { return frmOrdemProducao->UniConnection1; };
        if (tela == QLatin1String("station lookup")) {
            return {principal, [this] { escaneia(ItemConsultado); },
                    [this] {
                        QVERIFY(m_pontoPartida->temItemConsultado());
                        QCOMPARE(m_pontoPartida->itemConsultado().codItem, QString::number(ItemConsultado));
                        QCOMPARE(UltimoStatus, QStringLiteral("ENCAMINHADO"));
                    }};
        }
        if (tela == QLatin1String("station reception")) {
            return {principal, [this] { confirmaPeso(12.5); },
                    [this] {
                        QCOMPARE(visitas(ItemAguardando),
                                 (QStringList{QStringLiteral("ENCAMINHADO|2|LIMPEZA|1.500|MARIA|closed"),
                                              QStringLiteral("INICIADO|2|LIMPEZA|12.500|OPERADOR|open")}));
                        QVERIFY(!m_pontoPartida->temItemConsultado());
                    },
                    [this] { escaneia(ItemAguardando); },
                    {QStringLiteral("Processo iniciado com sucesso: \rLIMPEZA")}, ItemAguardando};
        }
        if (tela == QLatin1String("station routing")) {
            return {principal, [this] { confirmaPeso(2.25); },
                    [this] {
                        QCOMPARE(visitas(ItemEmTrabalho),
                                 (QStringList{QStringLiteral("FINALIZADO|2|LIMPEZA|1.500|MARIA|closed"),
                                              QStringLiteral("ENCAMINHADO|3|POLIMENTO|2.250|OPERADOR|open")}));
                        QVERIFY(!m_pontoPartida->temItemConsultado());
                    },
                    [this] { escaneia(ItemEmTrabalho); }, {}, ItemEmTrabalho};
        }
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
        if (m_seam->texts() != c.avisosDoSucesso) {
            // Kept in the log: which actions could only report the loss.
            qInfo("%s: the first try reported: %s", qPrintable(tela), qPrintable(m_seam->texts().join(u'|')));
            for (const QString &texto : m_seam->texts())
                QVERIFY2(!pareceErroCru(texto), qPrintable(tela + QStringLiteral(": ") + texto));
            if (c.item != 0) {
                // Nothing of the step was written, and the operator was told once.
                QCOMPARE(m_seam->shown.size(), 1);
                QCOMPARE(visitas(c.item).size(), 1);
            }
            m_seam->shown.clear();
            c.acao();
            QCOMPARE(m_seam->texts(), c.avisosDoSucesso);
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
                QStringLiteral("composition insert"), QStringLiteral("status board"), QStringLiteral("station lookup"),
                QStringLiteral("station reception"), QStringLiteral("station routing")};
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
        // The station's items, after the start-up has added the columns its statements use.
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao, Reincidencia, Externo) "
                                  "values (2, 'LIMPEZA', 'S', 'N'), (3, 'POLIMENTO', 'S', 'N')"));
        m_db->exec(QStringLiteral("insert into cadcliente (codcli, nome) values (42, 'OURIVESARIA SÃO JORGE')"));
        m_db->exec(QStringLiteral("insert into pedido (numped, codcli, dtpedido, dtprevisao) values "
                                  "(317, 42, '2024-03-05', '2024-03-20')"));
        for (const int item : {ItemConsultado, ItemAguardando, ItemEmTrabalho}) {
            m_db->exec(QStringLiteral("insert into pedidoitens (coditem, numped, codcli, codprod, dtpedido, "
                                      "tiposervico, kgentrada) values (%1, 317, 42, 10, '2024-03-05', "
                                      "'BANHO OURO 18K', 1500)")
                           .arg(item));
            m_db->exec(QStringLiteral("insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, "
                                      "reparticao, codReparticao, codfornec, DataHoraInicio, pesoEntrada) values "
                                      "(%1, 317, 42, 2, 'MARIA', '%2', 'LIMPEZA', 2, 0, "
                                      "now() - interval 90 minute, 1.500)")
                           .arg(item)
                           .arg(item == ItemEmTrabalho ? QStringLiteral("INICIADO") : QStringLiteral("ENCAMINHADO")));
        }
        operadorNaEstacao();
        m_pontoPartida = criaTela<TfrmPontoPartida>(frmOrdemProducao);
        frmPontoPartida = m_pontoPartida;
        LoginUsuario.clear();
        CodUsuario.clear();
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
        delete m_pontoPartida.data();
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
        if (tela.startsWith(QLatin1String("station")))
            operadorNaEstacao();
        // The action once on a sound connection, so that the next one comes
        // after a screen already in use.
        if (c.prepara) {
            c.prepara();
            QCOMPARE(m_seam->texts(), QStringList());
        } else if (tela == QLatin1String("logoff")) {
            respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
            abreLogin(frmOrdemProducao);
            QCOMPARE(LoginUsuario, QStringLiteral("OPERADOR"));
        } else if (tela != QLatin1String("workshop save") && tela != QLatin1String("composition insert")
                   && tela != QLatin1String("product save")) {
            c.acao();
            c.confere();
            QCOMPARE(m_seam->texts(), QStringList());
        }
        const QStringList passos = passosSemOItem(c.item);

        const auto sessaoPerdida = c.conexao().threadId();
        perde(c.conexao(), perda);
        executaAteDar(c, tela);
        // The action went through the connection that was lost, which came back.
        QVERIFY(c.conexao().threadId() != sessaoPerdida);
        QCOMPARE(passosSemOItem(c.item), passos);
    }

    // A single restart for every screen at once: each screen's own connection
    // finds the server gone and must come back by itself.
    void everyScreenWorksAfterTheServerRestarted()
    {
        respondeLogin(QStringLiteral("OPERADOR"), QStringLiteral("123"));
        abreLogin(frmOrdemProducao);
        QCOMPARE(LoginUsuario, QStringLiteral("OPERADOR"));
        // The station between the lookup and the weight step when the server goes.
        const Cenario recepcao = cenario(QStringLiteral("station reception"));
        operadorNaEstacao();
        recepcao.prepara();
        QCOMPARE(m_seam->texts(), QStringList());
        const QStringList passos = m_db->rows(QStringLiteral(
            "select * from situacao where coditem not in (%1, %2) order by codsituacao")
                                                  .arg(ItemAguardando)
                                                  .arg(ItemEmTrabalho));

        TestDatabase::restartServer();
        // First, before any other screen has brought the main connection back.
        executaAteDar(recepcao, QStringLiteral("station reception"));
        if (QTest::currentTestFailed())
            return;
        for (const QString &tela : telas()) {
            if (tela == QLatin1String("station reception"))
                continue;
            const Cenario c = cenario(tela);
            if (tela.startsWith(QLatin1String("station")))
                operadorNaEstacao();
            if (c.prepara)
                c.prepara();
            executaAteDar(c, tela);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_db->rows(QStringLiteral("select * from situacao where coditem not in (%1, %2) "
                                           "order by codsituacao")
                                .arg(ItemAguardando)
                                .arg(ItemEmTrabalho)),
                 passos);
    }
};

QTEST_MAIN(TestConexaoPerdida)
#include "tst_conexaoperdida.moc"
