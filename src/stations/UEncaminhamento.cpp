#include "stations/UEncaminhamento.h"
#include "ui_UEncaminhamento.h"

#include "data/Departamentos.h"
#include "data/SituacaoStatus.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/PixelFont.h"
#include "platform/workstation/Settings.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"
#include "session/Sessao.h"
#include "stations/ProductionStatements.h"
#include "stations/ProductionStep.h"
#include "stations/Estacao.h"
#include "stations/UProcOficina.h"
#include "stations/WeightConfirmation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

InstanciaDeTela<TfrmEncaminhamento> frmEncaminhamento("frmEncaminhamento");

namespace {

constexpr QSize TamanhoDaFigura(20, 20);
constexpr int CodigoDaReparticao = Qt::UserRole;
constexpr int NomeDaReparticao = Qt::UserRole + 1;
// Visits keep at most this much of a department's name.
constexpr int NomeNaVisita = 14;

bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

bool ehDoTecladoNumerico(const QKeyEvent *tecla, Qt::Key algarismo)
{
    return tecla->key() == algarismo && tecla->modifiers().testFlag(Qt::KeypadModifier);
}

} // namespace

TfrmEncaminhamento::TfrmEncaminhamento(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
    , qryTesta(new db::Query(this->conexao(), this, QStringLiteral("qryTesta")))
{
    setObjectName(QStringLiteral("frmEncaminhamento"));
    montaTela();
}

TfrmEncaminhamento::~TfrmEncaminhamento()
{
    // The controls outlive this class while QObject destroys them and still
    // signal (a field that loses the focus rewrites its text): no handler of
    // a screen half destroyed may run.
    desligaControles();
}

void TfrmEncaminhamento::montaTela()
{
    Ui::TfrmEncaminhamento formulario;
    desenha(formulario);
    Label2 = formulario.Label2;
    Label1 = formulario.Label1;
    btnSair = formulario.btnSair;
    ListBox1 = formulario.ListBox1;

    // What a form cannot hold: the button's picture from the screen's lists
    // (kept within the 41-pixel band) and the fonts designed in pixels. The
    // close button takes no focus, so the scanner's Enter never lands on it.
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    btnSair->setIconSize(TamanhoDaFigura);
    widgets::setFontPixelSize(Label2, 13);
    widgets::setFontPixelSize(Label1, 13);
    widgets::setFontPixelSize(ListBox1, 27);

    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmEncaminhamento::btnSairClick);
}

void TfrmEncaminhamento::FormCreate()
{
    TfrmModelo::FormCreate();
    CodOficina = QStringLiteral("0");
    Label1->setText(LoginUsuario);
    // The lookup this window was opened on: after an idle reset it records nothing.
    if (const stations::Estacao *estacao = stations::Estacao::daJanela(this))
        m_consultaDaEstacao = estacao->numeroDaConsulta();
    ListBox1->clear();
    for (const data::Departamento &departamento :
         data::leDepartamentos(*qryEu, data::OrdemDosDepartamentos::PorCodigo)) {
        const QString codigo = QStringLiteral("%1").arg(departamento.codigo.toLongLong(), 2, 10, QLatin1Char('0'));
        const QString &nome = departamento.nome;
        auto *entrada = new QListWidgetItem(codigo + QStringLiteral(" - ") + nome, ListBox1);
        entrada->setData(CodigoDaReparticao, codigo);
        entrada->setData(NomeDaReparticao, nome);
        entrada->setSizeHint(QSize(0, 27));
    }
    ListBox1->setCurrentRow(-1);
}

void TfrmEncaminhamento::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (Key->key() == Qt::Key_Down || Key->key() == Qt::Key_Up) {
        ListBox1->setFocus();
        return;
    }
    if (teclas::eh(Key, objectName(), u"sair")) {
        btnSair->click();
        return;
    }
    // The numeric keypad's 8 and 2 serve as arrows whatever Num Lock says.
    const bool acima = ehDoTecladoNumerico(Key, Qt::Key_8);
    if (acima || ehDoTecladoNumerico(Key, Qt::Key_2)) {
        ListBox1->setFocus();
        m_teclaTrocada = Key;
        QKeyEvent seta(QEvent::KeyPress, acima ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(ListBox1, &seta);
    }
}

