#include "shell/frmLogin.h"
#include "ui_frmLogin.h"

#include "data/StatementRules.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/LoggableSql.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/PixelFont.h"
#include "platform/widgets/PlainText.h"
#include "platform/workstation/Clock.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/WebBrowser.h"
#include "screens/base/MapaDeTeclas.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <iterator>
#include <stdexcept>

InstanciaDeTela<TLogin> Login("Login");

namespace {

const QString SenhaErrada = QStringLiteral("Senha ou login errado. Solicite a chave de desbloqueio do sistema.");
const QString NaoAutorizado = QStringLiteral("Você está cadastrado no sistema, mas, não \r"
                                             "possui autorização para usá-lo neste momento. \r\r"
                                             "Consulte o administrador do sistema.");
// The server's refusal to compare a text with a column whose character set
// cannot hold it (an emoji against the suite's latin1 logins).
bool misturaDeColacoes(const db::Error &erro)
{
    constexpr unsigned numeros[] = {1267, 1270, 1271};
    return std::find(std::begin(numeros), std::end(numeros), erro.number()) != std::end(numeros);
}

// Whether the password survives the conversion to the user table's
// character set unchanged. The server's latin1 is Windows-1252; other sets
// are checked by the workstation's own converters, and a set unknown to
// them lets only ASCII through. The password never travels in a statement
// of its own for this.
bool cabeNoConjunto(const QString &senha, const QString &conjunto)
{
    if (std::all_of(senha.cbegin(), senha.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return true;
    if (conjunto == QLatin1String("latin1"))
        return data::cabeNoLatin1(senha);
    if (conjunto.startsWith(QLatin1String("utf8mb4")))
        return true;
    if (conjunto == QLatin1String("utf8") || conjunto.startsWith(QLatin1String("utf8mb3")))
        return std::none_of(senha.cbegin(), senha.cend(), [](QChar c) { return c.isSurrogate(); });
    const QByteArray nome = conjunto.toLatin1();
    QStringEncoder codifica(nome.constData());
    QStringDecoder decodifica(nome.constData());
    if (!codifica.isValid() || !decodifica.isValid())
        return false;
    const QByteArray bytes = codifica(senha);
    const QString devolta = decodifica(bytes);
    return !codifica.hasError() && devolta == senha;
}

const QColor clNavy(0, 0, 128);
const QColor clYellow(255, 255, 0);
const QColor clBlue(0, 0, 255);

// Letters change case as they are typed or pasted, one by one, so that the
// text keeps its length and the cursor its place.
class ConverteCaixa : public QValidator
{
public:
    enum class Caixa { Alta, Baixa };

    ConverteCaixa(Caixa caixa, QObject *parent)
        : QValidator(parent)
        , m_caixa(caixa)
    { }

    State validate(QString &input, int &) const override
    {
        for (QChar &c : input)
            c = m_caixa == Caixa::Alta ? c.toUpper() : c.toLower();
        return Acceptable;
    }

private:
    Caixa m_caixa;
};

void pintaFundo(QLineEdit *edit, const QColor &cor)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, cor);
    edit->setPalette(palette);
}

void pintaTexto(QLabel *label, const QColor &cor, bool sublinhado)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, cor);
    label->setPalette(palette);
    QFont fonte = label->font();
    fonte.setUnderline(sublinhado);
    label->setFont(fonte);
}

void fechaIgnorandoErros(QWidget *janela)
{
    if (!janela)
        return;
    try {
        janela->close();
    } catch (...) {
        // Closing is all that is wanted here; a window that cannot close stays.
    }
}

// The navy picture behind the login's controls.
QPixmap fundoDoLogin(const QSize &tamanho)
{
    QPixmap figura(tamanho);
    QPainter pintor(&figura);
    QLinearGradient gradiente(0, 0, 0, tamanho.height());
    gradiente.setColorAt(0.0, QColor(0, 0, 150));
    gradiente.setColorAt(0.55, clNavy);
    gradiente.setColorAt(1.0, QColor(0, 0, 72));
    pintor.fillRect(figura.rect(), gradiente);
    pintor.setPen(QPen(QColor(255, 255, 255, 60), 1));
    pintor.drawLine(24, 54, tamanho.width() - 24, 54);
    pintor.drawLine(24, 126, tamanho.width() - 24, 126);
    return figura;
}

} // namespace

