#include "monitoring/UStatusGeral.h"
#include "ui_UStatusGeral.h"

#include "monitoring/CartaoDelegate.h"
#include "monitoring/CartaoStatus.h"
#include "monitoring/ConsultaStatus.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/StringGrid.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

TfrmStatusGeral::TfrmStatusGeral(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
    , btnAtualizar(nullptr)
    , Label1(nullptr)
    , Label2(nullptr)
    , edtCodigo(nullptr)
    , btnSair(nullptr)
    , Planilha(nullptr)
    , PlanilhaDesenho(new CartaoDelegate(this))
    , qryLista(new db::Query(conexao(), this, QStringLiteral("qryLista")))
    , qryTeste(new db::Query(conexao(), this, QStringLiteral("qryTeste")))
{
    setObjectName(QStringLiteral("frmStatusGeral"));
    montaTela();

    connect(btnAtualizar, &QPushButton::clicked, this, [this] { dialogs::guard(this, [this] { btnAtualizarClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { dialogs::guard(this, [this] { btnSairClick(); }); });
    connect(edtCodigo, &widgets::NumericEdit::keyPressed, this,
            [this](QKeyEvent *tecla) { dialogs::guard(this, [this, tecla] { edtCodigoKeyPress(tecla); }); });
}

void TfrmStatusGeral::montaTela()
{
    Ui::TfrmStatusGeral formulario;
    desenha(formulario);
    btnAtualizar = formulario.btnAtualizar;
    Label1 = formulario.Label1;
    Label2 = formulario.Label2;
    edtCodigo = formulario.edtCodigo;
    btnSair = formulario.btnSair;
    Planilha = formulario.Planilha;

    // What a form cannot hold: the window's buttons, the board's button band
    // one pixel taller than the base screen's, a font given in pixels (with
    // a monospaced stand-in) also for the header row, and the card painter.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Panel1->setFixedHeight(42);
    QFont lucida(QStringLiteral("Lucida Console"));
    lucida.setStyleHint(QFont::Monospace);
    lucida.setPixelSize(11);
    Planilha->setFont(lucida);
    // The header row is one of the grid's rows: same font, so that the
    // leading blanks centre the department names.
    Planilha->horizontalHeader()->setFont(lucida);
    Planilha->setItemDelegate(PlanilhaDesenho);
    Planilha->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The card text is what the delegate paints; no tooltip or editor repeats it.
    Planilha->setColWidth(0, 0);
}

void TfrmStatusGeral::FormCreate()
{
    TfrmModelo::FormCreate();
    btnAtualizar->click();
}

void TfrmStatusGeral::showEvent(QShowEvent *event)
{
    TfrmModelo::showEvent(event);
    FormShow();
}

void TfrmStatusGeral::FormShow()
{
    // The board takes the whole screen.
    if (const QScreen *tela = screen()) {
        setFixedSize(tela->availableGeometry().size());
        move(tela->availableGeometry().topLeft());
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmStatusGeral::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (Key->key() == Qt::Key_Escape)
        btnSair->click();
    else if (Key->key() == Qt::Key_F5)
        btnAtualizar->click();
}

void TfrmStatusGeral::edtCodigoKeyPress(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        btnAtualizar->click();
}

void TfrmStatusGeral::btnSairClick()
{
    close();
}

QString TfrmStatusGeral::filtro() const
{
    return edtCodigo->value() > 0 ? SomenteNumeros(edtCodigo->text()) : QString();
}

void TfrmStatusGeral::LimpaPlanilha(widgets::StringGrid *grid)
{
    widgets::StringGrid::Update atualizacao(*grid);
    for (int linha = 1; linha < grid->rowCount(); ++linha) {
        for (int coluna = 0; coluna < grid->colCount(); ++coluna)
            grid->setCell(coluna, linha, QString());
    }
}

void TfrmStatusGeral::btnAtualizarClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursorDeVolta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    // Everything is read before the grid changes: a failing statement leaves
    // the board and the time of its last refresh as they were.
    const QDateTime agora = QDateTime::currentDateTime();
    const monitoring::QuadroStatus quadro = monitoring::leQuadroStatus(*qryEu, *qryLista, *qryTeste, filtro());
    const QString separadorDecimal = QLocale().decimalPoint();

    Label1->setText(QStringLiteral("ÚLTIMA ATUALIZAÇÃO ") + agora.date().toString(db::shortDateFormat())
                    + QLatin1Char(' ') + agora.time().toString(monitoring::FormatoHora));
    LimpaPlanilha(Planilha);

    widgets::StringGrid::Update atualizacao(*Planilha);
    // Every open item gets a row, those of customer 0 included; one spare row follows.
    const int linhasComCartao = quadro.maiorLista();
    Planilha->setRowCount(linhasComCartao + 2);
    Planilha->setColCount(static_cast<int>(quadro.colunas.size()) + 1);
    Planilha->setColWidth(0, 0);
    for (size_t i = 0; i < quadro.colunas.size(); ++i) {
        const monitoring::ColunaStatus &coluna = quadro.colunas[i];
        const int c = static_cast<int>(i) + 1;
        Planilha->setCell(c, 0, monitoring::cabecalhoCentralizado(coluna.reparticao));
        Planilha->setColWidth(c, LarguraDaColuna);
        int r = 1;
        for (const monitoring::ItemAberto &item : coluna.itens)
            Planilha->setCell(c, r++, monitoring::montaCartao(item, separadorDecimal));
    }
    for (int r = 1; r <= linhasComCartao; ++r)
        Planilha->setRowHeight(r, AlturaDoCartao);
    Planilha->setRowHeight(linhasComCartao + 1, widgets::StringGrid::DefaultRowHeight);
}
