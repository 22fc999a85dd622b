#pragma once

#include "platform/db/DataSet.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace widgets {

// Ties one control to one column of a data set, as the suite's data-aware
// controls are tied: the control shows the current row's value and shows it
// again on every data event; a change made by the user begins editing (when
// the data set browses) and is written into the column.
//
// Failures (a closed data set, a refused post while moving) are shown by the
// default error report on the control's window; the control then shows the
// column again, so what it shows is always what the data set holds.
class DbFieldLink : public QObject
{
    Q_OBJECT

public:
    explicit DbFieldLink(QWidget *control);

    void bind(db::DataSet *dataSet, const QString &fieldName);
    db::DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_fieldName; }

    // The data set is open and its answer has the column.
    bool isActive() const;
    // The current row's value; null when not active.
    db::Field field() const;
    db::EditMask editMask() const;

    // Begins editing the current row when the data set browses. The control
    // is not asked to show the column again meanwhile (what the user just
    // typed stays). False when it could not.
    bool edit();
    // Writes the column of the row being edited, beginning the edit first.
    bool write(const db::Value &value);

Q_SIGNALS:
    // Show the column again.
    void refresh();
    // The row is about to be posted: write what is typed.
    void updatingRecord();

private:
    bool guarded(const std::function<void()> &operation);

    QWidget *m_control;
    QPointer<db::DataSet> m_dataSet;
    QString m_fieldName;
    bool m_startingEdit = false;
};

} // namespace widgets
