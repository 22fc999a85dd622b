#include "shell/UOrdemProducao.h"

#include "data/SchemaAdditions.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/StatusBar.h"
#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "platform/workstation/Workstation.h"
#include "registers/products/UCadProd.h"
#include "registers/workshops/UCadOficina.h"
#include "reports/UHistoricoItem.h"
#include "reports/UPerdasTempos.h"
#include "session/Sessao.h"
#include "shell/frmLogin.h"
#include "stations/UPontoPartida.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString BancoPadrao = QStringLiteral("beleza");

// The system's long time format without the time zone Qt adds to it.
QString longTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

// A text shown on a menu item or a button: an ampersand in a login is a
// letter of the name, not the mark of a keyboard shortcut.
QString semAtalho(const QString &texto)
{
    QString escapado = texto;
    escapado.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escapado;
}

// A user code with at least five digits, zeros on the left.
QString comCincoDigitos(qint64 codigo)
{
    const QString digitos = QString::number(qAbs(codigo)).rightJustified(5, QLatin1Char('0'));
    return codigo < 0 ? QLatin1Char('-') + digitos : digitos;
}

// A picture button whose caption goes on to a second line instead of being
// cut short (the logoff button shows "Logoff de: " and the user's login).
class BotaoComFigura : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter pintor(this);
        QStyleOptionToolButton opcao;
        initStyleOption(&opcao);
        const QString legenda = opcao.text;
        const QIcon figura = opcao.icon;
        opcao.text.clear();
        opcao.icon = QIcon();
        pintor.drawComplexControl(QStyle::CC_ToolButton, opcao);

        const QRect area = rect().adjusted(3, 4, -3, -3);
        const QSize tamanho = iconSize();
        pintor.drawPixmap(area.left() + (area.width() - tamanho.width()) / 2, area.top(),
            figura.pixmap(tamanho, isEnabled() ? QIcon::Normal : QIcon::Disabled));
        const QRect areaDoTexto = area.adjusted(0, tamanho.height() + 2, 0, 0);
        pintor.drawText(
            areaDoTexto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, legenda);
    }
};

} // namespace

TfrmOrdemProducao::TfrmOrdemProducao(QWidget *parent)
    : QMainWindow(parent)
    , qryEu(new db::Query(UniConnection1, this, QStringLiteral("qryEu")))
    , QueryLogin(new db::Query(UniConnection1, this, QStringLiteral("QueryLogin")))
{
    setObjectName(QStringLiteral("frmOrdemProducao"));
    setWindowTitle(dialogs::applicationTitle());
    UniConnection1.setDatabase(BancoPadrao);
    UniConnection1.setAfterConnect([this] { UniConnection1AfterConnect(); });
    ligaRegistroDeSuporte();
    montaTela();
    ligaSessao();
}

TfrmOrdemProducao::~TfrmOrdemProducao() = default;

void TfrmOrdemProducao::ligaSessao()
{
    // What the session hands out belongs to the main window while the program
    // runs (frmOrdemProducao), not necessarily to this one.
    sessao::defineServicos({
        [] { return frmOrdemProducao ? &frmOrdemProducao->UniConnection1 : nullptr; },
        [] { return frmOrdemProducao ? frmOrdemProducao->QueryLogin : nullptr; },
        [] {
            if (frmOrdemProducao)
                frmOrdemProducao->encerraPrograma();
        },
        [](QWidget *dono) { return abreLogin(dono); },
    });
    connect(&sessao::Sessao::atual(), &sessao::Sessao::usuarioMudou, this, &TfrmOrdemProducao::mostraUsuario);
}

void TfrmOrdemProducao::mostraUsuario(const sessao::Usuario &usuario)
{
    if (frmOrdemProducao != this)
        return;
    pstatus->setPanelText(PainelUsuario, LoginUsuario);
    pstatus->setPanelText(PainelCodigoUsuario, comCincoDigitos(usuario.codigo));
    // A user refused here ends the program: the logoff keeps its caption.
    if (usuario.status == QLatin1String("N"))
        return;
    const QString legenda = QStringLiteral("Logoff de: ") + usuario.login;
    Logoff1->setText(semAtalho(legenda));
    Logoff1->setToolTip(legenda);
    btnLogoff->setText(Logoff1->text());
}

