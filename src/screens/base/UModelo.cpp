#include "screens/base/UModelo.h"

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/HintSettings.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PlainText.h"
#include "platform/widgets/StatusBar.h"
#include "platform/workstation/Checksum.h"
#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/Downloader.h"
#include "platform/workstation/FileCleanup.h"
#include "platform/workstation/Internet.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/Shell.h"
#include "platform/workstation/Workstation.h"
#include "screens/base/MapaDeTeclas.h"
#include "screens/base/Textos.h"
#include "session/RegistroDeTelas.h"
#include "session/Sessao.h"
#include "ui_UModelo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>


namespace {

constexpr int LarguraProjetada = 613;
constexpr int AlturaProjetada = 407;
constexpr int AcrescimoDeAltura = 25;

// Marks the edit boxes whose focus-enter runs RealcaFoco.
const char *const PropriedadeRealce = "ordemRealcaFoco";

const QString PastaDaAssistencia = QStringLiteral("c:\\bkp\\ATUALIZACAO\\");
const QString ProgramaDaAssistencia = QStringLiteral("c:\\bkp\\ATUALIZACAO\\AA_v3.exe");

// The standard single-line edit boxes of a screen, data-bound ones included.
// Numeric and calculator edits keep their own look, and the editor inside a
// combo or spin box belongs to that control.
bool ehCaixaDeTexto(const QObject *objeto)
{
    const auto *caixa = qobject_cast<const QLineEdit *>(objeto);
    if (!caixa || qobject_cast<const widgets::NumericEdit *>(caixa) || qobject_cast<const widgets::CalcEdit *>(caixa))
        return false;
    const QWidget *pai = caixa->parentWidget();
    return !qobject_cast<const QComboBox *>(pai) && !qobject_cast<const QAbstractSpinBox *>(pai);
}

void pinta(QLineEdit *caixa, const QColor &cor)
{
    QPalette paleta = caixa->palette();
    if (paleta.color(QPalette::Base) == cor)
        return;
    paleta.setColor(QPalette::Base, cor);
    caixa->setPalette(paleta);
}

// The key preview of every working screen: one application-wide event filter,
// installed with the first screen and never removed, that hands each event to
// the screens, the newest first, as if each screen were a filter of its own.
// Screens do not install themselves: Qt walks its filter list by position,
// and a screen installed while a handler runs (the handler opens it) would be
// put in front of the walk, so that the screen whose handler is running was
// called a second time for the same key.
class PreviaDasTelas : public QObject
{
public:
    static void inclui(TfrmModelo *tela)
    {
        if (!unica()) {
            unica() = new PreviaDasTelas(qApp);
            qApp->installEventFilter(unica());
        }
        unica()->m_telas.prepend(tela);
    }

    static void retira(TfrmModelo *tela)
    {
        if (unica())
            unica()->m_telas.removeAll(tela);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the keys and focus changes the screens act on. A screen is in
        // the list from its base's constructor on, and the events of its own
        // members being made (a child added) must not reach its filter
        // before those members exist.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            break;
        default:
            return false;
        }
        // The screens present when the event arrived: one opened by a handler
        // sees the next event, one closed and destroyed meanwhile no more.
        const QList<QPointer<QObject>> telas(m_telas.cbegin(), m_telas.cend());
        for (const QPointer<QObject> &tela : telas) {
            if (tela && tela->eventFilter(watched, event))
                return true;
        }
        return false;
    }

private:
    using QObject::QObject;

    static QPointer<PreviaDasTelas> &unica()
    {
        static QPointer<PreviaDasTelas> instancia;
        return instancia;
    }

    QList<TfrmModelo *> m_telas;
};

} // namespace

TfrmModelo::TfrmModelo(QWidget *owner, db::Connection *banco)
    : QDialog(owner)
    , Panel1(nullptr)
    , Panel2(nullptr)
    , pstatus(nullptr)
    , qryEu(nullptr)
    , Imagens(widgets::PictureList::buttonPictures())
    , ImagensHot(widgets::PictureList::hotButtonPictures())
    , m_moldura(std::make_unique<Ui::TfrmModelo>())
    , m_conexao(banco ? *banco : sessao::conexao())
    , m_alturaProjetada(AlturaProjetada)
{
    qryEu = new db::Query(m_conexao, this, QStringLiteral("qryEu"));
    montaTela();
    // Key preview: the screen sees every key before its controls do.
    PreviaDasTelas::inclui(this);
}

