/*
 * Shows a data-set column as a check box through a DbFieldLink whose refresh re-reads the column.
 * A click never toggles the box by itself: nextCheckState writes the opposite value and then shows
 * what the column holds.
 */
#include "platform/widgets/DbCheckBox.h"

#include "platform/widgets/DbFieldLink.h"

namespace widgets {

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , m_link(new DbFieldLink(this))
{
    connect(m_link, &DbFieldLink::refresh, this, &DbCheckBox::showField);
}

DbCheckBox::DbCheckBox(QWidget *parent)
    : DbCheckBox(QString(), parent)
{
}

void DbCheckBox::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

void DbCheckBox::setValues(const QString &checked, const QString &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    showField();
}

void DbCheckBox::showField()
{
    setChecked(m_link->field().asString().compare(m_checked, Qt::CaseInsensitive) == 0);
}

void DbCheckBox::nextCheckState()
{
    if (m_link->isActive())
        m_link->write(isChecked() ? m_unchecked : m_checked);
    // A skipped or refused write therefore leaves the box as it was.
    showField();
}

} // namespace widgets
