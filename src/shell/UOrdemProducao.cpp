#include "shell/UOrdemProducao.h"
#include "ui_UOrdemProducao.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/PixelFont.h"
#include "platform/widgets/PlainText.h"
#include "platform/widgets/StatusBar.h"
#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/ConnectionSettings.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "platform/workstation/Workstation.h"
#include "screens/base/MapaDeTeclas.h"
#include "session/RegistroDeTelas.h"
#include "session/Sessao.h"
#include "shell/TelasDoPrograma.h"
#include "shell/frmLogin.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QToolButton>

InstanciaDeTela<TfrmOrdemProducao> frmOrdemProducao("frmOrdemProducao");

namespace {

const QString BancoPadrao = QStringLiteral("beleza");
const QString NaoConectou = QStringLiteral("Não foi possível conectar ao banco de dados.");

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

} // namespace

TfrmOrdemProducao::TfrmOrdemProducao(QWidget *parent)
    : QMainWindow(parent)
    , qryEu(new db::Query(UniConnection1, this, QStringLiteral("qryEu")))
    , QueryLogin(new db::Query(UniConnection1, this, QStringLiteral("QueryLogin")))
{
    setObjectName(QStringLiteral("frmOrdemProducao"));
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
    connect(&sessao::Sessao::atual(), &sessao::Sessao::usuarioSaiu, this, &TfrmOrdemProducao::mostraNinguem);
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
    Logoff1->setToolTip(widgets::plainToolTip(legenda));
    btnLogoff->setText(Logoff1->text());
    cabeNoBotao(btnLogoff);
}

// A long login makes "Logoff de: …" wider than the button's fixed 102
// pixels: its letters get smaller until the whole name shows (the tool tip
// holds it too).
void TfrmOrdemProducao::cabeNoBotao(QToolButton *botao)
{
    constexpr int MenorLetra = 7;
    QFont fonte = font();
    if (fonte.pixelSize() < 0)
        fonte.setPixelSize(QFontInfo(fonte).pixelSize());
    botao->setFont(fonte);
    botao->setToolTip(botao->text());
    while (QFontMetrics(fonte).horizontalAdvance(botao->text()) > botao->width() - 8
           && fonte.pixelSize() > MenorLetra) {
        fonte.setPixelSize(fonte.pixelSize() - 1);
        botao->setFont(fonte);
    }
}

void TfrmOrdemProducao::mostraNinguem()
{
    if (frmOrdemProducao != this)
        return;
    pstatus->setPanelText(PainelUsuario, m_usuarioProjetado);
    pstatus->setPanelText(PainelCodigoUsuario, m_codigoProjetado);
    Logoff1->setText(m_logoffProjetado);
    Logoff1->setToolTip({});
    btnLogoff->setText(m_botaoLogoffProjetado);
}

void TfrmOrdemProducao::ligaRegistroDeSuporte()
{
    workstation::SupportLog::setUserSource([] { return LoginUsuario; });
    workstation::SupportLog::setEscapingSource([janela = QPointer<TfrmOrdemProducao>(this)] {
        return janela && janela->UniConnection1.lastKnownNoBackslashEscapes();
    });
    UniConnection1.setReconnectObserver([](int vezes) {
        workstation::SupportLog::write(QStringLiteral("CONEXAO"),
                                       QStringLiteral("Conexão com o banco de dados refeita depois de uma queda (")
                                           + QString::number(vezes) + QStringLiteral("ª vez nesta execução)."));
    });
    UniConnection1.setFailoverObserver([this](const QString &servidor, const db::Error *falha) {
        workstation::SupportLog::write(QStringLiteral("CONEXAO"),
            falha ? QStringLiteral("O servidor %1 não pôde ser usado (%2); a conexão tenta o próximo da lista "
                                   "(sys.txt, depois database/hosts).")
                        .arg(servidor, QString(falha->userMessage())
                                           .replace(falha->tlsFailureReason(), motivoDoTls(*falha, servidor)))
                  : QStringLiteral("A estação passou a usar o servidor de banco de dados %1.").arg(servidor));
    });
}

bool TfrmOrdemProducao::FormCreate()
{
    return FormCreate([this](const workstation::Settings &settings) { return conecta(settings); });
}

