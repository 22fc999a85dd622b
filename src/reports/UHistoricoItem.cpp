/*
 * Looks up one item's bar code and shows every visit read for it in a twelve-column grid, with the
 * item's order and product lines above. A lookup reads the visits through reports::leHistorico on
 * qryEu and the item row through qryAcha. Only when visits are found does it store them together
 * with the code they belong to. limpa clears that pair, and the export compares the field with the
 * stored code to decide whether to look up again first. textosDaVisita builds each row once for
 * both the grid and the CSV; the two differ only in how decimals are written.
 */
#include "reports/UHistoricoItem.h"
#include "ui_UHistoricoItem.h"

#include "platform/db/Query.h"
#include "platform/widgets/ColumnFit.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "reports/AvisoDeExportacao.h"
#include "reports/Csv.h"
#include "reports/EscritaDaTabela.h"
#include "reports/Formatos.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"
#include "screens/base/Textos.h"
#include "stations/CabecalhoDoItem.h"
#include "stations/ProductionStatements.h"

#include <QDir>
#include <algorithm>
#include <memory>

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

// The name given here is the same as the object name the constructor sets, and FormKeyDown looks
// up this screen's keys by that object name.
InstanciaDeTela<TfrmHistoricoItem> frmHistoricoItem("frmHistoricoItem");

// The titles are in the order of the Coluna enum, twelve of them, as NumeroDeColunas counts. The
// grid uses them with line breaks, and the CSV uses them as they are, after an ITEM column.
const QStringList TfrmHistoricoItem::TitulosDasColunas = {
    QStringLiteral("SETOR"),        QStringLiteral("STATUS"),         QStringLiteral("INÍCIO"),
    QStringLiteral("FIM"),          QStringLiteral("INICIADO POR"),   QStringLiteral("FINALIZADO POR"),
    QStringLiteral("PESO ENTRADA"), QStringLiteral("PESO SAÍDA"),     QStringLiteral("VARIAÇÃO"),
    QStringLiteral("PERMANÊNCIA"),  QStringLiteral("DIAS"),           QStringLiteral("OFICINA"),
};

namespace {

constexpr QSize TamanhoDaFigura(20, 20);
// The open visit stands out as the board's waiting cards do.
const QColor FundoDaVisitaAberta(255, 255, 213);

// Both the main Return key and the keypad's Enter key count as Enter.
bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

using data::algarismosSignificativos;

// The texts of one visit, in the grid's column order; weights with the
// given rewriting of the server's decimals.
QStringList textosDaVisita(const reports::Visita &visita, QString (*decimal)(const QString &))
{
    // The order must follow the Coluna enum. mostraVisitas reads these texts by column index up to
    // NumeroDeColunas, so a missing entry would be read out of range.
    return {visita.reparticao,
            visita.status,
            textos::dataHora(visita.inicio),
            textos::dataHora(visita.fim),
            visita.usuarioInicio,
            visita.usuarioFim,
            decimal(visita.pesoEntrada),
            decimal(visita.pesoSaida),
            decimal(visita.variacao),
            reports::duracao(visita.permanencia),
            visita.diasDemora,
            visita.oficina};
}

// Fixes decimalComVirgula's second argument to false, as a plain function so that it fits the
// function pointer textosDaVisita takes.
QString decimalNoCsv(const QString &texto)
{
    return reports::decimalComVirgula(texto, false);
}

} // namespace