void TfrmOrdemProducao::ligaRegistroDeSuporte()
{
    workstation::SupportLog::setUserSource([] { return LoginUsuario; });
    UniConnection1.setReconnectObserver([](int vezes) {
        workstation::SupportLog::write(QStringLiteral("CONEXAO"),
                                       QStringLiteral("Conexão com o banco de dados refeita depois de uma queda (")
                                           + QString::number(vezes) + QStringLiteral("ª vez nesta execução)."));
    });
}

bool TfrmOrdemProducao::FormCreate()
{
    // When this build of the program was made, as the workstation sees it.
    const QDateTime modified = QFileInfo(workstation::programFile()).lastModified();
    setWindowTitle(windowTitle() + QStringLiteral(" - ATUALIZADO EM ")
        + QLocale::system().toString(modified.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
        + modified.time().toString(longTimeFormat()));

    const QString arquivoServidor = workstation::configFilePath(QStringLiteral("sys.txt"));
    if (!QFileInfo::exists(arquivoServidor)) {
        dialogs::message(this, QStringLiteral("Não existe o arquivo de configuração do sistema"),
            QStringLiteral("Atenção"), dialogs::Icon::Error);
        return false;
    }
    UniConnection1.close();
    UniConnection1.setServer(workstation::firstLine(arquivoServidor));

    const QString arquivoBanco = workstation::configFilePath(QStringLiteral("banco.txt"));
    if (QFileInfo::exists(arquivoBanco))
        UniConnection1.setDatabase(workstation::firstLine(arquivoBanco).trimmed());

    try {
        return conecta();
    } catch (const workstation::MissingSetting &missing) {
        dialogs::message(this, missing.message(), QStringLiteral("Atenção"), dialogs::Icon::Error);
        return false;
    }
}

bool TfrmOrdemProducao::conecta()
{
    const workstation::Settings settings = workstation::Settings::current();
    UniConnection1.setUserName(settings.databaseUser());
    UniConnection1.setPort(settings.databasePort());
    UniConnection1.setSocket(settings.databaseSocket());
    UniConnection1.setTimeouts(
        settings.connectTimeoutSeconds(), settings.readTimeoutSeconds(), settings.writeTimeoutSeconds());

    // The suite's servers use one of two passwords; the reason a try
    // failed is never shown, so that no detail of the account leaks. The
    // second is read only when the first is refused: an installation whose
    // server takes the first needs no second.
    UniConnection1.setPassword(settings.databasePassword1());
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &) { }
    UniConnection1.setPassword(settings.databasePassword2());
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &) { }
    dialogs::message(this, QStringLiteral("Não foi possível conectar ao banco de dados."), QStringLiteral("Atenção"),
        dialogs::Icon::Warning);
    return false;
}

void TfrmOrdemProducao::UniConnection1AfterConnect()
{
    const auto tenta = [this](const QString &statement) {
        qryEu->close();
        qryEu->setSql(statement);
        try {
            qryEu->execSql();
        } catch (const db::Error &erro) {
            // A refusal means the column is there already (or may not be
            // added here): the start goes on as it always did. A lost
            // connection fails the opening, which is then tried again.
            if (erro.outcome() != db::Error::Outcome::Refused || erro.connectionLost())
                throw;
        }
    };
    tenta(data::schema::AddVersaoExterna);
    qryEu->close();
    qryEu->setSql(data::schema::SelectVersaoExterna);
    qryEu->open(); // a database without cadparametos is not the suite's: the opening fails
    tenta(data::schema::AddTipoFornec);
    tenta(data::schema::AddCodFornec);
    tenta(data::schema::AddExterno);
}

