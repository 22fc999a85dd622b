/*
 * Lists the items stopped longer than a number of hours, in all departments or in one. A refresh
 * checks the hours, reads the department choices once, and reads the items through
 * reports::leItensParados. Only then does it replace the list and record the hours text and
 * department code the list was read for. telaMudou compares the fields with that record, so an
 * export first refreshes when they differ. FormCreate runs the first refresh. The grid and the CSV
 * come from the same tabelaDosItensParados, with different destinations.
 */
#include "reports/UItensParados.h"
#include "ui_UItensParados.h"

#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "reports/AvisoDeExportacao.h"
#include "reports/Csv.h"
#include "reports/EscritaDaTabela.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

// The name given here matches the object name the constructor sets, under which FormKeyDown looks
// up its keys.
InstanciaDeTela<TfrmItensParados> frmItensParados("frmItensParados");

namespace {

constexpr QSize TamanhoDaFigura(20, 20);

} // namespace

TfrmItensParados::TfrmItensParados(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
{
    setObjectName(QStringLiteral("frmItensParados"));
    montaTela();
}

TfrmItensParados::~TfrmItensParados()
{
    desligaControles();
}

void TfrmItensParados::montaTela()
{
    Ui::TfrmItensParados formulario;
    desenha(formulario);
    Label1 = formulario.Label1;
    edtHoras = formulario.edtHoras;
    Label2 = formulario.Label2;
    cmbSetor = formulario.cmbSetor;
    btnAtualizar = formulario.btnAtualizar;
    btnExportar = formulario.btnExportar;
    btnSair = formulario.btnSair;
    grdItens = formulario.grdItens;
    lblResumo = formulario.lblResumo;

    btnAtualizar->setPictures(Imagens, ImagensHot, figuras::ViewRefresh);
    btnExportar->setPictures(Imagens, ImagensHot, figuras::XOfficeSpreadsheet);
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    for (widgets::PictureButton *botao : {btnAtualizar, btnExportar, btnSair})
        botao->setIconSize(TamanhoDaFigura);
    // The field takes at most five digits and starts at HorasPadrao; btnAtualizarClick still
    // enforces reports::MaximoDeHoras.
    edtHoras->setMaxDigits(5);
    edtHoras->setText(QString::number(HorasPadrao));
    grdItens->verticalHeader()->hide();
    grdItens->verticalHeader()->setDefaultSectionSize(grdItens->fontMetrics().height() + 6);
    grdItens->horizontalHeader()->setStretchLastSection(true);

    dialogs::connectGuarded(edtHoras, &widgets::NumericEdit::keyPressed, this, &TfrmItensParados::edtHorasKeyPress);
    // A department the user chooses is a new list (filling the choices is no choice).
    dialogs::connectGuarded(cmbSetor, &QComboBox::activated, this, &TfrmItensParados::btnAtualizarClick);
    dialogs::connectGuarded(btnAtualizar, &QAbstractButton::clicked, this, &TfrmItensParados::btnAtualizarClick);
    dialogs::connectGuarded(btnExportar, &QAbstractButton::clicked, this, &TfrmItensParados::btnExportarClick);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmItensParados::btnSairClick);
}

void TfrmItensParados::FormCreate()
{
    TfrmModelo::FormCreate();
    btnAtualizarClick();
}

void TfrmItensParados::leSetores()
{
    // Read until it works: a list read without its departments would name
    // none and always come back empty.
    if (cmbSetor->count() > 0)
        return;
    // If the read ends before any addItem, the combo stays empty, so the early return above lets
    // the next refresh try again.
    m_departamentos = data::leDepartamentos(*qryEu);
    cmbSetor->addItem(QStringLiteral("TODOS"), QString());
    for (const data::Departamento &departamento : m_departamentos)
        cmbSetor->addItem(departamento.nome, departamento.codigo);
}

void TfrmItensParados::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
    else if (teclas::eh(Key, objectName(), u"atualizar"))
        btnAtualizar->click();
    else if (teclas::eh(Key, objectName(), u"csv"))
        btnExportar->click();
}

void TfrmItensParados::edtHorasKeyPress(QKeyEvent *Key)
{
    // Enter in the hours field clicks Atualizar, which runs the same checks as the button.
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        btnAtualizar->click();
}

void TfrmItensParados::btnAtualizarClick()
{
    // An empty field passes the check: toInt gives 0 and sets numero to false, but empty text
    // skips the test, so 0 hours are asked for.
    const QString digitos = SomenteNumeros(edtHoras->text());
    bool numero = false;
    const int horas = digitos.toInt(&numero);
    if (!digitos.isEmpty() && (!numero || horas > reports::MaximoDeHoras)) {
        dialogs::message(this,
                         QStringLiteral("Informe de 0 a %1 horas.").arg(reports::MaximoDeHoras),
                         dialogs::AttentionCaption, dialogs::Icon::Warning);
        edtHoras->setFocus();
        edtHoras->selectAll();
        return;
    }
    // Everything is read before the grid changes: a failing statement
    // leaves the last list on screen.
    leSetores();
    QList<reports::ItemParado> itens = reports::leItensParados(*qryEu, horas, cmbSetor->currentData().toString(),
                                                               m_departamentos);
    m_itens = std::move(itens);
    // The digits are kept as text, not as a number, so retyping "24" as "024" counts as a change
    // in telaMudou.
    m_horasDaLista = digitos;
    m_setorDaLista = cmbSetor->currentData().toString();
    reports::mostraTabela(*grdItens, reports::tabelaDosItensParados(m_itens, reports::DestinoDaTabela::Tela));
    // One item gets the singular wording; zero and any larger count use the plural.
    lblResumo->setText(m_itens.size() == 1 ? QStringLiteral("1 item parado")
                                           : QStringLiteral("%1 itens parados").arg(m_itens.size()));
}

bool TfrmItensParados::telaMudou() const
{
    // Compares the field's digits and the combo's code with those recorded by the last successful
    // refresh.
    return SomenteNumeros(edtHoras->text()) != m_horasDaLista || cmbSetor->currentData().toString() != m_setorDaLista;
}

void TfrmItensParados::btnExportarClick()
{
    // What is saved is what the screen's fields ask for: hours or a
    // department changed without F5 are read (and shown) first.
    if (telaMudou()) {
        // A refresh refused for bad hours leaves the record unchanged, so telaMudou is still true
        // and nothing is exported; the hours warning has already been shown.
        btnAtualizarClick();
        if (telaMudou())
            return;
    }
    if (m_itens.isEmpty()) {
        dialogs::message(this, QStringLiteral("Não há itens parados para exportar."), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        return;
    }
    const QString caminho = dialogs::saveFileName(this, QStringLiteral("Exportar os itens parados"),
                                                  QDir::home().filePath(QStringLiteral("itens-parados.csv")),
                                                  QStringLiteral("Planilha CSV (*.csv)"));
    if (caminho.isEmpty())
        return;
    reports::Csv csv;
    // The items are the same ones shown on screen, laid out for the spreadsheet destination rather
    // than the screen.
    reports::escreveTabela(csv, reports::tabelaDosItensParados(m_itens, reports::DestinoDaTabela::Planilha));
    QString erro;
    const bool gravada = csv.grava(caminho, erro);
    reports::avisaExportacao(this, QStringLiteral("Planilha"), reports::Genero::Feminino, caminho, gravada, erro);
}

void TfrmItensParados::btnSairClick()
{
    close();
}
