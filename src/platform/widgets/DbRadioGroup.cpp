#include "platform/widgets/DbRadioGroup.h"

#include "platform/widgets/DbFieldLink.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace widgets {

DbRadioGroup::DbRadioGroup(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
    , m_link(new DbFieldLink(this))
    , m_group(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
{
    connect(m_link, &DbFieldLink::refresh, this, &DbRadioGroup::showField);
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::chosen);
}

void DbRadioGroup::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

void DbRadioGroup::addItem(const QString &caption, const QString &value)
{
    auto *button = new QRadioButton(caption, this);
    m_group->addButton(button, static_cast<int>(m_values.size()));
    m_layout->addWidget(button);
    m_values.append(value);
    showField();
}

int DbRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

QRadioButton *DbRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}

void DbRadioGroup::showField()
{
    const db::Field field = m_link->field();
    const int index = field.isNull() ? -1 : static_cast<int>(m_values.indexOf(field.asString()));
    if (index >= 0) {
        m_group->button(index)->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group keeps one button checked unless told otherwise.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

void DbRadioGroup::chosen(int index)
{
    if (m_link->isActive())
        m_link->write(m_values.value(index));
    showField();
}

} // namespace widgets
