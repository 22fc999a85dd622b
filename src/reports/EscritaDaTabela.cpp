/*
 * Shows one Tabela three ways: in a QTableWidget, as lines of a Csv, and as an HTML table. Columns
 * flagged in numericas are right-aligned on screen and in HTML, and written to the CSV as numbers,
 * so they never get the formula apostrophe. A column beyond the end of numericas counts as text.
 */
#include "reports/EscritaDaTabela.h"

#include "platform/widgets/ColumnFit.h"
#include "reports/Csv.h"

#include <QTableWidget>

namespace reports {

void mostraTabela(QTableWidget &grade, const Tabela &tabela)
{
    // Clearing removes both the items and the header labels, so nothing from an earlier table
    // remains.
    grade.clear();
    grade.setColumnCount(static_cast<int>(tabela.titulos.size()));
    grade.setHorizontalHeaderLabels(tabela.titulos);
    grade.setRowCount(static_cast<int>(tabela.linhas.size()));
    // The screen uses the number of titles for its columns: a short row gets empty cells from
    // value(), and cells past the last title are not shown.
    for (int linha = 0; linha < tabela.linhas.size(); ++linha)
        for (int coluna = 0; coluna < tabela.titulos.size(); ++coluna) {
            auto *celula = new QTableWidgetItem(tabela.linhas.at(linha).value(coluna));
            if (tabela.numericas.value(coluna))
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade.setItem(linha, coluna, celula);
        }
    // Every column whole on the screen: the widest wrap their words.
    widgets::fitColumnsToWidth(grade);
}

void escreveTabela(Csv &csv, const Tabela &tabela)
{
    QList<Csv::Celula> titulos;
    for (const QString &titulo : tabela.titulos)
        titulos.append(Csv::texto(titulo));
    csv.linha(titulos);
    for (const QStringList &linha : tabela.linhas) {
        QList<Csv::Celula> celulas;
        // The CSV and HTML follow each row's own length, so a row longer than the titles writes
        // cells with no heading.
        for (qsizetype coluna = 0; coluna < linha.size(); ++coluna)
            celulas.append(tabela.numericas.value(coluna) ? Csv::numero(linha.at(coluna))
                                                          : Csv::texto(linha.at(coluna)));
        csv.linha(celulas);
    }
}

QString htmlDaTabela(const Tabela &tabela)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>");
    for (const QString &titulo : tabela.titulos)
        html += QStringLiteral("<th bgcolor=\"#dddddd\">") + titulo.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &linha : tabela.linhas) {
        html += QStringLiteral("<tr>");
        for (qsizetype coluna = 0; coluna < linha.size(); ++coluna)
            html += (tabela.numericas.value(coluna) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                + linha.at(coluna).toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace reports