TfrmModelo::~TfrmModelo()
{
    PreviaDasTelas::retira(this);
}

void TfrmModelo::montaTela()
{
    // A working screen closes only through its own controls and keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    m_moldura->setupUi(this);
    Panel1 = m_moldura->Panel1;
    Panel2 = m_moldura->Panel2;
    pstatus = m_moldura->pstatus;
    defineTamanho(LarguraProjetada, AlturaProjetada);
}

void TfrmModelo::soltaTamanho()
{
    // The working screen's form brings its own designed size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TfrmModelo::encaixa(QWidget *faixa, QWidget *area)
{
    const QSize projetado = size();
    for (const auto &[painel, conteudo] : {std::pair{Panel1, faixa}, std::pair{Panel2, area}}) {
        auto *layout = new QVBoxLayout(painel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(conteudo);
    }
    defineTamanho(projetado.width(), projetado.height());
    // The labels of every screen show stored and typed text as it is.
    widgets::showLabelsAsPlainText(this);
}

void TfrmModelo::defineTamanho(int largura, int altura)
{
    m_alturaProjetada = altura;
    setFixedSize(largura, altura);
}

QString TfrmModelo::SomenteNumeros(const QString &texto)
{
    return data::somenteNumeros(texto);
}

QString TfrmModelo::TrocaVirgulaPorPonto(const QString &texto)
{
    return data::trocaVirgulaPorPonto(texto);
}

QString TfrmModelo::TiraAcentos(const QString &texto)
{
    return textos::tiraAcentos(texto);
}

bool TfrmModelo::TemInternet()
{
    return workstation::internet().isConnected();
}

bool TfrmModelo::BaixaArquivo(const QString &endereco, const QString &arquivo)
{
    try {
        return workstation::downloader().download(endereco, arquivo);
    } catch (...) {
        return false;
    }
}

void TfrmModelo::Executa(const QString &arquivo, const QString &parametros)
{
    // Whether the shell managed to start it is not looked at. Maximised
    // where the desktop lets a program ask that of another (Windows).
    workstation::shell().open(arquivo, parametros, workstation::Shell::Window::Maximized);
}

QString TfrmModelo::DriveDoWindows()
{
    return workstation::windowsDrive();
}

void TfrmModelo::cria()
{
    if (m_criada)
        return;
    m_criada = true;
    dialogs::guard(this, [this] { FormCreate(); });
}

void TfrmModelo::FormCreate()
{
    m_criada = true;
    criaTabelaDeUso();
    setFixedHeight(m_alturaProjetada + AcrescimoDeAltura);
    limpaPastasTemporarias();
    ligaRealceDeFoco();
    widgets::setHintStyle(Qt::yellow, 100, 7000);
    db::setShortDateFormat(textos::FormatoData);
}

void TfrmModelo::criaTabelaDeUso()
{
    if (QFileInfo::exists(workstation::localPath(QStringLiteral("c:\\bkp\\rotinas.txt"))))
        return;
    // Only what the database lacks is sent (see SchemaAdditions.h). As the
    // statements' own errors, a failed read does not stop the screen.
    QList<data::schema::Adicao> faltam;
    try {
        faltam = data::schema::adicoesQueFaltam(qryEu->connection());
    } catch (const db::Error &) {
        return;
    }
    for (const data::schema::Adicao &adicao : faltam) {
        if (!data::schema::daTabelaDeUso(adicao))
            continue;
        qryEu->close();
        qryEu->setSql(adicao.comando);
        try {
            qryEu->execSql();
        } catch (const db::Error &) {
            // Made meanwhile by another station, or not allowed here.
        }
    }
    qryEu->close();
}

void TfrmModelo::limpaPastasTemporarias()
{
    // Only on the database server's own machine.
    QString arquivoServidor = workstation::programDir() + QStringLiteral("/sys.txt");
    if (!QFileInfo::exists(arquivoServidor))
        arquivoServidor = workstation::localPath(DriveDoWindows() + QStringLiteral("\\bkp\\sys.txt"));
    const QString servidor = QFileInfo::exists(arquivoServidor) ? workstation::firstLine(arquivoServidor) : QString();
    if (servidor != QLatin1String("localhost"))
        return;
    const QString temp = workstation::localPath(QStringLiteral("c:\\temp\\"));
    if (QFileInfo(temp).isDir())
        workstation::deleteFilesInFolder(temp);
    workstation::deleteFilesInFolder(workstation::localPath(QStringLiteral("c:\\windows\\temp\\")));
}

void TfrmModelo::ligaRealceDeFoco()
{
    const QList<QLineEdit *> caixas = findChildren<QLineEdit *>();
    for (QLineEdit *caixa : caixas) {
        if (ehCaixaDeTexto(caixa))
            caixa->setProperty(PropriedadeRealce, true);
    }
}

void TfrmModelo::RealcaFoco()
{
    const QList<QLineEdit *> caixas = findChildren<QLineEdit *>();
    for (QLineEdit *caixa : caixas) {
        if (ehCaixaDeTexto(caixa))
            pinta(caixa, caixa->hasFocus() ? QColor(Qt::yellow) : QColor(Qt::white));
    }
}

void TfrmModelo::FormKeyDown(QKeyEvent *Key)
{
    const QString janela = objectName();
    // The calculator opens in a normal window, not through Executa.
    if (teclas::eh(Key, janela, u"calculadora"))
        workstation::shell().open(workstation::Settings::current().calculatorCommand(), QString());
    if (teclas::eh(Key, janela, u"assistencia"))
        abreAssistenciaRemota();
    if (const sessao::TelaRegistrada *tela = sessao::telaDaTecla(janela, Key->keyCombination()))
        sessao::abre(tela->instancia, this, argumentoPara(tela->instancia));
}

QString TfrmModelo::argumentoPara(const QString &) const
{
    return {};
}

void TfrmModelo::abertaCom(const QString &)
{
}

void TfrmModelo::FormKeyPress(QKeyEvent *Key)
{
    // The key is not consumed: the control that had the focus still acts on it.
    if (teclas::eh(Key, objectName(), u"proximo"))
        focusNextChild();
}

QString TfrmModelo::ProgramaDaAssistenciaRemota()
{
    return workstation::localPath(ProgramaDaAssistencia);
}

void TfrmModelo::abreAssistenciaRemota()
{
    QDir().mkpath(workstation::localPath(PastaDaAssistencia));
    const QString programa = ProgramaDaAssistenciaRemota();
    const workstation::Settings configuracao = workstation::Settings::current();
    const QString esperada = configuracao.assistanceSha256();
    const QString ondeConfigura = QStringLiteral("\"assistance/sha256\" no arquivo ")
        + QDir::toNativeSeparators(configuracao.fileOf(QStringLiteral("assistance/sha256")));

    if (QFileInfo::exists(programa)) {
        // A copy found here may have been put by the workstation's
        // administrator: it starts, and it is never deleted. Only a
        // configured checksum that it does not match holds it back.
        if (!esperada.isEmpty() && !workstation::matchesSha256(programa, esperada)) {
            dialogs::message(this,
                QStringLiteral("O programa de assistência remota não foi executado: ele não confere com a "
                               "assinatura SHA-256 configurada (")
                    + ondeConfigura + QStringLiteral(").\r\rO arquivo foi deixado como estava:\r")
                    + QDir::toNativeSeparators(programa),
                dialogs::AttentionCaption, dialogs::Icon::Warning);
            return;
        }
        Executa(programa, QString());
        return;
    }

    if (dialogs::message(this, QStringLiteral("Deseja baixar o programa Ammy Admin?"), dialogs::AttentionCaption,
                         dialogs::Icon::Question, dialogs::Buttons::YesNo)
        != dialogs::Answer::Yes)
        return;
    if (!TemInternet()) {
        dialogs::message(this, QStringLiteral("Não há conectividade com a internet"), dialogs::AttentionCaption,
                         dialogs::Icon::Information);
        return;
    }
    if (!BaixaArquivo(configuracao.assistanceDownloadUrl(), programa))
        return;
    // What the program downloaded itself starts only when it is known to be
    // the right program.
    if (esperada.isEmpty()) {
        dialogs::message(this,
            QStringLiteral("Versão baixada com sucesso.\r\rNa pasta:\r")
                + QDir::toNativeSeparators(workstation::localPath(PastaDaAssistencia))
                + QStringLiteral("\r\rO programa não foi executado: não há assinatura SHA-256 configurada para "
                                 "conferi-lo (")
                + ondeConfigura + QStringLiteral("). Confira o arquivo antes de usá-lo."),
            dialogs::AttentionCaption, dialogs::Icon::Warning);
        return;
    }
    if (!workstation::matchesSha256(programa, esperada)) {
        // The program wrote this file: a copy that is not the expected one goes.
        QFile::remove(programa);
        dialogs::message(this,
            QStringLiteral("O programa de assistência remota não foi executado e foi apagado: ele não confere com "
                           "a assinatura SHA-256 configurada.\r\rPasta: ")
                + PastaDaAssistencia,
            dialogs::AttentionCaption, dialogs::Icon::Warning);
        return;
    }
    dialogs::message(this, QStringLiteral("Versão baixada com sucesso.\r\rNa pasta:\r") + PastaDaAssistencia,
                     dialogs::AttentionCaption, dialogs::Icon::Information);
    Executa(programa, QString());
}

void TfrmModelo::FechaConsultas()
{
    const QList<db::Query *> consultas = findChildren<db::Query *>();
    for (db::Query *consulta : consultas) {
        // The queries of a screen opened from this one belong to that screen.
        QObject *dono = consulta->parent();
        while (dono && !qobject_cast<TfrmModelo *>(dono))
            dono = dono->parent();
        if (dono == this && consulta->isOpen())
            consulta->close();
    }
}

void TfrmModelo::FechaTabelas()
{
    // The system's screens hold no table components; kept so that closing
    // runs the same steps on every screen.
}

void TfrmModelo::desligaControles()
{
    const QList<QObject *> controles = findChildren<QObject *>();
    for (QObject *controle : controles)
        QObject::disconnect(controle, nullptr, this, nullptr);
}

void TfrmModelo::FormClose()
{
    FechaConsultas();
    FechaTabelas();
}

bool TfrmModelo::primeiroAlvoDaTecla(QWidget *alvo, QKeyEvent *tecla)
{
    if (tecla == m_ultimaTecla && m_alvoDaUltimaTecla && alvo != m_alvoDaUltimaTecla
        && alvo->isAncestorOf(m_alvoDaUltimaTecla))
        return false;
    m_ultimaTecla = tecla;
    m_alvoDaUltimaTecla = alvo;
    return true;
}

bool TfrmModelo::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *alvo = qobject_cast<QWidget *>(watched);
        if (!alvo || alvo->window() != this)
            break;
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (!primeiroAlvoDaTecla(alvo, tecla))
            break;
        dialogs::guard(this, [&] { FormKeyDown(tecla); });
        dialogs::guard(this, [&] { FormKeyPress(tecla); });
        break;
    }
    case QEvent::KeyRelease: {
        // Only a release on this screen ends the key it is handling: a dialog
        // opened by that key's handler sees releases of its own while the
        // key, ignored by its control, is still on its way up this screen.
        const auto *alvo = qobject_cast<QWidget *>(watched);
        if (alvo && alvo->window() == this)
            m_ultimaTecla = nullptr;
        break;
    }
    case QEvent::FocusIn:
        if (watched->property(PropriedadeRealce).toBool() && static_cast<QWidget *>(watched)->window() == this)
            dialogs::guard(this, [this] { RealcaFoco(); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmModelo::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: Enter does not press a default button, Esc does not
    // close the screen; each screen binds its own keys.
    QWidget::keyPressEvent(event);
}

void TfrmModelo::done(int result)
{
    dialogs::guard(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TfrmModelo::closeEvent(QCloseEvent *event)
{
    // The window manager's close (Alt+F4) is not one of the screen's keys.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    const bool visivel = isVisible();
    QDialog::closeEvent(event); // a visible dialog closes through done()
    if (!visivel && event->isAccepted())
        dialogs::guard(this, [this] { FormClose(); });
}

void TfrmModelo::showEvent(QShowEvent *event)
{
    cria();
    if (!m_centralizada) {
        m_centralizada = true;
        if (const QScreen *tela = screen())
            move(tela->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
