#pragma once

#include <QDialog>
#include <QPointer>

// The routing window, where the operator picks the department an item goes
// to next. Only its program-wide instance is here so far; the screen itself
// is built on top of this skeleton.
class TfrmEncaminhamento : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEncaminhamento(QWidget *parent = nullptr);
    ~TfrmEncaminhamento() override;
};

// The routing window while it is open; empty at all other times.
extern QPointer<TfrmEncaminhamento> frmEncaminhamento;
