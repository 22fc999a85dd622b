#include "registers/workshops/UCadOficina.h"

#include "data/StatementRules.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString MascaraTelefone = QStringLiteral("!\\(99\\)00000-0000;1;_");

// Letters typed into the search box become capitals, as the names are kept.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &texto, int &) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

// Hands a control's keys to a handler of the screen before the control gets
// them (and after the screen's own key handling, which filters the whole
// application first).
class TeclasDoControle : public QObject
{
public:
    TeclasDoControle(QWidget *controle, std::function<void(QKeyEvent *)> tratador)
        : QObject(controle)
        , m_tratador(std::move(tratador))
    {
        controle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress)
            m_tratador(static_cast<QKeyEvent *>(evento));
        return false;
    }

private:
    std::function<void(QKeyEvent *)> m_tratador;
};

// A caption over its box, as the details page lays its boxes out.
QWidget *rotulado(const QString &nomeDoRotulo, const QString &legenda, QWidget *caixa, QWidget *pai)
{
    auto *coluna = new QWidget(pai);
    auto *camadas = new QVBoxLayout(coluna);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->setSpacing(2);
    auto *rotulo = new QLabel(legenda, coluna);
    rotulo->setObjectName(nomeDoRotulo);
    rotulo->setBuddy(caixa);
    camadas->addWidget(rotulo);
    caixa->setParent(coluna);
    camadas->addWidget(caixa);
    return coluna;
}

} // namespace

TfrmCadOficina::TfrmCadOficina(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
{
    montaTela();
    ligaEventos();
}

void TfrmCadOficina::montaTela()
{
    setObjectName(QStringLiteral("frmCadOficina"));
    setWindowTitle(QStringLiteral("CADASTRO DE OFICINA"));

    tblFornec = new db::DataSet(conexao(), this, QStringLiteral("tblFornec"));
    tblFornec->setUpdateTable(QStringLiteral("cadfornec"), QStringLiteral("codfornec"));
    tblFornec->setSql(QStringLiteral("select * from cadfornec where tipofornec='O'"));
    qryLista = new db::Query(conexao(), this, QStringLiteral("qryLista"));

    const auto botao = [this](const QString &nome, const QString &legenda, int figura) {
        auto *novo = new widgets::PictureButton(legenda, Panel1);
        novo->setObjectName(nome);
        novo->setPictures(Imagens, ImagensHot, figura);
        // The band is 41 pixels high: the caption goes beside the picture.
        novo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return novo;
    };
    btnNovo = botao(QStringLiteral("btnNovo"), QStringLiteral("Novo"), 0);
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("Editar"), 1);
    btnSalvar = botao(QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), 2);
    btnCancelar = botao(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), 3);
    btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("Sair [ESC]"), 6);
    btnSair->setToolTip(QStringLiteral("SAIR [ESC]"));
    auto *banda = new QHBoxLayout(Panel1);
    banda->setContentsMargins(2, 2, 2, 2);
    banda->setSpacing(2);
    for (widgets::PictureButton *b : {btnNovo, btnAlterar, btnSalvar, btnCancelar})
        banda->addWidget(b);
    banda->addStretch();
    banda->addWidget(btnSair);

    PageControl1 = new QTabWidget(Panel2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("DETALHES"));
    PageControl1->addTab(TabSheet2, QStringLiteral("LISTAGEM"));
    auto *area = new QVBoxLayout(Panel2);
    area->setContentsMargins(2, 2, 2, 2);
    area->addWidget(PageControl1);

    montaDetalhes();
    montaListagem();
    modoNavegacao();
}

