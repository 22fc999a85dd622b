/*
 * Turns the operator's answer and the weight field's text into what the weight step acts on; the
 * three functions share no state.
 */
#include "stations/WeightConfirmation.h"

#include "data/StatementRules.h"

#include <QRegularExpression>

namespace stations {

Confirmation confirmationOf(const QString &answer)
{
    // A run of digits too long for a number is no valid answer either.
    bool ok = false;
    // An answer without digits comes back as "00000000000" (see the tests), which parses to 0 and
    // so ends at the last return as Invalid.
    const qlonglong number = data::somenteNumeros(answer).toLongLong(&ok);
    if (!ok)
        return Confirmation::Invalid;
    if (number == 1)
        return Confirmation::Confirmed;
    if (number == 2)
        return Confirmation::Declined;
    return Confirmation::Invalid;
}

std::optional<QString> weightForStatement(const QString &fieldText)
{
    static const QRegularExpression plainDecimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // The comma is swapped before the check: "1,5" passes as "1.5", but "1.234,56" becomes
    // "1.234.56" and fails the pattern.
    const QString weight = data::trocaVirgulaPorPonto(fieldText).trimmed();
    if (!plainDecimal.match(weight).hasMatch())
        return std::nullopt;
    return weight;
}

QString invalidWeightMessage(const QString &fieldText)
{
    return QStringLiteral("Peso inválido: \"") + fieldText
        + QStringLiteral("\".\rDigite o peso só com números e a vírgula decimal. Nada foi gravado.");
}

} // namespace stations
