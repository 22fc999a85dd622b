#pragma once

#include "registers/products/CadastroDeProdutos.h"
#include "screens/base/UModelo.h"
#include "session/InstanciaDeTela.h"

#include <QList>
#include <QPointer>

#include <utility>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class DataSet;
class Error;
class Query;
} // namespace db

namespace widgets {
class DbCheckBox;
class DbEdit;
class DbGrid;
class DbLookupComboBox;
class DbRadioGroup;
class DbText;
class PictureButton;
} // namespace widgets

// The product register ("PRODUTOS"): the list of products with a search as
// you type over description and reference, the fields of the current product
// with its picture and composition, and the sections sub-register. Changes
// stay in the data sets' caches until "Salvar". The composition screen reads
// the current product and the composition statement from here
// (CadastroDeProdutos), while this is the program-wide instance frmCadProd.
class TfrmCadProd : public TfrmModelo, public CadastroDeProdutos
{
    Q_OBJECT

public:
    explicit TfrmCadProd(QWidget *owner = nullptr, db::Connection *banco = nullptr);
    ~TfrmCadProd() override;

    void FormCreate() override;

    // The products (the list and the current product; tblPreco's own data
    // events stand for those of its source dscPreco).
    db::DataSet *tblPreco;
    // The sections: the list of the section field and the sub-register.
    db::DataSet *qrySecao;
    // The components of the current product (read only).
    db::Query *qryComposicao;
    // The suite's settings: the folder of the product pictures.
    db::Query *qryCadparametros;

    QLabel *Label1;
    widgets::DbText *DBText1;
    widgets::DbEdit *DBEdit5; // codprod, never shown: the code is not typed
    widgets::DbEdit *DBEdit1;
    widgets::DbEdit *DBEdit2;
    widgets::DbLookupComboBox *DBLookupComboBox1;
    widgets::DbEdit *DBEdit3;
    widgets::DbEdit *DBEdit4;
    widgets::DbCheckBox *DBCheckBox1;
    widgets::DbRadioGroup *rgMateria;
    widgets::DbRadioGroup *DBRadioGroup1;
    QGroupBox *GroupBox1;
    widgets::DbEdit *edtSecao;
    QPushButton *btnN;
    QPushButton *btnS;
    QPushButton *btnC;
    QLabel *Image4;
    widgets::DbGrid *DBGrid2;
    QPushButton *btnComposicao;
    widgets::PictureButton *btnNovo;
    widgets::PictureButton *btnSalvar;
    widgets::PictureButton *btnCancelar;
    widgets::PictureButton *btnSair;
    QFrame *Panel3;
    QFrame *Panel4;
    QLineEdit *Edit1;
    widgets::DbGrid *DBGrid1;

    void Edit1Change();
    void DBGrid1DblClick();
    void dscPrecoDataChange();
    void dscSecaoDataChange();
    void btnNovoClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnNClick();
    void btnSClick();
    void btnCClick();
    void btnComposicaoClick();
    void btnSairClick();

    // The picture path of the current product ("fotos" + Referencia + ".jpg"),
    // as this workstation reaches it.
    QString caminhoDaFoto() const;

    // The composition screen wrote a component (its codcompo) for the
    // current product: one not yet in the table takes it along when it is
    // saved under another code.
    void componenteLancado(const QString &codcompo) override;
    // What the composition screen reads (CadastroDeProdutos).
    bool ehOCadastroAberto() const override;
    db::DataSet *produtos() const override { return tblPreco; }
    db::Query *composicao() const override { return qryComposicao; }

protected:
    void FormKeyDown(QKeyEvent *Key) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void ligaEventos();
    void Edit1KeyDown(QKeyEvent *Key);
    void DBGrid1KeyPress(QKeyEvent *Key);
    void pintaExcluidos();
    void atualizaBotoesDoProduto();
    void atualizaComposicao();
    void mostraFoto();
    void preencheNovoProduto();
    bool confereProduto();
    void gravaProduto();
    bool renumeraProdutoNovo();
    void atualizaSaida();
    // The components written for a new product under a code other than `codigo`.
    QStringList componentesAMover(const QString &codigo) const;
    static bool chavePrimaria(const db::Error &erro);

    // Components written for the new product not yet saved: codcompo and the
    // product code they were written with.
    QList<std::pair<QString, QString>> m_componentesDoNovo;
};

// The open TfrmCadProd, while it exists.
extern InstanciaDeTela<TfrmCadProd> frmCadProd;