void TfrmCadOficina::montaDetalhes()
{
    const auto caixa = [this](const QString &nome, const QString &coluna, const QString &legenda) {
        auto *nova = new widgets::DbEdit(TabSheet1);
        nova->setObjectName(nome);
        nova->setCharCase(widgets::DbEdit::CharCase::Upper);
        nova->bind(tblFornec, coluna);
        // Refusals at "Salvar" name the box as the user sees it.
        tblFornec->setDisplayLabel(coluna, legenda);
        return nova;
    };
    DBEdit1 = caixa(QStringLiteral("DBEdit1"), QStringLiteral("fornecedor"), QStringLiteral("NOME"));
    DBEdit2 = caixa(QStringLiteral("DBEdit2"), QStringLiteral("endereco"), QStringLiteral("ENDEREÇO"));
    DBEdit5 = caixa(QStringLiteral("DBEdit5"), QStringLiteral("numero"), QStringLiteral("NÚMERO"));
    DBEdit3 = caixa(QStringLiteral("DBEdit3"), QStringLiteral("cidade"), QStringLiteral("CIDADE"));
    DBEdit4 = caixa(QStringLiteral("DBEdit4"), QStringLiteral("uf"), QStringLiteral("UF"));
    DBEdit6 = caixa(QStringLiteral("DBEdit6"), QStringLiteral("tel1"), QStringLiteral("TEL 1"));
    DBEdit7 = caixa(QStringLiteral("DBEdit7"), QStringLiteral("tel2"), QStringLiteral("TEL 2"));
    DBEdit8 = caixa(QStringLiteral("DBEdit8"), QStringLiteral("tel3"), QStringLiteral("TEL 3"));
    DBEdit5->setFixedWidth(80);
    DBEdit4->setFixedWidth(20);
    DBEdit4->setTextMargins(0, 0, 0, 0);
    for (widgets::DbEdit *tel : {DBEdit6, DBEdit7, DBEdit8})
        tel->setFixedWidth(120);

    auto *linhas = new QVBoxLayout(TabSheet1);
    linhas->setContentsMargins(8, 8, 8, 8);
    linhas->setSpacing(8);
    const auto linha = [&](std::initializer_list<std::pair<QWidget *, int>> colunas) {
        auto *camada = new QHBoxLayout;
        camada->setSpacing(8);
        for (const auto &[coluna, esticar] : colunas)
            camada->addWidget(coluna, esticar);
        if (std::none_of(colunas.begin(), colunas.end(), [](const auto &c) { return c.second > 0; }))
            camada->addStretch();
        linhas->addLayout(camada);
    };
    linha({{rotulado(QStringLiteral("Label1"), QStringLiteral("NOME"), DBEdit1, TabSheet1), 1}});
    linha({{rotulado(QStringLiteral("Label2"), QStringLiteral("ENDEREÇO"), DBEdit2, TabSheet1), 1},
        {rotulado(QStringLiteral("Label5"), QStringLiteral("NÚMERO"), DBEdit5, TabSheet1), 0}});
    linha({{rotulado(QStringLiteral("Label3"), QStringLiteral("CIDADE"), DBEdit3, TabSheet1), 1},
        {rotulado(QStringLiteral("Label4"), QStringLiteral("UF"), DBEdit4, TabSheet1), 0}});
    linha({{rotulado(QStringLiteral("Label6"), QStringLiteral("TEL 1"), DBEdit6, TabSheet1), 0},
        {rotulado(QStringLiteral("Label7"), QStringLiteral("TEL 2"), DBEdit7, TabSheet1), 0},
        {rotulado(QStringLiteral("Label8"), QStringLiteral("TEL 3"), DBEdit8, TabSheet1), 0}});
    linhas->addStretch();

    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBEdit5);
    setTabOrder(DBEdit5, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    setTabOrder(DBEdit4, DBEdit6);
    setTabOrder(DBEdit6, DBEdit7);
    setTabOrder(DBEdit7, DBEdit8);
}

