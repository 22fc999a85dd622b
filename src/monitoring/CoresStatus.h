#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

// The colours of a card on the status board: row stripes, the selection,
// yellow shades for items forwarded to a department and still waiting there,
// red for items whose order is late. A pure function of the card's text and
// the moment, so that a test sets the clock.
namespace monitoring {

// Colours of the toolkit the board was designed with.
inline const QColor CorBranca = QColor(255, 255, 255);
inline const QColor CorCinzaClaro = QColor(0xEE, 0xEE, 0xEE);
inline const QColor CorPreta = QColor(0, 0, 0);
inline const QColor CorAmarela = QColor(255, 255, 0);
inline const QColor CorAmareloClaro = QColor(255, 255, 213);
inline const QColor CorVermelha = QColor(255, 0, 0);

struct CoresCelula
{
    QColor fundo;
    QColor texto;
    friend bool operator==(const CoresCelula &, const CoresCelula &) = default;
};

// The time from `inicio` to `agora`, both "hh:mm:ss", as "hh:mm:ss". A start
// later than now is counted across midnight as (23:59:59 - inicio) + agora,
// one second short of the exact wrap, as the board has always counted it.
// Empty when either text is not a time.
QString TempoDecorrido(const QString &inicio, const QString &agora);

// The colours of the card in grid row `linha` (1 = first card row) at the
// moment `agora` of the workstation's clock. Later rules win: stripes, then
// the selection, then the waiting shades of an ENCAMINHADO item, then red for
// a forecast date already past.
CoresCelula coresDaCelula(const QString &cartao, int linha, bool selecionada, const QDateTime &agora);

} // namespace monitoring
