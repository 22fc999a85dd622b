#pragma once

#include <QList>
#include <QStringList>

class QTableWidget;

// A table's cells as text, one "a|b|c" line per row (an empty cell as
// nothing), so that a test compares a whole grid at once; only the given
// columns, in their order, when there are any.
QStringList tableRows(const QTableWidget &table, const QList<int> &columns = {});
