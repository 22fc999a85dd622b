#include "support/TableText.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/NumericEdit.h"
#include "reports/UItensParados.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The items waiting in their department longer than some hours, on the
// real server, on an account that may only read the three tables: which
// open visits are listed and in which order, the department filter, a
// number of hours at its worst, and the spreadsheet.
class TestItensParados : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_leitura;
    std::unique_ptr<dialogs::TestSeam> m_seam;
    QString m_usuario;
    QTemporaryDir m_pasta;

    static inline const QString OficinaHostil = u"<b>D'OURO</b> \\ 100% \"FINO\"; =1+1 ÁÉ"_s;

    // An open visit that began `horas` ago (a closed one when `fechada`).
    void visita(int item, int reparticao, int horas, int oficina = 0, bool fechada = false)
    {
        visitaDesde(item, reparticao, u"current_timestamp - interval %1 hour - interval 5 minute"_s.arg(horas), oficina,
                    fechada);
    }

    void visitaDesde(int item, int reparticao, const QString &inicio, int oficina = 0, bool fechada = false)
    {
        m_db->exec(u"insert into situacao (coditem, codReparticao, reparticao, status, codfornec, DataHoraInicio, "
                   "pesoEntrada, usuariofinalizacao) values (%1, %2, 'COPIADO', 'ENCAMINHADO', %3, %4, 1.250, %5)"_s
                       .arg(item)
                       .arg(reparticao)
                       .arg(oficina)
                       .arg(inicio, fechada ? u"'MARIA'"_s : u"NULL"_s));
    }

    std::unique_ptr<TfrmItensParados> abre()
    {
        return std::unique_ptr<TfrmItensParados>(criaTela<TfrmItensParados>(nullptr, m_leitura.get()));
    }

    static void lista(TfrmItensParados &tela, const QString &horas, const QString &setor)
    {
        tela.edtHoras->setText(horas);
        tela.cmbSetor->setCurrentIndex(tela.cmbSetor->findText(setor));
        QTest::keyClick(&tela, Qt::Key_F5);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_pasta.isValid());
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_db = std::make_unique<TestDatabase>(u"parados"_s);
        m_db->exec(data::schema::AddCodFornec); // as the program adds it when it connects
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) values (1, 'POLIMENTO'), (2, 'CRAVAÇÃO')"_s);
        m_db->exec(u"insert into cadfornec (codfornec, fornecedor) values (7, %1)"_s.arg(m_db->admin().quote(OficinaHostil)));
        visita(1001, 1, 48, 7);
        visita(1002, 1, 2);
        visita(1003, 2, 30);
        visita(1004, 1, 100, 0, true); // finished: not waiting
        visita(1005, 9, 50); // a department that left the register: not on the board either
        visitaDesde(1006, 2, u"NULL"_s); // no start: how long it waits is unknown
        visitaDesde(1007, 1, u"current_timestamp + interval 2 hour"_s); // a start ahead of the server's clock

        // Only what the list reads, as the stations' account has it.
        m_usuario = u"parados_%1"_s.arg(QCoreApplication::applicationPid());
        const QString conta = m_db->admin().quote(m_usuario) + u"@'%'"_s;
        m_db->exec(u"CREATE OR REPLACE USER "_s + conta + u" IDENTIFIED BY 'Leitura-1'"_s);
        for (const QString &tabela : {u"situacao"_s, u"cadreparticao"_s, u"cadfornec"_s})
            m_db->exec(u"GRANT SELECT ON `%1`.`%2` TO "_s.arg(m_db->name(), tabela) + conta);
        m_leitura = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_leitura, m_db->name());
        m_leitura->setUserName(m_usuario);
        m_leitura->setPassword(u"Leitura-1"_s);
        m_leitura->open();
        m_seam = std::make_unique<dialogs::TestSeam>();
    }

    void cleanup()
    {
        m_seam.reset();
        m_leitura.reset();
        m_db->exec(u"DROP USER IF EXISTS "_s + m_db->admin().quote(m_usuario) + u"@'%'"_s);
        m_db.reset();
        m_estacao.reset();
    }

    void listaOsAbertosHaMaisDasHoras_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("resumo");
        // A visit without a start comes first, whatever the hours.
        QTest::newRow("24 hours, all") << u"24"_s << u"TODOS"_s << QStringList{u"1006"_s, u"1001"_s, u"1003"_s}
                                       << u"3 itens parados"_s;
        QTest::newRow("24 hours, one department") << u"24"_s << u"POLIMENTO"_s << QStringList{u"1001"_s}
                                                  << u"1 item parado"_s;
        QTest::newRow("0 hours: every open visit")
            << u"0"_s << u"TODOS"_s << QStringList{u"1006"_s, u"1001"_s, u"1003"_s, u"1002"_s, u"1007"_s}
            << u"5 itens parados"_s;
        QTest::newRow("empty: every open visit")
            << QString() << u"TODOS"_s << QStringList{u"1006"_s, u"1001"_s, u"1003"_s, u"1002"_s, u"1007"_s}
            << u"5 itens parados"_s;
        QTest::newRow("longer than any wait") << u"99999"_s << u"TODOS"_s << QStringList{u"1006"_s}
                                              << u"1 item parado"_s;
        QTest::newRow("a department without waits") << u"49"_s << u"POLIMENTO"_s << QStringList{}
                                                    << u"0 itens parados"_s;
    }

    void listaOsAbertosHaMaisDasHoras()
    {
        QFETCH(QString, horas);
        QFETCH(QString, setor);
        QFETCH(QStringList, itens);
        QFETCH(QString, resumo);
        const auto tela = abre();
        lista(*tela, horas, setor);
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'|')));
        QCOMPARE(tableRows(*tela->grdItens, {0}), itens);
        QCOMPARE(tela->lblResumo->text(), resumo);
    }

    void cadaLinhaDizOndeDesdeQuandoEQuantoTempo()
    {
        const auto tela = abre(); // 24 hours, every department, when it opens
        const QStringList linhas = tableRows(*tela->grdItens);
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(tableRows(*tela->grdItens, {0, 1, 2, 3, 4}).first(), u"1006|CRAVAÇÃO|ENCAMINHADO||"_s);
        const QStringList primeira = linhas.at(1).split(u'|');
        QCOMPARE(primeira.value(1), u"POLIMENTO"_s); // the register's name, not the copied one
        QCOMPARE(primeira.value(2), u"ENCAMINHADO"_s);
        QVERIFY2(QDateTime::fromString(primeira.value(3), u"dd/MM/yyyy hh:mm:ss"_s).isValid(), qPrintable(primeira.value(3)));
        QVERIFY2(primeira.value(4).startsWith(u"48:0"_s), qPrintable(primeira.value(4)));
        QCOMPARE(primeira.value(6), OficinaHostil);
        QCOMPARE(linhas.last().split(u'|').value(6), QString()); // in house
    }

    void aPlanilhaGuardaOQueATelaMostra()
    {
        const auto tela = abre();
        const QString caminho = m_pasta.filePath(u"parados.csv"_s);
        m_seam->savePaths = {caminho};
        QTest::keyClick(tela.get(), Qt::Key_F6);
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown.first().text, u"Planilha gravada em\r"_s + caminho);
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 4);
        QVERIFY2(linhas.at(0).endsWith(u"ITEM;SETOR;STATUS;DESDE;PARADO HÁ;PESO ENTRADA;OFICINA"_s), qPrintable(linhas.at(0)));
        QVERIFY2(linhas.at(2).startsWith(u"1001;POLIMENTO;ENCAMINHADO;"_s), qPrintable(linhas.at(2)));
        // The weight as a number, the workshop as typed (quoted for its quote
        // and semicolon, not taken for a formula: it starts with "<").
        QVERIFY2(linhas.at(2).endsWith(u";1,250;\"<b>D'OURO</b> \\ 100% \"\"FINO\"\"; =1+1 ÁÉ\""_s), qPrintable(linhas.at(1)));
    }

    // Hours or a department changed without F5: F6 saves the list the
    // fields ask for (read and shown first), never the one before.
    void aPlanilhaEhDoQueOsCamposPedem_data()
    {
        QTest::addColumn<QString>("horas");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QStringList>("itens");
        QTest::newRow("outras horas") << u"31"_s << u"TODOS"_s << QStringList{u"1006"_s, u"1001"_s};
        QTest::newRow("outro setor") << u"24"_s << u"CRAVAÇÃO"_s << QStringList{u"1006"_s, u"1003"_s};
    }

    void aPlanilhaEhDoQueOsCamposPedem()
    {
        QFETCH(QString, horas);
        QFETCH(QString, setor);
        QFETCH(QStringList, itens);
        const auto tela = abre();
        lista(*tela, u"24"_s, u"TODOS"_s);
        QCOMPARE(tableRows(*tela->grdItens, {0}), (QStringList{u"1006"_s, u"1001"_s, u"1003"_s}));
        tela->edtHoras->setText(horas);
        tela->cmbSetor->setCurrentIndex(tela->cmbSetor->findText(setor));

        const QString caminho = m_pasta.filePath(u"pedida.csv"_s);
        m_seam->savePaths = {caminho};
        QTest::keyClick(tela.get(), Qt::Key_F6);
        QCOMPARE(tableRows(*tela->grdItens, {0}), itens);
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        QStringList salvos;
        const QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        for (const QString &linha : linhas.mid(1))
            salvos.append(linha.section(u';', 0, 0));
        QCOMPARE(salvos, itens);
    }

    void osSetoresSaoLidosAteDarCerto()
    {
        // The departments cannot be read when the list opens (the server away,
        // or, here, the right missing): the next refresh reads them first,
        // instead of naming no department and finding nothing.
        const QString conta = m_db->admin().quote(m_usuario) + u"@'%'"_s;
        m_db->exec(u"REVOKE SELECT ON `%1`.`cadreparticao` FROM "_s.arg(m_db->name()) + conta);
        const auto tela = abre();
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown.first().icon, dialogs::Icon::Error);
        m_db->exec(u"GRANT SELECT ON `%1`.`cadreparticao` TO "_s.arg(m_db->name()) + conta);
        QTest::keyClick(tela.get(), Qt::Key_F5);
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(tableRows(*tela->grdItens, {0}), (QStringList{u"1006"_s, u"1001"_s, u"1003"_s}));
        QCOMPARE(tela->cmbSetor->count(), 3);
        // Choosing a department is a new list.
        tela->cmbSetor->setCurrentIndex(tela->cmbSetor->findText(u"POLIMENTO"_s));
        Q_EMIT tela->cmbSetor->activated(tela->cmbSetor->currentIndex());
        QCOMPARE(tableRows(*tela->grdItens, {0}), QStringList{u"1001"_s});
    }

    void semItensNaoHaPlanilha()
    {
        const auto tela = abre();
        lista(*tela, u"49"_s, u"POLIMENTO"_s);
        m_seam->savePaths = {m_pasta.filePath(u"vazia.csv"_s)};
        QTest::keyClick(tela.get(), Qt::Key_F6);
        QCOMPARE(m_seam->texts(), QStringList{u"Não há itens parados para exportar."_s});
        QVERIFY(!QFile::exists(m_pasta.filePath(u"vazia.csv"_s)));
    }
};

QTEST_MAIN(TestItensParados)
#include "tst_itensparados.moc"
