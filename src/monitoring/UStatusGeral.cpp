#include "monitoring/UStatusGeral.h"
#include "ui_UStatusGeral.h"

#include "monitoring/CartaoDelegate.h"
#include "monitoring/CartaoStatus.h"
#include "monitoring/ConsultaStatus.h"
#include "monitoring/ResumoStatus.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/StringGrid.h"
#include "screens/base/EmSegundoPlano.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

TfrmStatusGeral::TfrmStatusGeral(QWidget *owner, db::Connection *banco)
    : TfrmModelo(owner, banco)
    , btnAtualizar(nullptr)
    , Label1(nullptr)
    , Label2(nullptr)
    , lblConexao(nullptr)
    , edtCodigo(nullptr)
    , btnSair(nullptr)
    , Planilha(nullptr)
    , PlanilhaDesenho(new CartaoDelegate(this))
    , qryLista(new db::Query(conexao(), this, QStringLiteral("qryLista")))
    , qryTeste(new db::Query(conexao(), this, QStringLiteral("qryTeste")))
    , tmrAtualizacao(new QTimer(this))
{
    setObjectName(QStringLiteral("frmStatusGeral"));
    montaTela();

    connect(btnAtualizar, &QPushButton::clicked, this, [this] { atualiza(); });
    connect(tmrAtualizacao, &QTimer::timeout, this, [this] { tmrAtualizacaoTimer(); });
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
    lblConexao = formulario.lblConexao;
    edtCodigo = formulario.edtCodigo;
    btnSair = formulario.btnSair;
    Planilha = formulario.Planilha;
    lblConexao->hide();
    tmrAtualizacao->setObjectName(QStringLiteral("tmrAtualizacao"));

    // What a form cannot hold: the window's buttons, the board's button band
    // one pixel taller than the base screen's, a font given in pixels (with
    // a monospaced stand-in) also for the header row, and the card painter.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    Panel1->setFixedHeight(42);
    aplicaZoom(1.0);
    Planilha->setItemDelegate(PlanilhaDesenho);
    Planilha->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The card text is what the delegate paints; no tooltip or editor repeats it.
    Planilha->setColWidth(0, 0);
}

void TfrmStatusGeral::aplicaZoom(double zoom)
{
    m_zoom = zoom;
    QFont lucida(QStringLiteral("Lucida Console"));
    lucida.setStyleHint(QFont::Monospace);
    // Rounded down: the stand-in fonts' lines are a little taller than
    // Lucida's, and a card's last line must stay inside its taller row.
    lucida.setPixelSize(static_cast<int>(std::floor(11 * zoom)));
    Planilha->setFont(lucida);
    // The header row is one of the grid's rows: same font, so that the
    // leading blanks centre the department names.
    Planilha->horizontalHeader()->setFont(lucida);
}

int TfrmStatusGeral::larguraDaColuna() const
{
    return static_cast<int>(std::lround(LarguraDaColuna * m_zoom));
}

int TfrmStatusGeral::alturaDoCartao() const
{
    return static_cast<int>(std::lround(AlturaDoCartao * m_zoom));
}

void TfrmStatusGeral::ligaPainelDeParede(bool saidaPeloEsc, std::function<void()> abreConexao)
{
    m_painel = true;
    m_saidaPeloEsc = saidaPeloEsc;
    m_abreConexao = std::move(abreConexao);
    // Nothing to press or type on a television: only the board and its time.
    btnAtualizar->hide();
    btnSair->hide();
    Label2->hide();
    edtCodigo->hide();
    Planilha->setSelectionMode(QAbstractItemView::NoSelection);
    Planilha->setFocusPolicy(Qt::NoFocus);
}

void TfrmStatusGeral::FormCreate()
{
    TfrmModelo::FormCreate();
    const workstation::Settings configuracao = workstation::Settings::current();
    aplicaZoom(configuracao.boardZoom());
    if (m_painel) {
        // The time of the last refresh and the outage line are read from
        // across the workshop too; the band's 42 pixels hold up to 20 points.
        for (QLabel *rotulo : {Label1, lblConexao}) {
            QFont fonte = rotulo->font();
            fonte.setPointSizeF(std::min(12.0 * m_zoom, 20.0));
            rotulo->setFont(fonte);
        }
    }
    unsigned segundos = configuracao.boardRefreshSeconds();
    if (m_painel && segundos == 0)
        segundos = SegundosDoPainelDeParede;
    if (segundos > 0)
        tmrAtualizacao->start(std::chrono::seconds(segundos));
    btnAtualizar->click();
}

void TfrmStatusGeral::tmrAtualizacaoTimer()
{
    atualiza();
}

void TfrmStatusGeral::atualiza()
{
    // A refresh's error report runs a loop of its own, in which the timer
    // goes on ticking; a reconnection runs statements inside the refresh.
    if (m_atualizando)
        return;
    m_atualizando = true;
    const auto fim = qScopeGuard([this] { m_atualizando = false; });
    if (!m_painel) {
        dialogs::guard(this, [this] { btnAtualizarClick(); });
        return;
    }
    // Nobody is at the wall's keyboard: a failure is a line on the board,
    // and the next refresh tries again (the connection reopens itself).
    try {
        const QString filtroDoQuadro = filtro();
        const QDateTime agora = m_relogio();
        monitoring::QuadroStatus quadro;
        executaEmSegundoPlano([&] {
            if (m_abreConexao && !conexao().isOpen())
                m_abreConexao();
            quadro = leQuadro(filtroDoQuadro);
        });
        mostraQuadro(quadro, agora);
    } catch (const std::exception &erro) {
        // Once per outage: a wall left alone for a weekend must not fill the log.
        if (!m_semConexaoDesde.isValid())
            workstation::SupportLog::write(QStringLiteral("PAINEL"), QString::fromUtf8(erro.what()));
        mostraSemConexao();
    }
}

