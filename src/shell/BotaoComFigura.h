#pragma once

#include <QToolButton>

// The main window's picture button: its caption goes on to a second line
// instead of being cut short (the logoff button shows "Logoff de: " and the
// user's login).
class BotaoComFigura : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