bool TfrmEncaminhamento::eventFilter(QObject *watched, QEvent *event)
{
    const bool resultado = TfrmModelo::eventFilter(watched, event);
    // The keypad key that went on as an arrow goes no further.
    if (event->type() != QEvent::KeyPress || watched != ListBox1)
        return resultado;
    if (event == m_teclaTrocada) {
        m_teclaTrocada = nullptr;
        return true;
    }
    // The list's own key press, after the screen's key handling.
    dialogs::guard(this, [&] { ListBox1KeyPress(static_cast<QKeyEvent *>(event)); });
    return resultado;
}

void TfrmEncaminhamento::btnSairClick()
{
    if (stations::Estacao *estacao = stations::Estacao::daJanela(this))
        estacao->religaTimerOcioso();
    close();
}

void TfrmEncaminhamento::ListBox1KeyPress(QKeyEvent *Key)
{
    if (ehEnter(Key))
        encaminha();
}

void TfrmEncaminhamento::done(int resultado)
{
    // A login that comes up over the workshop lookup (the station's idle
    // timer) closes this window: the lookup opened from it goes too.
    if (frmProcOficina && frmProcOficina->parent() == this)
        frmProcOficina->close();
    TfrmModelo::done(resultado);
}

bool TfrmEncaminhamento::segueDepoisDaOficina(const QPointer<QObject> &estacao, const QString &codItem)
{
    // The lookup may have stayed open through a login: a cancelled one has
    // closed this window and the station, a new one this window. Either
    // way the operator starts again from the bar code.
    if (!isVisible() || SegueOperacao != 1 || LoginUsuario.isEmpty())
        return false;
    stations::Estacao *aberta = estacao ? stations::Estacao::daJanela(estacao) : nullptr;
    if (aberta && aberta->numeroDaConsulta() != m_consultaDaEstacao) {
        dialogs::message(this, stations::Estacao::MensagemItemEsquecido, dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        close();
        aberta->voltaAoCodigoDeBarras();
        return false;
    }
    if (!aberta || !aberta->temItemConsultado() || aberta->itemConsultado().codItem != codItem) {
        dialogs::message(this, stations::Estacao::MensagemSemItem, dialogs::AttentionCaption, dialogs::Icon::Warning);
        close();
        return false;
    }
    return true;
}

void TfrmEncaminhamento::avisa(const QString &texto)
{
    dialogs::message(this, texto, dialogs::AttentionCaption, dialogs::Icon::Warning);
    ListBox1->setFocus();
}

void TfrmEncaminhamento::encaminha()
{
    using namespace stations;
    const int escolhida = ListBox1->chosenRow();
    if (escolhida < 0) {
        avisa(QStringLiteral("Nenhum departamento foi escolhido.\rEscolha o departamento na lista com as setas e "
                             "tecle Enter. Nada foi gravado."));
        return;
    }
    // The station that opened this window, while it is the program's station.
    Estacao *estacao = Estacao::daJanela(this);
    if (estacao && estacao->numeroDaConsulta() != m_consultaDaEstacao) {
        dialogs::message(this, Estacao::MensagemItemEsquecido, dialogs::AttentionCaption, dialogs::Icon::Warning);
        close();
        estacao->voltaAoCodigoDeBarras();
        return;
    }
    if (!estacao || !estacao->temItemConsultado()) {
        avisa(Estacao::MensagemSemItem);
        return;
    }
    const QPointer<QObject> janelaDaEstacao = dynamic_cast<QObject *>(estacao);
    const std::optional<QString> peso = weightForStatement(estacao->pesoDigitado());
    if (!peso) {
        avisa(invalidWeightMessage(estacao->pesoDigitado()));
        return;
    }
    // The code as the list shows it (two digits, "07"); the name as visits keep it.
    const QListWidgetItem *entrada = ListBox1->item(escolhida);
    const Destination destino{entrada->data(CodigoDaReparticao).toString(),
                              entrada->data(NomeDaReparticao).toString().left(NomeNaVisita).trimmed(), QString()};
    const OrderItem item = estacao->itemConsultado();

    // A server that stopped answering holds the station no longer than this;
    // the step itself is bounded the same way by the station.
    const workstation::Settings &configuracoes = workstation::Settings::current();
    const db::AnswerDeadline prazo(
        conexao(), answerDeadlineMs(conexao(), configuracoes.stationAnswerSeconds(), configuracoes.stepLockWaitSeconds()));
    qryEu->close();
    qryEu->setSql(conexao().causalRead(statements::reEntry(item.codItem, destino.codReparticao)));
    qryEu->open();
    if (!qryEu->isEmpty()) {
        avisa(QStringLiteral("Esta mercadoria já passou por esse setor"));
        return;
    }

    qryEu->close();
    qryEu->setSql(statements::openVisits(item.codItem));
    qryEu->open();
    const bool temVisitaAberta = !qryEu->isEmpty();
    const QString statusDaVisitaAberta = qryEu->fieldByName(QStringLiteral("status")).asString();

    qryTesta->close();
    qryTesta->setSql(statements::department(destino.codReparticao));
    qryTesta->open();

    OficinaSelecionada = true;
    CodOficina = QStringLiteral("0");
    if (qryTesta->fieldByName(QStringLiteral("externo")).asString() == QLatin1String("S")) {
        abreTela(frmProcOficina, this);
        if (!segueDepoisDaOficina(janelaDaEstacao, item.codItem))
            return;
        if (!OficinaSelecionada || SomenteNumeros(CodOficina).toLongLong() == 0) {
            avisa(QStringLiteral("Não foi selecionada a oficina"));
            return;
        }
    }

    const Operator quem{LoginUsuario, CodUsuario};
    const Destination para{destino.codReparticao, destino.reparticao, SomenteNumeros(CodOficina)};
    const auto linha = [](const QString &comando) { return QStringList{comando}; };
    using statements::Permanencia;
    using statements::RoutingOpening;
    StepStatements passo;
    if (!temVisitaAberta) {
        passo.opening = linha(statements::routingOpening(conexao(), RoutingOpening::SendOnWithoutOpenVisit, quem,
                                                         item, *peso, para));
    } else if (statusDaVisitaAberta == data::status::Encaminhado) {
        passo.closing = linha(statements::waitingClosing(conexao(), quem, *peso, item.codItem, Permanencia::Measured));
        passo.closingFallback
            = linha(statements::waitingClosing(conexao(), quem, *peso, item.codItem, Permanencia::Fixed));
        passo.opening
            = linha(statements::routingOpening(conexao(), RoutingOpening::StartAfterWaiting, quem, item, *peso, para));
    } else {
        passo.closing = linha(statements::finishClosing(conexao(), quem, *peso, item.codItem, Permanencia::Measured));
        passo.closingFallback
            = linha(statements::finishClosing(conexao(), quem, *peso, item.codItem, Permanencia::Fixed));
        passo.opening
            = linha(statements::routingOpening(conexao(), RoutingOpening::SendOnAfterFinish, quem, item, *peso, para));
    }

    // From the step to its messages; the workshop lookup above keeps the idle timer.
    const SemOciosoDuranteOPasso semOcioso(estacao);
    try {
        estacao->gravaPasso(*qryEu, item.codItem, passo);
    } catch (const ItemMovedElsewhere &) {
        dialogs::message(this, ItemMovedElsewhere::message(), dialogs::AttentionCaption, dialogs::Icon::Warning);
        close();
        estacao->voltaAoCodigoDeBarras();
        return;
    } catch (const ItemInUseElsewhere &emUso) {
        close();
        estacao->avisaItemEmUso(emUso);
        return;
    } catch (const db::Error &erro) {
        // Nothing was written; support reads the statement beside the fields.
        estacao->mostraComandoQueFalhou(erro);
        dialogs::reportError(this, erro);
        return;
    }

    // Closed first, so that the station, cleared, has the focus back for the next scan.
    close();
    estacao->limpaEstacao();
}
