/*
 * Lays out radio buttons in a QButtonGroup whose button ids are positions in m_values, so id n
 * stands for m_values[n]. showField checks the button whose value the column holds and clears the
 * check otherwise. chosen writes the clicked button's value through DbFieldLink. Captions and
 * values can be set separately and in either order, and each setter shows the column again.
 */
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

DbRadioGroup::DbRadioGroup(QWidget *parent)
    : DbRadioGroup(QString(), parent)
{
}

void DbRadioGroup::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

void DbRadioGroup::addItem(const QString &caption, const QString &value)
{
    auto *button = new QRadioButton(caption, this);
    // The id is the number of values before this one is appended, so the id and the value's
    // position stay equal.
    m_group->addButton(button, static_cast<int>(m_values.size()));
    m_layout->addWidget(button);
    m_values.append(value);
    showField();
}

QStringList DbRadioGroup::items() const
{
    QStringList captions;
    for (QAbstractButton *button : m_group->buttons())
        captions.append(button->text());
    return captions;
}

void DbRadioGroup::setItems(const QStringList &captions)
{
    // Deleting a button takes it out of the group; the new buttons are numbered from 0 again, and
    // m_values is kept.
    qDeleteAll(m_group->buttons());
    for (qsizetype index = 0; index < captions.size(); ++index) {
        auto *button = new QRadioButton(captions.at(index), this);
        m_group->addButton(button, static_cast<int>(index));
        m_layout->addWidget(button);
    }
    showField();
}

void DbRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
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
    // indexOf matches letter case exactly, so "s" does not check the button for "S".
    const int index = field.isNull() ? -1 : static_cast<int>(m_values.indexOf(field.asString()));
    // A form may give the values before the captions: a value without its
    // button checks none.
    if (QAbstractButton *button = index >= 0 ? m_group->button(index) : nullptr) {
        button->setChecked(true);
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
    // The click has already checked the button; this puts the check back on the column's value
    // when nothing was written or the write failed.
    showField();
}

} // namespace widgets
