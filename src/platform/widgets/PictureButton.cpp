/*
 * Shows a picture above the caption and swaps between a normal and a hot pixmap as the pointer
 * enters and leaves; Return or Enter clicks the focused button. setPictures stores both pixmaps
 * for one index and takes the icon size from the normal list. showPicture then scales whichever
 * pixmap is shown to that size.
 */
#include "platform/widgets/PictureButton.h"

#include <QKeyEvent>

namespace widgets {

PictureButton::PictureButton(const QString &caption, QWidget *parent)
    : QToolButton(parent)
{
    setText(caption);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // StrongFocus lets the button take the focus by Tab and by click, so that the Enter handling
    // below can reach it.
    setFocusPolicy(Qt::StrongFocus);
}

PictureButton::PictureButton(QWidget *parent)
    : PictureButton(QString(), parent)
{
}

void PictureButton::setPictures(const PictureList &normal, const PictureList &hot, int index)
{
    m_index = index;
    m_normal = normal.picture(index);
    m_hotPicture = hot.picture(index);
    setIconSize(QSize(normal.size(), normal.size()));
    // Re-applies the current hover state, so pictures set while the pointer is over the button
    // show hot at once.
    showPicture(m_hot);
}

void PictureButton::showPicture(bool hot)
{
    m_hot = hot;
    // With no hot picture (a null pixmap for an index past the list), the normal picture shows
    // even on hover.
    const QPixmap &shown = hot && !m_hotPicture.isNull() ? m_hotPicture : m_normal;
    // The hot list is smaller: drawn at the normal size, the caption stays put.
    setIcon(shown.isNull() ? QIcon() : QIcon(shown.scaled(iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    showPicture(true);
    QToolButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    showPicture(false);
    QToolButton::leaveEvent(event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so holding Enter clicks once; the key is not passed on to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace widgets
