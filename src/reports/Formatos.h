#pragma once

#include <QString>

#include <optional>

// How the reports write numbers and times. Weights arrive as the server's
// decimal text and are rewritten digit by digit, never through a double,
// so that what is shown is exactly what the database summed.
namespace reports {

// "-1234.500" → "-1.234,500" (grouped) or "-1234,500"; empty stays empty.
QString decimalComVirgula(const QString &textoDoServidor, bool agrupaMilhares = true);
// The same with the workstation's decimal and group separators (the screens).
QString decimalNaTela(const QString &textoDoServidor);

// Seconds as hours:minutes:seconds, hours beyond 24 as they are ("50:00:00");
// empty when there is no value.
QString duracao(std::optional<qint64> segundos);

} // namespace reports