void TfrmStatusGeral::mostraSemConexao()
{
    const QDateTime agora = m_relogio();
    if (!m_semConexaoDesde.isValid())
        m_semConexaoDesde = agora;
    // After midnight or a weekend the time alone would be read as today's.
    QString desde = m_semConexaoDesde.time().toString(QStringLiteral("HH:mm"));
    if (m_semConexaoDesde.date() != agora.date())
        desde = m_semConexaoDesde.date().toString(db::shortDateFormat()) + QLatin1Char(' ') + desde;
    lblConexao->setText(QStringLiteral("sem conexão desde ") + desde + QStringLiteral(" — tentando novamente"));
    lblConexao->show();
}

void TfrmStatusGeral::showEvent(QShowEvent *event)
{
    TfrmModelo::showEvent(event);
    FormShow();
}

void TfrmStatusGeral::FormShow()
{
    if (m_painel) {
        // The wall display covers the screen, task bar included.
        if (const QScreen *tela = screen()) {
            setFixedSize(tela->geometry().size());
            move(tela->geometry().topLeft());
        }
        setWindowState(windowState() | Qt::WindowFullScreen);
        return;
    }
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

bool TfrmStatusGeral::eventFilter(QObject *watched, QEvent *event)
{
    // The wall display takes every key before the base screen and the
    // controls do: F3, F12, F5, Enter and typing do nothing there.
    if (m_painel && event->type() == QEvent::KeyPress) {
        const auto *alvo = qobject_cast<QWidget *>(watched);
        if (alvo && alvo->window() == this) {
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && m_saidaPeloEsc) {
                // The program leaves now: a refresh that waits on a dead
                // link is not waited for.
                if (m_atualizando)
                    conexao().abandon();
                dialogs::guard(this, [this] { btnSairClick(); });
            }
            return true;
        }
    }
    return TfrmModelo::eventFilter(watched, event);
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
    const QDateTime agora = m_relogio();
    mostraQuadro(leQuadro(filtro()), agora);
}

monitoring::QuadroStatus TfrmStatusGeral::leQuadro(const QString &filtroDoQuadro)
{
    return monitoring::leQuadroStatus(*qryEu, *qryLista, *qryTeste, filtroDoQuadro);
}

void TfrmStatusGeral::mostraQuadro(const monitoring::QuadroStatus &quadro, const QDateTime &agora)
{
    const QString separadorDecimal = QLocale().decimalPoint();
    m_semConexaoDesde = QDateTime();
    lblConexao->hide();

    Label1->setText(QStringLiteral("ÚLTIMA ATUALIZAÇÃO ") + agora.date().toString(db::shortDateFormat())
                    + QLatin1Char(' ') + agora.time().toString(monitoring::FormatoHora));
    LimpaPlanilha(Planilha);

    // The grid keeps its shape where it can and is filled in place, so that a
    // refresh of its own leaves the board scrolled where the reader left it.
    {
        widgets::StringGrid::Update atualizacao(*Planilha);
        // Every open item gets a row, those of customer 0 included; one spare row follows.
        const int linhasComCartao = quadro.maiorLista();
        Planilha->setRowCount(linhasComCartao + 2);
        Planilha->setColCount(static_cast<int>(quadro.colunas.size()) + 1);
        Planilha->setColWidth(0, 0);
        for (size_t i = 0; i < quadro.colunas.size(); ++i) {
            const monitoring::ColunaStatus &coluna = quadro.colunas[i];
            const int c = static_cast<int>(i) + 1;
            Planilha->setColWidth(c, larguraDaColuna());
            QStringList cartoes;
            int r = 1;
            for (const monitoring::ItemAberto &item : coluna.itens) {
                QString cartao = monitoring::montaCartao(item, separadorDecimal);
                Planilha->setCell(c, r++, cartao);
                if (m_painel)
                    cartoes.append(std::move(cartao));
            }
            Planilha->setCell(c, 0, m_painel ? monitoring::cabecalhoComResumo(coluna.reparticao,
                                                                               monitoring::resumoDaColuna(cartoes, agora))
                                             : monitoring::cabecalhoCentralizado(coluna.reparticao));
        }
        for (int r = 1; r <= linhasComCartao; ++r)
            Planilha->setRowHeight(r, alturaDoCartao());
        const int alturaPadrao = static_cast<int>(std::lround(widgets::StringGrid::DefaultRowHeight * m_zoom));
        Planilha->setRowHeight(linhasComCartao + 1, alturaPadrao);
        // The wall display's headers hold three lines: the name and the counts.
        Planilha->setRowHeight(
            0, m_painel ? std::max(alturaPadrao, 3 * QFontMetrics(Planilha->font()).lineSpacing() + 8) : alturaPadrao);
    }
    Q_EMIT quadroAtualizado();
}
