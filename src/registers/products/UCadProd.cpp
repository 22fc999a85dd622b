#include "registers/products/UCadProd.h"
#include "ui_UCadProd.h"

#include "data/StatementRules.h"
#include "platform/db/Connection.h"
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
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>

#include <memory>

InstanciaDeTela<TfrmCadProd> frmCadProd("frmCadProd");

namespace {

const QString CodProd = QStringLiteral("codprod");

// Duplicate entry for a key: the server's refusal of a product code in use.
constexpr unsigned ChaveDuplicada = 1062;
// A deadlock, or on a Galera cluster a write set that lost to another node's
// at COMMIT (certification): nothing of the save was written.
constexpr unsigned ConflitoNoCluster = 1213;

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

// Picture and caption of a band button fit the 41-pixel band.
constexpr QSize TamanhoDaFiguraDaFaixa(20, 20);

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

TfrmCadProd::~TfrmCadProd()
{
    desligaControles();
}

void TfrmCadProd::montaTela()
{
    Ui::TfrmCadProd formulario;
    desenha(formulario);
    btnNovo = formulario.btnNovo;
    btnSalvar = formulario.btnSalvar;
    btnCancelar = formulario.btnCancelar;
    btnSair = formulario.btnSair;
    Label1 = formulario.Label1;
    DBText1 = formulario.DBText1;
    DBEdit5 = formulario.DBEdit5;
    DBEdit1 = formulario.DBEdit1;
    DBEdit2 = formulario.DBEdit2;
    DBLookupComboBox1 = formulario.DBLookupComboBox1;
    DBEdit3 = formulario.DBEdit3;
    DBEdit4 = formulario.DBEdit4;
    DBCheckBox1 = formulario.DBCheckBox1;
    DBRadioGroup1 = formulario.DBRadioGroup1;
    rgMateria = formulario.rgMateria;
    GroupBox1 = formulario.GroupBox1;
    edtSecao = formulario.edtSecao;
    btnN = formulario.btnN;
    btnS = formulario.btnS;
    btnC = formulario.btnC;
    Image4 = formulario.Image4;
    DBGrid2 = formulario.DBGrid2;
    btnComposicao = formulario.btnComposicao;
    Panel3 = formulario.Panel3;
    Panel4 = formulario.Panel4;
    Edit1 = formulario.Edit1;
    DBGrid1 = formulario.DBGrid1;

    // What a form cannot hold: the pictures from the screen's lists, the
    // code's box that is bound but never shown, the search box's capitals
    // and the grids' columns on their data sets.
    const std::pair<widgets::PictureButton *, figuras::Figura> faixa[]{{btnNovo, figuras::DocumentNew},
                                                                       {btnSalvar, figuras::DocumentSave},
                                                                       {btnCancelar, figuras::ProcessStop},
                                                                       {btnSair, figuras::SystemLogOut}};
    for (const auto &[botao, figura] : faixa) {
        botao->setPictures(Imagens, ImagensHot, figura);
        botao->setIconSize(TamanhoDaFiguraDaFaixa);
    }
    for (const auto &[botao, figura] : {std::pair{btnN, figuras::DocumentNew}, std::pair{btnS, figuras::DocumentSave},
                                        std::pair{btnC, figuras::ProcessStop}})
        botao->setIcon(QIcon(ImagensHot.picture(figura)));
    DBEdit5->hide();
    Edit1->setValidator(new Maiusculas(Edit1));
    DBGrid2->setSource(qryComposicao);
    DBGrid2->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 200);
    DBGrid2->addColumn(QStringLiteral("qtde"), QStringLiteral("QTDE"), 70);
    DBGrid1->setSource(tblPreco);
    DBGrid1->addColumn(CodProd, QStringLiteral("CÓDIGO"), 55);
    DBGrid1->addColumn(QStringLiteral("Referencia"), QStringLiteral("REFERÊNCIA"), 85);
    DBGrid1->addColumn(QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 240);
    DBGrid1->addColumn(QStringLiteral("und"), QStringLiteral("UND"), 40);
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

