#pragma once

#include "screens/base/Textos.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The texts of the status board's cells: the department headers and the card
// of each open item. The cell painting reads a card back by position (start
// date, start time, forecast), so the layout is written and read only here.
namespace monitoring {

// One open visit of an item to a department, as its card shows it.
struct ItemAberto
{
    QString inicio;                  // DataHoraInicio as "dd/mm/yyyy hh:mm:ss"; empty when the row has none
    QString status;
    qint64 codcli = 0;
    qint64 numped = 0;
    qint64 coditem = 0;
    qint64 codfornec = 0;            // the workshop doing the work; 0 in house or when empty
    std::optional<QString> previsao; // the order's dtprevisao as text; nullopt: no order row
    std::optional<QString> oficina;  // the workshop's fornecedor; nullopt: no workshop row
    double pesoEntrada = 0;
    double pesoSaida = 0;
    QString tempo;                   // time since the start, as the server wrote it (may pass 24 h)
    qint64 dias = 0;                 // whole days since the start
};

// The card's fixed-width forms, those of all the screens: the start date
// fills characters 2 to 11 and the start time characters 13 to 20 whatever
// the workstation's locale.
using textos::FormatoData;
using textos::FormatoHora;

inline const QString RotuloPrevisao = QStringLiteral(" PREVISÃO..: ");

// A start moment as the card writes it; empty for an invalid one.
QString textoInicio(const QDateTime &momento);

// The department's name preceded by Trunc(11 - L/2) blanks, none when that is
// not positive: roughly centred over a 185-pixel column.
QString cabecalhoCentralizado(const QString &reparticao);

// The card, its lines separated by carriage returns; weights use the given
// decimal separator.
QString montaCartao(const ItemAberto &item, const QString &separadorDecimal);

// "0000"-style numbers: at least `digitos` digits, zero-filled, the minus sign first.
QString zeroAEsquerda(qint64 numero, int digitos);

// Reading a card back, as the painting does.
QString primeiraLinhaDoCartao(const QString &cartao); // start and status
QString dataInicioDoCartao(const QString &cartao); // characters 2 to 11, trimmed
QString horaInicioDoCartao(const QString &cartao); // characters 12 to 21, trimmed
QString previsaoDoCartao(const QString &cartao);   // 11 characters after the forecast label, trimmed

} // namespace monitoring
