/*
 * Turns a RelatorioPerdas into the two Tabela values and the bar chart shared by the screen, the
 * spreadsheet and the PDF. Each table's titles and numericas flags line up column for column with
 * the rows built below them. Weights and percentages are reformatted from the server's text
 * according to the destination, and times go through duracao.
 */
#include "reports/TabelasPerdas.h"

#include "reports/Formatos.h"
#include "screens/base/Textos.h"

#include "platform/widgets/BarChart.h"

namespace reports {

namespace {

// The screen gets the workstation's separators; the spreadsheet gets a comma and no grouping, so
// "-12.50" becomes "-12,50".
QString decimal(const QString &texto, Destino destino)
{
    return destino == Destino::Tela ? decimalNaTela(texto) : decimalComVirgula(texto, false);
}

} // namespace

Tabela tabelaSetores(const RelatorioPerdas &relatorio, Destino destino)
{
    Tabela tabela;
    tabela.titulos = {QStringLiteral("SETOR"),         QStringLiteral("VISITAS"),       QStringLiteral("ITENS"),
                      QStringLiteral("PESO ENTRADA"),  QStringLiteral("PESO SAÍDA"),    QStringLiteral("VARIAÇÃO (kg)"),
                      QStringLiteral("VARIAÇÃO (%)"),  QStringLiteral("TEMPO MEDIANO"), QStringLiteral("TEMPO MÉDIO"),
                      QStringLiteral("SEM PESO")};
    // The two time columns hold text such as "01:30:00", so they are not flagged numeric even
    // though they measure time.
    tabela.numericas = {false, true, true, true, true, true, true, false, false, true};
    for (const LinhaSetor &linha : relatorio.setores)
        tabela.linhas.append({linha.nome, QString::number(linha.visitas), QString::number(linha.itens),
                              decimal(linha.pesoEntrada, destino), decimal(linha.pesoSaida, destino),
                              decimal(linha.variacao, destino), decimal(linha.percentual, destino),
                              duracao(linha.mediana), duracao(linha.media), QString::number(linha.semPeso)});
    return tabela;
}

Tabela tabelaMaioresPerdas(const RelatorioPerdas &relatorio, Destino destino)
{
    Tabela tabela;
    tabela.titulos = {QStringLiteral("ITEM"),           QStringLiteral("O.S"),          QStringLiteral("SETOR"),
                      QStringLiteral("FIM"),            QStringLiteral("FINALIZADO POR"), QStringLiteral("PESO ENTRADA"),
                      QStringLiteral("PESO SAÍDA"),     QStringLiteral("VARIAÇÃO (kg)")};
    // ITEM and O.S are codes flagged as numbers; SETOR, FIM and FINALIZADO POR are text.
    tabela.numericas = {true, true, false, false, false, true, true, true};
    for (const MaiorPerda &perda : relatorio.maioresPerdas)
        tabela.linhas.append({perda.codItem, perda.numPed, perda.reparticao, textos::dataHora(perda.fim), perda.usuario,
                              decimal(perda.pesoEntrada, destino), decimal(perda.pesoSaida, destino),
                              decimal(perda.variacao, destino)});
    return tabela;
}

QString descricaoDoPeriodo(const RelatorioPerdas &relatorio)
{
    return relatorio.inicio.toString(textos::FormatoData) + QStringLiteral(" a ")
        + relatorio.fim.toString(textos::FormatoData)
        + QStringLiteral(" — SETOR: ") + (relatorio.setor.isEmpty() ? QStringLiteral("TODOS") : relatorio.setor);
}

void montaGrafico(widgets::BarChart &grafico, const RelatorioPerdas &relatorio)
{
    grafico.setTitle(TituloDoGrafico);
    // A repeated name is told apart by its department's code.
    QList<widgets::BarChart::Bar> barras;
    QStringList rotulos;
    // rotulos holds the labels already used. For two departments named "POLIMENTO" with codes 3
    // and 7, the first keeps its bare name and the second becomes "POLIMENTO (7)".
    for (const LinhaSetor &linha : relatorio.setores) {
        QString rotulo = linha.nome;
        if (rotulos.contains(rotulo))
            rotulo += QStringLiteral(" (") + linha.codReparticao + QStringLiteral(")");
        rotulos.append(rotulo);
        // A percent with two decimals from the server: a double is exact enough to draw.
        barras.append({rotulo, linha.percentual.isEmpty() ? 0.0 : linha.percentual.toDouble()});
    }
    // The bars follow the order of the report's rows, which levantaPerdas has already arranged.
    grafico.setBars(barras);
}

} // namespace reports
