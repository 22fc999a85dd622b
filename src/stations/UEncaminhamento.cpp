#include "stations/UEncaminhamento.h"

QPointer<TfrmEncaminhamento> frmEncaminhamento;

TfrmEncaminhamento::TfrmEncaminhamento(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEncaminhamento"));
}

TfrmEncaminhamento::~TfrmEncaminhamento() = default;
