#pragma once

#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;

namespace widgets {
class DbGrid;
class PictureButton;
} // namespace widgets

// The workshop lookup's answer to the routing window. Both live for the
// whole run; the routing window sets them before it opens the lookup and
// reads them after it has closed.
extern bool OficinaSelecionada; // false when the lookup was left without a choice
extern QString CodOficina;      // digits of the chosen workshop's code; "0" for none

// The workshop lookup ("LOCALIZAR A OFICINA"): the routing window opens it
// for an external department; the operator finds the workshop by name as he
// types and chooses it with Enter or a double-click. The choice comes back
// through OficinaSelecionada and CodOficina.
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

// The open TfrmProcOficina, while it exists.
extern InstanciaDeTela<TfrmProcOficina> frmProcOficina;
