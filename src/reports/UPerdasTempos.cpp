/*
 * Generates a report of weight change and time per department for a date period and a department
 * choice. A generation checks both dates and their order, then calls reports::levantaPerdas with
 * qryEu and qryLista. It keeps the report, the department code and m_gerado, then fills both grids
 * and the chart from that report. telaMudou compares the fields with the kept report's dates and
 * code. temRelatorio regenerates when they differ, and both the CSV and PDF exports go through it,
 * so what is saved matches the fields. FormCreate reads the departments and makes the first
 * report.
 */
#include "reports/UPerdasTempos.h"
#include "ui_UPerdasTempos.h"

#include "platform/db/Query.h"
#include "platform/widgets/DateField.h"
#include "platform/widgets/PictureButton.h"
#include "reports/AvisoDeExportacao.h"
#include "reports/Csv.h"
#include "reports/EscritaDaTabela.h"
#include "reports/RelatorioPdf.h"
#include "reports/TabelasPerdas.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

// The name matches the object name the constructor sets, which FormKeyDown uses to find this
// screen's keys.
InstanciaDeTela<TfrmPerdasTempos> frmPerdasTempos("frmPerdasTempos");

// Shown when the start date is after the end date; no query is run.
const QString TfrmPerdasTempos::MensagemPeriodoInvertido =
    QStringLiteral("A data inicial é posterior à data final.\rCorrija o período: nada foi consultado.");

namespace {

constexpr QSize TamanhoDaFigura(20, 20);

} // namespace

TfrmPerdasTempos::TfrmPerdasTempos(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
    , qryLista(new db::Query(this->conexao(), this, QStringLiteral("qryLista")))
{
    setObjectName(QStringLiteral("frmPerdasTempos"));
    montaTela();
}

TfrmPerdasTempos::~TfrmPerdasTempos()
{
    desligaControles();
}

void TfrmPerdasTempos::montaTela()
{
    Ui::TfrmPerdasTempos formulario;
    desenha(formulario);
    Label1 = formulario.Label1;
    edtInicio = formulario.edtInicio;
    Label2 = formulario.Label2;
    edtFim = formulario.edtFim;
    Label3 = formulario.Label3;
    cmbSetor = formulario.cmbSetor;
    btnGerar = formulario.btnGerar;
    btnCsv = formulario.btnCsv;
    btnPdf = formulario.btnPdf;
    btnSair = formulario.btnSair;
    grdSetores = formulario.grdSetores;
    chtVariacao = formulario.chtVariacao;
    Label4 = formulario.Label4;
    grdPerdas = formulario.grdPerdas;

    btnGerar->setPictures(Imagens, ImagensHot, figuras::ViewRefresh);
    btnCsv->setPictures(Imagens, ImagensHot, figuras::XOfficeSpreadsheet);
    btnPdf->setPictures(Imagens, ImagensHot, figuras::DocumentPrint);
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    for (widgets::PictureButton *botao : {btnGerar, btnCsv, btnPdf, btnSair})
        botao->setIconSize(TamanhoDaFigura);
    for (QTableWidget *grade : {grdSetores, grdPerdas}) {
        grade->verticalHeader()->hide();
        grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 6);
        grade->horizontalHeader()->setStretchLastSection(true);
    }
    chtVariacao->setTitle(reports::TituloDoGrafico);

    // The current month.
    const QDate hoje = QDate::currentDate();
    // The period starts on day 1 of the current month and ends on that month's last day, from
    // daysInMonth, such as the 28th in a February of a non-leap year.
    edtInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
    edtFim->setDate(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));

    dialogs::connectGuarded(btnGerar, &QAbstractButton::clicked, this, &TfrmPerdasTempos::btnGerarClick);
    dialogs::connectGuarded(btnCsv, &QAbstractButton::clicked, this, &TfrmPerdasTempos::btnCsvClick);
    dialogs::connectGuarded(btnPdf, &QAbstractButton::clicked, this, &TfrmPerdasTempos::btnPdfClick);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmPerdasTempos::btnSairClick);
}

void TfrmPerdasTempos::FormCreate()
{
    TfrmModelo::FormCreate();
    m_departamentos = data::leDepartamentos(*qryEu);
    cmbSetor->clear();
    cmbSetor->addItem(QStringLiteral("TODOS"), QString());
    for (const reports::Departamento &departamento : m_departamentos)
        cmbSetor->addItem(departamento.nome, departamento.codigo);
    btnGerarClick();
}

void TfrmPerdasTempos::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
    else if (teclas::eh(Key, objectName(), u"gerar"))
        btnGerar->click();
    else if (teclas::eh(Key, objectName(), u"csv"))
        btnCsv->click();
    else if (teclas::eh(Key, objectName(), u"pdf"))
        btnPdf->click();
}

void TfrmPerdasTempos::btnSairClick()
{
    close();
}

// A date field whose text is no whole date is refused by name, with what it
// holds: never another date in its place.
bool TfrmPerdasTempos::dataValida(widgets::DateField *campo, const QString &nome)
{
    // Text that is not a whole date gives an invalid QDate, which is refused here.
    if (campo->date().isValid())
        return true;
    dialogs::message(this,
        QStringLiteral("A data %1 \"%2\" não é uma data.\rDigite dia, mês e ano com quatro algarismos, como "
                       "01/01/2027 ou 01012027: nada foi consultado.")
            .arg(nome, campo->text()),
        dialogs::AttentionCaption, dialogs::Icon::Warning);
    campo->setFocus();
    campo->selectAll();
    return false;
}

