#include "monitoring/CartaoStatus.h"

#include <cstdlib>

namespace monitoring {

namespace {

const QChar CR(u'\r');

QString peso(double valor, const QString &separadorDecimal)
{
    QString texto = QString::number(valor, 'f', 3);
    if (texto == QLatin1String("-0.000"))
        texto.remove(0, 1);
    texto.replace(QLatin1Char('.'), separadorDecimal);
    return texto;
}

} // namespace

QString cabecalhoCentralizado(const QString &reparticao)
{
    // Trunc(11 - L/2) == (22 - L) / 2 in integer arithmetic (both truncate toward zero).
    const qsizetype brancos = (22 - reparticao.size()) / 2;
    return brancos > 0 ? QString(brancos, QLatin1Char(' ')) + reparticao : reparticao;
}

QString zeroAEsquerda(qint64 numero, int digitos)
{
    QString texto = QString::number(std::llabs(numero));
    if (texto.size() < digitos)
        texto.prepend(QString(digitos - texto.size(), QLatin1Char('0')));
    return numero < 0 ? QLatin1Char('-') + texto : texto;
}

QString montaCartao(const ItemAberto &item, const QString &separadorDecimal)
{
    const QString inicio = item.inicio.isValid()
        ? item.inicio.date().toString(FormatoData) + QLatin1Char(' ') + item.inicio.time().toString(FormatoHora)
        : QString();

    QString cartao;
    cartao.reserve(256);
    cartao += QLatin1Char(' ') + inicio;
    cartao += QStringLiteral("     ") + item.status + CR + CR;
    cartao += QStringLiteral(" CLIENTE...: ") + zeroAEsquerda(item.codcli, 4) + CR;
    cartao += QStringLiteral(" O.S.......: ") + zeroAEsquerda(item.numped, 6) + CR;
    cartao += QStringLiteral(" BARRAS....: ") + zeroAEsquerda(item.coditem, 6) + CR;
    if (item.previsao)
        cartao += RotuloPrevisao + *item.previsao + CR;
    if (item.oficina)
        cartao += QStringLiteral(" OFICINA...: ") + *item.oficina;
    cartao += CR;
    cartao += CR;
    cartao += QStringLiteral(" KG ENTRADA: ") + peso(item.pesoEntrada, separadorDecimal) + CR;
    cartao += QStringLiteral(" KG SAÍDA..: ") + peso(item.pesoSaida, separadorDecimal) + CR;
    cartao += QStringLiteral(" TEMPO.....: ") + item.tempo + CR;
    if (item.dias > 0)
        cartao += QStringLiteral("              ") + QString::number(item.dias) + QStringLiteral(" dia(s) ");
    return cartao;
}

QString primeiraLinhaDoCartao(const QString &cartao)
{
    return cartao.section(CR, 0, 0);
}

QString dataInicioDoCartao(const QString &cartao)
{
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
