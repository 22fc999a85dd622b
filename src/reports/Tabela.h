#pragma once

#include <QList>
#include <QStringList>

namespace reports {

// A report's table as text, the same for the screen's grid, the spreadsheet
// and the PDF (reports/EscritaDaTabela writes it to each).
struct Tabela
{
    QStringList titulos;
    QList<QStringList> linhas;
    QList<bool> numericas; // per column: a number (right-aligned; never neutralised in a CSV)
};

} // namespace reports
