#pragma once

#include "monitoring/ConsultaStatus.h"

#include <QDateTime>
#include <QString>

// What a department's header says on the wall display: how many items are
// open there and how many of them the board paints as late (red) or as
// waiting too long (yellow shades). The board's own colour rules decide, on
// the card the board shows.
namespace monitoring {

struct ResumoColuna
{
    int abertos = 0;
    int atrasados = 0;  // the forecast date has passed
    int esperando = 0;  // forwarded here and waiting since another day or for over an hour
    friend bool operator==(const ResumoColuna &, const ResumoColuna &) = default;
};

// `cartoes`: the department's cards as the board shows them.
ResumoColuna resumoDaColuna(const QStringList &cartoes, const QDateTime &agora);

// The header: the centred name, then the counts, one per line, each centred
// the same way.
QString cabecalhoComResumo(const QString &reparticao, const ResumoColuna &resumo);

} // namespace monitoring
