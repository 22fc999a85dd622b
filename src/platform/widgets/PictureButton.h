#pragma once

#include "platform/widgets/PictureList.h"

#include <QToolButton>

namespace widgets {

// A button band's button: its picture above its caption, taken by index from
// a normal and a "hot" picture list; the hot one shows while the pointer is
// over the button. Enter on the focused button clicks it, like Space.
class PictureButton : public QToolButton
{
    Q_OBJECT

public:
    explicit PictureButton(const QString &caption = {}, QWidget *parent = nullptr);
    // As a form file creates it; the caption comes from the form.
    explicit PictureButton(QWidget *parent);

    void setPictures(const PictureList &normal, const PictureList &hot, int index);
    int pictureIndex() const { return m_index; }
    bool showsHotPicture() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPicture(bool hot);

    QPixmap m_normal;
    QPixmap m_hotPicture;
    int m_index = -1;
    bool m_hot = false;
};

} // namespace widgets
