/*
 * Fills a combo box from a QueryTableModel with two columns, the shown list field first and the
 * key second. Bound to a column through DbFieldLink, it shows the row whose key that column holds
 * and writes the key of the chosen row. Unbound, it mirrors the model's current row and moves it.
 * Every change ends in showField, which sets the index with signals blocked.
 */
#include "platform/widgets/DbLookupComboBox.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbFieldLink.h"
#include "platform/widgets/QueryTableModel.h"

#include <QSignalBlocker>

namespace widgets {

DbLookupComboBox::DbLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new DbFieldLink(this))
{
    connect(m_link, &DbFieldLink::refresh, this, &DbLookupComboBox::showField);
    connect(this, &QComboBox::activated, this, &DbLookupComboBox::chosen);
}

void DbLookupComboBox::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

void DbLookupComboBox::setListSource(db::DataSet *list, const QString &keyField, const QString &listField)
{
    useModel(new QueryTableModel(list, this), keyField, listField);
}

void DbLookupComboBox::setListSource(db::Query *list, const QString &keyField, const QString &listField)
{
    useModel(new QueryTableModel(list, this), keyField, listField);
}

void DbLookupComboBox::useModel(QueryTableModel *model, const QString &keyField, const QString &listField)
{
    // QComboBox deletes a replaced model it owns itself; the guard sees that.
    const QPointer<QueryTableModel> previous = m_model;
    m_keyField = keyField;
    // Column 0 is the one setModelColumn shows; column 1 carries the key that keyValue and rowOf
    // read.
    model->addColumn(listField, listField);
    model->addColumn(keyField, keyField);
    m_model = model;
    setModel(model);
    setModelColumn(0);
    delete previous.data();
    // Connected after the combo box's own handling, so the entry shown is ours.
    connect(model, &QAbstractItemModel::modelReset, this, &DbLookupComboBox::showField);
    connect(model, &QueryTableModel::currentRowChanged, this, [this] {
        // When bound, the shown entry follows the column through the link's refresh and not the
        // list's current row.
        if (!isBound())
            showField();
    });
    showField();
}

bool DbLookupComboBox::isBound() const
{
    return m_link->dataSet() != nullptr;
}

QString DbLookupComboBox::keyValue() const
{
    if (!m_model || currentIndex() < 0)
        return {};
    return m_model->value(currentIndex(), m_keyField).asString();
}

void DbLookupComboBox::showField()
{
    if (!m_model)
        return;
    int row = -1;
    if (isBound()) {
        const db::Field field = m_link->field();
        // A null column shows no entry (index -1), and so does a key that no row holds.
        row = field.isNull() ? -1 : m_model->rowOf(m_keyField, field.asString());
    } else {
        row = m_model->currentRow();
    }
    // Blocked so that showing the column does not emit the combo box's own change signals.
    const QSignalBlocker quiet(this);
    setCurrentIndex(row);
}

void DbLookupComboBox::chosen(int row)
{
    // No entry chosen (-1) writes and moves nothing.
    if (!m_model || row < 0)
        return;
    if (isBound()) {
        if (m_link->isActive())
            m_link->write(m_model->value(row, m_keyField).asString());
    } else {
        dialogs::guard(this, [&] { m_model->setCurrentRow(row); });
    }
    // Shows what the column or source now holds, so a refused write or move puts the previous
    // entry back.
    showField();
}

} // namespace widgets
