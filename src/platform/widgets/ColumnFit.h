#pragma once

class QTableView;

namespace widgets {

// Sizes a grid's columns to their contents and, where together they are
// wider than the grid shows (a report's dozen columns on a 1366-pixel
// screen), narrows the widest columns down to their longest word, their
// texts wrapping onto more lines and the rows growing to hold them, so that
// every column and every value shows whole without scrolling sideways.
// The grid is fitted again whenever it is resized or its rows are replaced;
// call it again after filling it cell by cell.
//
// `KeepDesignedWidths` starts from the widths the screen gave its columns
// (a register's list, drawn for its window) and only narrows them where
// they do not fit.
enum class ColumnFit { ToContents, KeepDesignedWidths };
void fitColumnsToWidth(QTableView &grid, ColumnFit how = ColumnFit::ToContents);

} // namespace widgets
