#pragma once

#include <QTableView>

#include <vector>

namespace db {
class DataSet;
class Query;
} // namespace db

namespace widgets {

class QueryTableModel;

// A read-only grid over a query or a data set, as the registers' lists:
// whole rows are selected, columns have titles and can be resized, the row
// indicator marks the current row. The selection and the source's current row
// follow each other, so a screen reads the picked row from its query or data
// set. The widths the screen chose, and those the user dragged, survive a new
// answer (search as you type).
//
//     DBGrid1 = new widgets::DbGrid(TabSheet2);
//     DBGrid1->setSource(qryLista);
//     DBGrid1->addColumn(QStringLiteral("codfornec"), QStringLiteral("CÓDIGO"));
//     DBGrid1->addColumn(QStringLiteral("fornecedor"), QStringLiteral("NOME"), 263);
//     connect(DBGrid1, &widgets::DbGrid::dblClick, this, &TfrmCadOficina::DBGrid1DblClick);
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DbGrid(QWidget *parent = nullptr);

    void setSource(db::Query *query);
    void setSource(db::DataSet *dataSet);
    QueryTableModel *tableModel() const { return m_model; }

    void addColumn(const QString &fieldName, const QString &title, int width = -1);

Q_SIGNALS:
    // A double click anywhere in the grid's area, on an empty list too.
    void dblClick();
    // Every key pressed in the grid, before the grid handles it.
    void keyPressed(QKeyEvent *event);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void useModel(QueryTableModel *model);
    void followSource();
    void applyWidths();
    void fitRowsToFont();

    QueryTableModel *m_model = nullptr;
    std::vector<int> m_widths;
    bool m_following = false;
};

} // namespace widgets
