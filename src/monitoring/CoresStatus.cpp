/*
 * Derives a card's background and text colours from its text and a given moment, and the elapsed
 * time between two clock texts. coresDaCelula starts from the stripe or the selection, then lets
 * pintaEspera and the forecast check overwrite it in turn, so red beats yellow and yellow beats
 * the selection. Every time text is read through leHora.
 */
#include "monitoring/CoresStatus.h"

#include "data/SituacaoStatus.h"
#include "monitoring/CartaoStatus.h"

#include <QTime>

namespace monitoring {

namespace {

constexpr int SegundosAte235959 = 23 * 3600 + 59 * 60 + 59;

// Tries the board's format first, then "h:m:s", which also takes one-digit parts; the result is
// invalid when neither fits.
QTime leHora(const QString &texto)
{
    QTime hora = QTime::fromString(texto, FormatoHora);
    if (!hora.isValid())
        hora = QTime::fromString(texto, QStringLiteral("h:m:s"));
    return hora;
}

// An item forwarded here that nobody has received yet: yellow once it has
// waited since another day, pale yellow after an hour on the same day.
void pintaEspera(const QString &cartao, const QDateTime &agora, CoresCelula &cores)
{
    if (!primeiraLinhaDoCartao(cartao).contains(data::status::Encaminhado))
        return;
    const QDate dataInicio = QDate::fromString(dataInicioDoCartao(cartao), FormatoData);
    if (!dataInicio.isValid())
        return;
    if (agora.date() > dataInicio) {
        cores = {CorAmarela, CorPreta};
    } else if (agora.date() == dataInicio) {
        const QString agoraTexto = agora.time().toString(FormatoHora);
        // An empty result from TempoDecorrido reads as an invalid time, which leaves the colours
        // as they were.
        const QTime decorrido = leHora(TempoDecorrido(horaInicioDoCartao(cartao), agoraTexto));
        if (decorrido.isValid() && decorrido > QTime(1, 0, 0))
            cores = {CorAmareloClaro, CorPreta};
    }
}

} // namespace

QString TempoDecorrido(const QString &inicio, const QString &agora)
{
    const QTime de = leHora(inicio);
    const QTime ate = leHora(agora);
    if (!de.isValid() || !ate.isValid())
        return {};
    const int segundosDe = de.msecsSinceStartOfDay() / 1000;
    const int segundosAte = ate.msecsSinceStartOfDay() / 1000;
    // From 23:00:00 to 00:30:00 this gives (86399 - 82800) + 1800 = 5399 seconds, shown as
    // "01:29:59".
    const int decorrido = segundosDe > segundosAte ? (SegundosAte235959 - segundosDe) + segundosAte
                                                   : segundosAte - segundosDe;
    return QTime(0, 0).addSecs(decorrido).toString(FormatoHora);
}

CoresCelula coresDaCelula(const QString &cartao, int linha, bool selecionada, const QDateTime &agora)
{
    // Odd rows are white and even rows light grey.
    CoresCelula cores{linha % 2 == 1 ? CorBranca : CorCinzaClaro, CorPreta};
    if (selecionada)
        cores = {CorPreta, CorAmarela};
    pintaEspera(cartao, agora, cores);
    const QDate previsao = QDate::fromString(previsaoDoCartao(cartao), FormatoData);
    if (previsao.isValid() && agora.date() > previsao)
        cores = {CorVermelha, CorPreta};
    return cores;
}

} // namespace monitoring
