#include "registers/products/UCadProd.h"

#include "data/StatementRules.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupComboBox.h"
#include "platform/widgets/DbRadioGroup.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/QueryTableModel.h"
#include "platform/workstation/Workstation.h"
#include "registers/products/UComposicao.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString Atencao = QStringLiteral("Atenção");
const QString CodProd = QStringLiteral("codprod");

// Duplicate entry for a key: the server's refusal of a product code in use.
constexpr unsigned ChaveDuplicada = 1062;

// The search box turns letters into capitals as they are typed or pasted.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLabel *rotulo(const QString &texto, QWidget *pai)
{
    auto *label = new QLabel(texto, pai);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A caption above its control, as the suite's forms place them.
QVBoxLayout *comRotulo(QLabel *label, QWidget *controle)
{
    auto *coluna = new QVBoxLayout;
    coluna->setSpacing(1);
    coluna->addWidget(label);
    coluna->addWidget(controle);
    return coluna;
}

widgets::PictureButton *botaoDaFaixa(const QString &nome, const QString &legenda, const TfrmModelo &tela, int figura)
{
    auto *botao = new widgets::PictureButton(legenda, tela.Panel1);
    botao->setObjectName(nome);
    botao->setPictures(tela.Imagens, tela.ImagensHot, figura);
    // Picture and caption fit the 41-pixel band.
    botao->setIconSize(QSize(20, 20));
    botao->setMinimumWidth(72);
    return botao;
}

QPushButton *botaoDaSecao(const QString &nome, const QString &legenda, const TfrmModelo &tela, int figura, QWidget *pai)
{
    auto *botao = new QPushButton(QIcon(tela.ImagensHot.picture(figura)), legenda, pai);
    botao->setObjectName(nome);
    return botao;
}

} // namespace