// qryAcha runs on the form's own connection and has the form as its parent.
TfrmHistoricoItem::TfrmHistoricoItem(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
    , qryAcha(new db::Query(this->conexao(), this, QStringLiteral("qryAcha")))
{
    setObjectName(QStringLiteral("frmHistoricoItem"));
    montaTela();
}

TfrmHistoricoItem::~TfrmHistoricoItem()
{
    desligaControles();
}

void TfrmHistoricoItem::montaTela()
{
    // The generated form struct lives only in this method; its widget pointers are copied into the
    // members that the rest of the class uses.
    Ui::TfrmHistoricoItem formulario;
    desenha(formulario);
    Label7 = formulario.Label7;
    edtCodigo = formulario.edtCodigo;
    btnExportar = formulario.btnExportar;
    btnSair = formulario.btnSair;
    Label1 = formulario.Label1;
    Label2 = formulario.Label2;
    grdVisitas = formulario.grdVisitas;

    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    btnSair->setIconSize(TamanhoDaFigura);
    btnExportar->setPictures(Imagens, ImagensHot, figuras::XOfficeSpreadsheet);
    btnExportar->setIconSize(TamanhoDaFigura);
    // As the station's field: every digit scanned reaches the lookup, which refuses a code too long.
    edtCodigo->setMaxDigits(widgets::NumericEdit::AnyNumberOfDigits);
    // The column count is set before the labels, so all twelve titles find a column.
    grdVisitas->setColumnCount(NumeroDeColunas);
    // Titles of two words on two lines: every column fits the screen's width.
    QStringList titulos = TitulosDasColunas;
    // Only the grid's copy is changed: "PESO ENTRADA" becomes "PESO\nENTRADA", while
    // TitulosDasColunas keeps its spaces for the CSV header.
    for (QString &titulo : titulos)
        titulo.replace(QLatin1Char(' '), QLatin1Char('\n'));
    grdVisitas->setHorizontalHeaderLabels(titulos);
    grdVisitas->verticalHeader()->hide();
    // Each row is the font's height plus 6 pixels.
    grdVisitas->verticalHeader()->setDefaultSectionSize(grdVisitas->fontMetrics().height() + 6);
    grdVisitas->horizontalHeader()->setStretchLastSection(true);

    dialogs::connectGuarded(edtCodigo, &widgets::NumericEdit::keyPressed, this, &TfrmHistoricoItem::edtCodigoKeyPress);
    dialogs::connectGuarded(btnExportar, &QAbstractButton::clicked, this, &TfrmHistoricoItem::btnExportarClick);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmHistoricoItem::btnSairClick);
}

void TfrmHistoricoItem::FormKeyDown(QKeyEvent *Key)
{
    // The base class handles the key first; then the keys mapped to "sair" and "csv" under this
    // form's name click the buttons, so they run the same slots as the mouse.
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
    else if (teclas::eh(Key, objectName(), u"csv"))
        btnExportar->click();
}

void TfrmHistoricoItem::btnSairClick()
{
    close();
}

void TfrmHistoricoItem::edtCodigoKeyPress(QKeyEvent *Key)
{
    if (ehEnter(Key))
        consultaItem();
}

void TfrmHistoricoItem::limpa()
{
    // The visits and the consulted code are cleared together, so after a refused or empty lookup
    // there is nothing left to export.
    m_visitas.clear();
    m_codigoConsultado.clear();
    Label1->clear();
    Label2->clear();
    grdVisitas->setRowCount(0);
}

