#pragma once

#include <QString>

// An item's bar code as the station and the item's history read it: the
// item's number, leading zeros not counting.
namespace data {

// The most significant digits an item's code has.
constexpr int AlgarismosDoCodigo = 10;

// Refusal of a code with more significant digits than an item's code has.
QString mensagemCodigoLongo();

// Leading zeros do not count: 0001001 is item 1001.
qsizetype algarismosSignificativos(const QString &algarismos);

// Format "0000…": the whole number with at least `digitos` digits.
QString comZeros(qint64 numero, int digitos);

} // namespace data
