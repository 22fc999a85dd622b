#include "reports/RelatorioPdf.h"

#include "reports/EscritaDaTabela.h"
#include "platform/widgets/BarChart.h"
#include "reports/TabelasPerdas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace reports {

namespace {

constexpr int Resolucao = 96; // points of the page as the screen's pixels

} // namespace

QString htmlDoRelatorio(const RelatorioPerdas &relatorio)
{
    return QStringLiteral("<h2>PERDAS E TEMPOS POR SETOR</h2><p>") + descricaoDoPeriodo(relatorio).toHtmlEscaped()
        + QStringLiteral("</p>") + htmlDaTabela(tabelaSetores(relatorio, Destino::Tela))
        + QStringLiteral("<p>Pesos e variações sobre as visitas com peso de entrada e de saída; "
                         "as visitas sem um dos pesos estão em SEM PESO.</p>"
                         "<h3>AS DEZ MAIORES PERDAS DO PERÍODO</h3>")
        + htmlDaTabela(tabelaMaioresPerdas(relatorio, Destino::Tela));
}

bool gravaPdf(const QString &caminho, const RelatorioPerdas &relatorio, QString &erro)
{
    // QPdfWriter reports no error of its own; the file does, and a PDF that
    // fails halfway leaves neither a piece of one nor an emptied old file.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) {
        erro = arquivo.errorString();
        return false;
    }
    QPdfWriter pdf(&arquivo);
    pdf.setResolution(Resolucao);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                  QPageLayout::Millimeter));
    pdf.setTitle(QStringLiteral("PERDAS E TEMPOS POR SETOR"));
    pdf.setCreator(QStringLiteral("ORDEM DE PRODUÇÃO"));
    QPainter pintor;
    if (!pintor.begin(&pdf)) {
        erro = QStringLiteral("o arquivo PDF não pôde ser iniciado");
        return false;
    }
    const QRect pagina = pdf.pageLayout().paintRectPixels(Resolucao);
    const QRect area(0, 0, pagina.width(), pagina.height());

    // Laid out in pages of the paper's size (a table row is not cut), then
    // drawn one page at a time: a workshop of many departments takes as
    // many pages as its tables need.
    QTextDocument documento;
    documento.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    documento.setHtml(htmlDoRelatorio(relatorio));
    documento.setPageSize(area.size());
    for (int indice = 0; indice < documento.pageCount(); ++indice) {
        if (indice > 0)
            pdf.newPage();
        // This page's band of the document moved up to the paper, cut at its edge.
        pintor.save();
        pintor.translate(0, -indice * area.height());
        documento.drawContents(&pintor, area.translated(0, indice * area.height()));
        pintor.restore();
    }

    // The chart on a page of its own, drawn at the page's size.
    pdf.newPage();
    widgets::BarChart grafico;
    montaGrafico(grafico, relatorio);
    grafico.paint(pintor, area);
    if (!pintor.end()) {
        erro = QStringLiteral("o arquivo PDF não pôde ser concluído");
        return false;
    }
    if (!arquivo.commit()) {
        erro = arquivo.errorString();
        return false;
    }
    return true;
}

} // namespace reports