bool TfrmOrdemProducao::FormCreatePainel()
{
    return FormCreate([this](const workstation::Settings &settings) {
        configuraConexao(settings);
        return true;
    });
}

bool TfrmOrdemProducao::FormCreate(const std::function<bool(const workstation::Settings &)> &conexao)
{
    // When this build of the program was made, as the workstation sees it.
    const QDateTime modified = QFileInfo(workstation::programFile()).lastModified();
    setWindowTitle(windowTitle() + QStringLiteral(" - ATUALIZADO EM ")
        + QLocale::system().toString(modified.date(), QLocale::ShortFormat) + QStringLiteral(" - ")
        + modified.time().toString(longTimeFormat()));

    const QString arquivoServidor = workstation::configFilePath(QStringLiteral("sys.txt"));
    if (!QFileInfo::exists(arquivoServidor)) {
        // The suite's message, then where the file was looked for.
        dialogs::message(this,
            QStringLiteral("Não existe o arquivo de configuração do sistema\rProcurado em: ")
                + workstation::configFilePlaces(QStringLiteral("sys.txt")).join(QStringLiteral(" e ")),
            dialogs::AttentionCaption, dialogs::Icon::Error);
        return false;
    }
    UniConnection1.close();
    UniConnection1.setServer(workstation::firstLine(arquivoServidor));

    const QString arquivoBanco = workstation::configFilePath(QStringLiteral("banco.txt"));
    if (QFileInfo::exists(arquivoBanco))
        UniConnection1.setDatabase(workstation::firstLine(arquivoBanco).trimmed());

    try {
        return conexao(workstation::Settings::current());
    } catch (const workstation::MissingSetting &missing) {
        dialogs::message(this, missing.message(), dialogs::AttentionCaption, dialogs::Icon::Error);
        return false;
    } catch (const workstation::InvalidSetting &invalid) {
        dialogs::message(this, invalid.message(), dialogs::AttentionCaption, dialogs::Icon::Error);
        return false;
    }
}

void TfrmOrdemProducao::configuraConexao(const workstation::Settings &settings)
{
    workstation::applyConnectionSettings(UniConnection1, settings);
}

void TfrmOrdemProducao::abreConexaoSemAviso(bool registraFalhas)
{
    const workstation::Settings settings = workstation::Settings::current();
    UniConnection1.setPassword(settings.databasePassword1());
    try {
        UniConnection1.open();
        return;
    } catch (const db::Error &erro) {
        // The second try's refusal would hide this one's reason (a wrong
        // database name, say).
        if (registraFalhas)
            registraFalhaDeConexao(QStringLiteral("senha 1"), erro);
        // A server that is not there refuses neither password: the second
        // try would only wait once more.
        if (erro.connectionLost())
            throw;
    }
    UniConnection1.setPassword(settings.databasePassword2());
    try {
        UniConnection1.open();
    } catch (const db::Error &erro) {
        if (registraFalhas)
            registraFalhaDeConexao(QStringLiteral("senha 2"), erro);
        throw;
    }
}

bool TfrmOrdemProducao::conecta(const workstation::Settings &settings)
{
    configuraConexao(settings);

    // The suite's servers use one of two passwords; the reason a try
    // failed is never shown, so that no detail of the account leaks. The
    // second is read only when the first is refused: an installation whose
    // server takes the first needs no second. An encrypted link that could
    // not be opened is no refused password: its reason is shown instead.
    UniConnection1.setPassword(settings.databasePassword1());
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &erro) {
        registraFalhaDeConexao(QStringLiteral("senha 1"), erro);
        if (UniConnection1.tls().encrypted() && erro.tlsFailure() != db::TlsFailure::None)
            return falhaDoTls(erro, settings);
    }
    UniConnection1.setPassword(settings.databasePassword2());
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &erro) {
        registraFalhaDeConexao(QStringLiteral("senha 2"), erro);
        if (UniConnection1.tls().encrypted() && erro.tlsFailure() != db::TlsFailure::None)
            return falhaDoTls(erro, settings);
    }
    dialogs::message(this, NaoConectou, dialogs::AttentionCaption, dialogs::Icon::Warning);
    return false;
}

