/*
 * Drives the TfrmStatusGeral board against a live test database. It covers the grid's shape and
 * header text, the code filter, F5 and Esc, painted colours, an error during refresh, opening from
 * the main window, scrolling, self-refresh settings and zoom. It also covers the wall-display
 * mode: its ignored keys, header counts, outage line, behaviour on a silent link and paging. init
 * gives each test a fresh workstation, database and open connection; rows are inserted through
 * helpers, then the board is opened with abre, or with abrePainel for the wall display, and reads
 * them as it is built. Dialogs are caught by dialogs::TestSeam, and refreshes are driven by
 * calling tmrAtualizacaoTimer or by waiting for quadroAtualizado.
 */
#include "support/FakeWorkstation.h"
#include "support/FaultProxy.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "monitoring/CartaoDelegate.h"
#include "monitoring/CoresStatus.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/StringGrid.h"
#include "screens/base/MapaDeTeclas.h"
#include "shell/TelasDoPrograma.h"
#include "shell/UOrdemProducao.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <atomic>
#include <memory>

// The status board on the real server: its grid, its filter, its keys, the
// colours it paints and what a failing refresh leaves behind.
class TestStatusGeral : public QObject
{
    Q_OBJECT

private:
    // Each test gets a fresh workstation, database and session from init; cleanup drops the
    // connection first and the workstation last.
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conexao;

    void departamentos()
    {
        // The names have 6, 7 and 22 characters, which the header rule centres with 8, 7 and 0
        // leading blanks.
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values "
                                  "(1, 'VERNIZ'), (2, 'LIMPEZA'), (3, 'CONTROLE DE QUALIDADES')"));
    }

    void aberto(int reparticao, int coditem, int numped, int codcli, const QString &status = QStringLiteral("INICIADO"),
                const QString &inicio = QStringLiteral("current_timestamp - interval 5 minute"))
    {
        // The default start is five minutes before the server's clock; every row gets codfornec 0
        // and an entry weight of 2.5.
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, codfornec, status, "
                                  "DataHoraInicio, pesoEntrada) values (%1, %2, %3, %4, 0, '%5', %6, 2.5)")
                       .arg(reparticao)
                       .arg(coditem)
                       .arg(numped)
                       .arg(codcli)
                       .arg(status, inicio));
    }

    // Departments with 3, 5 and 1 open items of customers above 0.
    void tresCincoEUm()
    {
        departamentos();
        // Items 101–103 go to department 1 (order 10, customer 42), 104–108 to department 2 (order
        // 11, customer 43) and 109 to department 3, so the grid has 1 + 5 + 1 = 7 rows.
        int item = 100;
        for (int i = 0; i < 3; ++i)
            aberto(1, ++item, 10, 42);
        for (int i = 0; i < 5; ++i)
            aberto(2, ++item, 11, 43);
        aberto(3, ++item, 12, 44);
    }

    std::unique_ptr<TfrmStatusGeral> abre()
    {
        // The caller owns the board; criaTela builds it on the test's connection with no parent.
        return std::unique_ptr<TfrmStatusGeral>(criaTela<TfrmStatusGeral>(nullptr, m_conexao.get()));
    }

    // `quantos` departments named "SETOR 1", "SETOR 2"...
    void setores(int quantos)
    {
        for (int i = 1; i <= quantos; ++i)
            m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (%1, 'SETOR %1')").arg(i));
    }

    // The board as the wall display (Esc closes it only when `saidaPeloEsc`).
    std::unique_ptr<TfrmStatusGeral> abrePainel(bool saidaPeloEsc = false)
    {
        auto tela = std::make_unique<TfrmStatusGeral>(nullptr, m_conexao.get());
        // The wall-display mode is switched on before cria builds the board, the same order
        // painelAbreAntesDaPrimeiraConexao keeps.
        tela->ligaPainelDeParede(saidaPeloEsc);
        tela->cria();
        return tela;
    }

    // The server closes every connection to the test database but the administrator's.
    void derrubaConexoes()
    {
        // Sessions are listed and killed from the administrator's connection, so the board's
        // connection finds itself closed on its next statement.
        const QStringList ids = m_db->rows(QStringLiteral(
            "select id from information_schema.processlist where db = database() and id <> connection_id()"));
        QVERIFY(!ids.isEmpty());
        for (const QString &id : ids)
            m_db->exec(QStringLiteral("kill ") + id);
    }

    static void digitaFiltro(TfrmStatusGeral &tela, const QString &texto)
    {
        // Focus comes first, then the field is cleared so the typed text replaces any earlier
        // filter; Return is what applies it.
        tela.edtCodigo->setFocus();
        tela.edtCodigo->clear();
        QTest::keyClicks(tela.edtCodigo, texto);
        QTest::keyClick(tela.edtCodigo, Qt::Key_Return);
    }

    static QStringList coluna(const TfrmStatusGeral &tela, int c)
    {
        QStringList cartoes;
        // Row 0 is the header row, so the list holds only the card rows, the trailing empty row
        // included.
        for (int r = 1; r < tela.Planilha->rowCount(); ++r)
            cartoes.append(tela.Planilha->cell(c, r));
        return cartoes;
    }