void TfrmHistoricoItem::consultaItem()
{
    // The station's rules: the digits as read, a code too long refused,
    // an item without visits "not in production". The grid never keeps
    // another item's visits under a new code.
    const QString codigo = SomenteNumeros(edtCodigo->text());
    // The screen is cleared before any check, so even a refused code or an item without visits
    // leaves an empty grid and empty labels.
    limpa();
    // The limit is checked against algarismosSignificativos' count, not against the raw length of
    // the digits.
    if (algarismosSignificativos(codigo) > AlgarismosDoCodigo) {
        dialogs::message(this, data::mensagemCodigoLongo(), dialogs::AttentionCaption, dialogs::Icon::Warning);
        edtCodigo->setFocus();
        edtCodigo->selectAll();
        return;
    }

    QList<reports::Visita> visitas = reports::leHistorico(*qryEu, codigo);
    qryEu->close();
    if (visitas.isEmpty()) {
        dialogs::message(this, QStringLiteral("Item não lançado na produção"), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        edtCodigo->setFocus();
        edtCodigo->selectAll();
        return;
    }

    // The query is closed before its SQL is replaced. If no item row comes back, the labels stay
    // empty but the visits are still shown.
    qryAcha->close();
    qryAcha->setSql(stations::statements::itemRow(codigo));
    qryAcha->open();
    if (!qryAcha->isEmpty()) {
        Label1->setText(stations::linhaDoPedido(*qryAcha));
        Label2->setText(stations::linhaDoProduto(*qryAcha));
    }
    qryAcha->close();

    // This is the only place the shown state is set, after both reads have finished.
    m_visitas = std::move(visitas);
    m_codigoConsultado = codigo;
    mostraVisitas();
}

void TfrmHistoricoItem::mostraVisitas()
{
    // The row count is set once. Each cell is a new QTableWidgetItem, which the table takes over
    // in setItem.
    grdVisitas->setRowCount(static_cast<int>(m_visitas.size()));
    for (int linha = 0; linha < m_visitas.size(); ++linha) {
        const reports::Visita &visita = m_visitas.at(linha);
        const QStringList valores = textosDaVisita(visita, &reports::decimalNaTela);
        for (int coluna = 0; coluna < NumeroDeColunas; ++coluna) {
            auto *celula = new QTableWidgetItem(valores.at(coluna));
            // Columns 6 to 10 (the three weights, PERMANÊNCIA and DIAS) are aligned to the right.
            if (coluna >= ColPesoEntrada && coluna <= ColDias)
                celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Every cell of an open visit's row is made bold and gets the pale background, not
            // just one cell.
            if (visita.aberta) {
                QFont negrito = grdVisitas->font();
                negrito.setBold(true);
                celula->setFont(negrito);
                celula->setBackground(FundoDaVisitaAberta);
            }
            grdVisitas->setItem(linha, coluna, celula);
        }
    }
    // The twelve columns whole on the screen, OFICINA included.
    widgets::fitColumnsToWidth(*grdVisitas);
    // The grid scrolls to the last row read.
    if (!m_visitas.isEmpty())
        grdVisitas->scrollToBottom();
}

// For example, with 123 shown, the user types 456 without Enter and exports: 456 is looked up and
// shown first. If 456 has no visits, limpa has emptied m_visitas, so the "not in production"
// message is followed by the warning below. With nothing shown yet, no lookup is made and only the
// warning appears.
void TfrmHistoricoItem::btnExportarClick()
{
    // What is saved is the history of the code on screen: one typed without
    // Enter is looked up (and shown) first.
    if (!m_visitas.isEmpty() && SomenteNumeros(edtCodigo->text()) != m_codigoConsultado)
        consultaItem();
    if (m_visitas.isEmpty()) {
        dialogs::message(this, QStringLiteral("Leia o código de barras de um item antes de exportar."),
                         dialogs::AttentionCaption, dialogs::Icon::Warning);
        return;
    }
    // The suggested file is, for instance, historico-item-123.csv in the home directory. An empty
    // path means the dialog was cancelled.
    const QString caminho = dialogs::saveFileName(
        this, QStringLiteral("Exportar o histórico do item"),
        QDir::home().filePath(QStringLiteral("historico-item-") + m_codigoConsultado + QStringLiteral(".csv")),
        QStringLiteral("Planilha CSV (*.csv)"));
    if (caminho.isEmpty())
        return;

    // ITEM leads every header and row, so each holds thirteen entries. Of the grid's columns, the
    // three weights (6 to 8) and DIAS (10) are marked numeric; PERMANÊNCIA is not.
    reports::Tabela tabela{QStringList{QStringLiteral("ITEM")} + TitulosDasColunas, {}, {true}};
    for (int coluna = 0; coluna < NumeroDeColunas; ++coluna)
        tabela.numericas.append((coluna >= ColPesoEntrada && coluna <= ColVariacao) || coluna == ColDias);
    for (const reports::Visita &visita : m_visitas)
        tabela.linhas.append(QStringList{m_codigoConsultado} + textosDaVisita(visita, &decimalNoCsv));
    reports::Csv csv;
    reports::escreveTabela(csv, tabela);
    QString erro;
    // grava fills erro when writing fails. avisaExportacao tells the user the outcome either way.
    const bool gravado = csv.grava(caminho, erro);
    reports::avisaExportacao(this, QStringLiteral("Histórico"), reports::Genero::Masculino, caminho, gravado, erro);
}

void TfrmHistoricoItem::abertaCom(const QString &codigo)
{
    // A code of zeros (an empty station) opens on an empty field.
    const QString digitos = SomenteNumeros(codigo);
    // The lookup runs only when some digit is not 0. For example, "0012" is put in the field and
    // looked up, while "0000" or an empty code leaves the field untouched.
    if (std::any_of(digitos.cbegin(), digitos.cend(), [](QChar c) { return c != QLatin1Char('0'); })) {
        edtCodigo->setText(digitos);
        dialogs::guard(this, [this] { consultaItem(); });
    }
}