TfrmCadProd::TfrmCadProd(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
    , tblPreco(new db::DataSet(conexao(), this, QStringLiteral("tblPreco")))
    , qrySecao(new db::DataSet(conexao(), this, QStringLiteral("qrySecao")))
    , qryComposicao(new db::Query(conexao(), this, QStringLiteral("qryComposicao")))
    , qryCadparametros(new db::Query(conexao(), this, QStringLiteral("qryCadparametros")))
{
    setObjectName(QStringLiteral("frmCadProd"));
    tblPreco->setUpdateTable(QStringLiteral("cadprod"), CodProd);
    qrySecao->setUpdateTable(QStringLiteral("cadsecao"), QStringLiteral("codsecao"));
    // Refusals of a value name the field as the screen shows it.
    tblPreco->setDisplayLabel(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"));
    tblPreco->setDisplayLabel(QStringLiteral("und"), QStringLiteral("UND"));
    tblPreco->setDisplayLabel(QStringLiteral("estoqueminimo"), QStringLiteral("EST. MÍNIMO"));
    tblPreco->setDisplayLabel(QStringLiteral("Referencia"), QStringLiteral("REFERENCIA"));
    qrySecao->setDisplayLabel(QStringLiteral("secao"), QStringLiteral("SEÇÃO"));
    qrySecao->setSql(QStringLiteral("select * from cadsecao order by secao"));
    qryCadparametros->setSql(QStringLiteral("select * from cadparametos"));
    montaTela();
    ligaEventos();
}

void TfrmCadProd::montaTela()
{
    setWindowTitle(QStringLiteral("PRODUTOS"));
    defineTamanho(1000, 560);

    btnNovo = botaoDaFaixa(QStringLiteral("btnNovo"), QStringLiteral("Novo"), *this, 0);
    btnSalvar = botaoDaFaixa(QStringLiteral("btnSalvar"), QStringLiteral("Salvar"), *this, 2);
    btnCancelar = botaoDaFaixa(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), *this, 3);
    btnSair = botaoDaFaixa(QStringLiteral("btnSair"), QStringLiteral("ESC - Fechar"), *this, 6);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    auto *faixa = new QHBoxLayout(Panel1);
    faixa->setContentsMargins(2, 0, 2, 0);
    faixa->setSpacing(2);
    for (QWidget *botao : {btnNovo, btnSalvar, btnCancelar})
        faixa->addWidget(botao);
    faixa->addStretch();
    faixa->addWidget(btnSair);

    auto *esquerda = new QWidget(Panel2);
    Panel3 = new QFrame(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Panel3->setFixedWidth(470);
    auto *lados = new QHBoxLayout(Panel2);
    lados->setContentsMargins(4, 4, 4, 4);
    lados->addWidget(esquerda, 1);
    lados->addWidget(Panel3);

    montaCampos(esquerda);
    montaLista(Panel3);

    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, DBEdit3);
    setTabOrder(DBEdit3, DBEdit4);
    setTabOrder(DBEdit4, DBCheckBox1);
}

void TfrmCadProd::montaCampos(QWidget *area)
{
    DBText1 = new widgets::DbText(area);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    QFont negrito = DBText1->font();
    negrito.setBold(true);
    negrito.setPointSize(12);
    DBText1->setFont(negrito);
    QPalette azul = DBText1->palette();
    azul.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80)); // clNavy
    DBText1->setPalette(azul);
    DBText1->setMinimumWidth(90);
    DBEdit5 = new widgets::DbEdit(area);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit5->hide();

    DBEdit1 = new widgets::DbEdit(area);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setCharCase(widgets::DbEdit::CharCase::Upper);
    DBEdit2 = new widgets::DbEdit(area);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setCharCase(widgets::DbEdit::CharCase::Upper);
    DBEdit2->setFixedWidth(60);
    DBLookupComboBox1 = new widgets::DbLookupComboBox(area);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBEdit3 = new widgets::DbEdit(area);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setFixedWidth(100);
    DBEdit4 = new widgets::DbEdit(area);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->setCharCase(widgets::DbEdit::CharCase::Upper);
    DBCheckBox1 = new widgets::DbCheckBox(QStringLiteral("EXCLUÍDO"), area);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));

    DBRadioGroup1 = new widgets::DbRadioGroup(QStringLiteral("TIPO DE PRODUTO"), area);
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    DBRadioGroup1->addItem(QStringLiteral("PRODUTO"), QStringLiteral("S"));
    DBRadioGroup1->addItem(QStringLiteral("SERVIÇO"), QStringLiteral("N"));
    rgMateria = new widgets::DbRadioGroup(QStringLiteral("TIPO DE PRODUTO 2:"), area);
    rgMateria->setObjectName(QStringLiteral("rgMateria"));
    rgMateria->addItem(QStringLiteral("MATÉRIA-PRIMA"), QStringLiteral("S"));
    rgMateria->addItem(QStringLiteral("PRODUTO FINAL"), QStringLiteral("N"));

    Label1 = rotulo(QStringLiteral("CÓDIGO"), area);
    auto *identificacao = new QHBoxLayout;
    identificacao->addLayout(comRotulo(Label1, DBText1));
    identificacao->addLayout(comRotulo(rotulo(QStringLiteral("DESCRIÇÃO"), area), DBEdit1), 1);

    auto *medidas = new QHBoxLayout;
    medidas->addLayout(comRotulo(rotulo(QStringLiteral("UND"), area), DBEdit2));
    medidas->addLayout(comRotulo(rotulo(QStringLiteral("SEÇÃO"), area), DBLookupComboBox1), 1);
    medidas->addLayout(comRotulo(rotulo(QStringLiteral("EST. MÍNIMO"), area), DBEdit3));

    auto *referencia = new QHBoxLayout;
    referencia->addLayout(comRotulo(rotulo(QStringLiteral("REFERENCIA:"), area), DBEdit4), 1);
    referencia->addWidget(DBCheckBox1, 0, Qt::AlignBottom);

    montaSecoes(area);
    auto *tipos = new QHBoxLayout;
    tipos->addWidget(DBRadioGroup1);
    tipos->addWidget(rgMateria);
    tipos->addWidget(GroupBox1, 1);

    Image4 = new QLabel(area);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setFixedSize(200, 190);
    Image4->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    DBGrid2 = new widgets::DbGrid(area);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSource(qryComposicao);
    DBGrid2->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 200);
    DBGrid2->addColumn(QStringLiteral("qtde"), QStringLiteral("QTDE"), 70);
    btnComposicao = new QPushButton(QStringLiteral("Composição"), area);
    btnComposicao->setObjectName(QStringLiteral("btnComposicao"));
    auto *tituloDaComposicao = new QHBoxLayout;
    tituloDaComposicao->addWidget(rotulo(QStringLiteral("COMPOSIÇÃO"), area));
    tituloDaComposicao->addStretch();
    tituloDaComposicao->addWidget(btnComposicao);
    auto *composicao = new QVBoxLayout;
    composicao->setSpacing(2);
    composicao->addLayout(tituloDaComposicao);
    composicao->addWidget(DBGrid2, 1);
    auto *figuraEComposicao = new QHBoxLayout;
    figuraEComposicao->addWidget(Image4, 0, Qt::AlignTop);
    figuraEComposicao->addLayout(composicao, 1);

    auto *coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(6);
    for (QLayout *linha : {static_cast<QLayout *>(identificacao), static_cast<QLayout *>(medidas),
                           static_cast<QLayout *>(referencia), static_cast<QLayout *>(tipos)})
        coluna->addLayout(linha);
    coluna->addLayout(figuraEComposicao, 1);
}