TLogin::TLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , my(new db::Query(sessao::conexao(), this, QStringLiteral("my")))
    , qryEu(new db::Query(sessao::conexao(), this, QStringLiteral("qryEu")))
{
    setObjectName(QStringLiteral("Login"));
    montaTela();
    dialogs::guard(this, [this] { FormCreate(); });
}

TLogin::~TLogin() = default;

void TLogin::montaTela()
{
    Ui::TLogin formulario;
    formulario.setupUi(this);
    widgets::showLabelsAsPlainText(this);
    Image2 = formulario.Image2;
    lfuncao = formulario.lfuncao;
    Label2 = formulario.Label2;
    ValorNome = formulario.ValorNome;
    Label3 = formulario.Label3;
    ValorSenha = formulario.ValorSenha;
    Label1 = formulario.Label1;
    Label5 = formulario.Label5;
    BitBtn1 = formulario.BitBtn1;
    BitBtn2 = formulario.BitBtn2;

    // What a form cannot hold: the picture drawn for the window's size, the
    // title's size in pixels, the boxes' case conversion and the maker's
    // contacts from the settings. The buttons lie below the visible area:
    // the check runs on leaving the password box and Esc cancels, but both
    // keep their place in the tab order.
    Image2->setPixmap(fundoDoLogin(size()));
    widgets::setFontPixelSize(lfuncao, 16);
    ValorNome->setValidator(new ConverteCaixa(ConverteCaixa::Caixa::Alta, ValorNome));
    ValorSenha->setValidator(new ConverteCaixa(ConverteCaixa::Caixa::Baixa, ValorSenha));
    const workstation::Settings settings = workstation::Settings::current();
    m_enderecoFabricante = settings.makerWebAddress();
    Label1->setText(m_enderecoFabricante);
    Label5->setText(settings.makerTelephone());

    for (QWidget *controle : {static_cast<QWidget *>(ValorNome), static_cast<QWidget *>(ValorSenha),
             static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(Label1)})
        controle->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // As the OK button: the result is OK before the check runs.
        setResult(QDialog::Accepted);
        bool concluida = false;
        dialogs::guard(this, [&] {
            BitBtn1Click();
            concluida = true;
        });
        // A check that failed has let nobody in: the window stays open.
        if (!concluida)
            voltaAoNome();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Rejected);
        dialogs::guard(this, [this] { BitBtn2Click(); });
    });
}

void TLogin::FormCreate()
{
    // The station must not open a second login over this one.
    if (frmPontoPartida)
        frmPontoPartida->Timer1->stop();
    // The server's own machine keeps its clock; every other one follows it.
    if (sessao::conexao().server() != QLatin1String("localhost"))
        acertaRelogio();
}

void TLogin::acertaRelogio()
{
    my->close();
    my->setSql(QStringLiteral("Select Current_Time,Current_date"));
    my->open();
    const QDate data = my->fieldByName(QStringLiteral("Current_date")).asDate();
    const QTime hora = my->fieldByName(QStringLiteral("Current_Time")).asTime();
    workstation::Clock::current().setLocalDateTime(
        QDateTime(data, QTime(hora.hour(), hora.minute(), hora.second(), 0)));
}

void TLogin::FormShow()
{
    SegueOperacao = 1;
}

void TLogin::FormActivate()
{
    ValorNome->setFocus(Qt::ActiveWindowFocusReason);
}

void TLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_fechando = false;
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
    FormActivate();
}

bool TLogin::FormKeyPress(QKeyEvent *event)
{
    if (!teclas::eh(event, objectName(), u"proximo"))
        return false;
    focusNextChild();
    return true;
}

