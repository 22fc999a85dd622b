#pragma once

#include <QString>

#include <optional>

// The rules of the station's weight step that do not touch the screen: how
// the operator's answer to "Confirma o Peso de Saída?" is read, and how the
// weight field's text enters a statement.
namespace stations {

enum class Confirmation {
    Confirmed, // the answer's number is 1: the step goes on
    Declined,  // 2: the step ends without a word
    Invalid,   // anything else, an empty or cancelled answer included
};

// The answer counts by its digits alone: "1-SIM", "01" and " 1 " are 1,
// "2-NÃO" is 2, an answer without digits is 0.
Confirmation confirmationOf(const QString &answer);

// The weight as it goes into a statement: the field's text with the decimal
// comma turned into a full stop. Empty when the text is not a plain
// non-negative decimal, so that no typed text ever reaches the SQL.
std::optional<QString> weightForStatement(const QString &fieldText);

// What the operator is told when the weight field holds no usable weight.
QString invalidWeightMessage(const QString &fieldText);

} // namespace stations
