#pragma once

#include "screens/base/UModelo.h"

#include <QPointer>

class QLabel;
class QLineEdit;

namespace widgets {
class DbGrid;
class PictureButton;
} // namespace widgets

// The workshop lookup ("LOCALIZAR A OFICINA"): the routing window opens it
// for an external department; the operator finds the workshop by name as he
// types and chooses it with Enter or a double-click. The choice comes back
// through OficinaSelecionada and CodOficina (UEncaminhamento.h).
class TfrmProcOficina : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmProcOficina(QWidget *owner = nullptr, db::Connection *conexao = nullptr);
    ~TfrmProcOficina() override;

    void FormCreate() override;

    QLabel *Label6;
    QLineEdit *Edit1;
    widgets::PictureButton *btnSair;
    widgets::DbGrid *DBGrid1;
    db::Query *qryLista;

    void Edit1Change();
    void Edit1KeyDown(QKeyEvent *Key);
    void DBGrid1DblClick();
    void DBGrid1KeyPress(QKeyEvent *Key);
    void btnSairClick();

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
};

// The workshop lookup while it is open; empty at all other times.
extern QPointer<TfrmProcOficina> frmProcOficina;