void TLogin::keyPressEvent(QKeyEvent *event)
{
    // The dialog's own Enter would press a default button; here it moves on.
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

bool TLogin::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (teclas::eh(tecla, objectName(), u"cancelar")) {
            BitBtn2->click();
            return true;
        }
        bool tratada = false;
        dialogs::guard(this, [&] { tratada = FormKeyPress(tecla); });
        if (tratada)
            return true;
        break;
    }
    case QEvent::FocusIn:
        if (watched == ValorNome)
            ValorNomeEnter();
        else if (watched == ValorSenha)
            ValorSenhaEnter();
        break;
    case QEvent::FocusOut:
        if (deixaCampo(static_cast<QFocusEvent *>(event))) {
            if (watched == ValorNome)
                ValorNomeExit();
            else if (watched == ValorSenha)
                dialogs::guard(this, [this] { ValorSenhaExit(); });
        }
        break;
    case QEvent::Enter:
        if (watched == Label1)
            Label1MouseEnter();
        break;
    case QEvent::Leave:
        if (watched == Label1)
            Label1MouseLeave();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Label1 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            dialogs::guard(this, [this] { Label1Click(); });
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Whether a focus change leaves a box for another control of this window:
// not when the window itself loses the focus (a message box, another
// program) or is closing.
bool TLogin::deixaCampo(const QFocusEvent *event) const
{
    if (m_fechando || !isVisible())
        return false;
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

void TLogin::ValorNomeEnter()
{
    pintaFundo(ValorNome, clYellow);
}

void TLogin::ValorNomeExit()
{
    pintaFundo(ValorNome, Qt::white);
}

void TLogin::ValorSenhaEnter()
{
    pintaFundo(ValorSenha, clYellow);
}

void TLogin::ValorSenhaExit()
{
    pintaFundo(ValorSenha, Qt::white);
    BitBtn1->click();
}

void TLogin::Label1MouseEnter()
{
    pintaTexto(Label1, clBlue, true);
}

void TLogin::Label1MouseLeave()
{
    pintaTexto(Label1, Qt::white, false);
}

void TLogin::Label1Click()
{
    workstation::WebBrowser::current().open(QUrl::fromUserInput(m_enderecoFabricante));
}

void TLogin::BitBtn1Click()
{
    fechaIgnorandoErros(frmEncaminhamento);

    if (!procuraUsuario()) {
        dialogs::message(this, SenhaErrada, QStringLiteral("Informação"), dialogs::Icon::Warning);
        ValorSenha->clear();
        voltaAoNome();
        return;
    }
    // Everything is read before anything changes: a check that fails half
    // way leaves the previous user current.
    const sessao::Usuario usuario = leUsuario();
    const QString empresa = leEmpresa();
    sessao::tornaUsuarioAtual(usuario, empresa);

    if (frmPontoPartida)
        frmPontoPartida->Timer1->start();

    if (usuario.status == QLatin1String("N")) {
        dialogs::message(this, NaoAutorizado, QStringLiteral("Login não autorizado"), dialogs::Icon::Error);
        // A refused user records nothing, even if a station still runs a step.
        SegueOperacao = 0;
        fecha(QDialog::Accepted);
        sessao::encerraPrograma();
        return;
    }

    fecha(QDialog::Accepted);
}

// The user whose login name or code and password were typed. A password is
// stored either enciphered by the server's AES_ENCRYPT with the
// installation's key, or as plain text: the first statement finds the one,
// the second the other. Every typed value reaches the server as a literal
// escaped by the connection itself.
//
// The suite wrote its passwords from text in the user table's character set
// (latin1), so AES_ENCRYPT enciphered those bytes and a binary senha holds
// them. This connection speaks utf8mb4: the typed password is converted to
// the table's character set before it is enciphered or compared, or an
// accented password would never match.
bool TLogin::procuraUsuario()
{
    db::Connection &conexao = sessao::conexao();
    db::Query &consulta = sessao::consultaDoLogin();
    const workstation::Settings configuracao = workstation::Settings::current();
    const QString chave = configuracao.loginCipherKey();
    const QString conjunto = configuracao.loginCharset();
    const QString nome = ValorNome->text();
    const QString senha = ValorSenha->text();

    // Converted, a character the set cannot hold would become '?' and could
    // match another user's password; such a password is nobody's.
    if (!cabeNoConjunto(senha, conjunto))
        return false;
    // The password and the key go in marked as secrets: support reads the
    // statement, and the errors it meets, with both masked.
    const auto noConjunto = [&](const QString &texto) {
        return db::LoggableSql(QStringLiteral("CONVERT(")) + db::LoggableSql::secret(data::literal(conexao, texto), texto)
            + QStringLiteral(" USING ") + conjunto + QStringLiteral(")");
    };

    const QString usuario
        = QStringLiteral("select * from cadusuario, cadperfil where cadusuario.perfil=cadperfil.codperfil ")
        + QStringLiteral("and (login = ") + data::literal(conexao, nome) + QStringLiteral(" or codusur = ")
        + data::somenteNumeros(nome) + QStringLiteral(")");
    const auto abre = [&consulta](const db::LoggableSql &sql) {
        consulta.close();
        consulta.clear();
        consulta.add(sql);
        consulta.open();
    };

    try {
        abre(db::LoggableSql(usuario + QStringLiteral("and senha =  AES_ENCRYPT(")) + noConjunto(senha)
             + QStringLiteral(",") + db::LoggableSql::secret(data::literal(conexao, chave), chave) + QStringLiteral(") "));
    } catch (const db::Error &erro) {
        // A name with letters the user table cannot hold is no user's name.
        if (misturaDeColacoes(erro))
            return false;
        throw;
    }
    if (!consulta.isEmpty())
        return true;
    abre(db::LoggableSql(usuario + QStringLiteral("and senha =  ")) + noConjunto(senha.trimmed()));
    return !consulta.isEmpty();
}

sessao::Usuario TLogin::leUsuario() const
{
    const db::Query &consulta = sessao::consultaDoLogin();
    const auto campo = [&consulta](const char *nome) { return consulta.fieldByName(QLatin1String(nome)).asString(); };
    sessao::Usuario usuario;
    usuario.login = campo("login");
    usuario.codusur = campo("codusur");
    usuario.codigo = consulta.fieldByName(QStringLiteral("codusur")).asInteger();
    usuario.codcaixa = campo("codcaixa");
    usuario.codfunc = campo("codfunc");
    usuario.mensagensfinanc = campo("mensagensfinanc");
    usuario.alteraJuros = campo("AlteraJuros");
    usuario.alteraCompra = campo("AlteraCompra");
    usuario.excluiPedido = campo("EXCLUIPEDIDO");
    usuario.status = campo("status");
    return usuario;
}

QString TLogin::leEmpresa()
{
    qryEu->close();
    qryEu->setSql(QStringLiteral("select codempresa from cadempresa"));
    qryEu->open();
    return qryEu->fieldByName(QStringLiteral("codempresa")).asString();
}

void TLogin::voltaAoNome()
{
    setResult(0);
    // After a message box the window may still wait to be active again.
    activateWindow();
    ValorNome->setFocus(Qt::OtherFocusReason);
}

void TLogin::fecha(int resultado)
{
    m_fechando = true;
    done(resultado);
}

void TLogin::BitBtn2Click()
{
    fecha(QDialog::Rejected);
    if (!frmPontoPartida) {
        // At start-up or after a logoff: nobody is to use the program.
        sessao::encerraPrograma();
        return;
    }
    // Over a station: the station's step stops, the station closes, and the
    // main window stays for the next user. Its idle timer stays off. Whoever
    // worked there before did not come back: nothing more is recorded under
    // their name until someone logs in.
    SegueOperacao = 0;
    sessao::esqueceUsuario();
    fechaIgnorandoErros(frmEncaminhamento);
    fechaIgnorandoErros(frmPontoPartida);
}

void TLogin::reject()
{
    if (!m_fechando)
        BitBtn2->click();
}

int abreLogin(QWidget *dono)
{
    Login = new TLogin(dono);
    const auto destroi = qScopeGuard([] { delete Login.data(); });
    return dialogs::showModal(Login);
}
