#include "stations/StationSession.h"
#include "support/TestDatabase.h"
#include "support/TableText.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/BarChart.h"
#include "platform/widgets/DateField.h"
#include "platform/widgets/PictureButton.h"
#include "reports/RelatorioPdf.h"
#include "reports/UPerdasTempos.h"

#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Weight change and time per department on the real server: the figures
// of a small workshop whose weights and times are known, the period and
// the department filter, the chart, the ten largest losses, and the
// spreadsheet and PDF with names a spreadsheet or a page could mistake
// for something else.
class TestPerdasTempos : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<dialogs::TestSeam> m_seam;
    QTemporaryDir m_pasta;

    static inline const QString Polimento = u"D'OURO \\ 100% \"FINO\"; <&> ÁÉ"_s;
    static inline const QString Formula = u"=cmd|' /C calc'!A0"_s;

    void visita(int reparticao, int item, const QString &entrada, const QString &saida, const QString &permanencia,
                const QString &fim, const QString &quemFechou = u"OPERADOR"_s)
    {
        m_db->exec(u"insert into situacao (coditem, numped, codcli, codReparticao, reparticao, status, usuario, "
                   "DataHoraInicio, pesoEntrada, DataHoraFim, usuariofinalizacao, pesoSaida, permanencia) values "
                   "(%1, 317, 42, %2, 'COPIADO', 'FINALIZADO', 'OPERADOR', %5 - interval 1 day, %3, %5, %6, %4, %7)"_s
                       .arg(item)
                       .arg(reparticao)
                       .arg(entrada, saida, fim, m_db->admin().quote(quemFechou), permanencia));
    }

    // Three departments of the board and one that left it; November 2026:
    //   RECEPÇÃO: 1.000→0.990 (1 h), 2.000→1.500 (3 h), 1.500→1.500 (50 h, item 2
    //     again), NULL→1.000 (2 h): weighed 4.500→3.990, −0.510, −11.33 %,
    //     median 2:30:00, average 14:00:00, one visit without weight;
    //   the polishing (hostile name): 5.123→5.000 closed at the period's last
    //     second, 0.333→0.334; an open visit and two closed just outside;
    //   the formula-named one: 1.000→0.900 without a time, closed by a user
    //     named like a formula;
    //   department 9, only in the visits ("ANTIGO");
    //   a RECEPÇÃO visit closed at the last second the calendar has.
    void oficina()
    {
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) values (1, 'RECEPÇÃO'), (2, %1), (3, %2)"_s
                       .arg(m_db->admin().quote(Polimento), m_db->admin().quote(Formula)));
        visita(1, 1, u"1.000"_s, u"0.990"_s, u"'01:00:00'"_s, u"'2026-11-03 10:00:00'"_s);
        visita(1, 2, u"2.000"_s, u"1.500"_s, u"'03:00:00'"_s, u"'2026-11-10 10:00:00'"_s);
        visita(1, 2, u"1.500"_s, u"1.500"_s, u"'50:00:00'"_s, u"'2026-11-20 10:00:00'"_s);
        visita(1, 3, u"NULL"_s, u"1.000"_s, u"'02:00:00'"_s, u"'2026-11-21 10:00:00'"_s);
        visita(2, 4, u"5.123"_s, u"5.000"_s, u"'00:30:00'"_s, u"'2026-11-30 23:59:59'"_s);
        visita(2, 5, u"0.333"_s, u"0.334"_s, u"'00:10:00'"_s, u"'2026-11-01 00:00:00'"_s);
        visita(2, 7, u"1.000"_s, u"0.100"_s, u"'00:10:00'"_s, u"'2026-12-01 00:00:00'"_s);
        visita(2, 8, u"1.000"_s, u"0.100"_s, u"'00:10:00'"_s, u"'2026-10-31 23:59:59'"_s);
        // Open (nobody closed it), though something else wrote an end into it.
        m_db->exec(u"insert into situacao (coditem, codReparticao, status, DataHoraInicio, pesoEntrada, DataHoraFim, "
                   "pesoSaida) values (6, 2, 'INICIADO', '2026-11-15 10:00:00', 9.000, '2026-11-15 12:00:00', 1.000)"_s);
        visita(3, 9, u"1.000"_s, u"0.900"_s, u"NULL"_s, u"'2026-11-15 10:00:00'"_s, Formula);
        m_db->exec(u"insert into situacao (coditem, codReparticao, reparticao, status, DataHoraInicio, pesoEntrada, "
                   "DataHoraFim, usuariofinalizacao, pesoSaida, permanencia) values "
                   "(10, 9, 'ANTIGO', 'FINALIZADO', '2026-11-04', 2.000, '2026-11-05', 'MARIA', 2.000, '24:00:00')"_s);
        visita(1, 11, u"1.000"_s, u"0.800"_s, u"'01:00:00'"_s, u"'9999-12-31 23:59:59'"_s);
    }

    std::unique_ptr<TfrmPerdasTempos> abre()
    {
        return std::unique_ptr<TfrmPerdasTempos>(criaTela<TfrmPerdasTempos>(nullptr, m_conexao.get()));
    }

    static void gera(TfrmPerdasTempos &tela, QDate inicio, QDate fim, const QString &setor = u"TODOS"_s)
    {
        tela.edtInicio->setDate(inicio);
        tela.edtFim->setDate(fim);
        tela.cmbSetor->setCurrentIndex(tela.cmbSetor->findText(setor));
        tela.btnGerar->click();
    }

    static void novembro(TfrmPerdasTempos &tela, const QString &setor = u"TODOS"_s)
    {
        gera(tela, QDate(2026, 11, 1), QDate(2026, 11, 30), setor);
    }

    // The chart's bars, top to bottom, as "department=value".
    static QStringList barras(TfrmPerdasTempos &tela)
    {
        QStringList resultado;
        for (const widgets::BarChart::Bar &barra : tela.chtVariacao->bars())
            resultado.append(barra.label + u'=' + QString::number(barra.value));
        return resultado;
    }

    QByteArray exporta(widgets::PictureButton *botao, const QString &nome)
    {
        const QString caminho = m_pasta.filePath(nome);
        m_seam->savePaths = {caminho};
        botao->click();
        QFile arquivo(caminho);
        if (!arquivo.open(QIODevice::ReadOnly))
            return {};
        return arquivo.readAll();
    }

    // The pages of a PDF as a reader shows them (poppler's pdftotext).
    static QStringList paginasDoPdf(const QString &caminho)
    {
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            qFatal("pdftotext not found: poppler-utils, installed by scripts/install-deps.sh");
        QProcess leitor;
        leitor.start(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, caminho, u"-"_s});
        if (!leitor.waitForFinished(60000) || leitor.exitStatus() != QProcess::NormalExit || leitor.exitCode() != 0)
            return {u"pdftotext failed: "_s + QString::fromUtf8(leitor.readAllStandardError())};
        // A form feed ends each page.
        QStringList paginas = QString::fromUtf8(leitor.readAllStandardOutput()).split(u'\f');
        if (paginas.constLast().isEmpty())
            paginas.removeLast();
        return paginas;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    void init()
    {
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeInBkp(u"rotinas.txt"_s, QByteArray());
        m_db = std::make_unique<TestDatabase>(u"perdastempos"_s);
        m_db->exec(data::schema::AddCodFornec);
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
        m_seam = std::make_unique<dialogs::TestSeam>();
    }

    void cleanup()
    {
        m_seam.reset();
        m_conexao.reset();
        m_db.reset();
        m_estacao.reset();
    }

    void perDepartmentInTheBoardsOrder()
    {
        oficina();
        const auto tela = abre();
        novembro(*tela);
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'\n')));
        // Open visits and visits closed outside the period do not count; a
        // missing weight is counted apart and leaves the weights alone;
        // times beyond 24 hours stay whole.
        QCOMPARE(tableRows(*tela->grdSetores),
                 (QStringList{u"RECEPÇÃO|4|3|4,500|3,990|-0,510|-11,33|02:30:00|14:00:00|1"_s,
                              Polimento + u"|2|2|5,456|5,334|-0,122|-2,24|00:20:00|00:20:00|0"_s,
                              Formula + u"|1|1|1,000|0,900|-0,100|-10,00|||0"_s,
                              u"ANTIGO|1|1|2,000|2,000|0,000|0,00|24:00:00|24:00:00|0"_s}));
        QCOMPARE(tela->grdSetores->horizontalHeaderItem(6)->text(), u"VARIAÇÃO (%)"_s);

        // The ten largest losses: gains, no change and missing weights are not losses.
        QCOMPARE(tableRows(*tela->grdPerdas),
                 (QStringList{u"2|317|RECEPÇÃO|10/11/2026 10:00:00|OPERADOR|2,000|1,500|-0,500"_s,
                              u"4|317|"_s + Polimento + u"|30/11/2026 23:59:59|OPERADOR|5,123|5,000|-0,123"_s,
                              u"9|317|"_s + Formula + u"|15/11/2026 10:00:00|"_s + Formula + u"|1,000|0,900|-0,100"_s,
                              u"1|317|RECEPÇÃO|03/11/2026 10:00:00|OPERADOR|1,000|0,990|-0,010"_s}));

        // One bar per department, its change in percent.
        QCOMPARE(barras(*tela), (QStringList{u"RECEPÇÃO=-11.33"_s, Polimento + u"=-2.24"_s, Formula + u"=-10"_s,
                                             u"ANTIGO=0"_s}));
    }

    void periodAndDepartment_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("setor");
        QTest::addColumn<QStringList>("setores");
        QTest::addColumn<int>("perdas");
        QTest::newRow("one department") << QDate(2026, 11, 1) << QDate(2026, 11, 30) << Polimento
                                        << QStringList{Polimento + u"|2|2|5,456|5,334|-0,122|-2,24|00:20:00|00:20:00|0"_s}
                                        << 1;
        QTest::newRow("the period's first day only")
            << QDate(2026, 11, 1) << QDate(2026, 11, 1) << u"TODOS"_s
            << QStringList{Polimento + u"|1|1|0,333|0,334|0,001|0,30|00:10:00|00:10:00|0"_s} << 0;
        QTest::newRow("a day after the last second") << QDate(2026, 12, 1) << QDate(2026, 12, 1) << u"TODOS"_s
                                                     << QStringList{Polimento + u"|1|1|1,000|0,100|-0,900|-90,00|00:10:00|00:10:00|0"_s}
                                                     << 1;
        QTest::newRow("an empty period") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << u"TODOS"_s << QStringList{}
                                         << 0;
        QTest::newRow("up to the calendar's last day")
            << QDate(9999, 12, 1) << QDate(9999, 12, 31) << u"TODOS"_s
            << QStringList{u"RECEPÇÃO|1|1|1,000|0,800|-0,200|-20,00|01:00:00|01:00:00|0"_s} << 1;
    }

    void periodAndDepartment()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, setor);
        QFETCH(QStringList, setores);
        QFETCH(int, perdas);
        oficina();
        const auto tela = abre();
        gera(*tela, inicio, fim, setor);
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'\n')));
        QCOMPARE(tableRows(*tela->grdSetores), setores);
        QCOMPARE(tela->grdPerdas->rowCount(), perdas);
        QCOMPARE(barras(*tela).size(), setores.size());
        // The value axis has a width also when there is no bar or every bar is zero.
        const widgets::BarChart::Axis valores = tela->chtVariacao->axis();
        QVERIFY2(valores.minimum < valores.maximum, qPrintable(u"%1 to %2"_s.arg(valores.minimum).arg(valores.maximum)));
    }

    // Names are not unique in cadreparticao; each department keeps its own bar.
    void twoDepartmentsOfOneNameTwoBars()
    {
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) values (1, 'BANHO'), (2, 'BANHO')"_s);
        visita(1, 1, u"1.000"_s, u"0.990"_s, u"'01:00:00'"_s, u"'2026-11-03 10:00:00'"_s);
        visita(2, 2, u"1.000"_s, u"1.020"_s, u"'01:00:00'"_s, u"'2026-11-03 10:00:00'"_s);
        const auto tela = abre();
        novembro(*tela);
        QCOMPARE(barras(*tela), (QStringList{u"BANHO=-1"_s, u"BANHO (2)=2"_s}));
    }

    // The median and the average of the same times show the same second.
    void medianAndAverageRoundAlike_data()
    {
        QTest::addColumn<QStringList>("permanencias");
        QTest::addColumn<QString>("mediana");
        QTest::addColumn<QString>("media");
        QTest::newRow("half a second")
            << QStringList{u"01:00:00"_s, u"01:00:01"_s} << u"01:00:01"_s << u"01:00:01"_s;
        QTest::newRow("a whole median")
            << QStringList{u"01:00:00"_s, u"01:00:01"_s, u"01:00:05"_s} << u"01:00:01"_s << u"01:00:02"_s;
    }

    void medianAndAverageRoundAlike()
    {
        QFETCH(QStringList, permanencias);
        QFETCH(QString, mediana);
        QFETCH(QString, media);
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) values (1, 'BANHO')"_s);
        int item = 0;
        for (const QString &permanencia : std::as_const(permanencias))
            visita(1, ++item, u"1.000"_s, u"1.000"_s, m_db->admin().quote(permanencia), u"'2026-11-03 10:00:00'"_s);
        const auto tela = abre();
        novembro(*tela);
        QCOMPARE(tela->grdSetores->rowCount(), 1);
        QCOMPARE(tela->grdSetores->item(0, 7)->text(), mediana);
        QCOMPARE(tela->grdSetores->item(0, 8)->text(), media);
    }

    // Each generation draws the chart anew: a period without visits leaves
    // no bar of the last one behind.
    void theChartKeepsNoOldBars()
    {
        oficina();
        const auto tela = abre();
        novembro(*tela);
        QVERIFY(!barras(*tela).isEmpty());
        gera(*tela, QDate(2025, 1, 1), QDate(2025, 1, 31));
        QCOMPARE(barras(*tela), QStringList());
    }

    // Every action from the keyboard alone: its key wherever the focus is,
    // and Tab reaches its button.
    void everyActionFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QByteArray>("inicioDoArquivo");
        QTest::newRow("CSV") << u"btnCsv"_s << int(Qt::Key_F6) << QByteArray("\xEF\xBB\xBFPERDAS E TEMPOS POR SETOR;");
        QTest::newRow("PDF") << u"btnPdf"_s << int(Qt::Key_F7) << QByteArray("%PDF-");
    }

    void everyActionFromTheKeyboard()
    {
        QFETCH(QString, botao);
        QFETCH(int, tecla);
        QFETCH(QByteArray, inicioDoArquivo);
        oficina();
        const auto tela = abre();
        StationSession::showActive(tela.get());
        tela->edtInicio->setFocus();
        novembro(*tela);
        const QString caminho = m_pasta.filePath(botao);
        m_seam->savePaths = {caminho};
        QTest::keyClick(tela->cmbSetor, static_cast<Qt::Key>(tecla));
        QFile arquivo(caminho);
        QVERIFY2(arquivo.open(QIODevice::ReadOnly), qPrintable(caminho + u" was not written"_s));
        QVERIFY(arquivo.readAll().startsWith(inicioDoArquivo));
        QCOMPARE(m_seam->shown.last().icon, dialogs::Icon::Information);

        // The button names its key.
        QVERIFY(tela->findChild<widgets::PictureButton *>(botao)->text().endsWith(
            u" ["_s + QKeySequence(tecla).toString(QKeySequence::NativeText) + u']'));
    }

    // Tab from the first field reaches every button, generating before the
    // tables and exporting after them.
    void tabReachesEveryButton()
    {
        const auto tela = abre();
        StationSession::showActive(tela.get());
        tela->edtInicio->setFocus();
        QStringList percorridos;
        for (int vez = 0; vez < 40 && !percorridos.contains(u"btnSair"_s); ++vez) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString nome = QApplication::focusWidget()->objectName();
            if ((nome.startsWith(u"btn"_s) || nome.startsWith(u"grd"_s)) && !percorridos.contains(nome))
                percorridos.append(nome);
        }
        QCOMPARE(percorridos, (QStringList{u"btnGerar"_s, u"grdSetores"_s, u"grdPerdas"_s, u"btnCsv"_s, u"btnPdf"_s,
                                           u"btnSair"_s}));
    }

    // A period or a department changed without F5: F6 and F7 save what the
    // fields ask for (generated and shown first), never the report before.
    void anExportIsOfWhatTheFieldsAskFor_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("setor");
        QTest::newRow("another department, CSV") << u"btnCsv"_s << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                                                 << u"RECEPÇÃO"_s;
        QTest::newRow("another period, CSV") << u"btnCsv"_s << QDate(2026, 11, 1) << QDate(2026, 11, 15)
                                             << u"TODOS"_s;
        QTest::newRow("another period, PDF") << u"btnPdf"_s << QDate(2026, 11, 16) << QDate(2026, 11, 30)
                                             << u"TODOS"_s;
    }

    void anExportIsOfWhatTheFieldsAskFor()
    {
        QFETCH(QString, botao);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, setor);
        oficina();
        const auto tela = abre();
        auto *exportar = tela->findChild<widgets::PictureButton *>(botao);
        const bool csv = botao == u"btnCsv"_s;
        const auto conteudo = [&](const QString &nome) {
            const QByteArray bytes = exporta(exportar, nome);
            return csv ? QStringList{QString::fromUtf8(bytes)} : paginasDoPdf(m_pasta.filePath(nome));
        };
        gera(*tela, inicio, fim, setor);
        const QStringList pedido = conteudo(u"pedido"_s);
        const QStringList telaPedida = tableRows(*tela->grdSetores);

        novembro(*tela, setor == u"TODOS"_s ? u"RECEPÇÃO"_s : u"TODOS"_s);
        QVERIFY(tableRows(*tela->grdSetores) != telaPedida);
        tela->edtInicio->setDate(inicio);
        tela->edtFim->setDate(fim);
        tela->cmbSetor->setCurrentIndex(tela->cmbSetor->findText(setor));
        m_seam->shown.clear();
        QCOMPARE(conteudo(u"exportado"_s), pedido);
        QCOMPARE(tableRows(*tela->grdSetores), telaPedida);
        QCOMPARE(tela->relatorio().inicio, inicio);
        QCOMPARE(tela->relatorio().fim, fim);
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown.first().icon, dialogs::Icon::Information);

        // A period the fields cannot ask for is refused, and nothing is saved.
        tela->edtInicio->setDate(fim.addDays(1));
        m_seam->shown.clear();
        QVERIFY(exporta(exportar, u"invertido"_s).isEmpty());
        QCOMPARE(m_seam->texts(), QStringList{TfrmPerdasTempos::MensagemPeriodoInvertido});
        QVERIFY(!QFile::exists(m_pasta.filePath(u"invertido"_s)));
    }

    // A date typed the Brazilian way, with or without its slashes, is that
    // date; anything else is refused by name and F5 consults nothing (the
    // report on screen stays whole): never another date in its place.
    void aTypedDateIsThatDateOrARefusal_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("data"); // invalid: refused
        QTest::newRow("with slashes") << u"01/11/2026"_s << QDate(2026, 11, 1);
        QTest::newRow("digits only") << u"01112026"_s << QDate(2026, 11, 1);
        QTest::newRow("single-digit day and month") << u"1/11/2026"_s << QDate(2026, 11, 1);
        QTest::newRow("the issue's own date") << u"01/01/2027"_s << QDate(2027, 1, 1);
        QTest::newRow("a two-digit year") << u"01/11/26"_s << QDate();
        QTest::newRow("six digits") << u"011126"_s << QDate();
        QTest::newRow("seven digits") << u"0111202"_s << QDate();
        QTest::newRow("no such day") << u"31/11/2026"_s << QDate();
        QTest::newRow("month and day swapped") << u"11/13/2026"_s << QDate();
        QTest::newRow("year zero") << u"01/12/0000"_s << QDate();
        QTest::newRow("nothing") << QString() << QDate();
    }

    void aTypedDateIsThatDateOrARefusal()
    {
        QFETCH(QString, digitado);
        QFETCH(QDate, data);
        oficina();
        const auto tela = abre();
        StationSession::showActive(tela.get());
        gera(*tela, QDate(2026, 10, 1), QDate(2027, 1, 31));
        const QStringList antes = tableRows(*tela->grdSetores);
        m_seam->shown.clear();

        tela->edtInicio->setFocus();
        tela->edtInicio->selectAll();
        QTest::keyClick(tela->edtInicio, Qt::Key_Delete);
        QTest::keyClicks(tela->edtInicio, digitado);
        QCOMPARE(tela->edtInicio->text(), digitado);
        QTest::keyClick(tela->edtInicio, Qt::Key_F5);

        if (data.isValid()) {
            QCOMPARE(m_seam->texts(), QStringList());
            QCOMPARE(tela->relatorio().inicio, data);
            QCOMPARE(tela->edtInicio->date(), data);
            tela->cmbSetor->setFocus(); // leaving the field shows the date with its slashes
            QCOMPARE(tela->edtInicio->text(), data.toString(u"dd/MM/yyyy"_s));
            return;
        }
        QCOMPARE(m_seam->shown.size(), 1);
        QCOMPARE(m_seam->shown.first().icon, dialogs::Icon::Warning);
        QVERIFY2(m_seam->shown.first().text.startsWith(u"A data inicial \""_s + digitado + u"\" não é uma data."_s),
                 qPrintable(m_seam->shown.first().text));
        QCOMPARE(tela->relatorio().inicio, QDate(2026, 10, 1));
        QCOMPARE(tableRows(*tela->grdSetores), antes);
        QCOMPARE(QApplication::focusWidget(), tela->edtInicio);
        QCOMPARE(tela->edtInicio->text(), digitado); // nothing typed is lost
    }

    void theCurrentMonthAtFirstAndAReversedPeriodRefused()
    {
        oficina();
        const auto tela = abre();
        const QDate hoje = QDate::currentDate();
        QCOMPARE(tela->edtInicio->date(), QDate(hoje.year(), hoje.month(), 1));
        QCOMPARE(tela->edtFim->date(), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
        QCOMPARE(tela->cmbSetor->currentText(), u"TODOS"_s);

        novembro(*tela);
        const QStringList antes = tableRows(*tela->grdSetores);
        gera(*tela, QDate(2026, 11, 30), QDate(2026, 11, 1));
        QCOMPARE(m_seam->texts(), QStringList{TfrmPerdasTempos::MensagemPeriodoInvertido});
        QCOMPARE(m_seam->shown.first().icon, dialogs::Icon::Warning);
        QCOMPARE(tableRows(*tela->grdSetores), antes);
    }

    // Weights near the column's limit over thousands of visits: the totals
    // are the server's SUM to the last decimal (a double keeps 15 or 16 digits).
    void totalsEqualTheDatabasesOwnSum()
    {
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) values (1, 'BANHO')"_s);
        m_db->exec(u"insert into situacao (coditem, numped, codReparticao, status, DataHoraInicio, pesoEntrada, "
                   "DataHoraFim, usuariofinalizacao, pesoSaida, permanencia) "
                   "select seq, 1, 1, 'FINALIZADO', '2026-11-01', 987654321987.123 + seq / 1000, "
                   "'2026-11-02' + interval seq second, 'OPERADOR', 987654321987.123 - seq / 997, "
                   "sec_to_time(seq) from seq_1_to_3000"_s);
        const auto tela = abre();
        novembro(*tela);
        const QString filtro = u" from situacao where DataHoraFim >= '2026-11-01' and DataHoraFim < '2026-12-01'"_s;
        const QString entrada = m_db->scalar(u"select sum(pesoEntrada)"_s + filtro);
        const QString saida = m_db->scalar(u"select sum(pesoSaida)"_s + filtro);
        const QString variacao = m_db->scalar(u"select sum(pesoSaida - pesoEntrada)"_s + filtro);
        const auto naTela = [&](const QString &texto) -> QString {
            // The server's digits, grouped and with a comma: 2962963...,123
            const qsizetype ponto = texto.indexOf(u'.');
            QString inteiro = texto.left(ponto);
            const bool negativo = inteiro.startsWith(u'-');
            if (negativo)
                inteiro.remove(0, 1);
            for (qsizetype p = inteiro.size() - 3; p > 0; p -= 3)
                inteiro.insert(p, u'.');
            return (negativo ? u"-"_s : QString()) + inteiro + u',' + texto.mid(ponto + 1);
        };
        QCOMPARE(tela->grdSetores->rowCount(), 1);
        QCOMPARE(tela->grdSetores->item(0, 1)->text(), u"3000"_s);
        QCOMPARE(tela->grdSetores->item(0, 3)->text(), naTela(entrada));
        QCOMPARE(tela->grdSetores->item(0, 4)->text(), naTela(saida));
        QCOMPARE(tela->grdSetores->item(0, 5)->text(), naTela(variacao));
        QCOMPARE(tela->grdPerdas->rowCount(), 10);
        QCOMPARE(tela->grdPerdas->item(0, 0)->text(), u"3000"_s);
    }

    void theSpreadsheetOpensAsTypedAndRunsNothing()
    {
        oficina();
        const auto tela = abre();
        novembro(*tela);
        const QByteArray bytes = exporta(tela->btnCsv, u"perdas.csv"_s);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList linhasDoArquivo = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
        QCOMPARE(linhasDoArquivo.at(0),
                 u"PERDAS E TEMPOS POR SETOR;01/11/2026 a 30/11/2026 — SETOR: TODOS"_s);
        QCOMPARE(linhasDoArquivo.at(1),
                 u"SETOR;VISITAS;ITENS;PESO ENTRADA;PESO SAÍDA;VARIAÇÃO (kg);VARIAÇÃO (%);TEMPO MEDIANO;TEMPO MÉDIO;SEM PESO"_s);
        QCOMPARE(linhasDoArquivo.at(2), u"RECEPÇÃO;4;3;4,500;3,990;-0,510;-11,33;02:30:00;14:00:00;1"_s);
        // Quotes doubled inside a quoted cell (it holds a semicolon); accents as they are.
        QCOMPARE(linhasDoArquivo.at(3), u"\"D'OURO \\ 100% \"\"FINO\"\"; <&> ÁÉ\";2;2;5,456;5,334;-0,122;-2,24;00:20:00;00:20:00;0"_s);
        // A name a spreadsheet would run as a formula is written as text.
        QCOMPARE(linhasDoArquivo.at(4), u"'=cmd|' /C calc'!A0;1;1;1,000;0,900;-0,100;-10,00;;;0"_s);
        QVERIFY(linhasDoArquivo.contains(u"9;317;'=cmd|' /C calc'!A0;15/11/2026 10:00:00;'=cmd|' /C calc'!A0;1,000;0,900;-0,100"_s));
        QCOMPARE(m_seam->shown.last().icon, dialogs::Icon::Information);
    }

    void thePdfHoldsTheNamesAsStored()
    {
        oficina();
        const auto tela = abre();
        novembro(*tela);
        const QByteArray bytes = exporta(tela->btnPdf, u"perdas.pdf"_s);
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.contains("/Count 2")); // the table, then the chart
        const QStringList paginas = paginasDoPdf(m_pasta.filePath(u"perdas.pdf"_s));
        QCOMPARE(paginas.size(), 2);
        // The names in the tables as stored, none taken for markup.
        const QString tabelas = paginas.first();
        QVERIFY2(tabelas.contains(Polimento), qPrintable(tabelas));
        QVERIFY2(tabelas.count(Formula) == 3, qPrintable(tabelas)); // a department, its loss and who closed it
        QVERIFY(tabelas.contains(u"-11,33"_s));
        // The chart's value axis with the decimal comma of the tables.
        const QString grafico = paginas.last();
        QVERIFY2(grafico.contains(QRegularExpression(u"-\\d+,\\d\\d"_s)), qPrintable(grafico));
        QVERIFY2(!grafico.contains(QRegularExpression(u"\\d\\.\\d"_s)), qPrintable(grafico));
    }

    // Sixty departments make a department table longer than a page: it
    // goes on over the next pages with its titles, none left out, and the
    // chart comes after it on a page of its own. Read with poppler's
    // pdftotext, so what is checked is what a reader shows.
    void aTableLongerThanAPageGoesOnToTheNext()
    {
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao) "
                   "select seq, concat('SETOR ', lpad(seq, 2, '0'), ' DE ACABAMENTO') from seq_1_to_60"_s);
        // One visit each; only department 1's loses weight.
        m_db->exec(u"insert into situacao (coditem, numped, codcli, codReparticao, reparticao, status, usuario, "
                   "DataHoraInicio, pesoEntrada, DataHoraFim, usuariofinalizacao, pesoSaida, permanencia) "
                   "select seq, 317, 42, seq, 'COPIADO', 'FINALIZADO', 'OPERADOR', '2026-11-02', 1.000, "
                   "'2026-11-03', 'OPERADOR', if(seq = 1, 0.900, 1.000), '01:00:00' from seq_1_to_60"_s);
        const auto tela = abre();
        novembro(*tela);
        QCOMPARE(tela->relatorio().setores.size(), 60);
        const QByteArray bytes = exporta(tela->btnPdf, u"muitos.pdf"_s);
        QVERIFY(bytes.startsWith("%PDF-"));

        QStringList paginas = paginasDoPdf(m_pasta.filePath(u"muitos.pdf"_s));
        QVERIFY(bytes.contains(QByteArray("/Count ").append(QByteArray::number(paginas.size()))));
        const QString grafico = paginas.takeLast();
        QVERIFY2(grafico.contains(u"VARIAÇÃO DE PESO (%) POR SETOR"_s), qPrintable(grafico));
        QVERIFY2(paginas.size() > 1, qPrintable(paginas.join(u"\n-- page --\n"_s)));
        for (const QString &pagina : std::as_const(paginas)) {
            QVERIFY2(pagina.contains(u"PESO ENTRADA"_s), qPrintable(pagina));
            QVERIFY(!pagina.contains(u"VARIAÇÃO DE PESO (%) POR SETOR"_s));
        }

        // Every department in the table's order, the last one too, then the losses.
        const QString texto = paginas.join(u'\n');
        qsizetype posicao = 0;
        for (const reports::LinhaSetor &linha : tela->relatorio().setores) {
            posicao = texto.indexOf(linha.nome, posicao);
            QVERIFY2(posicao >= 0, qPrintable(linha.nome + u" is not in the PDF's tables"_s));
        }
        QVERIFY(tela->relatorio().setores.constLast().nome == u"SETOR 60 DE ACABAMENTO"_s);
        posicao = texto.indexOf(u"AS DEZ MAIORES PERDAS DO PERÍODO"_s, posicao);
        QVERIFY2(posicao >= 0, qPrintable(texto));
        QVERIFY(texto.indexOf(u"SETOR 01 DE ACABAMENTO"_s, posicao) > posicao);
    }

    void anExportThatCannotBeWrittenSaysSo()
    {
        oficina();
        const auto tela = abre();
        novembro(*tela);
        const QString caminho = m_pasta.filePath(u"nao-existe/perdas.csv"_s);
        for (widgets::PictureButton *botao : {tela->btnCsv, tela->btnPdf}) {
            m_seam->shown.clear();
            m_seam->savePaths = {caminho};
            botao->click();
            QCOMPARE(m_seam->shown.size(), 1);
            QVERIFY(m_seam->shown.first().text.startsWith(u"Não foi possível gravar o arquivo\r"_s + caminho));
            QCOMPARE(m_seam->shown.first().icon, dialogs::Icon::Error);
        }
        // Cancelled: nothing written, nothing said.
        m_seam->shown.clear();
        tela->btnCsv->click();
        QVERIFY(m_seam->shown.isEmpty());
    }
};

QTEST_MAIN(TestPerdasTempos)
#include "tst_perdastempos.moc"
