#include "stations/UPontoPartida.h"

#include <QTimer>

QPointer<TfrmPontoPartida> frmPontoPartida;

TfrmPontoPartida::TfrmPontoPartida(QWidget *parent)
    : QDialog(parent)
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPontoPartida"));
    setWindowTitle(QStringLiteral("PONTO DE PARTIDA"));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TempoOcioso);
    Timer1->start();
}

TfrmPontoPartida::~TfrmPontoPartida() = default;