QString TfrmOrdemProducao::servidorDaFalha() const
{
    // The error is the last server's: with database/hosts that may not be sys.txt's.
    const QString ultimo = UniConnection1.lastServerTried();
    return ultimo.isEmpty() ? UniConnection1.server() + QLatin1Char(':') + QString::number(UniConnection1.port())
                            : ultimo;
}

bool TfrmOrdemProducao::falhouServidorDaLista() const
{
    return servidorDaFalha() != UniConnection1.server() + QLatin1Char(':') + QString::number(UniConnection1.port());
}

QString TfrmOrdemProducao::motivoDoTls(const db::Error &erro) const
{
    return motivoDoTls(erro, servidorDaFalha());
}

QString TfrmOrdemProducao::motivoDoTls(const db::Error &erro, const QString &servidor) const
{
    // The connection's reason names sys.txt; a server of database/hosts is named where it was written.
    const bool daLista = servidor != UniConnection1.server() + QLatin1Char(':') + QString::number(UniConnection1.port());
    if (erro.tlsFailure() != db::TlsFailure::NameMismatch || !daLista)
        return erro.tlsFailureReason();
    return QStringLiteral("o certificado do servidor não é do nome do servidor %1 indicado em \"database/hosts\" (%2)")
        .arg(servidor, erro.text());
}

void TfrmOrdemProducao::registraFalhaDeConexao(const QString &tentativa, const db::Error &erro) const
{
    // The box says only that it failed; support needs where and why.
    workstation::SupportLog::write(
        QStringLiteral("CONEXAO"),
        QStringLiteral("Não conectou a %1 (banco %2, usuário %3, %4): %5")
            .arg(servidorDaFalha(), UniConnection1.database(), UniConnection1.userName(), tentativa,
                 QString(erro.userMessage()).replace(erro.tlsFailureReason(), motivoDoTls(erro))));
}

bool TfrmOrdemProducao::falhaDoTls(const db::Error &erro, const workstation::Settings &settings)
{
    QString texto = NaoConectou + QStringLiteral("\r\rA configuração \"database/ssl\" (")
        + settings.value(QStringLiteral("database/ssl")).trimmed() + QStringLiteral(") do arquivo de configurações ")
        + QDir::toNativeSeparators(settings.filePath()) + QStringLiteral(" pede uma conexão criptografada, e ")
        + motivoDoTls(erro) + QLatin1Char('.');
    switch (erro.tlsFailure()) {
    case db::TlsFailure::Untrusted:
        texto += QStringLiteral(" Confira a autoridade indicada em \"database/sslCa\".");
        break;
    case db::TlsFailure::NameMismatch:
        texto += falhouServidorDaLista()
            ? QStringLiteral(" Confira o nome do servidor %1 em \"database/hosts\": ele deve ser um dos nomes do "
                             "certificado.")
                  .arg(servidorDaFalha())
            : QStringLiteral(" Confira o nome do servidor em sys.txt: ele deve ser um dos nomes do certificado.");
        break;
    default:
        break;
    }
    dialogs::message(this, texto, dialogs::AttentionCaption, dialogs::Icon::Warning);
    return false;
}

