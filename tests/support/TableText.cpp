/*
 * Flattens a table widget into one '|'-joined string per row, so a test compares the whole grid as
 * a string list.
 */
#include "support/TableText.h"

#include <QTableWidget>

QStringList tableRows(const QTableWidget &table, const QList<int> &columns)
{
    QList<int> shown = columns;
    if (shown.isEmpty()) {
        for (int c = 0; c < table.columnCount(); ++c)
            shown.append(c);
    }
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList cells;
        for (const int c : shown)
            cells.append(table.item(r, c) ? table.item(r, c)->text() : QString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}
