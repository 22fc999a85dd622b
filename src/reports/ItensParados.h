#pragma once

#include "data/Departamentos.h"
#include "reports/Tabela.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Query;
}

// The items waiting in their department longer than a number of hours: the
// open visits (not finished) that began before that, oldest first.
namespace reports {

struct ItemParado
{
    QString codItem;
    QString departamento; // the department's name, else the name the visit copied
    QString status;
    QDateTime desde; // when the visit began
    std::optional<qint64> segundos; // how long it has been waiting, by the server's clock
    QString pesoEntrada; // the server's decimal text
    QString oficina; // the external workshop's name; empty in house
};

// At most this many hours (a bit over 11 years): a longer wait is any wait.
inline constexpr int MaximoDeHoras = 99999;

// The statement. `horas` are whole hours (0: every open visit, also one
// without a start or with a start ahead of the server's clock; with more
// hours, a visit without a start is listed too, first); `codReparticao`
// one department's code, or empty for all of `departamentos` (named by their
// codes, so that the server reads the open visits from its index, as the
// status board does).
QString sqlDosItensParados(int horas, const QString &codReparticao, const QList<data::Departamento> &departamentos);

// Runs it and reads the items; a department's name comes from `departamentos`.
QList<ItemParado> leItensParados(db::Query &consulta, int horas, const QString &codReparticao,
                                 const QList<data::Departamento> &departamentos);

// The items as the grid and the spreadsheet show them.
enum class DestinoDaTabela { Tela, Planilha };
Tabela tabelaDosItensParados(const QList<ItemParado> &itens, DestinoDaTabela destino);

} // namespace reports
