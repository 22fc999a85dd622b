/*
 * Writes the status board's header and card texts, and reads cards back by fixed position.
 * montaCartao appends everything into one reserved string. The readers depend on the layout it
 * writes: one leading blank, then the start date and time, then lines separated by CR.
 */
#include "monitoring/CartaoStatus.h"

#include <algorithm>
#include <charconv>
#include <string_view>


namespace monitoring {

namespace {

const QChar CR(u'\r');

// Numbers are written straight into the card: thousands of cards per
// refresh make every temporary text count.
void acrescentaZeros(QString &texto, qint64 numero, int digitos)
{
    char algarismos[24];
    int n = 0;
    // Negating through unsigned avoids overflow for the most negative qint64. Example: -5 with 3
    // digits writes "5", then '-', then two zeros, giving "-005".
    quint64 resto = numero < 0 ? 0 - static_cast<quint64>(numero) : static_cast<quint64>(numero);
    do {
        algarismos[n++] = static_cast<char>('0' + resto % 10);
        resto /= 10;
    } while (resto > 0);
    if (numero < 0)
        texto += QLatin1Char('-');
    for (int i = n; i < digitos; ++i)
        texto += QLatin1Char('0');
    while (n > 0)
        texto += QLatin1Char(algarismos[--n]);
}

void acrescentaPeso(QString &texto, double valor, const QString &separadorDecimal)
{
    char numero[64];
    // Fixed notation with three decimals turns 2.5 into "2.500". If conversion fails, the text is
    // taken as empty and nothing is appended.
    const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, valor, std::chars_format::fixed, 3);
    std::string_view escrito(numero, erro == std::errc() ? static_cast<size_t>(fim - numero) : 0);
    // A small negative value that rounds to zero prints "-0.000"; dropping the sign shows "0.000".
    if (escrito == "-0.000")
        escrito.remove_prefix(1);
    const size_t ponto = escrito.find('.');
    // std::min takes a text with no point (npos) whole. With "2.500" and the separator ",", the
    // card gets "2,500".
    texto += QLatin1StringView(escrito.data(), static_cast<qsizetype>(std::min(ponto, escrito.size())));
    if (ponto != std::string_view::npos) {
        texto += separadorDecimal;
        texto += QLatin1StringView(escrito.data() + ponto + 1, static_cast<qsizetype>(escrito.size() - ponto - 1));
    }
}

} // namespace

QString textoInicio(const QDateTime &momento)
{
    return textos::dataHora(momento);
}

QString cabecalhoCentralizado(const QString &reparticao)
{
    // Trunc(11 - L/2) == (22 - L) / 2 in integer arithmetic (both truncate toward zero).
    const qsizetype brancos = (22 - reparticao.size()) / 2;
    // Example: a 10-character name gets (22-10)/2 = 6 blanks; a name of 21 or more characters gets
    // none.
    return brancos > 0 ? QString(brancos, QLatin1Char(' ')) + reparticao : reparticao;
}

QString zeroAEsquerda(qint64 numero, int digitos)
{
    QString texto;
    acrescentaZeros(texto, numero, digitos);
    return texto;
}

QString montaCartao(const ItemAberto &item, const QString &separadorDecimal)
{
    QString cartao;
    cartao.reserve(320 + (item.oficina ? item.oficina->size() : 0) + item.status.size());
    cartao += QLatin1Char(' ');
    cartao += item.inicio;
    cartao += QLatin1String("     ");
    cartao += item.status;
    cartao += CR;
    cartao += CR;
    cartao += QLatin1String(" CLIENTE...: ");
    acrescentaZeros(cartao, item.codcli, 4);
    cartao += CR;
    cartao += QLatin1String(" O.S.......: ");
    acrescentaZeros(cartao, item.numped, 6);
    cartao += CR;
    cartao += QLatin1String(" BARRAS....: ");
    acrescentaZeros(cartao, item.coditem, 6);
    cartao += CR;
    // The forecast line is written only when an order row was found; previsaoDoCartao looks for
    // its label to tell.
    if (item.previsao) {
        cartao += RotuloPrevisao;
        cartao += *item.previsao;
        cartao += CR;
    }
    if (item.oficina) {
        cartao += QLatin1String(" OFICINA...: ");
        cartao += *item.oficina;
    }
    cartao += CR;
    cartao += CR;
    cartao += QLatin1String(" KG ENTRADA: ");
    acrescentaPeso(cartao, item.pesoEntrada, separadorDecimal);
    cartao += CR;
    cartao += QStringLiteral(" KG SAÍDA..: ");
    acrescentaPeso(cartao, item.pesoSaida, separadorDecimal);
    cartao += CR;
    cartao += QLatin1String(" TEMPO.....: ");
    cartao += item.tempo;
    cartao += CR;
    // The days line appears only from one whole day on.
    if (item.dias > 0) {
        cartao += QLatin1String("              ");
        cartao += QString::number(item.dias);
        cartao += QLatin1String(" dia(s) ");
    }
    return cartao;
}

QString primeiraLinhaDoCartao(const QString &cartao)
{
    // Everything before the first CR, which is the start and the status.
    return cartao.section(CR, 0, 0);
}

QString dataInicioDoCartao(const QString &cartao)
{
    // The card begins with one blank and then "dd/mm/yyyy hh:mm:ss". Positions 1 to 10 hold the
    // date, and 11 to 20 hold a blank, the time and one trailing space.
    return cartao.mid(1, 10).trimmed();
}

QString horaInicioDoCartao(const QString &cartao)
{
    return cartao.mid(11, 10).trimmed();
}

QString previsaoDoCartao(const QString &cartao)
{
    // Without the label the text at characters 13 to 23 is read, as the
    // board always did; it holds the start time, which is never a date.
    const qsizetype rotulo = cartao.indexOf(RotuloPrevisao);
    const qsizetype inicio = rotulo >= 0 ? rotulo + RotuloPrevisao.size() : 12;
    return cartao.mid(inicio, 11).trimmed();
}

} // namespace monitoring
