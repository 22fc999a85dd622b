#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace widgets {

// The rows of a query or a data set as a read-only Qt table model, for grids
// and lookup lists. It follows its source: a new answer, a row begun or
// abandoned, a value typed into the row being edited, the cursor moving.
// Values show as the program shows them (dates in the short date format).
//
// The screen chooses the columns (with their titles and widths) and may
// colour whole rows, e.g. excluded products white on silver:
//
//     auto *model = DBGrid1->tableModel();
//     model->addColumn(QStringLiteral("codprod"), QStringLiteral("CÓDIGO"));
//     model->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 263);
//     model->setRowColours([model](int row) -> std::optional<widgets::QueryTableModel::Colours> {
//         if (model->value(row, QStringLiteral("Excluido")).asString().trimmed() == QLatin1String("S"))
//             return widgets::QueryTableModel::Colours{Qt::white, QColor(192, 192, 192)};
//         return std::nullopt;
//     });
class QueryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor text;
        QColor background;
    };
    using RowColours = std::function<std::optional<Colours>(int row)>;

    explicit QueryTableModel(db::Query *query, QObject *parent = nullptr);
    explicit QueryTableModel(db::DataSet *dataSet, QObject *parent = nullptr);

    db::Query *query() const { return m_query; }
    db::DataSet *dataSet() const { return m_dataSet; }

    // The columns in order. With none added, every column of the answer
    // shows under its own name.
    void addColumn(const QString &fieldName, const QString &title, int width = -1);
    // The width the screen chose; -1 leaves the grid's default.
    int columnWidth(int column) const;
    QString fieldName(int column) const;

    // Any row's value by column name (row colours, lookups).
    db::Field value(int row, const QString &fieldName) const;
    // The first row whose column holds value (exact text); -1 when none.
    int rowOf(const QString &fieldName, const QString &value) const;
    void setRowColours(RowColours colours);

    // The source's current row; -1 when it has none.
    int currentRow() const;
    // Moves the source's cursor (a data set posts the row being edited first,
    // and throws when that is refused).
    void setCurrentRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The source's cursor moved (or the rows were replaced).
    void currentRowChanged(int row);

private:
    struct Column
    {
        QString field;
        QString title;
        int width = -1;
    };

    void sourceReset();
    void mapColumns();
    void cursorMoved();
    int sourceColumn(int column) const;
    int sourceRows() const;
    int sourceColumnCount() const;
    QStringList sourceNames() const;
    db::Field sourceField(int row, int column) const;

    QPointer<db::Query> m_query;
    QPointer<db::DataSet> m_dataSet;
    std::vector<Column> m_columns;
    QStringList m_sourceNames;
    std::vector<int> m_map; // shown column -> the answer's column, -1 when it lacks it
    RowColours m_rowColours;
    int m_shownCurrentRow = -1;
};

} // namespace widgets
