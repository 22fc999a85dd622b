#pragma once

#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QPointer>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace db {
class Connection;
class DataSet;
class Query;
} // namespace db

namespace widgets {
class DbEdit;
class DbGrid;
class PictureButton;
} // namespace widgets

// "CADASTRO DE OFICINA": the register of the external workshops, the
// suppliers of kind "O" that the routing station offers and the status board
// names. The list page finds workshops by name as the user types; the details
// page shows the workshop picked with a double click, and enters a new one or
// edits the picked one in memory until "Salvar" writes it.
//
// The buttons follow two states: browsing ("Novo" and "Sair [ESC]") and
// entering ("Salvar" and "Cancelar"); "Editar" only right after a pick.
// While entering, the screen cannot be left, so nothing typed is lost on the
// way out; a save the database refuses keeps the screen entering, with the
// change kept in memory for the next "Salvar" or "Cancelar".
class TfrmCadOficina : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmCadOficina(QWidget *owner = nullptr, db::Connection *banco = nullptr);
    ~TfrmCadOficina() override;

    void FormCreate() override;

    void btnNovoClick();
    void btnAlterarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnSairClick();
    void Edit1Change();
    void DBGrid1DblClick();
    void tblFornecAfterOpen();
    // The data set changed state: a new row (however begun) becomes a
    // workshop, and editing begun by typing into a box moves the buttons.
    void dscFornecStateChange();

    widgets::PictureButton *btnNovo;
    widgets::PictureButton *btnAlterar;
    widgets::PictureButton *btnSalvar;
    widgets::PictureButton *btnCancelar;
    widgets::PictureButton *btnSair;

    QTabWidget *PageControl1;
    QWidget *TabSheet1; // DETALHES
    QWidget *TabSheet2; // LISTAGEM

    widgets::DbEdit *DBEdit1; // fornecedor
    widgets::DbEdit *DBEdit2; // endereco
    widgets::DbEdit *DBEdit5; // numero
    widgets::DbEdit *DBEdit3; // cidade
    widgets::DbEdit *DBEdit4; // uf
    widgets::DbEdit *DBEdit6; // tel1
    widgets::DbEdit *DBEdit7; // tel2
    widgets::DbEdit *DBEdit8; // tel3

    QFrame *Panel3;
    QLabel *Label9;
    QLineEdit *Edit1;
    widgets::DbGrid *DBGrid1;

    db::DataSet *tblFornec;
    db::Query *qryLista;

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    void Edit1KeyDown(QKeyEvent *Key);
    void DBGrid1KeyDown(QKeyEvent *Key);

private:
    void montaTela();
    void montaDetalhes();
    void montaListagem();
    void ligaEventos();
    void modoNavegacao();
    void modoEntrada();
};

// The open TfrmCadOficina, while it exists.
extern InstanciaDeTela<TfrmCadOficina> frmCadOficina;
