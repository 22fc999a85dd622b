/*
 * Exercises the item history window against the real server: a visit grid oldest first, labels for
 * the item, refusals for bad codes, the spreadsheet export and the F6 shortcut both in the window
 * and at the station. Each test gets a new StationSession in init; historia inserts three visits
 * of item 1001 through visita, and abre shows the window while le types a code followed by Enter,
 * as a scanner does. The session's seam records messages, supplies save paths and answers modal
 * windows. Exported files go to one temporary folder shared by every test, each test using its own
 * file name.
 */
#include "stations/StationSession.h"
#include "support/TableText.h"

#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "reports/UHistoricoItem.h"
#include "platform/widgets/CalcEdit.h"
#include "stations/UPontoPartida.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The history of an item on the real server: every visit oldest first with
// its weights, times and workshop, the open one standing out, the station's
// lines and messages, the spreadsheet, and F6 at the station.
class TestHistoricoItem : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test in init and released in cleanup.
    std::unique_ptr<StationSession> m_session;
    // Lives as long as the test object, so all exports land in one folder that is removed at the
    // end.
    QTemporaryDir m_pasta;

    // A user name that a spreadsheet would run; in the export it must arrive behind an apostrophe.
    static inline const QString Formula = u"=cmd|' /C calc'!A0"_s;

    StationFixture &fx() { return m_session->fx; }

    // The caller supplies the whole parenthesised tuple for the fixed column list.
    void visita(const QString &valores)
    {
        fx().db().exec(u"insert into situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, "
                       "codReparticao, codfornec, DataHoraInicio, pesoEntrada, DataHoraFim, usuariofinalizacao, "
                       "pesoSaida, permanencia, DiasDemora) values "_s
                       + valores);
    }

    // Item 1001 through the reception, two days and two hours at the
    // external workshop OFICINA D'OURO (lost 0.025), then waiting at the
    // cleaning, started by a user named like a formula.
    void historia()
    {
        // Reception: 30 minutes, weight 1.500 in and out, no workshop (0).
        visita(u"(1001, 317, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, 0, '2026-11-02 08:00:00', 1.500, "
               "'2026-11-02 08:30:00', 'OPERADOR', 1.500, '00:30:00', 0)"_s);
        // External plating at workshop 12 from 2 to 4 November, 8:30 to 10:30, i.e. 50 hours; the
        // weight falls from 1.500 to 1.475.
        visita(u"(1001, 317, 42, 1, 'OPERADOR', 'FINALIZADO', 'BANHO EXTERNO', 4, 12, '2026-11-02 08:30:00', 1.500, "
               "'2026-11-04 10:30:00', 'D''ANGELO', 1.475, '50:00:00', 2)"_s);
        // The name is quoted by the server's admin connection so its apostrophes stay intact; the
        // NULLs leave this visit open.
        visita(u"(1001, 317, 42, 4, "_s + fx().db().admin().quote(Formula)
               + u", 'ENCAMINHADO', 'LIMPEZA', 2, 0, '2026-11-04 10:30:00', 1.475, NULL, NULL, NULL, NULL, NULL)"_s);
    }

    std::unique_ptr<TfrmHistoricoItem> abre()
    {
        auto tela = std::unique_ptr<TfrmHistoricoItem>(criaTela<TfrmHistoricoItem>(nullptr));
        // Shown and made active so the key events that follow reach it.
        StationSession::showActive(tela.get());
        return tela;
    }

    // The code is set directly and ended by Return, as a scanner's reading would be.
    static void le(TfrmHistoricoItem &tela, const QString &codigo)
    {
        tela.edtCodigo->setFocus();
        tela.edtCodigo->setText(codigo);
        QTest::keyClick(tela.edtCodigo, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        m_session = std::make_unique<StationSession>(u"historico"_s);
    }

    void cleanup()
    {
        m_session.reset();
    }

    void everyVisitOldestFirst()
    {
        historia();
        const auto tela = abre();
        QCOMPARE(tela->windowTitle(), u"HISTÓRICO DO ITEM"_s);
        le(*tela, u"1001"_s);
        QVERIFY2(m_session->seam.shown.isEmpty(), qPrintable(m_session->seam.texts().join(u'\n')));
        // Client 42 and order 317 are zero-padded to 5 and 6 digits.
        QCOMPARE(tela->Label1->text(), u"CLIENTE: 00042 | O.S: 000317 | DT: 05/03/2024"_s);
        QCOMPARE(tela->Label2->text(), u"ANEL SOLITARIO FOLHEADO | BANHO OURO 18K | ENTREGAR NA LOJA"_s);
        // One string per row with cells separated by '|'. Weights have three decimals and a
        // decimal comma, and the variation is the weight out minus the weight in, 1,475 − 1,500 =
        // −0,025. Workshop 0 leaves the last cell empty, and the open visit leaves its end,
        // finisher, weight out, variation, stay and days empty.
        QCOMPARE(tableRows(*tela->grdVisitas),
                 (QStringList{
                     u"RECEPÇÃO|ENCAMINHADO|02/11/2026 08:00:00|02/11/2026 08:30:00|MARIA|OPERADOR|1,500|1,500|0,000|00:30:00|0|"_s,
                     u"BANHO EXTERNO|FINALIZADO|02/11/2026 08:30:00|04/11/2026 10:30:00|OPERADOR|D'ANGELO|1,500|1,475|-0,025|50:00:00|2|OFICINA D'OURO"_s,
                     u"LIMPEZA|ENCAMINHADO|04/11/2026 10:30:00||"_s + Formula + u"||1,475|||||"_s}));
        // The open visit stands out.
        for (int c = 0; c < TfrmHistoricoItem::NumeroDeColunas; ++c) {
            QVERIFY(tela->grdVisitas->item(2, c)->font().bold());
            QVERIFY(!tela->grdVisitas->item(1, c)->font().bold());
        }
    }

    void itemsTheStationRefuses_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("never started") << u"1002"_s << u"Item não lançado na produção"_s;
        // An empty code is refused with the same text as an item that never started.
        QTest::newRow("no digits") << u""_s << u"Item não lançado na produção"_s;
        // 14 digits exceed the 10 an item code may have.
        QTest::newRow("longer than an item code") << u"10000000001001"_s
                                                  << u"Código de barras longo demais: o código de um item tem no máximo 10 algarismos.\rNada foi consultado: leia o código de barras do item novamente."_s;
    }

    void itemsTheStationRefuses()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        historia();
        // Item 1002 exists but has no visits.
        fx().addItem(1002);
        const auto tela = abre();
        // Loading 1001 first puts three rows on screen, so the clearing after the refusal can be
        // seen.
        le(*tela, u"1001"_s);
        QCOMPARE(tela->grdVisitas->rowCount(), 3);
        le(*tela, codigo);
        QCOMPARE(m_session->seam.texts(), QStringList{mensagem});
        QCOMPARE(m_session->seam.shown.first().caption, u"Atenção"_s);
        QCOMPARE(m_session->seam.shown.first().icon, dialogs::Icon::Warning);
        // Nothing of the previous item stays under the new code.
        QCOMPARE(tela->grdVisitas->rowCount(), 0);
        QVERIFY(tela->Label1->text().isEmpty());
    }

    void theSpreadsheetKeepsTheNamesAsText()
    {
        historia();
        const auto tela = abre();
        le(*tela, u"1001"_s);
        const QString caminho = m_pasta.filePath(u"historico.csv"_s);
        // The seam answers the save dialog with this path.
        m_session->seam.savePaths = {caminho};
        tela->btnExportar->click();
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = arquivo.readAll();
        // The file starts with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The export adds an ITEM column and prefixes the formula-like name with an apostrophe;
        // the last empty element comes from the CRLF that ends the final row.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s),
                 (QStringList{
                     u"ITEM;SETOR;STATUS;INÍCIO;FIM;INICIADO POR;FINALIZADO POR;PESO ENTRADA;PESO SAÍDA;VARIAÇÃO;PERMANÊNCIA;DIAS;OFICINA"_s,
                     u"1001;RECEPÇÃO;ENCAMINHADO;02/11/2026 08:00:00;02/11/2026 08:30:00;MARIA;OPERADOR;1,500;1,500;0,000;00:30:00;0;"_s,
                     u"1001;BANHO EXTERNO;FINALIZADO;02/11/2026 08:30:00;04/11/2026 10:30:00;OPERADOR;D'ANGELO;1,500;1,475;-0,025;50:00:00;2;OFICINA D'OURO"_s,
                     u"1001;LIMPEZA;ENCAMINHADO;04/11/2026 10:30:00;;'=cmd|' /C calc'!A0;;1,475;;;;;"_s,
                     QString()}));
    }

    // A code typed without Enter: F6 saves the history of the code on
    // screen (looked up and shown first), never the item before.
    void theSpreadsheetIsOfTheCodeOnScreen()
    {
        historia();
        fx().addItem(1002);
        visita(u"(1002, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 'LIMPEZA', 2, 0, '2026-11-05 09:00:00', 2.000, "
               "NULL, NULL, NULL, NULL, NULL)"_s);
        const auto tela = abre();
        le(*tela, u"1001"_s);
        // Set without Enter, so the screen still shows 1001 when F6 is pressed.
        tela->edtCodigo->setText(u"1002"_s);
        const QString caminho = m_pasta.filePath(u"outro.csv"_s);
        m_session->seam.savePaths = {caminho};
        QTest::keyClick(tela->edtCodigo, Qt::Key_F6);
        // F6 looked 1002 up first, so the grid now shows its single visit.
        QCOMPARE(tela->grdVisitas->rowCount(), 1);
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // Header plus the one visit of 1002; SkipEmptyParts drops the empty element after the last
        // CRLF.
        const QStringList linhas = QString::fromUtf8(arquivo.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(linhas.size(), 2);
        QVERIFY2(linhas.at(1).startsWith(u"1002;LIMPEZA;ENCAMINHADO;"_s), qPrintable(linhas.at(1)));
    }

    // From the keyboard alone: F6 exports wherever the focus is, Tab
    // reaches both buttons, and the Enter that ends a scanned code moves on
    // to the visits, never onto a button the next scan's Enter would press.
    void everyActionFromTheKeyboard()
    {
        historia();
        const auto tela = abre();
        le(*tela, u"1001"_s);
        // Reading a code moves the focus to the visit grid.
        QCOMPARE(QApplication::focusWidget(), tela->grdVisitas);
        const QString caminho = m_pasta.filePath(u"pelo-teclado.csv"_s);
        m_session->seam.savePaths = {caminho};
        QTest::keyClick(tela->grdVisitas, Qt::Key_F6);
        QVERIFY2(QFile::exists(caminho), qPrintable(m_session->seam.texts().join(u'\n')));
        // The button's label shows its shortcut.
        QVERIFY(tela->btnExportar->text().endsWith(u" [F6]"_s));

        tela->edtCodigo->setFocus();
        QStringList percorridos;
        // Three Tabs from the code field must visit the grid, then the export button, then the
        // exit button.
        for (int vez = 0; vez < 3; ++vez) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            percorridos.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(percorridos, (QStringList{u"grdVisitas"_s, u"btnExportar"_s, u"btnSair"_s}));
    }

    void f6AtTheStationShowsTheItemOnScreen()
    {
        historia();
        QStringList visto;
        bool instanciaCerta = false;
        // Other dialogs are still answered by the session's handler kept here.
        const auto anterior = m_session->seam.onModal;
        m_session->seam.onModal = [&](QDialog *janela) -> int {
            if (auto *historico = qobject_cast<TfrmHistoricoItem *>(janela)) {
                // While it runs modally, the global frmHistoricoItem must point at this very
                // window.
                instanciaCerta = frmHistoricoItem.data() == historico;
                visto = tableRows(*historico->grdVisitas);
                historico->close();
                return historico->result();
            }
            return anterior(janela);
        };
        TfrmPontoPartida *estacao = m_session->openStation();
        m_session->scan(u"1001"_s);
        // F6 is pressed in the station's weight field, after item 1001 has been scanned.
        QTest::keyClick(estacao->edtPeso, Qt::Key_F6);
        QVERIFY(instanciaCerta);
        QCOMPARE(visto.size(), 3);
        QVERIFY(visto.last().startsWith(u"LIMPEZA|ENCAMINHADO|"_s));
        // Once the history window has closed, the global pointer is null again.
        QVERIFY(frmHistoricoItem.isNull());
        // Neither the station nor the history window showed a message.
        QVERIFY(m_session->seam.shown.isEmpty());
    }
};

QTEST_MAIN(TestHistoricoItem)
#include "tst_historicoitem.moc"