void TfrmCadProd::montaSecoes(QWidget *area)
{
    GroupBox1 = new QGroupBox(QStringLiteral("CADASTRO DE SEÇÃO"), area);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    edtSecao = new widgets::DbEdit(GroupBox1);
    edtSecao->setObjectName(QStringLiteral("edtSecao"));
    edtSecao->setCharCase(widgets::DbEdit::CharCase::Upper);
    btnN = botaoDaSecao(QStringLiteral("btnN"), QStringLiteral("Novo"), *this, 0, GroupBox1);
    btnS = botaoDaSecao(QStringLiteral("btnS"), QStringLiteral("Salvar"), *this, 2, GroupBox1);
    btnC = botaoDaSecao(QStringLiteral("btnC"), QStringLiteral("Cancelar"), *this, 3, GroupBox1);
    btnS->setEnabled(false);
    btnC->setEnabled(false);
    auto *coluna = new QVBoxLayout(GroupBox1);
    coluna->addLayout(comRotulo(rotulo(QStringLiteral("SEÇÃO"), GroupBox1), edtSecao));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *botao : {btnN, btnS, btnC})
        botoes->addWidget(botao);
    coluna->addLayout(botoes);
    coluna->addStretch();
}

void TfrmCadProd::montaLista(QWidget *area)
{
    Panel4 = new QFrame(area);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Edit1 = new QLineEdit(Panel4);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new Maiusculas(Edit1));
    auto *busca = new QVBoxLayout(Panel4);
    busca->setContentsMargins(4, 4, 4, 4);
    busca->addLayout(comRotulo(rotulo(QStringLiteral("LOCALIZE A DESCRIÇÃO DO PRODUTO"), Panel4), Edit1));

    DBGrid1 = new widgets::DbGrid(area);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSource(tblPreco);
    DBGrid1->addColumn(CodProd, QStringLiteral("CÓDIGO"), 55);
    DBGrid1->addColumn(QStringLiteral("Referencia"), QStringLiteral("REFERÊNCIA"), 85);
    DBGrid1->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 240);
    DBGrid1->addColumn(QStringLiteral("und"), QStringLiteral("UND"), 40);

    auto *coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(Panel4);
    coluna->addWidget(DBGrid1, 1);
}