void TfrmCadOficina::montaListagem()
{
    Panel3 = new QFrame(TabSheet2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Label9 = new QLabel(QStringLiteral("DIGITE O NOME DA OFICINA"), Panel3);
    Label9->setObjectName(QStringLiteral("Label9"));
    Edit1 = new QLineEdit(Panel3);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new Maiusculas(Edit1));
    Edit1->setFixedWidth(273);
    Label9->setBuddy(Edit1);
    auto *banda = new QVBoxLayout(Panel3);
    banda->setContentsMargins(4, 4, 4, 4);
    banda->setSpacing(2);
    banda->addWidget(Label9);
    banda->addWidget(Edit1);

    DBGrid1 = new widgets::DbGrid(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSource(qryLista);
    DBGrid1->addColumn(QStringLiteral("codfornec"), QStringLiteral("CÓDIGO"));
    DBGrid1->addColumn(QStringLiteral("fornecedor"), QStringLiteral("NOME"), 263);
    // The widths were drawn for Tahoma; where another font stands in, a
    // full telephone number still fits.
    const int telefone = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("(99)99999-9999")) + 8;
    DBGrid1->addColumn(QStringLiteral("tel1"), QStringLiteral("TEL 1"), std::max(78, telefone));
    DBGrid1->addColumn(QStringLiteral("tel2"), QStringLiteral("TEL 2"), std::max(73, telefone));
    DBGrid1->addColumn(QStringLiteral("tel3"), QStringLiteral("TEL 3"), std::max(76, telefone));

    auto *pagina = new QVBoxLayout(TabSheet2);
    pagina->setContentsMargins(0, 0, 0, 0);
    pagina->setSpacing(0);
    pagina->addWidget(Panel3);
    pagina->addWidget(DBGrid1, 1);
    setTabOrder(Edit1, DBGrid1);
}

void TfrmCadOficina::ligaEventos()
{
    const auto liga = [this](widgets::PictureButton *botao, void (TfrmCadOficina::*tratador)()) {
        connect(botao, &QToolButton::clicked, this,
            [this, tratador] { dialogs::guard(this, [&] { (this->*tratador)(); }); });
    };
    liga(btnNovo, &TfrmCadOficina::btnNovoClick);
    liga(btnAlterar, &TfrmCadOficina::btnAlterarClick);
    liga(btnSalvar, &TfrmCadOficina::btnSalvarClick);
    liga(btnCancelar, &TfrmCadOficina::btnCancelarClick);
    liga(btnSair, &TfrmCadOficina::btnSairClick);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { dialogs::guard(this, [this] { Edit1Change(); }); });
    new TeclasDoControle(Edit1, [this](QKeyEvent *tecla) { dialogs::guard(this, [&] { Edit1KeyDown(tecla); }); });
    connect(DBGrid1, &widgets::DbGrid::dblClick, this, [this] { dialogs::guard(this, [this] { DBGrid1DblClick(); }); });
    connect(
        tblFornec, &db::DataSet::afterOpen, this, [this] { dialogs::guard(this, [this] { tblFornecAfterOpen(); }); });
    connect(tblFornec, &db::DataSet::stateChanged, this,
        [this] { dialogs::guard(this, [this] { dscFornecStateChange(); }); });
}

void TfrmCadOficina::FormCreate()
{
    TfrmModelo::FormCreate();
    Edit1Change();
    PageControl1->setCurrentIndex(1);
    Edit1->setFocus();
}

void TfrmCadOficina::modoNavegacao()
{
    btnNovo->setEnabled(true);
    btnAlterar->setEnabled(false);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    btnSair->setEnabled(true);
}

void TfrmCadOficina::modoEntrada()
{
    btnNovo->setEnabled(false);
    btnAlterar->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    btnSair->setEnabled(false);
}

void TfrmCadOficina::btnNovoClick()
{
    modoEntrada();
    PageControl1->setCurrentIndex(0);
    if (!tblFornec->isOpen())
        tblFornec->open();
    // The new row is marked a workshop as it begins (dscFornecStateChange).
    tblFornec->append();
    DBEdit1->setFocus();
}

