#pragma once

#include <QDateTime>
#include <QString>

// Text helpers of the working screens' labels and statements.
namespace textos {

// Accented Latin letters become plain (Ç → C, ã → a), and the signs that
// the suite's printouts and bar-code labels cannot carry (# & ' < > | § ª º
// ´ and the superscript digits) become blanks. Every other character stays,
// so the text keeps its length.
QString tiraAcentos(const QString &texto);

// How the screens, their cards and their reports write a date and a time,
// whatever the workstation's locale: fixed width, the day first.
inline const QString FormatoData = QStringLiteral("dd/MM/yyyy");
inline const QString FormatoHora = QStringLiteral("hh:mm:ss");

// "31/12/2026 23:59:59"; empty for an invalid moment (a column that is NULL).
QString dataHora(const QDateTime &momento);

} // namespace textos
