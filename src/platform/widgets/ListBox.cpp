#include "platform/widgets/ListBox.h"

#include <QKeyEvent>

namespace widgets {

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int ListBox::chosenRow() const
{
    const QList<QListWidgetItem *> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // Qt would move on from the row the focus marked without choosing it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (arrow && chosenRow() < 0 && count() > 0) {
        setCurrentRow(0);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ListBox::keyboardSearch(const QString &)
{
}

} // namespace widgets
