/*
 * The screen builds the composition of the product that is current in the product register.
 * tblPreco lists the products that can be chosen as components, and qryComposicao shows the
 * components already recorded. Each insert or delete is written at once through qryEu, which is
 * closed and given new SQL before each use. FormCreate needs the register to be found through
 * CadastroDeProdutos::daJanela: it binds the heading to the register's product and opens both
 * lists. On leaving, the register's own composition list is read again so that it shows the
 * changes.
 */
#include "registers/products/UComposicao.h"
#include "ui_UComposicao.h"

#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/PictureButton.h"
#include "registers/products/CadastroDeProdutos.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <stdexcept>

// The single instance of the screen, registered under the same name that the constructor gives the
// window.
InstanciaDeTela<TfrmComposicao> frmComposicao("frmComposicao");

namespace {

// The register that this screen composes a product of: the one that opened
// it, while it is the program's frmCadProd.
CadastroDeProdutos &cadastro(QObject *composicao)
{
    CadastroDeProdutos *aberto = CadastroDeProdutos::daJanela(composicao);
    // Throwing instead of returning null lets every caller use the register directly; FormCreate
    // and AdvGlowButton1Click stop here when no register owns the screen.
    if (!aberto)
        throw std::logic_error("O cadastro de produtos não está aberto: não há produto para compor.");
    return *aberto;
}

} // namespace

TfrmComposicao::TfrmComposicao(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
    , tblPreco(new db::Query(conexao(), this, QStringLiteral("tblPreco")))
    , qryComposicao(new db::Query(conexao(), this, QStringLiteral("qryComposicao")))
{
    // FormKeyDown looks up the screen's keys by this name, so it must match the key map.
    setObjectName(QStringLiteral("frmComposicao"));
    montaTela();

    dialogs::connectGuarded(AdvGlowButton1, &QAbstractButton::clicked, this, &TfrmComposicao::AdvGlowButton1Click);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmComposicao::btnSairClick);
    dialogs::connectGuarded(EXCLUIRPRODUTO1, &QAction::triggered, this, &TfrmComposicao::EXCLUIRPRODUTO1Click);
    // Qt reports the request in viewport coordinates, so the point is mapped from the grid's
    // viewport and not from the grid.
    connect(DBGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &ponto) { PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(ponto)); });
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { EXCLUIRPRODUTO1->setEnabled(qryComposicao->isOpen() && !qryComposicao->isEmpty()); });
    // The insert button follows each reopening of tblPreco, so it is disabled while the list is
    // closed or finds no product.
    connect(tblPreco, &db::Query::opened, this, &TfrmComposicao::atualizaInserir);
    connect(tblPreco, &db::Query::closed, this, &TfrmComposicao::atualizaInserir);
}

TfrmComposicao::~TfrmComposicao()
{
    desligaControles();
}

void TfrmComposicao::montaTela()
{
    Ui::TfrmComposicao formulario;
    desenha(formulario);
    DBText1 = formulario.DBText1;
    DBLookupComboBox1 = formulario.DBLookupComboBox1;
    edtQt = formulario.edtQt;
    AdvGlowButton1 = formulario.AdvGlowButton1;
    btnSair = formulario.btnSair;
    DBGrid2 = formulario.DBGrid2;

    // What a form cannot hold: the pictures from the screen's lists (the
    // close button's kept within the 41-pixel band), the lists on their
    // queries and the grid's pop-up menu.
    AdvGlowButton1->setPictures(Imagens, ImagensHot, figuras::ListAdd);
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    btnSair->setIconSize(QSize(20, 20));
    DBLookupComboBox1->setListSource(tblPreco, QStringLiteral("codprod"), QStringLiteral("descricao"));
    DBGrid2->setSource(qryComposicao);
    DBGrid2->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 420);
    DBGrid2->addColumn(QStringLiteral("qtde"), QStringLiteral("QTDE"), 110);
    PopupMenu1 = new QMenu(DBGrid2);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    EXCLUIRPRODUTO1 = PopupMenu1->addAction(QStringLiteral("EXCLUIR PRODUTO"));
    EXCLUIRPRODUTO1->setObjectName(QStringLiteral("EXCLUIRPRODUTO1"));
}

