#pragma once

#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QPointer>

class QAction;
class QMenu;

namespace db {
class Query;
}

namespace widgets {
class CalcEdit;
class DbGrid;
class DbLookupComboBox;
class DbText;
class PictureButton;
} // namespace widgets

// The composition of a product ("COMPOSIÇÃO"): adds raw materials with their
// quantities to the product that is current in the product register
// (frmCadProd), each written at once as a row of cadcomposicao, and removes
// them again. Opened by the register, on the register's connection.
class TfrmComposicao : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmComposicao(QWidget *owner = nullptr, db::Connection *banco = nullptr);
    ~TfrmComposicao() override;

    void FormCreate() override;

    // The products that can be chosen as components (read only).
    db::Query *tblPreco;
    // The components already recorded for the product (read only).
    db::Query *qryComposicao;

    widgets::DbText *DBText1;
    widgets::DbLookupComboBox *DBLookupComboBox1;
    widgets::CalcEdit *edtQt;
    widgets::PictureButton *AdvGlowButton1;
    widgets::PictureButton *btnSair;
    widgets::DbGrid *DBGrid2;
    QMenu *PopupMenu1;
    QAction *EXCLUIRPRODUTO1;

    void AdvGlowButton1Click();
    void EXCLUIRPRODUTO1Click();
    void btnSairClick();

    // The quantity as a statement takes it: full stop, no thousands
    // separator, no trailing zeros (2,5 gives 2.5; 2 gives 2).
    QString quantidade() const;

protected:
    void FormKeyDown(QKeyEvent *Key) override;

private:
    void montaTela();
    void atualizaInserir();
};

// The open TfrmComposicao, while it exists.
extern InstanciaDeTela<TfrmComposicao> frmComposicao;
