/*
 * Shows one column of the current row as plain text and reads it again on every refresh from its
 * DbFieldLink.
 */
#include "platform/widgets/DbText.h"

#include "platform/widgets/DbFieldLink.h"

namespace widgets {

DbText::DbText(QWidget *parent)
    : QLabel(parent)
    , m_link(new DbFieldLink(this))
{
    setTextFormat(Qt::PlainText);
    connect(m_link, &DbFieldLink::refresh, this, &DbText::showField);
}

void DbText::bind(db::DataSet *dataSet, const QString &fieldName)
{
    m_link->bind(dataSet, fieldName);
}

void DbText::showField()
{
    setText(m_link->field().asDisplayText());
}

} // namespace widgets
