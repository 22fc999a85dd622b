/*
 * Connects one control to one column by turning the data set's signals into refresh and
 * updatingRecord. Edits go through edit() and write(), which run under dialogs::guard so that a
 * failure is reported on the control and returned as false.
 */
#include "platform/widgets/DbFieldLink.h"

#include "platform/dialogs/Dialogs.h"

#include <QScopedValueRollback>
#include <QWidget>

namespace widgets {

DbFieldLink::DbFieldLink(QWidget *control)
    : QObject(control)
    , m_control(control)
{
}

void DbFieldLink::bind(db::DataSet *dataSet, const QString &fieldName)
{
    // Drops only this link's connections to the previous data set, so it stops refreshing from it.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        connect(dataSet, &db::DataSet::dataChanged, this, [this](const QString &changed) {
            // An empty name means the whole row changed; any other name counts only when it
            // matches this column, ignoring letter case.
            if (!m_startingEdit && (changed.isEmpty() || changed.compare(m_fieldName, Qt::CaseInsensitive) == 0))
                Q_EMIT refresh();
        });
        connect(dataSet, &db::DataSet::stateChanged, this, [this] {
            if (!m_startingEdit)
                Q_EMIT refresh();
        });
        connect(dataSet, &db::DataSet::updatingRecord, this, &DbFieldLink::updatingRecord);
    }
    Q_EMIT refresh();
}

bool DbFieldLink::isActive() const
{
    return m_dataSet && m_dataSet->isOpen() && m_dataSet->hasField(m_fieldName);
}

db::Field DbFieldLink::field() const
{
    if (!isActive())
        return db::Field(m_fieldName, db::ColumnKind::Text, std::nullopt);
    return m_dataSet->fieldByName(m_fieldName);
}

db::EditMask DbFieldLink::editMask() const
{
    return m_dataSet ? m_dataSet->editMask(m_fieldName) : db::EditMask();
}

bool DbFieldLink::guarded(const std::function<void()> &operation)
{
    // done is set only after the operation returns, so false means guard stopped it before it
    // finished.
    bool done = false;
    dialogs::guard(m_control, [&] {
        operation();
        done = true;
    });
    return done;
}

bool DbFieldLink::edit()
{
    if (!isActive())
        return false;
    if (m_dataSet->isEditing())
        return true;
    // Holds back refresh while the data set switches to editing, so the text just typed stays; the
    // rollback restores the flag however edit() ends.
    const QScopedValueRollback starting(m_startingEdit, true);
    return guarded([this] { m_dataSet->edit(); });
}

bool DbFieldLink::write(const db::Value &value)
{
    if (!edit())
        return false;
    return guarded([&] { m_dataSet->setValue(m_fieldName, value); });
}

} // namespace widgets