void TfrmOrdemProducao::UniConnection1AfterConnect()
{
    // What the database lacks, read once: an addition already there is not
    // sent again (see SchemaAdditions.h).
    const QList<data::schema::Adicao> faltam = data::schema::adicoesQueFaltam(UniConnection1);
    const auto tenta = [this, &faltam](const QString &statement) {
        if (!data::schema::contem(faltam, statement))
            return;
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
    Ui::TfrmOrdemProducao formulario;
    formulario.setupUi(this);
    OPERAES1 = formulario.OPERAES1;
    Logoff1 = formulario.Logoff1;
    RELATORIOS1 = formulario.RELATORIOS1;
    Panel6 = formulario.Panel6;
    pstatus = formulario.pstatus;
    btnLogoff = formulario.btnLogoff;
    AdvGlowButton5 = formulario.AdvGlowButton5;
    AdvGlowButton3 = formulario.AdvGlowButton3;
    AdvGlowButton1 = formulario.AdvGlowButton1;
    btnSair = formulario.btnSair;
    AdvGlowButton4 = formulario.AdvGlowButton4;
    m_usuarioProjetado = pstatus->panelText(PainelUsuario);
    m_codigoProjetado = pstatus->panelText(PainelCodigoUsuario);
    m_logoffProjetado = Logoff1->text();
    m_botaoLogoffProjetado = btnLogoff->text();

    // What a form cannot hold: the font's size in pixels, and the window's
    // fixed size, which follows its client area and the settings.
    widgets::setFontPixelSize(this, 11);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The product register is not reached from here, unless the workstation's
    // settings show its button: then it joins the row and the window widens.
    if (workstation::Settings::current().showProducts()) {
        QWidget *area = centralWidget();
        const int largura = area->minimumWidth() + AdvGlowButton4->width();
        area->setFixedWidth(largura);
        AdvGlowButton4->move(AdvGlowButton1->x() + AdvGlowButton1->width(), btnSair->y());
        btnSair->move(largura - 1 - btnSair->width(), btnSair->y());
    } else {
        AdvGlowButton4->hide();
    }

    dialogs::connectGuarded(btnLogoff, &QToolButton::clicked, this, &TfrmOrdemProducao::btnLogoffClick);
    dialogs::connectGuarded(Logoff1, &QAction::triggered, this, &TfrmOrdemProducao::Logoff1Click);
    dialogs::connectGuarded(btnSair, &QToolButton::clicked, this, &TfrmOrdemProducao::btnSairClick);
    dialogs::connectGuarded(AdvGlowButton3, &QToolButton::clicked, this, &TfrmOrdemProducao::AdvGlowButton3Click);
    dialogs::connectGuarded(AdvGlowButton5, &QToolButton::clicked, this, &TfrmOrdemProducao::AdvGlowButton5Click);
    dialogs::connectGuarded(AdvGlowButton1, &QToolButton::clicked, this, &TfrmOrdemProducao::AdvGlowButton1Click);
    dialogs::connectGuarded(AdvGlowButton4, &QToolButton::clicked, this, &TfrmOrdemProducao::AdvGlowButton4Click);
    montaMenusDasTelas();
    // The caption is the suite's; the key shows where the mouse rests.
    AdvGlowButton5->setToolTip(QStringLiteral("SERVIÇOS [F2]"));

    // The window sees every key before its controls (menus keep their own Esc).
    for (QWidget *controle : findChildren<QWidget *>()) {
        if (!qobject_cast<QMenu *>(controle) && !qobject_cast<QMenuBar *>(controle))
            controle->installEventFilter(this);
    }
}

void TfrmOrdemProducao::montaMenusDasTelas()
{
    registraTelasDoPrograma();
    for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
        if (tela.menu.isEmpty())
            continue;
        auto *menu = findChild<QMenu *>(tela.menu);
        if (!menu)
            throw std::logic_error("a janela principal não tem o menu " + tela.menu.toStdString());
        auto *entrada = menu->addAction(tela.textoDoMenu);
        entrada->setObjectName(tela.entradaDeMenu);
        const QString instancia = tela.instancia;
        connect(entrada, &QAction::triggered, this,
                [this, instancia] { dialogs::guard(this, [this, &instancia] { sessao::abre(instancia, this); }); });
    }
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
    sessao::abre(u"frmStatusGeral", this);
}

void TfrmOrdemProducao::AdvGlowButton5Click()
{
    sessao::abre(u"frmPontoPartida", this);
}

void TfrmOrdemProducao::AdvGlowButton1Click()
{
    sessao::abre(u"frmCadOficina", this);
}

void TfrmOrdemProducao::AdvGlowButton4Click()
{
    sessao::abre(u"frmCadProd", this);
}

void TfrmOrdemProducao::btnSairClick()
{
    close();
}

bool TfrmOrdemProducao::FormKeyDown(QKeyEvent *event)
{
    if (teclas::eh(event, objectName(), u"sair")) {
        close();
        return true;
    }
    // F2 opens the station, what the floor opens all day, wherever the
    // focus is.
    if (teclas::eh(event, objectName(), u"servicos")) {
        AdvGlowButton5->click();
        return true;
    }
    // Enter on a button stays as designed: with Logoff in focus after a
    // login, a stray Enter would log the operator off (the space bar opens
    // the button in focus, as on every button).
    return false;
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
