/*
 * Writes one fixed report table three ways (to a screen grid, to the spreadsheet and to the PDF's
 * HTML) and checks each, then checks the notice shown after an export. The table has text that
 * looks like markup and like a formula in the text columns and a signed number in the middle
 * column, so each writer shows what it escapes, neutralises or aligns.
 */
#include "platform/dialogs/Dialogs.h"
#include "reports/AvisoDeExportacao.h"
#include "reports/Csv.h"
#include "reports/EscritaDaTabela.h"

#include <QTableWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A number column between two text columns; text that looks like markup
// and like a formula, a number with a minus sign.
reports::Tabela tabela()
{
    // Headers, two rows and one flag per column; only the middle column is marked as numeric.
    return {{u"SETOR"_s, u"VARIAÇÃO"_s, u"OBS"_s},
            {{u"<b>D'OURO & \"FINO\"</b>"_s, u"-0,510"_s, u"=1+1"_s}, {u"RECEPÇÃO"_s, u"1.234,500"_s, QString()}},
            {false, true, false}};
}

} // namespace

// A report's table written to the screen's grid, the spreadsheet and the
// PDF's HTML, and the notice that tells where an export went.
class TestEscritaDaTabela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theGridHoldsOnlyTheNewTable()
    {
        // Starts larger than the table, with a cell in its last corner, so that both the size and
        // the old contents must be replaced.
        QTableWidget grade(5, 6);
        grade.setItem(4, 5, new QTableWidgetItem(u"antigo"_s));
        reports::mostraTabela(grade, tabela());
        QCOMPARE(grade.columnCount(), 3);
        QCOMPARE(grade.rowCount(), 2);
        QCOMPARE(grade.horizontalHeaderItem(1)->text(), u"VARIAÇÃO"_s);
        QCOMPARE(grade.item(0, 0)->text(), u"<b>D'OURO & \"FINO\"</b>"_s);
        QCOMPARE(grade.item(0, 2)->text(), u"=1+1"_s);
        QCOMPARE(grade.item(1, 2)->text(), QString());
        const auto alinhamento = [&](int coluna) { return Qt::Alignment(grade.item(0, coluna)->textAlignment()); };
        // The numeric column is right-aligned and vertically centred; text columns are not
        // right-aligned.
        QCOMPARE(alinhamento(1), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(!(alinhamento(0) & Qt::AlignRight));
    }

    void theSpreadsheetNeutralisesTextOnly()
    {
        reports::Csv csv;
        reports::escreveTabela(csv, tabela());
        // Skips the 3-byte UTF-8 mark at the start; cells are separated by ';' and rows by CRLF.
        const QStringList linhas = QString::fromUtf8(csv.conteudo().mid(3)).split(u"\r\n"_s);
        QCOMPARE(linhas.at(0), u"SETOR;VARIAÇÃO;OBS"_s);
        // The number's minus sign stays; the text that a spreadsheet would run
        // does not; quotes are doubled inside a quoted cell.
        QCOMPARE(linhas.at(1), u"\"<b>D'OURO & \"\"FINO\"\"</b>\";-0,510;'=1+1"_s);
        // An empty last cell leaves the row ending with ';'.
        QCOMPARE(linhas.at(2), u"RECEPÇÃO;1.234,500;"_s);
    }

    void thePdfsHtmlShowsTheTextAsStored()
    {
        const QString html = reports::htmlDaTabela(tabela());
        // Markup characters and quotes are escaped, so the HTML shows the text as stored.
        QVERIFY2(html.contains(u"<td>&lt;b&gt;D'OURO &amp; &quot;FINO&quot;&lt;/b&gt;</td>"_s), qPrintable(html));
        QVERIFY2(html.contains(u"<td align=\"right\">-0,510</td>"_s), qPrintable(html));
        // The header row is in a thead, with a grey background on each heading.
        QVERIFY2(html.contains(u"<thead><tr><th bgcolor=\"#dddddd\">SETOR</th>"_s), qPrintable(html));
        QVERIFY(!html.contains(u"<b>"_s));
    }

    void theNoticeAgreesWithWhatWasWritten_data()
    {
        QTest::addColumn<QString>("oQue");
        QTest::addColumn<reports::Genero>("genero");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("masculine") << u"Relatório"_s << reports::Genero::Masculino
                                   << u"Relatório gravado em\r/tmp/a.csv"_s;
        QTest::newRow("feminine") << u"Planilha"_s << reports::Genero::Feminino
                                  << u"Planilha gravada em\r/tmp/a.csv"_s;
    }

    void theNoticeAgreesWithWhatWasWritten()
    {
        QFETCH(QString, oQue);
        QFETCH(reports::Genero, genero);
        QFETCH(QString, aviso);
        dialogs::TestSeam seam;
        // The first call reports a success and the second a failure with its reason; the seam
        // keeps both in call order.
        reports::avisaExportacao(nullptr, oQue, genero, u"/tmp/a.csv"_s, true, QString());
        reports::avisaExportacao(nullptr, oQue, genero, u"/tmp/a.csv"_s, false, u"Permissão negada"_s);
        // Message lines are joined with '\r', and the failure text ends with the reason that was
        // passed in.
        QCOMPARE(seam.texts(), (QStringList{aviso, u"Não foi possível gravar o arquivo\r/tmp/a.csv\rPermissão negada"_s}));
        QCOMPARE(seam.shown.first().icon, dialogs::Icon::Information);
        QCOMPARE(seam.shown.last().icon, dialogs::Icon::Error);
        QCOMPARE(seam.shown.first().caption, u"Atenção"_s);
    }
};

QTEST_MAIN(TestEscritaDaTabela)
#include "tst_escritadatabela.moc"
