#pragma once

#include <QString>

// Text helpers of the working screens' labels and statements.
namespace textos {

// Accented Latin letters become plain (Ç → C, ã → a), and the signs that
// the suite's printouts and bar-code labels cannot carry (# & ' < > | § ª º
// ´ and the superscript digits) become blanks. Every other character stays,
// so the text keeps its length.
QString tiraAcentos(const QString &texto);

} // namespace textos
