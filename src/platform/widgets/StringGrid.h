#pragma once

#include <QTableView>

#include <memory>

namespace widgets {

class StringGridModel;

// A grid of texts addressed as (column, row), with one fixed header row and
// one fixed first column as the suite's string grids have: row 0 shows in
// the horizontal header, column 0 in the vertical one. Texts may hold
// carriage returns; an item delegate decides how a cell is drawn.
//
// Filling thousands of cells one by one would repaint after each; wrap the
// filling in an Update so the view learns of it once.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int DefaultRowHeight = 24;

    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // Counts include the fixed row and the fixed column; at least 1 each.
    int rowCount() const;
    void setRowCount(int rows);
    int colCount() const;
    void setColCount(int columns);

    // Empty outside the grid; writing outside the grid is ignored.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    int colWidth(int column) const;
    void setColWidth(int column, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    // Height of rows that were not given one (rows 1 and on).
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // Grid coordinates of the current cell; (-1, -1) when there is none.
    int col() const;
    int row() const;

    // Collects the changes made while it lives and shows them at its end.
    class Update
    {
    public:
        explicit Update(StringGrid &grid);
        ~Update();
        Update(const Update &) = delete;
        Update &operator=(const Update &) = delete;

    private:
        StringGrid &m_grid;
    };

private:
    StringGridModel *m_model;
};

} // namespace widgets
