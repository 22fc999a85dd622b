/*
 * Paints the button in two passes. First the style draws only the frame, with text and icon
 * removed. Then the icon is drawn centred at the top, and the caption wraps below it.
 */
#include "shell/BotaoComFigura.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

void BotaoComFigura::paintEvent(QPaintEvent *)
{
    QStylePainter pintor(this);
    QStyleOptionToolButton opcao;
    initStyleOption(&opcao);
    const QString legenda = opcao.text;
    const QIcon figura = opcao.icon;
    opcao.text.clear();
    opcao.icon = QIcon();
    pintor.drawComplexControl(QStyle::CC_ToolButton, opcao);

    const QRect area = rect().adjusted(3, 4, -3, -3);
    const QSize tamanho = iconSize();
    pintor.drawPixmap(area.left() + (area.width() - tamanho.width()) / 2, area.top(),
        figura.pixmap(tamanho, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    // The text starts 2 pixels below the icon: with a 32-pixel icon, the area's top 4 gives 4 + 32
    // + 2 = 38.
    const QRect areaDoTexto = area.adjusted(0, tamanho.height() + 2, 0, 0);
    pintor.drawText(areaDoTexto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, legenda);
}
