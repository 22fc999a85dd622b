#include "reports/RelatorioPdf.h"

#include "reports/TabelasPerdas.h"

#include <QChart>
#include <QFile>
#include <QGraphicsScene>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace reports {

namespace {

constexpr int Resolucao = 96; // points of the page as the screen's pixels

QString htmlDaTabela(const Tabela &tabela)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const QString &titulo : tabela.titulos)
        html += QStringLiteral("<th bgcolor=\"#dddddd\">") + titulo.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>");
    for (const QStringList &linha : tabela.linhas) {
        html += QStringLiteral("<tr>");
        for (qsizetype coluna = 0; coluna < linha.size(); ++coluna)
            html += (tabela.numericas.value(coluna) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                + linha.at(coluna).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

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
    {
        // QPdfWriter reports no error of its own: try the file first.
        QFile teste(caminho);
        if (!teste.open(QIODevice::WriteOnly)) {
            erro = teste.errorString();
            return false;
        }
    }
    QPdfWriter pdf(caminho);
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

    QTextDocument documento;
    documento.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    documento.setHtml(htmlDoRelatorio(relatorio));
    documento.setPageSize(area.size());
    documento.drawContents(&pintor, area);

    // The chart, built again at the page's size in a scene of its own.
    pdf.newPage();
    QGraphicsScene cena;
    auto *grafico = new QChart; // the scene owns it
    montaGrafico(*grafico, relatorio);
    cena.addItem(grafico);
    grafico->setGeometry(QRectF(QPointF(0, 0), area.size()));
    cena.setSceneRect(QRectF(QPointF(0, 0), area.size()));
    cena.render(&pintor, area, cena.sceneRect());
    if (!pintor.end()) {
        erro = QStringLiteral("o arquivo PDF não pôde ser concluído");
        return false;
    }
    return true;
}

} // namespace reports