void TfrmPerdasTempos::btnGerarClick()
{
    // The start date is checked first; when both dates are bad, only the start date's message is
    // shown.
    if (!dataValida(edtInicio, QStringLiteral("inicial")) || !dataValida(edtFim, QStringLiteral("final")))
        return;
    // Equal dates pass this check, giving a one-day period.
    if (edtInicio->date() > edtFim->date()) {
        dialogs::message(this, MensagemPeriodoInvertido, dialogs::AttentionCaption, dialogs::Icon::Warning);
        edtInicio->setFocus();
        return;
    }
    const reports::Departamento setor{cmbSetor->currentData().toString(),
                                      cmbSetor->currentIndex() > 0 ? cmbSetor->currentText() : QString()};
    // A failing statement leaves the previous report on screen, whole.
    reports::RelatorioPerdas relatorio =
        reports::levantaPerdas(*qryEu, *qryLista, edtInicio->date(), edtFim->date(), setor, m_departamentos);
    // The report, the department code and m_gerado are set together, and only after levantaPerdas
    // has returned.
    m_relatorio = std::move(relatorio);
    m_setorDoRelatorio = setor.codigo;
    m_gerado = true;
    reports::mostraTabela(*grdSetores, reports::tabelaSetores(m_relatorio, reports::Destino::Tela));
    reports::mostraTabela(*grdPerdas, reports::tabelaMaioresPerdas(m_relatorio, reports::Destino::Tela));
    reports::montaGrafico(*chtVariacao, m_relatorio);
}

bool TfrmPerdasTempos::telaMudou() const
{
    // Compares the fields with the dates stored in m_relatorio and the code kept at generation.
    return edtInicio->date() != m_relatorio.inicio || edtFim->date() != m_relatorio.fim
        || cmbSetor->currentData().toString() != m_setorDoRelatorio;
}

// Traces: with no report yet, it warns and returns false. With a report and changed fields, it
// regenerates; if that is refused for bad or inverted dates, the fields still differ, so it
// returns false after the generation's own warning.
bool TfrmPerdasTempos::temRelatorio()
{
    // What is saved is what the screen's fields ask for: a period or a
    // department changed without F5 is generated (and shown) first.
    if (m_gerado && telaMudou())
        btnGerarClick();
    if (m_gerado)
        return !telaMudou();
    dialogs::message(this, QStringLiteral("Gere o relatório antes de exportar."),
                     dialogs::AttentionCaption, dialogs::Icon::Warning);
    return false;
}

QString TfrmPerdasTempos::arquivoEscolhido(const QString &titulo, const QString &extensao, const QString &filtro)
{
    // The file name uses the report's dates, which match the fields once temRelatorio has passed:
    // for example, perdas-e-tempos-YYYYMMDD-YYYYMMDD.csv.
    const QString nome = QStringLiteral("perdas-e-tempos-") + m_relatorio.inicio.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("-") + m_relatorio.fim.toString(QStringLiteral("yyyyMMdd")) + extensao;
    return dialogs::saveFileName(this, titulo, QDir::home().filePath(nome), filtro);
}

void TfrmPerdasTempos::btnCsvClick()
{
    if (!temRelatorio())
        return;
    const QString caminho =
        arquivoEscolhido(QStringLiteral("Exportar o relatório (CSV)"), QStringLiteral(".csv"),
                         QStringLiteral("Planilha CSV (*.csv)"));
    if (caminho.isEmpty())
        return;
    reports::Csv csv;
    // The CSV holds a title row with the period, the per-department table, a blank row, a second
    // title, and the table of the largest losses.
    csv.linha({reports::Csv::texto(QStringLiteral("PERDAS E TEMPOS POR SETOR")),
               reports::Csv::texto(reports::descricaoDoPeriodo(m_relatorio))});
    reports::escreveTabela(csv, reports::tabelaSetores(m_relatorio, reports::Destino::Planilha));
    csv.linha({});
    csv.linha({reports::Csv::texto(QStringLiteral("AS DEZ MAIORES PERDAS DO PERÍODO"))});
    reports::escreveTabela(csv, reports::tabelaMaioresPerdas(m_relatorio, reports::Destino::Planilha));
    QString erro;
    const bool gravado = csv.grava(caminho, erro);
    reports::avisaExportacao(this, QStringLiteral("Relatório"), reports::Genero::Masculino, caminho, gravado, erro);
}

void TfrmPerdasTempos::btnPdfClick()
{
    if (!temRelatorio())
        return;
    const QString caminho = arquivoEscolhido(QStringLiteral("Exportar o relatório (PDF)"), QStringLiteral(".pdf"),
                                             QStringLiteral("Documento PDF (*.pdf)"));
    if (caminho.isEmpty())
        return;
    QString erro;
    // The PDF is written from m_relatorio, the same report shown on screen.
    const bool gravado = reports::gravaPdf(caminho, m_relatorio, erro);
    reports::avisaExportacao(this, QStringLiteral("Relatório"), reports::Genero::Masculino, caminho, gravado, erro);
}
