/*
 * Counts a department's open cards and sorts each into late, waiting or neither by the background
 * coresDaCelula paints on it. It then joins three centred lines into the header.
 */
#include "monitoring/ResumoStatus.h"

#include "monitoring/CartaoStatus.h"
#include "monitoring/CoresStatus.h"

#include <QStringList>

namespace monitoring {

ResumoColuna resumoDaColuna(const QStringList &cartoes, const QDateTime &agora)
{
    ResumoColuna resumo;
    for (const QString &cartao : cartoes) {
        ++resumo.abertos;
        // Row 1, not selected: the stripes and the selection never give these colours.
        const QColor fundo = coresDaCelula(cartao, 1, false, agora).fundo;
        // Red is checked first and is coresDaCelula's last rule, so a card that is both waiting
        // and past its forecast counts once, as late.
        if (fundo == CorVermelha)
            ++resumo.atrasados;
        else if (fundo == CorAmarela || fundo == CorAmareloClaro)
            ++resumo.esperando;
    }
    return resumo;
}

QString cabecalhoComResumo(const QString &reparticao, const ResumoColuna &resumo)
{
    return cabecalhoCentralizado(reparticao) + QLatin1Char('\n')
        + cabecalhoCentralizado(QString::number(resumo.abertos) + QStringLiteral(" abertos")) + QLatin1Char('\n')
        + cabecalhoCentralizado(QString::number(resumo.atrasados) + QStringLiteral(" atrasados  ")
                                + QString::number(resumo.esperando) + QStringLiteral(" esperando"));
}

} // namespace monitoring