void TfrmOrdemProducao::montaTela()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(11);
    setFont(fonte);

    OPERAES1 = menuBar()->addMenu(QStringLiteral("OPERAÇÕES"));
    OPERAES1->setObjectName(QStringLiteral("OPERAES1"));
    Logoff1 = OPERAES1->addAction(QStringLiteral("Logoff:"));
    Logoff1->setObjectName(QStringLiteral("Logoff1"));
    RELATORIOS1 = menuBar()->addMenu(QStringLiteral("RELATÓRIOS"));
    RELATORIOS1->setObjectName(QStringLiteral("RELATORIOS1"));
    HistoricoDoItem1 = RELATORIOS1->addAction(QStringLiteral("Histórico do item"));
    HistoricoDoItem1->setObjectName(QStringLiteral("HistoricoDoItem1"));
    PerdasETempos1 = RELATORIOS1->addAction(QStringLiteral("Perdas e tempos por setor"));
    PerdasETempos1->setObjectName(QStringLiteral("PerdasETempos1"));

    // The client area has a fixed size; the window is not resizable.
    auto *area = new QWidget(this);
    area->setFixedSize(577, 114);
    auto *camadas = new QVBoxLayout(area);
    camadas->setContentsMargins(0, 0, 0, 0);
    camadas->setSpacing(0);
    Panel6 = new QFrame(area);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    camadas->addWidget(Panel6, 1);
    pstatus = new widgets::StatusBar(area);
    pstatus->setObjectName(QStringLiteral("pstatus"));
    camadas->addWidget(pstatus);
    setCentralWidget(area);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const int alturaPainel = 114 - widgets::StatusBar::Height;
    const int topo = (alturaPainel - 89) / 2;
    btnLogoff
        = botao(QStringLiteral("btnLogoff"), QStringLiteral("Logoff"), QStringLiteral(":/shell/logoff.png"), 1, topo);
    AdvGlowButton5 = botao(QStringLiteral("AdvGlowButton5"), QStringLiteral("SERVIÇOS"),
        QStringLiteral(":/shell/servicos.png"), 103, topo);
    AdvGlowButton3 = botao(QStringLiteral("AdvGlowButton3"), QStringLiteral("STATUS DA O.S"),
        QStringLiteral(":/shell/status.png"), 205, topo);
    AdvGlowButton1 = botao(QStringLiteral("AdvGlowButton1"), QStringLiteral("OFICINAS"),
        QStringLiteral(":/shell/oficinas.png"), 307, topo);
    btnSair = botao(QStringLiteral("btnSair"), QStringLiteral("SAIR [ESC]"), QStringLiteral(":/shell/sair.png"),
        577 - 1 - 102, topo);
    AdvGlowButton4 = botao(QStringLiteral("AdvGlowButton4"), QStringLiteral("PRODUTOS"),
        QStringLiteral(":/shell/produtos.png"), 1, alturaPainel);
    // The product register is not reached from here, unless the workstation's
    // settings show its button: then it joins the row and the window widens.
    if (workstation::Settings::current().showProducts()) {
        area->setFixedWidth(577 + 102);
        AdvGlowButton4->move(409, topo);
        btnSair->move(577 + 102 - 1 - 102, topo);
    } else {
        AdvGlowButton4->hide();
    }

    setTabOrder(btnLogoff, btnSair);
    setTabOrder(btnSair, AdvGlowButton5);
    setTabOrder(AdvGlowButton5, AdvGlowButton3);
    setTabOrder(AdvGlowButton3, AdvGlowButton1);
    setTabOrder(AdvGlowButton1, AdvGlowButton4);

    using Kind = widgets::StatusBar::PanelKind;
    pstatus->addPanel(70, QStringLiteral("Orvane"));
    pstatus->addPanel(25, {}, Kind::Image);
    pstatus->addPanel(45, QStringLiteral("000000"));
    pstatus->addPanel(100, QStringLiteral("USUÁRIO"));
    pstatus->addPanel(25, {}, Kind::Image);
    pstatus->addPanel(120, QStringLiteral("nome_computador"));
    pstatus->addPanel(25, {}, Kind::Image);
    pstatus->addPanel(100, QStringLiteral("192.168.255.255"));
    pstatus->addPanel(23, {}, Kind::Image);
    pstatus->addPanel(30, QStringLiteral("---"));
    pstatus->addPanel(80, QStringLiteral("Ult.Backup:"));
    pstatus->addPanel(80);
    pstatus->addPanel(160, QStringLiteral("Data do Sistema :"));
    pstatus->addPanel(1524, QStringLiteral("Servidor :"));

    connect(btnLogoff, &QToolButton::clicked, this, [this] { dialogs::guard(this, [this] { btnLogoffClick(); }); });
    connect(Logoff1, &QAction::triggered, this, [this] { dialogs::guard(this, [this] { Logoff1Click(); }); });
    connect(btnSair, &QToolButton::clicked, this, [this] { dialogs::guard(this, [this] { btnSairClick(); }); });
    connect(HistoricoDoItem1, &QAction::triggered, this,
            [this] { dialogs::guard(this, [this] { mostraHistoricoItem(this); }); });
    connect(PerdasETempos1, &QAction::triggered, this, [this] { dialogs::guard(this, [this] { abreTela(frmPerdasTempos); }); });
    connect(AdvGlowButton3, &QToolButton::clicked, this,
            [this] { dialogs::guard(this, [this] { AdvGlowButton3Click(); }); });
    connect(AdvGlowButton5, &QToolButton::clicked, this,
            [this] { dialogs::guard(this, [this] { AdvGlowButton5Click(); }); });
    connect(AdvGlowButton1, &QToolButton::clicked, this, [this] { dialogs::guard(this, [this] { abreTela(frmCadOficina); }); });
    connect(AdvGlowButton4, &QToolButton::clicked, this, [this] { dialogs::guard(this, [this] { abreTela(frmCadProd); }); });

    // The window sees every key before its controls (menus keep their own Esc).
    for (QWidget *controle : findChildren<QWidget *>()) {
        if (!qobject_cast<QMenu *>(controle) && !qobject_cast<QMenuBar *>(controle))
            controle->installEventFilter(this);
    }
}

