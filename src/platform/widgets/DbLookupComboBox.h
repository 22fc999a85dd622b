#pragma once

#include <QComboBox>
#include <QPointer>

namespace db {
class DataSet;
class Query;
} // namespace db

namespace widgets {

class DbFieldLink;
class QueryTableModel;

// A drop-down list of the rows of a query or data set (the list source),
// showing one column of each and standing for another, its key.
//
// Bound to a column of a data set, it shows the entry whose key that column
// holds, and choosing an entry begins editing the row and writes the key:
//
//     DBLookupComboBox1->setListSource(qrySecao, QStringLiteral("codsecao"), QStringLiteral("secao"));
//     DBLookupComboBox1->bind(tblPreco, QStringLiteral("codsecao"));
//
// Bound to no column, it shows the list source's current row, and choosing
// an entry makes that row current there (the screen then reads the source).
// The list follows its source: a new answer, a row added, a name typed.
class DbLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DbLookupComboBox(QWidget *parent = nullptr);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    void setListSource(db::DataSet *list, const QString &keyField, const QString &listField);
    void setListSource(db::Query *list, const QString &keyField, const QString &listField);

    // The key of the entry shown; empty when none is shown.
    QString keyValue() const;

private:
    void useModel(QueryTableModel *model, const QString &keyField, const QString &listField);
    bool isBound() const;
    void showField();
    void chosen(int row);

    DbFieldLink *m_link;
    QPointer<QueryTableModel> m_model;
    QString m_keyField;
};

} // namespace widgets