    dialogs::connectGuarded(btnNovo, &QAbstractButton::clicked, this, &TfrmCadProd::btnNovoClick);
    dialogs::connectGuarded(btnSalvar, &QAbstractButton::clicked, this, &TfrmCadProd::btnSalvarClick);
    dialogs::connectGuarded(btnCancelar, &QAbstractButton::clicked, this, &TfrmCadProd::btnCancelarClick);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmCadProd::btnSairClick);
    dialogs::connectGuarded(btnN, &QAbstractButton::clicked, this, &TfrmCadProd::btnNClick);
    dialogs::connectGuarded(btnS, &QAbstractButton::clicked, this, &TfrmCadProd::btnSClick);
    dialogs::connectGuarded(btnC, &QAbstractButton::clicked, this, &TfrmCadProd::btnCClick);
    dialogs::connectGuarded(btnComposicao, &QAbstractButton::clicked, this, &TfrmCadProd::btnComposicaoClick);

    dialogs::connectGuarded(Edit1, &QLineEdit::textChanged, this, &TfrmCadProd::Edit1Change);
    dialogs::connectGuarded(DBGrid1, &widgets::DbGrid::dblClick, this, &TfrmCadProd::DBGrid1DblClick);
    dialogs::connectGuarded(DBGrid1, &widgets::DbGrid::keyPressed, this, &TfrmCadProd::DBGrid1KeyPress);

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
    if (teclas::eh(Key, objectName(), u"sair") && btnSair->isEnabled())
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
    // On a cluster node, after what the other nodes committed: a code they
    // already gave is not proposed again.
    qryEu->setSql(qryEu->connection().causalRead(QStringLiteral("select max(codprod)+1 codigo from cadprod ")));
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
        dialogs::message(this, QStringLiteral("Informe a DESCRIÇÃO do produto."), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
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
                             dialogs::AttentionCaption, dialogs::Icon::Warning);
            return;
        }
        // On a cluster the clash with a product saved on another node may
        // be found only when the save commits, as a conflict (1213): the
        // renumbering then looks whether the code was taken.
        const bool codigoEmConflito = (erro.number() == ChaveDuplicada && chavePrimaria(erro))
            || (erro.number() == ConflitoNoCluster && qryEu->connection().isClusterNode());
        if (!codigoEmConflito || !novo || !renumeraProdutoNovo())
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
                         dialogs::AttentionCaption, dialogs::Icon::Information);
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
    // On a cluster node both reads wait until the node has applied what the
    // other nodes committed: the product that took the code may have been
    // saved on another one.
    const QString usado = tblPreco->fieldByName(CodProd).asString();
    qryEu->close();
    qryEu->setSql(qryEu->connection().causalRead(QStringLiteral("select max(codprod)+1 codigo from cadprod ")));
    qryEu->open();
    const QString proximo = qryEu->fieldByName(QStringLiteral("codigo")).asString();
    if (proximo.isEmpty() || proximo == usado)
        return false;
    qryEu->close();
    qryEu->setSql(qryEu->connection().causalRead(QStringLiteral("select codprod from cadprod where codprod=")
                                                 + SomenteNumeros(usado)));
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
                     dialogs::AttentionCaption, dialogs::Icon::Warning);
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
            dialogs::message(this, recusa, dialogs::AttentionCaption, dialogs::Icon::Warning);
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
                         dialogs::AttentionCaption, dialogs::Icon::Warning);
        return;
    }
    if (qrySecao->foundWrittenAfterLoss() > 0)
        dialogs::message(this,
                         QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a seção foi "
                                        "gravada."),
                         dialogs::AttentionCaption, dialogs::Icon::Information);
}

void TfrmCadProd::btnCClick()
{
    qrySecao->cancel();
    qrySecao->cancelUpdates();
}

void TfrmCadProd::btnComposicaoClick()
{
    // Opened on this screen's connection, owned by this screen.
    abreTela(frmComposicao, this, {}, &conexao());
}

void TfrmCadProd::btnSairClick()
{
    close();
}