QToolButton *TfrmOrdemProducao::botao(const QString &nome, const QString &legenda, const QString &figura, int x, int y)
{
    auto *botao = new BotaoComFigura(Panel6);
    botao->setObjectName(nome);
    botao->setText(legenda);
    botao->setIcon(QIcon(figura));
    botao->setIconSize(QSize(48, 48));
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setFocusPolicy(Qt::StrongFocus);
    botao->setGeometry(x, y, 102, 89);
    return botao;
}

void TfrmOrdemProducao::btnLogoffClick()
{
    Logoff1->trigger();
}

void TfrmOrdemProducao::Logoff1Click()
{
    QueryLogin->close();
    QueryLogin->clear();
    abreLogin(this);
}

void TfrmOrdemProducao::AdvGlowButton3Click()
{
    abreTela(frmStatusGeral);
}

void TfrmOrdemProducao::AdvGlowButton5Click()
{
    abreTela(frmPontoPartida);
}

void TfrmOrdemProducao::btnSairClick()
{
    close();
}

bool TfrmOrdemProducao::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

bool TfrmOrdemProducao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent *>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TfrmOrdemProducao::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_centralizada)
        return;
    m_centralizada = true;
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - frameGeometry().center() + pos());
}

void TfrmOrdemProducao::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event))
        QMainWindow::keyPressEvent(event);
}

void TfrmOrdemProducao::encerraPrograma()
{
    close();
}

void TfrmOrdemProducao::closeEvent(QCloseEvent *event)
{
    FormClose();
    m_encerrado = true;
    QMainWindow::closeEvent(event);
    // Closing this window ends the program even while a modal window (the
    // login, a station) runs its own loop over it. At start-up no loop runs
    // yet and the start itself sees programaEncerrado().
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TfrmOrdemProducao::FormClose()
{
    UniConnection1.close();
}
