/*
 * Paints status-board cards. The colours come from coresDaCelula, given the card text, its
 * one-based row, its selection and the moment the clock returns.
 */
#include "monitoring/CartaoDelegate.h"

#include "monitoring/CoresStatus.h"

#include <QPainter>

CartaoDelegate::CartaoDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_relogio([] { return QDateTime::currentDateTime(); })
{
}

void CartaoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString cartao = index.data(Qt::DisplayRole).toString();
    const bool selecionada = option.state.testFlag(QStyle::State_Selected);
    const monitoring::CoresCelula cores = monitoring::coresDaCelula(cartao, index.row() + 1, selecionada, agora());

    painter->save();
    painter->fillRect(option.rect, cores.fundo);
    painter->setPen(cores.texto);
    painter->setFont(option.font);
    QString texto = cartao;
    // The card separates its lines with carriage returns; they are turned into newlines for
    // drawText.
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The clip keeps wrapped text that overflows from spilling into the neighbouring cells.
    painter->setClipRect(option.rect);
    painter->drawText(option.rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texto);
    painter->restore();
}
