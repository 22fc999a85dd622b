#pragma once

#include <QDateTime>
#include <QStyledItemDelegate>

#include <functional>

// The status board's PlanilhaDrawCell: paints each card on the background its
// colour rules give at this moment, its lines wrapped inside the cell.
class CartaoDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CartaoDelegate(QObject *parent = nullptr);

    // The workstation's clock by default; tests set the moment.
    void setRelogio(std::function<QDateTime()> relogio) { m_relogio = std::move(relogio); }
    QDateTime agora() const { return m_relogio(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::function<QDateTime()> m_relogio;
};
