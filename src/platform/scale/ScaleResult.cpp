/*
 * Turns a finished reading's outcome into the operator's message, with the timeout shown in
 * seconds in the current locale; each outcome without a weight ends by inviting the operator to
 * type the weight or read again.
 */
#include "platform/scale/ScaleResult.h"

#include "platform/scale/ScaleWeight.h"

#include <QLocale>

namespace scale {

namespace {

// "3 s", "1,5 s", "0,2 s": the timeout as the operator reads it.
QString seconds(int milliseconds)
{
    // Three significant digits: 3000 gives 3, 1500 gives 1.5 written with the locale's decimal
    // sign, 1234 gives 1.23.
    return QLocale().toString(milliseconds / 1000.0, 'g', 3) + QStringLiteral(" s");
}

} // namespace

QString ScaleResult::describe(int timeoutMs) const
{
    // Appended to every outcome but Weight, after the message's own full stop.
    const QString typeIt = QStringLiteral(" Digite o peso ou tecle F2 para ler de novo.");
    switch (outcome) {
    case Outcome::Weight: {
        QString text = kilogramText(thousandthsOfKilogram);
        // kilogramText() always writes a full stop; it becomes the locale's decimal sign, so 12345
        // reads "12,345" under a comma locale.
        text.replace(QLatin1Char('.'), QLocale().decimalPoint());
        return QStringLiteral("Peso lido da balança: ") + text + QStringLiteral(" kg.");
    }
    case Outcome::Unstable:
        return QStringLiteral("Balança instável: o peso não se firmou em ") + seconds(timeoutMs) + QLatin1Char('.')
            + typeIt;
    case Outcome::EmptyPan:
        return QStringLiteral("Balança vazia por ") + seconds(timeoutMs)
            + QStringLiteral(": coloque o item na balança.") + typeIt;
    case Outcome::PanNotEmptied:
        return QStringLiteral("A balança não voltou a zero desde o último peso lido: tire o item anterior e "
                              "coloque este.")
            + typeIt;
    case Outcome::Overload:
        return QStringLiteral("Balança em sobrecarga: peso acima da capacidade.") + typeIt;
    case Outcome::Negative:
        return QStringLiteral("Balança com peso negativo: confira a tara.") + typeIt;
    case Outcome::UnsupportedUnit:
        // detail holds the unit as the scale wrote it, kept by the reader until the timeout.
        return QStringLiteral("A balança pesa em \"") + detail + QStringLiteral("\"; use g ou kg.") + typeIt;
    case Outcome::TooLarge:
        return QStringLiteral("Peso da balança maior do que o campo de peso aceita.") + typeIt;
    case Outcome::Silent:
        return QStringLiteral("A balança não respondeu em ") + seconds(timeoutMs) + QStringLiteral(" (") + port
            + QStringLiteral(").") + typeIt;
    case Outcome::NotAWeight:
        return QStringLiteral("A balança respondeu, mas não com um peso (") + port
            + QStringLiteral("): confira o protocolo.") + typeIt;
    case Outcome::PortMissing:
        return QStringLiteral("Balança não encontrada na porta ") + port + QLatin1Char('.') + typeIt;
    case Outcome::PortBusy:
        return QStringLiteral("A porta ") + port
            + QStringLiteral(" da balança está em uso por outro programa ou sem permissão.") + typeIt;
    case Outcome::PortFailed:
        return QStringLiteral("A porta ") + port + QStringLiteral(" da balança não abriu: ") + detail
            + QLatin1Char('.') + typeIt;
    case Outcome::Disconnected:
        return QStringLiteral("A balança desconectou durante a leitura (") + port + QStringLiteral(").") + typeIt;
    case Outcome::BadSettings:
        return QStringLiteral("Configuração da balança inválida: ") + detail + QLatin1Char('.') + typeIt;
    }
    // Reached only for a value outside the listed outcomes, which gets an empty text.
    return {};
}

} // namespace scale
