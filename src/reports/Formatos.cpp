/*
 * Rewrites the server's decimal text for display without turning it into a number. An optional
 * sign is split off, the integer digits are grouped from the right, and the fraction is rejoined
 * after the chosen decimal mark. Durations become zero-padded hours, minutes and seconds.
 */
#include "reports/Formatos.h"

#include <QLocale>

namespace reports {

namespace {

QString decimal(const QString &textoDoServidor, QChar virgula, QChar separadorDeMilhares)
{
    QString texto = textoDoServidor.trimmed();
    if (texto.isEmpty())
        return texto;
    QString sinal;
    // A leading '+' is dropped and a leading '-' is kept.
    if (texto.startsWith(QLatin1Char('-')) || texto.startsWith(QLatin1Char('+'))) {
        if (texto.at(0) == QLatin1Char('-'))
            sinal = QStringLiteral("-");
        texto.remove(0, 1);
    }
    // The text splits at its first '.' only; with no '.', all of it is the integer part and no
    // decimal mark is added, so "12" stays "12".
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString decimais = ponto < 0 ? QString() : texto.mid(ponto + 1);
    // Inserting from the right end leftwards keeps the positions still to come valid: "1234567"
    // gets separators at 4 then 1, giving "1.234.567".
    if (!separadorDeMilhares.isNull())
        for (qsizetype posicao = inteiro.size() - 3; posicao > 0; posicao -= 3)
            inteiro.insert(posicao, separadorDeMilhares);
    return sinal + inteiro + (decimais.isEmpty() ? QString() : QString(virgula) + decimais);
}

} // namespace

QString decimalComVirgula(const QString &textoDoServidor, bool agrupaMilhares)
{
    return decimal(textoDoServidor, QLatin1Char(','), agrupaMilhares ? QLatin1Char('.') : QChar());
}

QString decimalNaTela(const QString &textoDoServidor)
{
    const QLocale local;
    // A group separator that is not a single character means no grouping; an empty decimal point
    // falls back to '.'.
    const QString virgula = local.decimalPoint();
    const QString milhares = local.groupSeparator();
    return decimal(textoDoServidor, virgula.isEmpty() ? QLatin1Char('.') : virgula.at(0),
                   milhares.size() == 1 ? milhares.at(0) : QChar());
}

QString duracao(std::optional<qint64> segundos)
{
    if (!segundos)
        return {};
    qint64 resto = *segundos;
    const QString sinal = resto < 0 ? QStringLiteral("-") : QString();
    if (resto < 0)
        resto = -resto;
    // Hours are not wrapped at 24, and a negative value keeps its sign in front: -61 gives
    // "-00:01:01".
    return sinal
        + QStringLiteral("%1:%2:%3")
              .arg(resto / 3600, 2, 10, QLatin1Char('0'))
              .arg(resto / 60 % 60, 2, 10, QLatin1Char('0'))
              .arg(resto % 60, 2, 10, QLatin1Char('0'));
}

} // namespace reports