void TfrmComposicao::FormCreate()
{
    TfrmModelo::FormCreate();
    CadastroDeProdutos &produtos = cadastro(this);
    DBText1->bind(produtos.produtos(), QStringLiteral("descricao"));

    // Only the digits of the code are spliced into the SQL. Excluding the product itself keeps it
    // from being made a component of itself, and descriptions of five characters or fewer after
    // trimming are left out.
    const QString produto = SomenteNumeros(produtos.produtos()->fieldByName(QStringLiteral("codprod")).asString());
    tblPreco->close();
    tblPreco->setSql(QStringLiteral("select * from cadprod  where codprod<>") + produto
                     + QStringLiteral(" and length(trim(descricao))>5") + QStringLiteral(" order by descricao"));
    tblPreco->open();

    qryComposicao->close();
    // The grid runs the register's own composition SQL, so both lists show the same rows.
    qryComposicao->setSql(produtos.composicao()->sql());
    qryComposicao->open();
}

void TfrmComposicao::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
}

void TfrmComposicao::atualizaInserir()
{
    // With no product to choose there is no component to insert.
    AdvGlowButton1->setEnabled(tblPreco->isOpen() && !tblPreco->isEmpty());
}

QString TfrmComposicao::quantidade() const
{
    // For example, 2.5 is printed with all the CalcEdit decimals, the trailing zeros are dropped
    // and "2.5" remains; 2 loses its zeros and then the point, giving "2".
    QString numero = QString::number(edtQt->value(), 'f', widgets::CalcEdit::Decimals);
    while (numero.endsWith(QLatin1Char('0')))
        numero.chop(1);
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    // A value that rounds to zero from below prints as "-0.000…", which is trimmed to "-0" and
    // written as 0.
    if (numero == QLatin1String("-0"))
        numero = QStringLiteral("0");
    return TrocaVirgulaPorPonto(numero);
}

void TfrmComposicao::AdvGlowButton1Click()
{
    if (!tblPreco->isOpen() || tblPreco->isEmpty())
        return;
    const QString usado = SomenteNumeros(tblPreco->fieldByName(QStringLiteral("codprod")).asString());
    const QString produto = SomenteNumeros(cadastro(this).produtos()->fieldByName(QStringLiteral("codprod")).asString());

    // The pair of component and product may be recorded only once. If the pair exists, the user is
    // warned, the grid moves to the existing row and nothing is inserted.
    qryEu->close();
    qryEu->setSql(QStringLiteral("select * from  cadcomposicao where  cadcomposicao.codproduso=") + usado
                  + QStringLiteral(" and cadcomposicao.codprodvenda=") + produto);
    qryEu->open();
    if (!qryEu->isEmpty()) {
        const QString existente = qryEu->fieldByName(QStringLiteral("codcompo")).asString();
        dialogs::message(this, QStringLiteral("Item já lançado"), dialogs::AttentionCaption, dialogs::Icon::Warning);
        qryComposicao->locate(QStringLiteral("codcompo"), existente);
        return;
    }

    qryEu->close();
    qryEu->setSql(QStringLiteral("insert into cadcomposicao set  cadcomposicao.codproduso=") + usado
                  + QStringLiteral(",qtde=") + quantidade() + QStringLiteral(",cadcomposicao.codprodvenda=") + produto);
    qryEu->execSql();
    // The id of the insert is the new row's codcompo; the register is told of it, and the grid is
    // moved to it after being read again.
    const QString novo = QString::number(qryEu->lastInsertId());
    cadastro(this).componenteLancado(novo);
    qryComposicao->refresh();
    qryComposicao->locate(QStringLiteral("codcompo"), novo);
}

void TfrmComposicao::EXCLUIRPRODUTO1Click()
{
    if (!qryComposicao->isOpen() || qryComposicao->isEmpty())
        return;
    const QString componente = qryComposicao->fieldByName(QStringLiteral("codcompo")).asString();
    const QString descricao = qryComposicao->fieldByName(QStringLiteral("descricao")).asString();
    // The question names the component's description, and any answer other than Yes leaves the row
    // in place.
    if (dialogs::message(this, QStringLiteral("Excluir %1 da composição deste produto?").arg(descricao),
                         dialogs::AttentionCaption, dialogs::Icon::Question, dialogs::Buttons::YesNo)
        != dialogs::Answer::Yes)
        return;
    qryEu->close();
    qryEu->setSql(QStringLiteral("delete from cadcomposicao where codcompo=") + SomenteNumeros(componente));
    qryEu->execSql();
    qryComposicao->refresh();
}

void TfrmComposicao::btnSairClick()
{
    // A list that cannot be read again is reported; the screen closes all the same.
    if (CadastroDeProdutos *produtos = CadastroDeProdutos::daJanela(this))
        dialogs::guard(this, [produtos] { produtos->composicao()->refresh(); });
    close();
}