void TfrmCadOficina::btnAlterarClick()
{
    modoEntrada();
    tblFornec->edit();
    PageControl1->setCurrentIndex(0);
    DBEdit1->setFocus();
}

void TfrmCadOficina::btnSalvarClick()
{
    modoNavegacao();
    if (tblFornec->isOpen()) {
        try {
            tblFornec->applyUpdates();
        } catch (const db::Error &erro) {
            // What was refused stays in memory: the user corrects it and
            // saves again, or cancels; the screen is not left meanwhile.
            modoEntrada();
            if (erro.number() != db::ErrorCode::LostSaveNotWritten)
                throw;
            dialogs::message(this,
                QStringLiteral("A conexão com o banco de dados caiu durante a gravação e a oficina não foi gravada.\r"
                               "Ela continua na tela: pressione Salvar para gravá-la novamente ou Cancelar para "
                               "desistir."),
                Atencao, dialogs::Icon::Warning);
            return;
        } catch (...) {
            modoEntrada();
            throw;
        }
        if (tblFornec->foundWrittenAfterLoss() > 0)
            dialogs::message(this,
                QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a oficina foi gravada."),
                Atencao, dialogs::Icon::Information);
    }
    qryLista->refresh();
}

void TfrmCadOficina::btnCancelarClick()
{
    modoNavegacao();
    tblFornec->cancel();
    tblFornec->cancelUpdates();
}

void TfrmCadOficina::btnSairClick()
{
    close();
}

void TfrmCadOficina::dscFornecStateChange()
{
    // However a row begins ("Novo", or typing into an empty details page),
    // it is a workshop: without the kind no list, lookup or routing shows it.
    if (tblFornec->state() == db::DataSet::State::Insert)
        tblFornec->setValue(QStringLiteral("tipofornec"), QStringLiteral("O"));
    // A box of a shown workshop was typed into: the change can be saved or
    // cancelled, and not silently lost by leaving the screen.
    if (tblFornec->isEditing() && !btnSalvar->isEnabled())
        modoEntrada();
}

void TfrmCadOficina::Edit1Change()
{
    const QString texto = Edit1->text();
    qryLista->close();
    qryLista->clear();
    // The server refuses even to compare a text the latin1 column cannot
    // hold; no workshop can have such a name, so the list is simply empty.
    if (data::cabeNoLatin1(texto))
        qryLista->add(QStringLiteral("select * from cadfornec  where fornecedor like ")
            + data::likeContains(conexao(), texto) + QStringLiteral(" and tipofornec='O' order by fornecedor"));
    else
        qryLista->add(QStringLiteral("select * from cadfornec  where false and tipofornec='O' order by fornecedor"));
    qryLista->open();
}

void TfrmCadOficina::Edit1KeyDown(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Down)
        DBGrid1->setFocus();
}

void TfrmCadOficina::DBGrid1DblClick()
{
    if (!qryLista->isOpen() || qryLista->isEmpty()) {
        dialogs::message(this,
            QStringLiteral("Não há oficina na lista para abrir.\rDigite outro nome para buscar, "
                           "ou use \"Novo\" para cadastrar a oficina."),
            Atencao, dialogs::Icon::Warning);
        return;
    }
    const QString codigo = data::somenteNumeros(qryLista->fieldByName(QStringLiteral("codfornec")).asString());
    tblFornec->close();
    tblFornec->setSql(QStringLiteral("select * from cadfornec where codfornec=") + codigo);
    tblFornec->open();
    PageControl1->setCurrentIndex(0);
    btnAlterar->setEnabled(true);
}

void TfrmCadOficina::tblFornecAfterOpen()
{
    for (const QString &tel : {QStringLiteral("tel1"), QStringLiteral("tel2"), QStringLiteral("tel3")})
        tblFornec->setEditMask(tel, MascaraTelefone);
}

void TfrmCadOficina::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (Key->key() == Qt::Key_Escape && btnSair->isEnabled())
        btnSair->click();
}
