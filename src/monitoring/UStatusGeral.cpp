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
#include "screens/base/MapaDeTeclas.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

InstanciaDeTela<TfrmStatusGeral> frmStatusGeral("frmStatusGeral");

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
    dialogs::connectGuarded(btnSair, &QPushButton::clicked, this, &TfrmStatusGeral::btnSairClick);
    dialogs::connectGuarded(edtCodigo, &widgets::NumericEdit::keyPressed, this, &TfrmStatusGeral::edtCodigoKeyPress);
}

TfrmStatusGeral::~TfrmStatusGeral()
{
    desligaControles();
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

void TfrmStatusGeral::ligaPainelDeParede(bool saidaPeloEsc, AbreConexao abreConexao)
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
    // Nobody scrolls a wall: the columns are fitted to the width instead.
    Planilha->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    if (m_painel && m_abreConexao) {
        // A silent link would keep the window from showing until the first
        // try gave up: the board shows empty, says so, and then connects.
        m_primeiraAtualizacaoPendente = true;
        mostraConectando();
        return;
    }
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
    const auto fim = qScopeGuard([this] {
        m_atualizando = false;
        if (m_fechaAoTerminar)
            dialogs::guard(this, [this] { btnSairClick(); });
    });
    if (!m_painel) {
        dialogs::guard(this, [this] { btnAtualizarClick(); });
        return;
    }
    // Nobody is at the wall's keyboard: a failure is a line on the board,
    // and the next refresh tries again (the connection reopens itself).
    try {
        const QString filtroDoQuadro = filtro();
        const QDateTime agora = m_relogio();
        // Once per outage: a wall left alone for a weekend must not fill the log.
        const bool primeiraFalha = !m_semConexaoDesde.isValid();
        monitoring::QuadroStatus quadro;
        executaEmSegundoPlano([&] {
            if (m_abreConexao && !conexao().isOpen())
                m_abreConexao(primeiraFalha);
            quadro = leQuadro(filtroDoQuadro);
        });
        if (m_fechaAoTerminar)
            return;
        mostraQuadro(quadro, agora);
    } catch (const std::exception &erro) {
        // The failure that Esc caused is not an outage.
        if (m_fechaAoTerminar)
            return;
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

void TfrmStatusGeral::mostraConectando()
{
    lblConexao->setText(QStringLiteral("conectando ao banco de dados…"));
    lblConexao->show();
}

void TfrmStatusGeral::showEvent(QShowEvent *event)
{
    TfrmModelo::showEvent(event);
    FormShow();
    // Opened from the main window, the board waits for a filter: the first
    // digit typed or scanned goes into it (not when the window comes back
    // from the task bar, where the cursor stays where it was).
    if (!m_painel && !event->spontaneous())
        edtCodigo->setFocus(Qt::OtherFocusReason);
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
        if (m_primeiraAtualizacaoPendente) {
            // After the window has painted, like every other refresh.
            m_primeiraAtualizacaoPendente = false;
            QTimer::singleShot(0, this, [this] { atualiza(); });
        }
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
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
    else if (teclas::eh(Key, objectName(), u"atualizar"))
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
                if (m_atualizando) {
                    // The program leaves now: a refresh that waits on a dead
                    // link is not waited for. Its worker still walks the
                    // queries that closing the screen empties: the window
                    // goes at once, the closing when the worker has ended.
                    m_fechaAoTerminar = true;
                    conexao().abandon();
                    hide();
                } else {
                    dialogs::guard(this, [this] { btnSairClick(); });
                }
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

    // Each refresh of the wall display turns to the next page (back to the
    // first after the last); the first shows the first.
    m_pagina = m_ultimaAtualizacao.isEmpty() ? 0 : m_pagina + 1;
    m_ultimaAtualizacao = QStringLiteral("ÚLTIMA ATUALIZAÇÃO ") + agora.date().toString(db::shortDateFormat())
        + QLatin1Char(' ') + agora.time().toString(monitoring::FormatoHora);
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
    if (m_painel)
        distribuiColunas();
    else
        estreitaColunasParaCaber();
    mostraUltimaAtualizacao();
    Q_EMIT quadroAtualizado();
}

void TfrmStatusGeral::distribuiColunas()
{
    const int departamentos = Planilha->colCount() - 1;
    if (departamentos <= 0)
        return;
    const QSize area = Planilha->maximumViewportSize();
    int largura = area.width();
    int alturaDasLinhas = 0;
    for (int r = 0; r < Planilha->rowCount(); ++r)
        alturaDasLinhas += Planilha->rowHeight(r);
    if (alturaDasLinhas > area.height())
        largura -= Planilha->verticalScrollBar()->sizeHint().width();
    const int minima = static_cast<int>(std::lround(LarguraMinimaDaColuna * m_zoom));
    const int cabemNaTela = std::max(1, largura / minima);
    m_paginas = (departamentos + cabemNaTela - 1) / cabemNaTela;
    // Pages of even size: 9 departments where 8 fit make pages of 5 and 4, not 8 and 1.
    const int porPagina = (departamentos + m_paginas - 1) / m_paginas;
    if (m_pagina >= m_paginas || m_pagina < 0)
        m_pagina = 0;
    const int larguraDaColunaNaTela = std::max(1, std::min(larguraDaColuna(), largura / porPagina));
    for (int c = 1; c <= departamentos; ++c) {
        Planilha->setColWidth(c, larguraDaColunaNaTela);
        // The grid's column 0 is the view's row header: department c is the view's column c - 1.
        Planilha->setColumnHidden(c - 1, (c - 1) / porPagina != m_pagina);
    }
}

// On a screen narrower than the departments at their designed width (eight
// on a 1366-pixel screen) the last columns would stay out of sight: the
// columns narrow to share the width, when that keeps their labelled lines
// whole; with more departments than that, they keep their width and the
// grid scrolls sideways.
void TfrmStatusGeral::estreitaColunasParaCaber()
{
    const int departamentos = Planilha->colCount() - 1;
    if (departamentos <= 0 || !isVisible())
        return;
    int largura = Planilha->maximumViewportSize().width();
    if (Planilha->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        largura -= Planilha->verticalScrollBar()->sizeHint().width();
    const int minima = std::min(static_cast<int>(std::lround(LarguraMinimaDaColuna * m_zoom)), larguraDaColuna());
    // Too many for that: the designed width, and the scroll bar to the rest.
    const int larguraDaColunaNaTela
        = largura / departamentos >= minima ? std::min(largura / departamentos, larguraDaColuna()) : larguraDaColuna();
    for (int c = 1; c <= departamentos; ++c)
        Planilha->setColWidth(c, larguraDaColunaNaTela);
    // A narrower card wraps more of its lines: its row grows past the
    // designed height rather than hide its last lines (the days, the time).
    const QFontMetrics metrica(Planilha->font());
    for (int r = 1; r < Planilha->rowCount(); ++r) {
        int altura = 0;
        for (int c = 1; c <= departamentos; ++c) {
            const QString cartao = Planilha->cell(c, r);
            if (cartao.isEmpty())
                continue;
            const QRect area(0, 0, larguraDaColunaNaTela - 6, 100000);
            altura = std::max(altura, metrica.boundingRect(area, Qt::TextWordWrap,
                                                           QString(cartao).replace(QLatin1Char('\r'), QLatin1Char('\n')))
                                              .height()
                                          + 6);
        }
        if (altura > 0)
            Planilha->setRowHeight(r, std::max(alturaDoCartao(), altura));
    }
}

void TfrmStatusGeral::mostraUltimaAtualizacao()
{
    if (m_paginas > 1)
        Label1->setText(m_ultimaAtualizacao
                        + QStringLiteral(" — página %1 de %2").arg(m_pagina + 1).arg(m_paginas));
    else
        Label1->setText(m_ultimaAtualizacao);
}

void TfrmStatusGeral::resizeEvent(QResizeEvent *event)
{
    TfrmModelo::resizeEvent(event);
    // The wall display's first board may be drawn before its window takes the screen.
    if (m_painel && !m_ultimaAtualizacao.isEmpty()) {
        distribuiColunas();
        mostraUltimaAtualizacao();
    } else if (!m_painel) {
        estreitaColunasParaCaber();
    }
}
