#include "registers/workshops/UCadOficina.h"
#include "ui_UCadOficina.h"

#include "data/StatementRules.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QValidator>

#include <algorithm>
#include <functional>

InstanciaDeTela<TfrmCadOficina> frmCadOficina("frmCadOficina");

namespace {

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

} // namespace

TfrmCadOficina::TfrmCadOficina(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
{
    montaTela();
    ligaEventos();
}

TfrmCadOficina::~TfrmCadOficina()
{
    desligaControles();
}

void TfrmCadOficina::montaTela()
{
    setObjectName(QStringLiteral("frmCadOficina"));

    tblFornec = new db::DataSet(conexao(), this, QStringLiteral("tblFornec"));
    tblFornec->setUpdateTable(QStringLiteral("cadfornec"), QStringLiteral("codfornec"));
    tblFornec->setSql(QStringLiteral("select * from cadfornec where tipofornec='O'"));
    qryLista = new db::Query(conexao(), this, QStringLiteral("qryLista"));

    Ui::TfrmCadOficina formulario;
    desenha(formulario);
    btnNovo = formulario.btnNovo;
    btnAlterar = formulario.btnAlterar;
    btnSalvar = formulario.btnSalvar;
    btnCancelar = formulario.btnCancelar;
    btnSair = formulario.btnSair;
    PageControl1 = formulario.PageControl1;
    TabSheet1 = formulario.TabSheet1;
    TabSheet2 = formulario.TabSheet2;
    DBEdit1 = formulario.DBEdit1;
    DBEdit2 = formulario.DBEdit2;
    DBEdit5 = formulario.DBEdit5;
    DBEdit3 = formulario.DBEdit3;
    DBEdit4 = formulario.DBEdit4;
    DBEdit6 = formulario.DBEdit6;
    DBEdit7 = formulario.DBEdit7;
    DBEdit8 = formulario.DBEdit8;
    Panel3 = formulario.Panel3;
    Label9 = formulario.Label9;
    Edit1 = formulario.Edit1;
    DBGrid1 = formulario.DBGrid1;

    // What a form cannot hold: the buttons' pictures from the screen's lists
    // (the form puts the captions beside them, within the 41-pixel band), the
    // boxes bound to the workshop, the search box's capitals and the list's
    // columns on its query.
    btnNovo->setPictures(Imagens, ImagensHot, figuras::DocumentNew);
    btnAlterar->setPictures(Imagens, ImagensHot, figuras::AccessoriesTextEditor);
    btnSalvar->setPictures(Imagens, ImagensHot, figuras::DocumentSave);
    btnCancelar->setPictures(Imagens, ImagensHot, figuras::ProcessStop);
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    montaDetalhes();
    montaListagem();
    modoNavegacao();
}

void TfrmCadOficina::montaDetalhes()
{
    const auto liga = [this](widgets::DbEdit *caixa, const QString &coluna, const QString &legenda) {
        caixa->bind(tblFornec, coluna);
        // Refusals at "Salvar" name the box as the user sees it.
        tblFornec->setDisplayLabel(coluna, legenda);
    };
    liga(DBEdit1, QStringLiteral("fornecedor"), QStringLiteral("NOME"));
    liga(DBEdit2, QStringLiteral("endereco"), QStringLiteral("ENDEREÇO"));
    liga(DBEdit5, QStringLiteral("numero"), QStringLiteral("NÚMERO"));
    liga(DBEdit3, QStringLiteral("cidade"), QStringLiteral("CIDADE"));
    liga(DBEdit4, QStringLiteral("uf"), QStringLiteral("UF"));
    liga(DBEdit6, QStringLiteral("tel1"), QStringLiteral("TEL 1"));
    liga(DBEdit7, QStringLiteral("tel2"), QStringLiteral("TEL 2"));
    liga(DBEdit8, QStringLiteral("tel3"), QStringLiteral("TEL 3"));
}

void TfrmCadOficina::montaListagem()
{
    Edit1->setValidator(new Maiusculas(Edit1));
    DBGrid1->setSource(qryLista);
    DBGrid1->addColumn(QStringLiteral("codfornec"), QStringLiteral("CÓDIGO"));
    DBGrid1->addColumn(QStringLiteral("fornecedor"), QStringLiteral("NOME"), 263);
    // The widths were drawn for Tahoma; where another font stands in, a
    // full telephone number still fits.
    const int telefone = DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("(99)99999-9999")) + 8;
    DBGrid1->addColumn(QStringLiteral("tel1"), QStringLiteral("TEL 1"), std::max(78, telefone));
    DBGrid1->addColumn(QStringLiteral("tel2"), QStringLiteral("TEL 2"), std::max(73, telefone));
    DBGrid1->addColumn(QStringLiteral("tel3"), QStringLiteral("TEL 3"), std::max(76, telefone));
    // With the wider telephones the designed widths pass the window's edge:
    // the name gives way (and wraps) so that TEL 3 shows whole.
    widgets::fitColumnsToWidth(*DBGrid1, widgets::ColumnFit::KeepDesignedWidths);
}

