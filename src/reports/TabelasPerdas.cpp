#include "reports/TabelasPerdas.h"

#include "reports/Formatos.h"
#include "screens/base/Textos.h"

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>

namespace reports {

namespace {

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

void montaGrafico(QChart &grafico, const RelatorioPerdas &relatorio)
{
    grafico.removeAllSeries();
    // Removing an axis hands it back to the caller.
    for (QAbstractAxis *eixo : grafico.axes()) {
        grafico.removeAxis(eixo);
        delete eixo;
    }
    grafico.setTitle(QStringLiteral("VARIAÇÃO DE PESO (%) POR SETOR"));
    grafico.legend()->hide();
    // The axis' numbers with the screen's decimal comma.
    grafico.setLocale(QLocale());
    grafico.setLocalizeNumbers(true);

    // The axis draws its labels as rich text and takes no name twice:
    // escaped, and a repeated name told apart by its code.
    QStringList rotulos;
    for (const LinhaSetor &linha : relatorio.setores) {
        QString rotulo = linha.nome.toHtmlEscaped();
        if (rotulos.contains(rotulo))
            rotulo += QStringLiteral(" (") + linha.codReparticao + QStringLiteral(")");
        rotulos.append(rotulo);
    }
    auto *barras = new QBarSet(QStringLiteral("VARIAÇÃO (%)"));
    QStringList setores;
    double menor = 0;
    double maior = 0;
    // Bars go up from the axis' first category: the last department first
    // puts the first on top, as in the table.
    for (qsizetype i = relatorio.setores.size() - 1; i >= 0; --i) {
        const LinhaSetor &linha = relatorio.setores.at(i);
        // A percent with two decimals from the server: a double is exact enough to draw.
        const double valor = linha.percentual.isEmpty() ? 0.0 : linha.percentual.toDouble();
        barras->append(valor);
        setores.append(rotulos.at(i));
        menor = std::min(menor, valor);
        maior = std::max(maior, valor);
    }
    // Lying bars: the departments' names fit whole beside them.
    auto *serie = new QHorizontalBarSeries;
    serie->append(barras);
    grafico.addSeries(serie);

    auto *eixoDosSetores = new QBarCategoryAxis;
    eixoDosSetores->append(setores);
    grafico.addAxis(eixoDosSetores, Qt::AlignLeft);
    serie->attachAxis(eixoDosSetores);
    auto *eixoDosValores = new QValueAxis;
    const double folga = std::max(0.5, (maior - menor) * 0.1);
    const double inicioDoEixo = menor - (menor < 0 ? folga : 0);
    const double fimDoEixo = maior + (maior > 0 ? folga : 0);
    // Every bar at zero (an empty period) still needs an axis of some width.
    eixoDosValores->setRange(inicioDoEixo, std::max(fimDoEixo, inicioDoEixo + 1));
    eixoDosValores->applyNiceNumbers();
    eixoDosValores->setLabelFormat(QStringLiteral("%.2f"));
    grafico.addAxis(eixoDosValores, Qt::AlignBottom);
    serie->attachAxis(eixoDosValores);
}

} // namespace reports