private Q_SLOTS:
    void init()
    {
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        m_db = std::make_unique<TestDatabase>(QStringLiteral("statusgeral"));
        m_db->exec(data::schema::AddCodFornec);
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
    }

    void cleanup()
    {
        m_conexao.reset();
        m_db.reset();
        m_estacao.reset();
    }

    void gradeTemUmaColunaPorDepartamentoEUmaLinhaPorItem_data()
    {
        QTest::addColumn<bool>("clienteZero");
        QTest::addColumn<int>("linhas");
        // With a sixth item of customer 0, LIMPEZA holds 6 cards: 1 + 6 + 1 = 8 rows, so customer
        // 0 is not filtered out.
        QTest::newRow("3, 5 and 1 items") << false << 7;
        QTest::newRow("a sixth item of customer 0") << true << 8;
    }

    void gradeTemUmaColunaPorDepartamentoEUmaLinhaPorItem()
    {
        QFETCH(bool, clienteZero);
        QFETCH(int, linhas);
        tresCincoEUm();
        if (clienteZero)
            aberto(2, 900, 11, 0);
        const auto tela = abre();
        widgets::StringGrid *grade = tela->Planilha;

        QCOMPARE(grade->rowCount(), linhas);
        // Column 0 exists but is zero wide; each department column and card row takes the board's
        // fixed size, and the last, empty row keeps the grid's default height.
        QCOMPARE(grade->colCount(), 4);
        QCOMPARE(grade->cell(1, 0), QStringLiteral("        VERNIZ"));
        QCOMPARE(grade->cell(2, 0), QStringLiteral("       LIMPEZA"));
        QCOMPARE(grade->cell(3, 0), QStringLiteral("CONTROLE DE QUALIDADES"));
        QCOMPARE(grade->colWidth(0), 0);
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(grade->colWidth(c), TfrmStatusGeral::LarguraDaColuna);
        for (int r = 1; r < linhas - 1; ++r)
            QCOMPARE(grade->rowHeight(r), TfrmStatusGeral::AlturaDoCartao);
        QCOMPARE(grade->rowHeight(linhas - 1), widgets::StringGrid::DefaultRowHeight);

        // Each department's items fill its column from the top, oldest first; the rest stays empty.
        const QStringList limpeza = coluna(*tela, 2);
        QCOMPARE(limpeza.size(), linhas - 1);
        for (int r = 0; r < linhas - 2; ++r)
            QVERIFY2(limpeza[r].contains(QStringLiteral(" O.S.......: 000011\r")), qPrintable(limpeza[r]));
        QCOMPARE(limpeza.last(), QString());
        // Item 104, the first of LIMPEZA's items inserted, heads the column.
        QVERIFY(coluna(*tela, 2)[0].contains(QStringLiteral(" BARRAS....: 000104\r")));
        // Department C has one card, so all but one of its linhas − 1 cells are empty.
        QCOMPARE(coluna(*tela, 3).count(QString()), linhas - 2);

        // The refresh stamps the label with the workstation's date, followed by a space and the
        // time.
        QVERIFY(tela->Label1->text().startsWith(QStringLiteral("ÚLTIMA ATUALIZAÇÃO ")
                                                + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + u' '));
    }

    void filtroNaContagemENasListas_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QList<int>>("porColuna");
        QTest::newRow("empty") << QString() << 7 << QList<int>{3, 5, 1};
        // A filter of 0 must behave as no filter at all, not as a match on code 0.
        QTest::newRow("0") << QStringLiteral("0") << 7 << QList<int>{3, 5, 1};
        // 1234 matches item 101 by customer, 104 by item and 105 by order: 1 + 2 + 0 cards and 1 +
        // 2 + 1 = 4 rows.
        QTest::newRow("1234") << QStringLiteral("1234") << 4 << QList<int>{1, 2, 0};
        // No match leaves the header and one empty row.
        QTest::newRow("no match") << QStringLiteral("99999") << 2 << QList<int>{0, 0, 0};
    }

    void filtroNaContagemENasListas()
    {
        QFETCH(QString, filtro);
        QFETCH(int, linhas);
        QFETCH(QList<int>, porColuna);
        tresCincoEUm();
        m_db->exec(QStringLiteral("update situacao set codcli=1234 where coditem=101"));
        m_db->exec(QStringLiteral("update situacao set coditem=1234 where coditem=104"));
        m_db->exec(QStringLiteral("update situacao set numped=1234 where coditem=105"));
        const auto tela = abre();
        dialogs::TestSeam seam;

        digitaFiltro(*tela, filtro);
        QCOMPARE(tela->Planilha->rowCount(), linhas);
        QList<int> cartoes;
        for (int c = 1; c <= 3; ++c)
            cartoes.append(static_cast<int>(coluna(*tela, c).size() - coluna(*tela, c).count(QString())));
        QCOMPARE(cartoes, porColuna);
        // No dialog may appear for any filter, the empty one included.
        QVERIFY(seam.shown.isEmpty());
    }

    // Opened from the main window, the board waits in its filter: a code
    // typed or scanned at once is not lost, and Enter filters by it.
    void oFiltroTemOCursorAoAbrir()
    {
        departamentos();
        aberto(1, 777, 10, 42);
        aberto(1, 778, 11, 43);
        const auto tela = abre();
        tela->show();
        tela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        // Focus must already sit in the filter, since the keys are sent to whatever widget holds
        // it.
        QCOMPARE(QApplication::focusWidget(), tela->edtCodigo);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("778"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(tela->edtCodigo->text(), QStringLiteral("778"));
        // One card plus the header and the trailing empty row.
        QCOMPARE(tela->Planilha->rowCount(), 3);
        QVERIFY(tela->Planilha->cell(1, 1).contains(QStringLiteral(" BARRAS....: 000778\r")));
        QVERIFY(tela->Planilha->cell(1, 2).isEmpty());
    }

    void f5AtualizaEscFecha()
    {
        departamentos();
        const auto tela = abre();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // Even with no items the grid keeps the header and one empty row.
        QCOMPARE(tela->Planilha->rowCount(), 2);
        QVERIFY(tela->Planilha->cell(1, 1).isEmpty());

        aberto(1, 777, 10, 42);
        // F5 on the grid re-reads the server and picks up the item inserted after the board
        // opened.
        QTest::keyClick(tela->Planilha, Qt::Key_F5);
        QCOMPARE(tela->Planilha->rowCount(), 3);
        QVERIFY(tela->Planilha->cell(1, 1).contains(QStringLiteral(" BARRAS....: 000777\r")));

        QTest::keyClick(tela->Planilha, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
    }

    void coresPintadasNaGrade()
    {
        // At 15/03/2024 10:00 on the workstation's clock, oldest first in each column.
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, 'A'), (2, 'B'), (3, 'C')"));
        m_db->exec(QStringLiteral("insert into pedido (numped, dtprevisao) values (20, '2024-03-14'), (21, '2024-03-15')"));
        aberto(1, 1, 21, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("'2024-03-14 16:00:00'"));
        aberto(1, 2, 21, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("'2024-03-15 08:59:00'"));
        aberto(2, 3, 21, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("'2024-03-15 09:01:00'"));
        aberto(2, 4, 20, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("'2024-03-15 09:50:00'"));
        aberto(3, 5, 21, 5, QStringLiteral("INICIADO"), QStringLiteral("'2024-03-14 09:50:00'"));
        aberto(3, 6, 21, 5, QStringLiteral("INICIADO"), QStringLiteral("'2024-03-14 09:51:00'"));
        const auto tela = abre();
        // The painter's own clock replaces the workstation's, so the colour rules see 15/03/2024
        // 10:00 whatever day the test runs.
        tela->PlanilhaDesenho->setRelogio([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // Clearing the selection keeps every cell out of the selection colours.
        tela->Planilha->selectionModel()->clear();

        auto fundo = [&](int c, int r) {
            const QImage imagem = tela->Planilha->viewport()->grab().toImage();
            // Grid column c and row r map to model index (r − 1, c − 1), because the grid's row 0
            // and column 0 are headers outside the model.
            const QRect celula = tela->Planilha->visualRect(tela->Planilha->model()->index(r - 1, c - 1));
            // The lower right corner lies below the card's text.
            return QColor(imagem.pixel(celula.bottomRight() - QPoint(4, 4)));
        };
        QCOMPARE(fundo(1, 1), monitoring::CorAmarela);      // forwarded yesterday
        QCOMPARE(fundo(1, 2), monitoring::CorAmareloClaro); // forwarded 61 minutes ago
        QCOMPARE(fundo(2, 1), monitoring::CorBranca);       // forwarded 59 minutes ago
        QCOMPARE(fundo(2, 2), monitoring::CorVermelha);     // forecast yesterday
        QCOMPARE(fundo(3, 1), monitoring::CorBranca);       // started yesterday, forecast today
        QCOMPARE(fundo(3, 2), monitoring::CorCinzaClaro);

        // Model index (1, 2) is grid cell (3, 2), the striped card: made current, it turns black.
        tela->Planilha->setCurrentIndex(tela->Planilha->model()->index(1, 2));
        QCOMPARE(fundo(3, 2), monitoring::CorPreta);
        // Made current, the card forwarded yesterday at (1, 1) keeps its yellow instead of the
        // selection colours.
        tela->Planilha->setCurrentIndex(tela->Planilha->model()->index(0, 0));
        QCOMPARE(fundo(1, 1), monitoring::CorAmarela);
    }

    void atualizacaoQueFalhaDeixaOQuadroComoEstava()
    {
        tresCincoEUm();
        const auto tela = abre();
        const QString antes = tela->Planilha->cell(2, 5);
        QVERIFY(!antes.isEmpty());
        // Any new time would replace this text.
        tela->Label1->setText(QStringLiteral("ÚLTIMA ATUALIZAÇÃO antes"));

        // Without pedido the refresh's read fails on the server, so its error must name the table.
        m_db->exec(QStringLiteral("drop table pedido"));
        dialogs::TestSeam seam;
        tela->btnAtualizar->click();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].icon, dialogs::Icon::Error);
        QVERIFY2(seam.shown[0].text.contains(QStringLiteral("pedido")), qPrintable(seam.shown[0].text));
        // The last LIMPEZA card, the row count and the label all keep their values: a failed
        // refresh writes nothing.
        QCOMPARE(tela->Planilha->cell(2, 5), antes);
        QCOMPARE(tela->Planilha->rowCount(), 7);
        QCOMPARE(tela->Label1->text(), QStringLiteral("ÚLTIMA ATUALIZAÇÃO antes"));
        // The error path must also leave no override cursor set.
        QVERIFY(!QApplication::overrideCursor());
    }

    void statusDaOsAbreOQuadro()
    {
        tresCincoEUm();
        m_estacao->writeSettings();
        // The main window reads the settings written here and so reaches the test database.
        m_estacao->pointAt(m_db->name());
        frmOrdemProducao = new TfrmOrdemProducao;
        // The guard frees the main window even when a check ends the test early.
        const auto fecha = qScopeGuard([] { delete frmOrdemProducao.data(); });
        QVERIFY(frmOrdemProducao->FormCreate());

        dialogs::TestSeam seam;
        QString titulo;
        int linhas = 0;
        bool instancia = false;
        // The modal is intercepted instead of shown. It must be the board assigned to
        // frmStatusGeral, parented to the main window and already filled (7 rows, as from
        // tresCincoEUm); answering Accepted returns control.
        seam.onModal = [&](QDialog *janela) {
            auto *quadro = qobject_cast<TfrmStatusGeral *>(janela);
            instancia = quadro && frmStatusGeral == quadro && quadro->parent() == frmOrdemProducao;
            titulo = janela->windowTitle();
            linhas = quadro ? quadro->Planilha->rowCount() : 0;
            return int(QDialog::Accepted);
        };
        frmOrdemProducao->AdvGlowButton3->click();
        QVERIFY(instancia);
        QCOMPARE(titulo, QStringLiteral("STATUS GERAL"));
        QCOMPARE(linhas, 7);
        // Once the modal returns, frmStatusGeral no longer points at a board.
        QVERIFY(frmStatusGeral.isNull());
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.texts().join(u'|')));
    }

    void barraHorizontalSoQuandoAsColunasNaoCabem_data()
    {
        QTest::addColumn<int>("departamentos");
        QTest::addColumn<bool>("barra");
        QTest::newRow("3 columns fit") << 3 << false;
        QTest::newRow("12 columns do not") << 12 << true;
    }

    void barraHorizontalSoQuandoAsColunasNaoCabem()
    {
        QFETCH(int, departamentos);
        QFETCH(bool, barra);
        setores(departamentos);
        // The only item sits in the last department, the one that must be reachable.
        aberto(departamentos, 1, 10, 42);
        const auto tela = abre();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QScrollBar *horizontal = tela->Planilha->horizontalScrollBar();
        QCOMPARE(horizontal->isVisible(), barra);

        // The last department can be brought wholly into view.
        horizontal->setValue(horizontal->maximum());
        // View column departamentos − 1 is the last department, since the grid's column 0 is the
        // view's row header; at the scrollbar's end it must lie wholly inside the viewport.
        const int x = tela->Planilha->columnViewportPosition(departamentos - 1);
        QVERIFY2(x >= 0 && x + TfrmStatusGeral::LarguraDaColuna <= tela->Planilha->viewport()->width(),
                 qPrintable(QString::number(x)));
    }

    void atualizacaoPropriaSoQuandoConfigurada_data()
    {
        QTest::addColumn<QString>("segundos");
        QTest::addColumn<bool>("painel");
        QTest::addColumn<int>("intervalo"); // 0: no timer
        // An empty or 0 setting leaves the board without its own refresh; the wall display
        // refreshes every 60 s unless the setting says otherwise, and seconds become milliseconds
        // (15 → 15000).
        QTest::newRow("not set") << QString() << false << 0;
        QTest::newRow("0") << "0" << false << 0;
        QTest::newRow("2") << "2" << false << 2000;
        QTest::newRow("wall display, not set") << QString() << true << 60000;
        QTest::newRow("wall display, 15") << "15" << true << 15000;
    }

    void atualizacaoPropriaSoQuandoConfigurada()
    {
        QFETCH(QString, segundos);
        QFETCH(bool, painel);
        QFETCH(int, intervalo);
        m_estacao->writeSettings({{QStringLiteral("board/refreshSeconds"), segundos}});
        departamentos();
        const auto tela = painel ? abrePainel() : abre();
        QCOMPARE(tela->tmrAtualizacao->isActive(), intervalo > 0);
        if (intervalo > 0)
            QCOMPARE(tela->tmrAtualizacao->interval(), intervalo);
    }

    void atualizacaoPropriaMantemFiltroEPosicao()
    {
        m_estacao->writeSettings({{QStringLiteral("board/refreshSeconds"), QStringLiteral("1")}});
        // Twelve departments force a horizontal scrollbar; eight customer-42 cards in department
        // 12 give 1 + 8 + 1 = 10 rows after the filter, tall enough for a vertical one.
        setores(12);
        for (int i = 0; i < 8; ++i)
            aberto(12, 100 + i, 10, 42);
        aberto(12, 200, 11, 43);
        const auto tela = abre();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        digitaFiltro(*tela, QStringLiteral("42"));
        QCOMPARE(tela->Planilha->rowCount(), 10);
        // The scroll positions are set only after the view has laid out the filtered rows, so the
        // scrollbars' maxima cover them.
        QApplication::processEvents(); // the view lays the new rows out
        QScrollBar *horizontal = tela->Planilha->horizontalScrollBar();
        QScrollBar *vertical = tela->Planilha->verticalScrollBar();
        horizontal->setValue(horizontal->maximum());
        vertical->setValue(vertical->maximum() / 2);
        const int x = horizontal->value();
        const int y = vertical->value();
        QVERIFY(x > 0 && y > 0);

        // Item 300 matches the filter and 301 does not, so the timed refresh must add exactly one
        // row.
        aberto(12, 300, 10, 42);
        aberto(12, 301, 12, 44);
        QSignalSpy atualizado(tela.get(), &TfrmStatusGeral::quadroAtualizado);
        // The 1 s timer set above must refresh within 5 s, with no key pressed.
        QVERIFY(atualizado.wait(5000));
        QApplication::processEvents();
        QCOMPARE(tela->edtCodigo->text(), QStringLiteral("42"));
        QCOMPARE(tela->Planilha->rowCount(), 11);
        // The new card is the ninth, after the eight older ones in department 12's column.
        QVERIFY(tela->Planilha->cell(12, 9).contains(QStringLiteral(" BARRAS....: 000300\r")));
        QCOMPARE(horizontal->value(), x);
        QCOMPARE(vertical->value(), y);
    }

    void umaAtualizacaoNuncaComecaDentroDeOutra()
    {
        departamentos();
        aberto(1, 1, 10, 42);
        const auto tela = abre();
        QSignalSpy atualizado(tela.get(), &TfrmStatusGeral::quadroAtualizado);
        // The refresh's first statement finds the connection gone and
        // reopens it; the timer ticks right then.
        m_conexao->setPingAfterIdleMs(0);
        // The reconnect observer calls the timer slot while a refresh is reopening the connection,
        // so a tick arrives inside a refresh.
        m_conexao->setReconnectObserver([&tela](int) { tela->tmrAtualizacaoTimer(); });
        derrubaConexoes();
        aberto(1, 2, 10, 42);
        dialogs::TestSeam seam;
        tela->tmrAtualizacaoTimer();
        // One reconnect and one finished refresh: the nested tick must not start a second refresh,
        // and the item added during the outage must show.
        QCOMPARE(m_conexao->reconnectCount(), 1);
        QCOMPARE(atualizado.count(), 1);
        QVERIFY(tela->Planilha->cell(1, 2).contains(QStringLiteral(" BARRAS....: 000002\r")));
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.texts().join(u'|')));
    }

    void zoomAumentaCartaoLinhaEColuna_data()
    {
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("fonte");
        // An unset zoom gives 185 × 200 cards with an 11-pixel font; at 1.5 the expected values
        // are 185 × 1.5 = 277.5 → 278, 200 × 1.5 = 300 and 11 × 1.5 = 16.5 → 16.
        QTest::newRow("not set") << QString() << 185 << 200 << 11;
        QTest::newRow("1.5") << "1.5" << 278 << 300 << 16;
    }

    void zoomAumentaCartaoLinhaEColuna()
    {
        QFETCH(QString, zoom);
        QFETCH(int, largura);
        QFETCH(int, altura);
        QFETCH(int, fonte);
        m_estacao->writeSettings({{QStringLiteral("board/zoom"), zoom}});
        departamentos();
        aberto(1, 1, 10, 42);
        const auto tela = abre();
        QCOMPARE(tela->Planilha->colWidth(1), largura);
        QCOMPARE(tela->Planilha->rowHeight(1), altura);
        QCOMPARE(tela->Planilha->font().pixelSize(), fonte);
        // The header font follows the zoom as well as the cells' font.
        QCOMPARE(tela->Planilha->horizontalHeader()->font().pixelSize(), fonte);
    }

    void zoomInvalidoDizOQueEsperaENaoAbreFalhando()
    {
        m_estacao->writeSettings({{QStringLiteral("board/zoom"), QStringLiteral("grande")}});
        departamentos();
        dialogs::TestSeam seam;
        const auto tela = abre();
        // An unreadable zoom brings one message naming the key and the accepted range; the board
        // then opens at zoom 1.0 instead of failing.
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY2(seam.shown[0].text.contains(QStringLiteral("\"board/zoom\"")), qPrintable(seam.shown[0].text));
        QVERIFY2(seam.shown[0].text.contains(QStringLiteral("0,5 a 4,0")), qPrintable(seam.shown[0].text));
        QCOMPARE(tela->zoom(), 1.0);
    }

    void painelDeParedeNaoAtendeTeclas_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("saidaPeloEsc");
        QTest::addColumn<bool>("fecha");
        // Every key the board or every working screen acts on, the keys that
        // open another screen from the board included.
        registraTelasDoPrograma();
        // Every key registered for all working screens or for the board itself becomes a row,
        // except Esc, which has its own rows; each must leave the display untouched.
        for (const teclas::Tecla &tecla : teclas::mapa()) {
            if ((tecla.janela == teclas::TodaTelaDeTrabalho || tecla.janela == u"frmStatusGeral")
                && tecla.tecla.key() != Qt::Key_Escape)
                QTest::newRow(qPrintable(tecla.janela + u' ' + teclas::nome(tecla.tecla)))
                    << int(tecla.tecla.key()) << false << false;
        }
        QTest::newRow("a digit") << int(Qt::Key_4) << false << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << false;
        QTest::newRow("Esc, kioskExit") << int(Qt::Key_Escape) << true << true;
        // kioskExit lets only Esc through: F3 still does nothing.
        QTest::newRow("F3, kioskExit") << int(Qt::Key_F3) << true << false;
    }

    void painelDeParedeNaoAtendeTeclas()
    {
        QFETCH(int, tecla);
        QFETCH(bool, saidaPeloEsc);
        QFETCH(bool, fecha);
        // With a calculator configured, no key may make FakeWorkstation record anything opened.
        m_estacao->writeSettings({{QStringLiteral("workstation/calculator"), QStringLiteral("calculadora")}});
        departamentos();
        FakeWorkstation fake;
        dialogs::TestSeam seam;
        const auto tela = abrePainel(saidaPeloEsc);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // The wall display runs full screen, with its refresh button, exit button and filter
        // hidden.
        QVERIFY(tela->windowState().testFlag(Qt::WindowFullScreen));
        for (QWidget *escondido : {static_cast<QWidget *>(tela->btnAtualizar), static_cast<QWidget *>(tela->btnSair),
                                   static_cast<QWidget *>(tela->edtCodigo)})
            QVERIFY(escondido->isHidden());

        // This item only a refresh would show, and the spy catches any refresh a key starts.
        aberto(1, 5, 10, 42); // what a refresh would show
        const QString filtro = tela->edtCodigo->text();
        QSignalSpy atualizado(tela.get(), &TfrmStatusGeral::quadroAtualizado);
        for (QWidget *alvo : {static_cast<QWidget *>(tela.get()), static_cast<QWidget *>(tela->Planilha),
                              static_cast<QWidget *>(tela->edtCodigo)}) {
            // The key goes to the window, the grid and the filter in turn, skipping the rest once
            // Esc has closed the window.
            if (tela->isVisible())
                QTest::keyClick(alvo, Qt::Key(tecla));
        }
        QCOMPARE(tela->isVisible(), !fecha);
        QCOMPARE(atualizado.count(), 0);
        QCOMPARE(tela->edtCodigo->text(), filtro);
        QVERIFY(fake.opened.isEmpty());
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.texts().join(u'|')));
    }

    void painelContaAbertosAtrasadosEEsperando()
    {
        departamentos();
        m_db->exec(QStringLiteral("insert into pedido (numped, dtprevisao) values "
                                  "(20, current_date - interval 1 day), (21, current_date + interval 1 day)"));
        aberto(1, 1, 20, 5); // late
        aberto(1, 2, 20, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("current_timestamp - interval 1 day")); // late and waiting: late
        aberto(1, 3, 21, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("current_timestamp - interval 1 day")); // waiting
        aberto(1, 4, 21, 5, QStringLiteral("ENCAMINHADO"), QStringLiteral("current_timestamp - interval 3 hour")); // waiting
        aberto(1, 5, 21, 5); // neither
        aberto(2, 6, 21, 0, QStringLiteral("ENCAMINHADO"), QStringLiteral("current_timestamp - interval 1 day")); // customer 0 counts too
        const auto tela = abrePainel();
        const auto linhas = [&tela](int c) {
            // The header cell holds three lines separated by \n; trimmed, they compare without the
            // centring blanks, which the first line keeps.
            QStringList texto = tela->Planilha->cell(c, 0).split(QLatin1Char('\n'));
            for (QString &linha : texto)
                linha = linha.trimmed();
            return texto;
        };
        QCOMPARE(tela->Planilha->cell(1, 0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("        VERNIZ"));
        // In VERNIZ, items 1 and 2 are late on order 20; 3 and 4 are waiting, forwarded a day and
        // three hours ago; 5 started five minutes ago and is neither, for 5 open.
        QCOMPARE(linhas(1), QStringLiteral("VERNIZ|5 abertos|2 atrasados  2 esperando").split(u'|'));
        QCOMPARE(linhas(2), QStringLiteral("LIMPEZA|1 abertos|0 atrasados  1 esperando").split(u'|'));
        QCOMPARE(linhas(3), QStringLiteral("CONTROLE DE QUALIDADES|0 abertos|0 atrasados  0 esperando").split(u'|'));
        // All three lines show.
        const QFontMetrics medida(tela->Planilha->horizontalHeader()->font());
        QVERIFY(tela->Planilha->rowHeight(0) >= 3 * medida.lineSpacing());
    }

    void painelSemConexaoMostraALinhaEVoltaSozinho()
    {
        departamentos();
        aberto(1, 1, 10, 42);
        dialogs::TestSeam seam;
        const auto tela = abrePainel();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // The outage line starts hidden while the connection works.
        QVERIFY(tela->lblConexao->isHidden());
        const QString antes = tela->Planilha->cell(1, 1);
        QVERIFY(!antes.isEmpty());

        bool parado = true;
        // The guard restarts the server if a check ends the test before the restart below; parado
        // keeps it from starting twice.
        TestDatabase::stopServer();
        const auto religa = qScopeGuard([&parado] {
            if (parado)
                TestDatabase::startServer();
        });
        QDateTime agora(QDate(2026, 3, 10), QTime(10, 0));
        // The board's own clock, not the server's, times the outage line, so 10:00 is printed.
        tela->defineRelogio([&agora] { return agora; });
        tela->tmrAtualizacaoTimer();
        QVERIFY(tela->isVisible());
        QVERIFY(!tela->lblConexao->isHidden());
        const QString primeira = tela->lblConexao->text();
        QCOMPARE(primeira, QStringLiteral("sem conexão desde 10:00 — tentando novamente"));
        QCOMPARE(tela->Planilha->cell(1, 1), antes);
        // Still down minutes later: the line keeps the time the outage began.
        agora = agora.addSecs(7 * 60);
        tela->tmrAtualizacaoTimer();
        QCOMPARE(tela->lblConexao->text(), primeira);
        QCOMPARE(tela->Planilha->cell(1, 1), antes);

        // Once the server is back, the next tick hides the line and shows item 2, with no reopen
        // by the test.
        TestDatabase::startServer();
        parado = false;
        aberto(1, 2, 10, 42);
        tela->tmrAtualizacaoTimer();
        QVERIFY(tela->lblConexao->isHidden());
        QVERIFY(tela->Planilha->cell(1, 2).contains(QStringLiteral(" BARRAS....: 000002\r")));
        QVERIFY2(seam.shown.isEmpty(), qPrintable(seam.texts().join(u'|')));
    }

    // An outage that began on another day says which: after midnight or a
    // weekend the time alone would be read as today's.
    void linhaSemConexaoDizODiaQuandoNaoForHoje_data()
    {
        QTest::addColumn<QDateTime>("inicio");
        QTest::addColumn<QDateTime>("depois");
        QTest::addColumn<QString>("linha");
        const QDate sexta(2026, 3, 13);
        QTest::newRow("same day") << QDateTime(sexta, QTime(9, 5)) << QDateTime(sexta, QTime(23, 59))
                                  << QStringLiteral("sem conexão desde 09:05 — tentando novamente");
        // A span from 23:50 to 00:10 the next day already prints the full date, so any change of
        // day counts, not only long outages.
        QTest::newRow("past midnight") << QDateTime(sexta, QTime(23, 50)) << QDateTime(sexta.addDays(1), QTime(0, 10))
                                       << QStringLiteral("sem conexão desde 13/03/2026 23:50 — tentando novamente");
        QTest::newRow("over the weekend") << QDateTime(sexta, QTime(18, 0)) << QDateTime(sexta.addDays(3), QTime(7, 30))
                                          << QStringLiteral("sem conexão desde 13/03/2026 18:00 — tentando novamente");
    }

    void linhaSemConexaoDizODiaQuandoNaoForHoje()
    {
        QFETCH(QDateTime, inicio);
        QFETCH(QDateTime, depois);
        QFETCH(QString, linha);
        departamentos();
        const auto tela = abrePainel();
        QDateTime agora = inicio;
        tela->defineRelogio([&agora] { return agora; });
        // Closing the connection by hand is enough to make a refresh fail; the first tick at
        // inicio fixes the outage start, and the second at depois formats it.
        m_conexao->close();
        tela->tmrAtualizacaoTimer();
        agora = depois;
        tela->tmrAtualizacaoTimer();
        QCOMPARE(tela->lblConexao->text(), linha);
    }

    // A link that goes silent (packets dropped, nothing closed) holds the
    // wall display's refresh for seconds: the display still paints and
    // answers Esc at once (kioskExit), and the refresh does not hold the
    // program's end; without kioskExit it ends with the outage line.
    void painelComRedeMudaAtendeOEsc_data()
    {
        QTest::addColumn<bool>("saidaPeloEsc");
        QTest::newRow("Esc ends it") << true;
        QTest::newRow("the outage line") << false;
    }

    void painelComRedeMudaAtendeOEsc()
    {
        QFETCH(bool, saidaPeloEsc);
        // The connect timeout is 3 s and the read and write timeouts 60 s, so a blocked read could
        // last a minute, far beyond the bounds checked below.
        constexpr int SegundosParaConectar = 3;
        departamentos();
        aberto(1, 1, 10, 42);
        FaultProxy proxy;
        m_conexao->close();
        // The session goes through the proxy, which can later drop traffic without closing
        // anything.
        m_conexao->setPort(proxy.port());
        m_conexao->setTimeouts(SegundosParaConectar, 60, 60);
        // Pinging after 100 ms idle, with 300 ms waited below, makes the refresh begin with a ping
        // that meets the silenced link.
        m_conexao->setPingAfterIdleMs(100);
        m_conexao->open();
        const auto tela = abrePainel(saidaPeloEsc);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // What the refresh's worker walks is not emptied under it: the
        // screen's queries (an open one among them, as the worker's are
        // while it walks their rows) close only once the worker has ended.
        auto *aberta = new db::Query(*m_conexao, tela.get(), QStringLiteral("qryAberta"));
        aberta->setSql(QStringLiteral("select codreparticao from cadreparticao"));
        aberta->open();
        QTest::qWait(300);
        proxy.silence();

        QElapsedTimer relogio;
        relogio.start();
        qint64 maiorPausa = 0;
        qint64 ultimoTique = 0;
        QTimer tique;
        // A 50 ms ticker on the user-interface thread records the longest gap between ticks, which
        // grows whenever that thread is blocked.
        connect(&tique, &QTimer::timeout, [&] {
            maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultimoTique);
            ultimoTique = relogio.elapsed();
        });
        tique.start(50);
        bool noEsc = false;
        int fechadasNoEsc = 0;
        for (db::Query *consulta : tela->findChildren<db::Query *>()) {
            // DirectConnection runs the lambda on the closing thread, so only closes done on the
            // board's thread during Esc are counted.
            connect(consulta, &db::Query::closed, tela.get(), [&] {
                if (noEsc && QThread::currentThread() == tela->thread())
                    ++fechadasNoEsc;
            }, Qt::DirectConnection);
        }
        qint64 fechouEm = -1;
        // Esc arrives one second into the blocked refresh, through the event loop that keeps
        // running during the refresh.
        QTimer::singleShot(1000, [&] {
            noEsc = true;
            QTest::keyClick(tela.get(), Qt::Key_Escape);
            noEsc = false;
            if (!tela->isVisible())
                fechouEm = relogio.elapsed();
        });
        tela->tmrAtualizacaoTimer();
        const qint64 duracao = relogio.elapsed();
        // The gap from the last tick until the refresh returned counts too.
        maiorPausa = std::max(maiorPausa, relogio.elapsed() - ultimoTique);

        // Reading on the user-interface thread holds it for seconds.
        QVERIFY2(maiorPausa < 2500, qPrintable(QString::number(maiorPausa)));
        if (saidaPeloEsc) {
            // With kioskExit the window must close within 2 s, and the refresh may take at most
            // one second more.
            QVERIFY2(fechouEm >= 0 && fechouEm < 2000, qPrintable(QString::number(fechouEm)));
            // The refresh gave up with the window: its ping is not waited out.
            QVERIFY2(duracao < 2000 + 1000, qPrintable(QString::number(duracao)));
            QCOMPARE(fechadasNoEsc, 0);
            // The screen's open query is closed by the time the refresh returns, once the worker
            // has ended.
            QVERIFY(!aberta->isOpen());
        } else {
            QVERIFY(tela->isVisible());
            QVERIFY(!tela->lblConexao->isHidden());
            // The ping's deadline and the connect timeout; the read timeout is 60 s.
            QVERIFY2(duracao < m_conexao->pingDeadlineMs() + SegundosParaConectar * 1000 + 10000,
                     qPrintable(QString::number(duracao)));
        }
    }

    // The wall display opens its own connection: on a silent link the first
    // try hangs until its timeout, and the window must be there meanwhile,
    // saying it connects, and close on Esc (kioskExit).
    void painelAbreAntesDaPrimeiraConexao()
    {
        departamentos();
        FaultProxy proxy;
        m_conexao->close();
        m_conexao->setPort(proxy.port());
        m_conexao->setTimeouts(4, 60, 60);
        proxy.silence();

        // The board is built by hand so the opener can be passed before cria; the opener opens the
        // test's connection and records when that open throws.
        auto tela = std::make_unique<TfrmStatusGeral>(nullptr, m_conexao.get());
        TfrmStatusGeral *quadro = tela.get();
        bool tentou = false;
        std::atomic_bool desistiu = false;
        tela->ligaPainelDeParede(true, [this, &tentou, &desistiu](bool) {
            tentou = true;
            try {
                m_conexao->open();
            } catch (...) {
                desistiu = true;
                // The exception is rethrown so the board sees the failed open as a failure.
                throw;
            }
        });
        bool visivel = false;
        bool tentando = false;
        QString linha;
        bool fechou = false;
        // At 1.5 s the 4 s connect timeout has not run out: the window must already be visible,
        // the open attempted and the connecting line shown, and Esc must close it.
        QTimer::singleShot(1500, quadro, [&] {
            visivel = quadro->isVisible();
            tentando = tentou;
            linha = quadro->lblConexao->isHidden() ? QString() : quadro->lblConexao->text();
            QTest::keyClick(quadro, Qt::Key_Escape);
            fechou = !quadro->isVisible();
        });
        tela->cria();
        tela->show();
        // Until the hanging try has given up, with the window closed.
        QVERIFY(QTest::qWaitFor([&] { return fechou && desistiu; }, 20000));
        QVERIFY(visivel);
        QVERIFY(tentando);
        QCOMPARE(linha, QStringLiteral("conectando ao banco de dados…"));
        QVERIFY(fechou);
    }

    // A television of 1920×1080 at zoom 1.5: nobody scrolls a wall, so
    // every department is seen, sharing the width or a page at a time
    // (turned at each refresh, said in the header line).
    void painelMostraTodosOsDepartamentos_data()
    {
        QTest::addColumn<int>("departamentos");
        QTest::addColumn<int>("paginas");
        QTest::addColumn<bool>("larguraCheia"); // the columns keep their zoomed width
        // At zoom 1.5 a column is 278 wide. Three columns fit in 1920, while 8 × 278 = 2224 does
        // not, so the 8 are narrowed to share the width; 20 need three pages.
        QTest::newRow("3 fit as they are") << 3 << 1 << true;
        QTest::newRow("8 share the width") << 8 << 1 << false;
        QTest::newRow("20 take pages") << 20 << 3 << false;
    }

    void painelMostraTodosOsDepartamentos()
    {
        QFETCH(int, departamentos);
        QFETCH(int, paginas);
        QFETCH(bool, larguraCheia);
        m_estacao->writeSettings({{QStringLiteral("board/zoom"), QStringLiteral("1.5")}});
        setores(departamentos);
        for (int i = 1; i <= departamentos; ++i)
            aberto(i, i, 10, 42);
        const auto tela = abrePainel();
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        // The window is fixed to the television's size; the grid's width is awaited because it
        // settles only after layout.
        tela->setFixedSize(1920, 1080);
        QTRY_VERIFY(tela->Planilha->width() > 1900);

        QSet<int> vistos;
        // The loop runs one refresh more than there are pages: the page turns on each refresh and
        // wraps back to 0 (vez % paginas).
        for (int vez = 0; vez < paginas + 1; ++vez) {
            if (vez > 0)
                tela->tmrAtualizacaoTimer();
            QCOMPARE(tela->paginas(), paginas);
            const int pagina = vez % paginas;
            QCOMPARE(tela->pagina(), pagina);
            // The page suffix appears in the header label only when there is more than one page.
            QCOMPARE(tela->Label1->text().endsWith(QStringLiteral(" — página %1 de %2").arg(pagina + 1).arg(paginas)),
                     paginas > 1);
            QVERIFY(!tela->Planilha->horizontalScrollBar()->isVisible());
            const int visivel = tela->Planilha->viewport()->width();
            // The view's column c is department c + 1 (the grid's column 0 is the row header).
            for (int c = 0; c < departamentos; ++c) {
                // Hidden columns belong to other pages; each shown one must fit whole and never be
                // narrower than the minimum width times the zoom.
                if (tela->Planilha->isColumnHidden(c))
                    continue;
                const int x = tela->Planilha->columnViewportPosition(c);
                const int largura = tela->Planilha->columnWidth(c);
                QVERIFY2(x >= 0 && x + largura <= visivel,
                         qPrintable(QStringLiteral("%1: %2+%3 > %4").arg(c).arg(x).arg(largura).arg(visivel)));
                QVERIFY(largura >= std::lround(TfrmStatusGeral::LarguraMinimaDaColuna * tela->zoom()));
                QCOMPARE(largura == tela->larguraDaColuna(), larguraCheia);
                vistos.insert(c);
            }
        }
        // Over all pages, every department must have been shown at least once.
        QCOMPARE(vistos.size(), departamentos);
    }

    void limpaPlanilhaDeixaOsCabecalhos()
    {
        widgets::StringGrid grade;
        grade.setColCount(3);
        grade.setRowCount(4);
        for (int c = 0; c < 3; ++c) {
            for (int r = 0; r < 4; ++r)
                grade.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        }
        // LimpaPlanilha is static and clears every cell below row 0, column 0's included, keeping
        // the headers and the row count.
        TfrmStatusGeral::LimpaPlanilha(&grade);
        QCOMPARE(grade.cell(1, 0), QStringLiteral("1,0"));
        QCOMPARE(grade.cell(0, 0), QStringLiteral("0,0"));
        for (int c = 0; c < 3; ++c) {
            for (int r = 1; r < 4; ++r)
                QCOMPARE(grade.cell(c, r), QString());
        }
        QCOMPARE(grade.rowCount(), 4);
    }
};

QTEST_MAIN(TestStatusGeral)
#include "tst_statusgeral.moc"