void TfrmCadOficina::ligaEventos()
{
    dialogs::connectGuarded(btnNovo, &QToolButton::clicked, this, &TfrmCadOficina::btnNovoClick);
    dialogs::connectGuarded(btnAlterar, &QToolButton::clicked, this, &TfrmCadOficina::btnAlterarClick);
    dialogs::connectGuarded(btnSalvar, &QToolButton::clicked, this, &TfrmCadOficina::btnSalvarClick);
    dialogs::connectGuarded(btnCancelar, &QToolButton::clicked, this, &TfrmCadOficina::btnCancelarClick);
    dialogs::connectGuarded(btnSair, &QToolButton::clicked, this, &TfrmCadOficina::btnSairClick);
    dialogs::connectGuarded(Edit1, &QLineEdit::textChanged, this, &TfrmCadOficina::Edit1Change);
    new TeclasDoControle(Edit1, [this](QKeyEvent *tecla) { dialogs::guard(this, [&] { Edit1KeyDown(tecla); }); });
    dialogs::connectGuarded(DBGrid1, &widgets::DbGrid::dblClick, this, &TfrmCadOficina::DBGrid1DblClick);
    new TeclasDoControle(DBGrid1, [this](QKeyEvent *tecla) { dialogs::guard(this, [&] { DBGrid1KeyDown(tecla); }); });
    dialogs::connectGuarded(tblFornec, &db::DataSet::afterOpen, this, &TfrmCadOficina::tblFornecAfterOpen);
    dialogs::connectGuarded(tblFornec, &db::DataSet::stateChanged, this, &TfrmCadOficina::dscFornecStateChange);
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
                dialogs::AttentionCaption, dialogs::Icon::Warning);
            return;
        } catch (...) {
            modoEntrada();
            throw;
        }
        if (tblFornec->foundWrittenAfterLoss() > 0)
            dialogs::message(this,
                QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a oficina foi gravada."),
                dialogs::AttentionCaption, dialogs::Icon::Information);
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

// Space opens the workshop as a double click does, so that a workshop is
// picked from the keyboard too. Enter keeps moving to the next control, as
// in every list of the register's design.
void TfrmCadOficina::DBGrid1KeyDown(QKeyEvent *Key)
{
    if (!teclas::eh(Key, objectName(), u"abrir"))
        return;
    DBGrid1DblClick();
    if (PageControl1->currentIndex() == 0)
        DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TfrmCadOficina::DBGrid1DblClick()
{
    if (!qryLista->isOpen() || qryLista->isEmpty()) {
        dialogs::message(this,
            QStringLiteral("Não há oficina na lista para abrir.\rDigite outro nome para buscar, "
                           "ou use \"Novo\" para cadastrar a oficina."),
            dialogs::AttentionCaption, dialogs::Icon::Warning);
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
    if (teclas::eh(Key, objectName(), u"sair") && btnSair->isEnabled())
        btnSair->click();
}