void TfrmCadProd::ligaEventos()
{
    DBText1->bind(tblPreco, CodProd);
    DBEdit5->bind(tblPreco, CodProd);
    DBEdit1->bind(tblPreco, QStringLiteral("descricao"));
    DBEdit2->bind(tblPreco, QStringLiteral("und"));
    DBLookupComboBox1->setListSource(qrySecao, QStringLiteral("codsecao"), QStringLiteral("secao"));
    DBLookupComboBox1->bind(tblPreco, QStringLiteral("codsecao"));
    DBEdit3->bind(tblPreco, QStringLiteral("estoqueminimo"));
    DBEdit4->bind(tblPreco, QStringLiteral("Referencia"));
    DBCheckBox1->bind(tblPreco, QStringLiteral("Excluido"));
    rgMateria->bind(tblPreco, QStringLiteral("materiaprima"));
    DBRadioGroup1->bind(tblPreco, QStringLiteral("revenda"));
    edtSecao->bind(qrySecao, QStringLiteral("secao"));
    pintaExcluidos();

    const auto clique = [this](QAbstractButton *botao, void (TfrmCadProd::*handler)()) {
        connect(botao, &QAbstractButton::clicked, this, [this, handler] { dialogs::guard(this, [&] { (this->*handler)(); }); });
    };
    clique(btnNovo, &TfrmCadProd::btnNovoClick);
    clique(btnSalvar, &TfrmCadProd::btnSalvarClick);
    clique(btnCancelar, &TfrmCadProd::btnCancelarClick);
    clique(btnSair, &TfrmCadProd::btnSairClick);
    clique(btnN, &TfrmCadProd::btnNClick);
    clique(btnS, &TfrmCadProd::btnSClick);
    clique(btnC, &TfrmCadProd::btnCClick);
    clique(btnComposicao, &TfrmCadProd::btnComposicaoClick);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { dialogs::guard(this, [this] { Edit1Change(); }); });
    connect(DBGrid1, &widgets::DbGrid::dblClick, this, [this] { dialogs::guard(this, [this] { DBGrid1DblClick(); }); });
    connect(DBGrid1, &widgets::DbGrid::keyPressed, this,
            [this](QKeyEvent *tecla) { dialogs::guard(this, [&] { DBGrid1KeyPress(tecla); }); });

    // Data events arrive while the data set is in the middle of an operation:
    // an error is reported here and does not reach the operation.
    connect(tblPreco, &db::DataSet::stateChanged, this, [this](db::DataSet::State estado) {
        dialogs::guard(this, [&] {
            if (estado == db::DataSet::State::Insert)
                preencheNovoProduto();
            atualizaBotoesDoProduto();
        });
    });
    connect(tblPreco, &db::DataSet::dataChanged, this, [this](const QString &campo) {
        dialogs::guard(this, [&] {
            // The composition depends on the product's code only: a change
            // of another column gives the same list.
            if (campo.isEmpty() || campo.compare(CodProd, Qt::CaseInsensitive) == 0)
                dscPrecoDataChange();
            else
                atualizaBotoesDoProduto();
        });
    });
    connect(qrySecao, &db::DataSet::stateChanged, this, [this] { dscSecaoDataChange(); });
    connect(qrySecao, &db::DataSet::dataChanged, this, [this] { dscSecaoDataChange(); });
}

void TfrmCadProd::FormCreate()
{
    TfrmModelo::FormCreate();
    qrySecao->open();
    Edit1Change();
    // The screen opens on the search, so that typing looks a product up
    // instead of changing the first one.
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProd::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (Key->key() == Qt::Key_Escape && btnSair->isEnabled())
        btnSair->click();
}

bool TfrmCadProd::eventFilter(QObject *watched, QEvent *event)
{
    const bool tratado = TfrmModelo::eventFilter(watched, event);
    if (watched == Edit1 && event->type() == QEvent::KeyPress)
        dialogs::guard(this, [&] { Edit1KeyDown(static_cast<QKeyEvent *>(event)); });
    return tratado;
}

void TfrmCadProd::Edit1Change()
{
    tblPreco->close();
    const QString texto = Edit1->text();
    if (data::cabeNoLatin1(texto)) {
        const QString padrao = data::likeContains(conexao(), texto);
        tblPreco->setSql(QStringLiteral("select * from cadprod where (descricao like ") + padrao
                         + QStringLiteral(" or referencia like ") + padrao + QStringLiteral(") order by descricao"));
    } else {
        // No product can hold such a text, and the server refuses to compare it.
        tblPreco->setSql(QStringLiteral("select * from cadprod where 1=0 order by descricao"));
    }
    tblPreco->open();
    mostraFoto();
}

void TfrmCadProd::Edit1KeyDown(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Down)
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

QString TfrmCadProd::caminhoDaFoto() const
{
    const QString pasta = qryCadparametros->isOpen() ? qryCadparametros->fieldByName(QStringLiteral("fotos")).asString()
                                                     : QString();
    const QString referencia = tblPreco->isOpen() && tblPreco->hasField(QStringLiteral("Referencia"))
        ? tblPreco->fieldByName(QStringLiteral("Referencia")).asString()
        : QString();
    QString caminho = pasta + referencia + QStringLiteral(".jpg");
#ifndef Q_OS_WIN
    // The suite keeps Windows paths: a drive lies under the workstation root.
    if (caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':'))
        caminho = workstation::localPath(caminho);
#endif
    // A relative folder is the program's, as on the workstations.
    if (QDir::isRelativePath(caminho))
        caminho = workstation::programDir() + QLatin1Char('/') + caminho;
    return caminho;
}

