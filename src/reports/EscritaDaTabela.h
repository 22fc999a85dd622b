#pragma once

#include "reports/Tabela.h"

#include <QString>

class QTableWidget;

// A report's table written where the reports show it: the screen's grid,
// the spreadsheet and the PDF's pages. A number column is right-aligned in
// the grid and on paper and written as a number in the spreadsheet; every
// other cell is text, as stored.
namespace reports {

class Csv;

// Replaces the grid's columns and rows with the table's, each column as
// wide as its contents.
void mostraTabela(QTableWidget &grade, const Tabela &tabela);

// Appends the titles' line and one line a row.
void escreveTabela(Csv &csv, const Tabela &tabela);

// The table as HTML, every text escaped (a name with < & or quotes prints as
// it is stored); the titles in <thead>, so that a table that goes on to
// another page shows them again there.
QString htmlDaTabela(const Tabela &tabela);

} // namespace reports