void TfrmCadProd::mostraFoto()
{
    if (qryCadparametros->isOpen())
        qryCadparametros->refresh();
    else
        qryCadparametros->open();
    const QString caminho = caminhoDaFoto();
    QPixmap foto;
    if (!QFileInfo(caminho).isFile() || !foto.load(caminho)) {
        Image4->clear();
        Image4->update();
        return;
    }
    const QSize espaco = Image4->contentsRect().size();
    if (foto.width() > espaco.width() || foto.height() > espaco.height())
        foto = foto.scaled(espaco, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Image4->setPixmap(foto);
}

void TfrmCadProd::DBGrid1DblClick()
{
    if (!tblPreco->isOpen())
        return;
    tblPreco->edit();
    // The list is locked while editing: the description is the place to go.
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProd::DBGrid1KeyPress(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        DBGrid1DblClick();
}

void TfrmCadProd::pintaExcluidos()
{
    widgets::QueryTableModel *modelo = DBGrid1->tableModel();
    modelo->setRowColours([modelo](int linha) -> std::optional<widgets::QueryTableModel::Colours> {
        if (modelo->value(linha, QStringLiteral("Excluido")).asString().trimmed() == QLatin1String("S"))
            return widgets::QueryTableModel::Colours{Qt::white, QColor(192, 192, 192)}; // clWhite on clSilver
        return std::nullopt;
    });
}

void TfrmCadProd::atualizaBotoesDoProduto()
{
    // A change the database refused stays in the cache: it is saved again or
    // cancelled before anything else, so a new search cannot drop it.
    const bool editando = tblPreco->isEditing() || tblPreco->updatesPending();
    btnNovo->setEnabled(!editando && tblPreco->isOpen());
    btnSalvar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
    // Also with the list closed by a failed search: the search can be typed
    // again and the screen closed.
    atualizaSaida();
    Edit1->setEnabled(!editando);
    DBGrid1->setEnabled(!editando);

    const bool temRevenda = tblPreco->isOpen() && tblPreco->hasField(QStringLiteral("revenda"));
    btnComposicao->setEnabled(temRevenda
                              && tblPreco->fieldByName(QStringLiteral("revenda")).asString() == QLatin1String("S"));
}

void TfrmCadProd::dscPrecoDataChange()
{
    atualizaBotoesDoProduto();
    // The buttons stay right when the list cannot be read.
    dialogs::guard(this, [this] { atualizaComposicao(); });
}

void TfrmCadProd::atualizaComposicao()
{
    qryComposicao->close();
    const QString codigo = tblPreco->isOpen() && tblPreco->hasField(CodProd)
        ? tblPreco->fieldByName(CodProd).asString()
        : QString();
    qryComposicao->setSql(
        QStringLiteral("select  cadprod.codprod, cadprod.descricao, cadcomposicao.codproduso, cadcomposicao.codcompo, "
                       "cadcomposicao.qtde from cadprod, cadcomposicao where cadcomposicao.codproduso= cadprod.codprod "
                       "and cadcomposicao.codprodvenda=")
        + SomenteNumeros(codigo) + QStringLiteral(" order by cadprod.descricao"));
    qryComposicao->open();
}

void TfrmCadProd::dscSecaoDataChange()
{
    const bool editando = qrySecao->isEditing() || qrySecao->updatesPending();
    btnN->setEnabled(!editando);
    btnS->setEnabled(editando);
    btnC->setEnabled(editando);
    atualizaSaida();
}

void TfrmCadProd::atualizaSaida()
{
    // A change in progress, or one the database refused, of a product or of a
    // section is saved or cancelled first: closing would drop it.
    const auto pendente = [](const db::DataSet *dados) { return dados->isEditing() || dados->updatesPending(); };
    btnSair->setEnabled(!pendente(tblPreco) && !pendente(qrySecao));
}

void TfrmCadProd::btnNovoClick()
{
    // The new row receives its code and the table's defaults as it begins
    // (preencheNovoProduto).
    tblPreco->append();
    DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProd::preencheNovoProduto()
{
    m_componentesDoNovo.clear();
    // Also a row begun by typing into an empty list gets a code: a product
    // without one could not be saved.
    qryEu->close();
    qryEu->setSql(QStringLiteral("select max(codprod)+1 codigo from cadprod "));
    qryEu->open();
    const db::Field codigo = qryEu->fieldByName(QStringLiteral("codigo"));
    // The first product of an empty table.
    tblPreco->setValue(CodProd, codigo.isNull() ? QStringLiteral("1") : codigo.asString());
    const QString zero = QStringLiteral("0");
    const QList<std::pair<QString, QString>> padroes{
        {QStringLiteral("und"), QStringLiteral("UN")},    {QStringLiteral("codsecao"), QStringLiteral("1")},
        {QStringLiteral("pizza"), QStringLiteral("N")},   {QStringLiteral("punit"), zero},
        {QStringLiteral("punitp"), zero},                 {QStringLiteral("punitm"), zero},
        {QStringLiteral("punitg"), zero},                 {QStringLiteral("punitgg"), zero},
        {QStringLiteral("revenda"), QStringLiteral("S")}, {QStringLiteral("excluido"), QStringLiteral("N")},
        {QStringLiteral("estoqueminimo"), zero},          {QStringLiteral("materiaprima"), QStringLiteral("N")}};
    for (const auto &[coluna, valor] : padroes)
        tblPreco->setValue(coluna, valor);
}

void TfrmCadProd::btnSalvarClick()
{
    // Posting first makes the bound fields write what is typed in them.
    tblPreco->post();
    if (!confereProduto())
        return;
    gravaProduto();
    if (DBGrid1->isEnabled())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TfrmCadProd::confereProduto()
{
    if (!tblPreco->updatesPending())
        return true;
    // A stored product whose description was already blank can still be
    // edited; a new one, or a description erased, is refused.
    const QString descricao = QStringLiteral("descricao");
    const bool apagada = tblPreco->currentRowIsNew()
        || !tblPreco->originalValue(descricao).asString().trimmed().isEmpty();
    if (apagada && tblPreco->fieldByName(descricao).asString().trimmed().isEmpty()) {
        dialogs::message(this, QStringLiteral("Informe a DESCRIÇÃO do produto."), Atencao, dialogs::Icon::Warning);
        DBEdit1->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmCadProd::gravaProduto()
{
    const QString codigo = tblPreco->isOpen() ? tblPreco->fieldByName(CodProd).asString() : QString();
    const bool novo = tblPreco->currentRowIsNew();
    const QStringList aMover = novo ? componentesAMover(codigo) : QStringList();
    try {
        if (aMover.isEmpty())
            tblPreco->applyUpdates();
        else
            // The components follow the product to its new code, or neither
            // is written.
            tblPreco->applyUpdates([&] {
                qryEu->close();
                qryEu->setSql(QStringLiteral("update cadcomposicao set codprodvenda=") + SomenteNumeros(codigo)
                              + QStringLiteral(" where codcompo in (") + aMover.join(QLatin1Char(','))
                              + QLatin1Char(')'));
                qryEu->execSql();
            });
    } catch (const db::Error &erro) {
        if (erro.number() == db::ErrorCode::LostSaveNotWritten) {
            dialogs::message(this,
                             QStringLiteral("A conexão com o banco de dados caiu durante a gravação e o produto não "
                                            "foi gravado.\rEle continua na tela: pressione Salvar para gravá-lo "
                                            "novamente ou Cancelar para desistir."),
                             Atencao, dialogs::Icon::Warning);
            return;
        }
        if (erro.number() != ChaveDuplicada || !novo || !chavePrimaria(erro) || !renumeraProdutoNovo())
            throw;
        return;
    }
    // Written, with its components where they belong.
    if (novo && !tblPreco->updatesPending())
        m_componentesDoNovo.clear();
    if (tblPreco->foundWrittenAfterLoss() > 0)
        dialogs::message(this,
                         QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas o produto %1 "
                                        "foi gravado.")
                             .arg(codigo),
                         Atencao, dialogs::Icon::Information);
}

bool TfrmCadProd::ehOCadastroAberto() const
{
    return frmCadProd == this;
}

void TfrmCadProd::componenteLancado(const QString &codcompo)
{
    // Only the components of a product not yet in the table can be left
    // behind by a renumbering.
    if (!tblPreco->isOpen() || !tblPreco->currentRowIsNew())
        return;
    m_componentesDoNovo.append({SomenteNumeros(codcompo), tblPreco->fieldByName(CodProd).asString()});
}

QStringList TfrmCadProd::componentesAMover(const QString &codigo) const
{
    QStringList codigos;
    for (const auto &[componente, produto] : m_componentesDoNovo) {
        if (produto != codigo)
            codigos << componente;
    }
    return codigos;
}

bool TfrmCadProd::chavePrimaria(const db::Error &erro)
{
    // "Duplicate entry '58' for key 'PRIMARY'" (MySQL 8 names it
    // 'cadprod.PRIMARY'); the key's name ends the text, whatever the entry holds.
    static const QRegularExpression primaria(QStringLiteral("for key '(?:[^']*\\.)?PRIMARY'$"));
    return primaria.match(erro.text()).hasMatch();
}

bool TfrmCadProd::renumeraProdutoNovo()
{
    // Two workstations that pressed "Novo" together proposed the same code:
    // the one that saved last gets the next free code and keeps what was typed.
    const QString usado = tblPreco->fieldByName(CodProd).asString();
    qryEu->close();
    qryEu->setSql(QStringLiteral("select max(codprod)+1 codigo from cadprod "));
    qryEu->open();
    const QString proximo = qryEu->fieldByName(QStringLiteral("codigo")).asString();
    if (proximo.isEmpty() || proximo == usado)
        return false;
    qryEu->close();
    qryEu->setSql(QStringLiteral("select codprod from cadprod where codprod=") + SomenteNumeros(usado));
    qryEu->open();
    const bool tomado = !qryEu->isEmpty();
    qryEu->close();
    if (!tomado)
        return false;
    tblPreco->edit();
    tblPreco->setValue(CodProd, proximo);
    tblPreco->post();
    QString composicao;
    if (const qsizetype componentes = componentesAMover(proximo).size(); componentes > 0)
        composicao = QStringLiteral("A composição lançada com o código %1 (%2 componente(s)) passa para o código %3 "
                                    "quando o produto for gravado.\r")
                         .arg(usado)
                         .arg(componentes)
                         .arg(proximo);
    dialogs::message(this,
                     QStringLiteral("O código %1 já foi usado por outro produto, gravado em outra estação.\r"
                                    "O produto não foi gravado: ele recebeu o código %2 e continua na tela.\r")
                             .arg(usado, proximo)
                         + composicao + QStringLiteral("Pressione Salvar para gravá-lo ou Cancelar para desistir."),
                     Atencao, dialogs::Icon::Warning);
    return true;
}

void TfrmCadProd::btnCancelarClick()
{
    // Components already written stay with the code they were written for.
    m_componentesDoNovo.clear();
    tblPreco->cancel();
    tblPreco->cancelUpdates();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProd::btnNClick()
{
    if (!qrySecao->isOpen())
        qrySecao->open();
    qrySecao->append();
    edtSecao->setFocus(Qt::OtherFocusReason);
}

void TfrmCadProd::btnSClick()
{
    qrySecao->post();
    if (qrySecao->updatesPending()) {
        const QString secao = qrySecao->fieldByName(QStringLiteral("secao")).asString();
        QString recusa;
        if (secao.trimmed().isEmpty())
            recusa = QStringLiteral("Informe o nome da SEÇÃO.");
        if (!recusa.isEmpty()) {
            dialogs::message(this, recusa, Atencao, dialogs::Icon::Warning);
            edtSecao->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    try {
        qrySecao->applyUpdates();
    } catch (const db::Error &erro) {
        if (erro.number() != db::ErrorCode::LostSaveNotWritten)
            throw;
        dialogs::message(this,
                         QStringLiteral("A conexão com o banco de dados caiu durante a gravação e a seção não foi "
                                        "gravada.\rEla continua na tela: pressione Salvar para gravá-la novamente ou "
                                        "Cancelar para desistir."),
                         Atencao, dialogs::Icon::Warning);
        return;
    }
    if (qrySecao->foundWrittenAfterLoss() > 0)
        dialogs::message(this,
                         QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a seção foi "
                                        "gravada."),
                         Atencao, dialogs::Icon::Information);
}

void TfrmCadProd::btnCClick()
{
    qrySecao->cancel();
    qrySecao->cancelUpdates();
}

void TfrmCadProd::btnComposicaoClick()
{
    // Opened on this screen's connection, owned by this screen.
    std::unique_ptr<TfrmComposicao> tela(criaTela<TfrmComposicao>(this, &conexao()));
    frmComposicao = tela.get();
    dialogs::showModal(tela.get());
}

void TfrmCadProd::btnSairClick()
{
    close();
}
