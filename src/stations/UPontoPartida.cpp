#include "stations/UPontoPartida.h"
#include "ui_UPontoPartida.h"

#include "data/SituacaoStatus.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/scale/ScaleReader.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/Code39Barcode.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/PixelFont.h"
#include "platform/widgets/PlainText.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"
#include "session/Sessao.h"
#include "stations/CabecalhoDoItem.h"
#include "stations/TableEngine.h"
#include "stations/UEncaminhamento.h"
#include "stations/WeightConfirmation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

InstanciaDeTela<TfrmPontoPartida> frmPontoPartida("frmPontoPartida");

QString UltimoStatus;
QString UltimaReparticao;
QString UltimoCodReparticao;
QString UltimoCodFornec;
stations::VisitSeen UltimaVisita;
bool AvisoDoMotorMostrado = false;

const QString TfrmPontoPartida::MensagemLeiaDeNovo = QStringLiteral(
    "A última leitura do código de barras não encontrou o item na produção.\r"
    "Nada foi gravado: leia o código de barras do item novamente.");
const QString TfrmPontoPartida::MensagemCodigoLongo = data::mensagemCodigoLongo();

namespace {

constexpr QSize TamanhoDaFigura(20, 20);

bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

using data::algarismosSignificativos;

// A server that stopped answering holds the station no longer than this.
int prazoDeResposta(const db::Connection &conexao)
{
    const workstation::Settings &configuracoes = workstation::Settings::current();
    return stations::answerDeadlineMs(conexao, configuracoes.stationAnswerSeconds(),
                                      configuracoes.stepLockWaitSeconds());
}

bool soOEnunciadoFoiRecusado(const db::Error &erro)
{
    return erro.outcome() == db::Error::Outcome::Refused && !erro.connectionLost() && !erro.nodeNotReady()
        && erro.number() != 1205 && erro.number() != 1213;
}

} // namespace

TfrmPontoPartida::TfrmPontoPartida(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
    , qryAcha(new db::Query(this->conexao(), this, QStringLiteral("qryAcha")))
    , qryTesta(new db::Query(this->conexao(), this, QStringLiteral("qryTesta")))
    , Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmPontoPartida"));
    montaTela();
    criaBalanca();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TempoOcioso);
    dialogs::connectGuarded(Timer1, &QTimer::timeout, this, &TfrmPontoPartida::Timer1Timer);
    Timer1->start();
}

TfrmPontoPartida::~TfrmPontoPartida()
{
    // The controls outlive this class while QObject destroys them and still
    // signal (a field that loses the focus rewrites its text): no handler of
    // a screen half destroyed may run.
    desligaControles();
}

void TfrmPontoPartida::montaTela()
{
    Ui::TfrmPontoPartida formulario;
    desenha(formulario);
    btnSair = formulario.btnSair;
    Label7 = formulario.Label7;
    RzNumericEdit1 = formulario.RzNumericEdit1;
    Label6 = formulario.Label6;
    edtPeso = formulario.edtPeso;
    Memo1 = formulario.Memo1;
    RLBarcode1 = formulario.RLBarcode1;
    Label1 = formulario.Label1;
    Label2 = formulario.Label2;
    Label3 = formulario.Label3;
    Label4 = formulario.Label4;
    Label5 = formulario.Label5;
    lblBalanca = formulario.lblBalanca;

    // What a form cannot hold: the button's picture from the screen's lists
    // (kept within the 41-pixel band) and the fonts designed in pixels. The
    // close button takes no focus, so the scanner's Enter never lands on it.
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    btnSair->setIconSize(TamanhoDaFigura);
    for (QWidget *campo : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(RzNumericEdit1),
                           static_cast<QWidget *>(Label6), static_cast<QWidget *>(edtPeso)})
        widgets::setFontPixelSize(campo, 27);
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        widgets::setFontPixelSize(linha, 20);
    widgets::setFontPixelSize(lblBalanca, 12);
    // Every digit the scanner sends reaches the lookup, which refuses a code too long.
    RzNumericEdit1->setMaxDigits(widgets::NumericEdit::AnyNumberOfDigits);
    // The form makes Memo1 read-only with click focus: support may select
    // and copy a failed statement, and Tab never stops there.

    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmPontoPartida::btnSairClick);
    dialogs::connectGuarded(RzNumericEdit1, &QLineEdit::textChanged, this, &TfrmPontoPartida::RzNumericEdit1Change);
    dialogs::connectGuarded(edtPeso, &QLineEdit::textChanged, this, &TfrmPontoPartida::edtPesoChange);
    dialogs::connectGuarded(RzNumericEdit1, &widgets::NumericEdit::keyPressed, this,
                            &TfrmPontoPartida::RzNumericEdit1KeyPress);
    dialogs::connectGuarded(edtPeso, &widgets::CalcEdit::keyPressed, this, &TfrmPontoPartida::edtPesoKeyPress);
}

void TfrmPontoPartida::criaBalanca()
{
    const scale::ScaleSettings ajustes = scale::ScaleSettings::from(workstation::Settings::current());
    if (!ajustes.configured()) {
        // Hidden, it takes no room: the station is laid out as without it.
        lblBalanca->hide();
        return;
    }
    balanca = new scale::ScaleReader(ajustes, this);
    balanca->setObjectName(QStringLiteral("balanca"));
    dialogs::connectGuarded(balanca, &scale::ScaleReader::finished, this, &TfrmPontoPartida::balancaRespondeu);
    connect(balanca, &scale::ScaleReader::waiting, this, [this](scale::ScaleReader::Wait espera) {
        lblBalanca->setText(espera == scale::ScaleReader::Wait::Load
                                ? QStringLiteral("Balança vazia: coloque o item na balança…")
                                : QStringLiteral("Tire da balança o item anterior: ela precisa voltar a zero…"));
    });
}

void TfrmPontoPartida::leBalanca()
{
    if (!balanca)
        return;
    m_pesoAntesDaBalanca = edtPeso->text();
    lblBalanca->setText(QStringLiteral("Lendo a balança…"));
    lblBalanca->setToolTip({});
    // The item weighed: another item's weight waits for the pan to empty.
    balanca->read(temItemConsultado() ? itemConsultado().codItem : QString());
}

void TfrmPontoPartida::interrompeBalanca()
{
    if (!balanca)
        return;
    balanca->cancel();
    lblBalanca->clear();
    lblBalanca->setToolTip({});
}

void TfrmPontoPartida::balancaRespondeu(const scale::ScaleResult &resultado)
{
    QString linha = resultado.describe(balanca->settings().timeoutMs);
    if (resultado.hasWeight() && edtPeso->text() != m_pesoAntesDaBalanca)
        linha += QStringLiteral(" Não foi usado: o peso foi digitado durante a leitura.");
    else if (resultado.hasWeight()) {
        // Digit for digit: what the scale read is what the step writes.
        edtPeso->setExactValue(scale::kilogramText(resultado.thousandthsOfKilogram));
        if (edtPeso->hasFocus())
            edtPeso->selectAll(); // typing still replaces it
    }
    if (resultado.hasWeight())
        mostraLinhaDaBalanca(linha);
    else
        avisaNaLinhaDaBalanca(linha);
}

void TfrmPontoPartida::mostraLinhaDaBalanca(const QString &linha)
{
    lblBalanca->setText(linha);
    lblBalanca->setToolTip(widgets::plainToolTip(linha));
}

void TfrmPontoPartida::avisaNaLinhaDaBalanca(const QString &linha)
{
    mostraLinhaDaBalanca(linha);
    workstation::SupportLog::write(QStringLiteral("BALANCA"), linha);
}

void TfrmPontoPartida::FormCreate()
{
    TfrmModelo::FormCreate();
    Memo1->hide();
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        linha->clear();
}

void TfrmPontoPartida::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
}

QString TfrmPontoPartida::argumentoPara(const QString &) const
{
    // The history opens on the item on screen, else on the code typed.
    return temItemConsultado() ? itemConsultado().codItem : RzNumericEdit1->text();
}

void TfrmPontoPartida::btnSairClick()
{
    close();
}

void TfrmPontoPartida::reiniciaTimer()
{
    Timer1->stop();
    Timer1->start();
}

void TfrmPontoPartida::RzNumericEdit1Change()
{
    reiniciaTimer();
}

void TfrmPontoPartida::edtPesoChange()
{
    reiniciaTimer();
}

void TfrmPontoPartida::RzNumericEdit1Enter()
{
    // After the click that gave the focus, which would place the cursor.
    QTimer::singleShot(0, RzNumericEdit1, &QLineEdit::selectAll);
}

bool TfrmPontoPartida::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzNumericEdit1 && event->type() == QEvent::FocusIn)
        dialogs::guard(this, [this] { RzNumericEdit1Enter(); });
    return TfrmModelo::eventFilter(watched, event);
}

void TfrmPontoPartida::Timer1Timer()
{
    interrompeBalanca();
    RzNumericEdit1->setValue(0);
    edtPeso->setValue(0);
    sessao::abreLogin(this);
}

void TfrmPontoPartida::voltaAoCodigoDeBarras()
{
    // After a message box the next scan must land here, also where no window
    // manager gives the station its focus back.
    activateWindow();
    RzNumericEdit1->setFocus();
    RzNumericEdit1->selectAll();
}

void TfrmPontoPartida::RzNumericEdit1KeyPress(QKeyEvent *Key)
{
    if (ehEnter(Key))
        consultaItem();
}

void TfrmPontoPartida::consultaItem()
{
    using namespace stations;
    interrompeBalanca();
    Memo1->hide();
    RLBarcode1->show();
    UltimoStatus.clear();
    UltimaVisita = {};
    // The scanner's digits as read, never cut: a code longer than any item
    // code is refused rather than looked up as another item.
    const QString codigo = SomenteNumeros(RzNumericEdit1->text());
    if (algarismosSignificativos(codigo) > AlgarismosDoCodigo) {
        dialogs::message(this, MensagemCodigoLongo, dialogs::AttentionCaption, dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    }

    const db::AnswerDeadline prazo(conexao(), prazoDeResposta(conexao()));
    qryEu->close();
    // What the station shows decides its step: on a cluster, as of now.
    qryEu->setSql(conexao().causalRead(statements::visitsOf(codigo)));
    qryEu->open();
    if (qryEu->isEmpty()) {
        dialogs::message(this, QStringLiteral("Item não lançado na produção"), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    }

    qryAcha->close();
    qryAcha->setSql(statements::itemRow(codigo));
    qryAcha->open();

    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        linha->clear();

    if (!qryAcha->isEmpty()) {
        const auto campo = [this](const char *nome) { return qryAcha->fieldByName(QLatin1String(nome)); };
        const auto marcado = [&](const char *nome) { return campo(nome).asString() == QLatin1String("S"); };
        QString marcadores;
        if (marcado("CKouro"))
            marcadores += QStringLiteral("OURO | ");
        if (marcado("CKprata"))
            marcadores += QStringLiteral("PRATA | ");
        if (marcado("CKrose"))
            marcadores += QStringLiteral("ROSE | ");
        if (marcado("CKverde"))
            marcadores += QStringLiteral("VERDE | ");
        if (marcado("CKvci"))
            marcadores += QStringLiteral("VCI | ");
        if (marcado("CKvsimples"))
            marcadores += QStringLiteral("V.SIMPLES | ");

        Label1->setText(linhaDoPedido(*qryAcha));
        Label2->setText(linhaDoProduto(*qryAcha));
        Label3->setText(marcadores);
        const double peso = campo("kgentrada").asFloat() / 1000;
        edtPeso->setValue(peso);
        edtPeso->selectAll();
        Label4->setText(QStringLiteral("PESO: ") + QLocale().toString(peso, 'f', 3));

        qryEu->close();
        qryEu->setSql(statements::visitsLatestFirst(codigo));
        qryEu->open();
        const QString reparticao = qryEu->fieldByName(QStringLiteral("reparticao")).asString();
        const QString status = qryEu->fieldByName(QStringLiteral("status")).asString();
        Label5->setText(reparticao + QStringLiteral(" | ") + status);

        UltimoStatus = status;
        UltimaReparticao = reparticao;
        UltimoCodReparticao = qryEu->fieldByName(QStringLiteral("codreparticao")).asString();
        UltimoCodFornec = SomenteNumeros(qryEu->fieldByName(QStringLiteral("codfornec")).asString());
        UltimaVisita = VisitSeen{qryEu->fieldByName(QStringLiteral("codSituacao")).asString(), status,
                                 qryEu->fieldByName(QStringLiteral("usuariofinalizacao")).isNull()};

        if (UltimoStatus == data::status::Entregue) {
            dialogs::message(this, QStringLiteral("Esta OS já está ENTREGUE AO CLIENTE"), dialogs::AttentionCaption,
                             dialogs::Icon::Warning);
            voltaAoCodigoDeBarras();
            return;
        }
    }

    RLBarcode1->setCaption(qryAcha->isEmpty() ? QString()
                                              : qryAcha->fieldByName(QStringLiteral("coditem")).asString());
    if (!qryAcha->isEmpty())
        leBalanca();
}

void TfrmPontoPartida::edtPesoKeyPress(QKeyEvent *Key)
{
    SegueOperacao = 1;
    if (teclas::eh(Key, objectName(), u"balanca"))
        leBalanca();
    if (ehEnter(Key)) {
        // The operator confirms the weight the field shows now, told that
        // it is not the scale's.
        if (balanca && balanca->isReading())
            balancaNaoUsada();
        confirmaPeso();
    }
}

void TfrmPontoPartida::balancaNaoUsada()
{
    interrompeBalanca();
    const QString linha = edtPeso->text() == m_pesoAntesDaBalanca
        ? QStringLiteral("Balança não usada: o Enter interrompeu a leitura e vale o peso que o campo já mostrava.")
        : QStringLiteral("Balança não usada: o Enter interrompeu a leitura e vale o peso digitado.");
    avisaNaLinhaDaBalanca(linha);
}

void TfrmPontoPartida::confirmaPeso()
{
    Memo1->hide();
    RLBarcode1->show();
    if (UltimoStatus == data::status::Entregue) {
        dialogs::message(this, QStringLiteral("Mercadoria entregue não posso prosseguir"), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        return;
    }
    // The last lookup found no visit: the item still on the screen, if any,
    // is not the one just read (an unknown code, a code too long).
    if (UltimaVisita.codSituacao.isEmpty()) {
        dialogs::message(this, temItemConsultado() ? MensagemLeiaDeNovo : MensagemSemItem, dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    }

    QString resposta;
    if (UltimoStatus == data::status::Encaminhado || UltimoStatus == data::status::Iniciado || qryEu->isEmpty())
        dialogs::inputQuery(this, QStringLiteral("Confirma o Peso de Saída?"), QStringLiteral("1-SIM 2-NÃO"),
                            resposta);
    switch (stations::confirmationOf(resposta)) {
    case stations::Confirmation::Invalid:
        dialogs::message(this, QStringLiteral("Resposta Inválida digite 1-SIM ou 2-NÃO"), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    case stations::Confirmation::Declined:
        return;
    case stations::Confirmation::Confirmed:
        break;
    }

    if (LoginUsuario.isEmpty()) {
        sessao::abreLogin(this);
        // A cancelled login has closed the station (and its queries), and a
        // login that failed on an error found nobody: nothing is written.
        if (SegueOperacao != 1 || LoginUsuario.isEmpty())
            return;
    }

    if (!temItemConsultado()) {
        dialogs::message(this, MensagemSemItem, dialogs::AttentionCaption, dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    }
    {
        const db::AnswerDeadline prazo(conexao(), prazoDeResposta(conexao()));
        qryTesta->close();
        qryTesta->setSql(conexao().causalRead(stations::statements::lastDepartment(itemConsultado().codItem)));
        qryTesta->open();
    }
    const QString iniciofim = qryTesta->fieldByName(QStringLiteral("iniciofim")).asString();
    const bool ultimoSetor = iniciofim == QLatin1String("F");
    if (ultimoSetor)
        dialogs::message(this, QStringLiteral("Este é o último setor não poderá ser reencaminhado"),
                         dialogs::AttentionCaption, dialogs::Icon::Warning);

    const bool recebe = UltimoStatus == data::status::Encaminhado;
    if (SegueOperacao != 1 || (!recebe && ultimoSetor))
        return;
    const std::optional<QString> peso = stations::weightForStatement(edtPeso->text());
    if (!peso) {
        dialogs::message(this, stations::invalidWeightMessage(edtPeso->text()), dialogs::AttentionCaption,
                         dialogs::Icon::Warning);
        edtPeso->setFocus();
        edtPeso->selectAll();
        return;
    }
    if (recebe)
        recebeItem(*peso);
    else
        abreTela(frmEncaminhamento, this);
}

void TfrmPontoPartida::recebeItem(const QString &peso)
{
    using namespace stations;
    using statements::Permanencia;
    const SemOciosoDuranteOPasso semOcioso(this);
    const Operator quem{LoginUsuario, CodUsuario};
    const OrderItem item = itemConsultado();
    const Destination mesmaReparticao{UltimoCodReparticao, UltimaReparticao, UltimoCodFornec};
    const StepStatements passo{
        statements::receptionClosing(conexao(), quem, peso, item.codItem, Permanencia::Measured),
        statements::receptionClosing(conexao(), quem, peso, item.codItem, Permanencia::Fixed),
        statements::receptionOpening(conexao(), quem, item, peso, mesmaReparticao),
    };
    try {
        gravaPasso(*qryEu, item.codItem, passo);
    } catch (const ItemMovedElsewhere &) {
        dialogs::message(this, ItemMovedElsewhere::message(), dialogs::AttentionCaption, dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    } catch (const ItemInUseElsewhere &emUso) {
        avisaItemEmUso(emUso);
        return;
    } catch (const db::Error &erro) {
        mostraComandoQueFalhou(erro);
        QString texto = QStringLiteral("Erro ao atualizar o STATUS. Informar lista ao lado ao suporte");
        if (!soOEnunciadoFoiRecusado(erro))
            texto += QStringLiteral("\r\r") + erro.userMessage();
        dialogs::message(this, texto, dialogs::AttentionCaption, dialogs::Icon::Error);
        return;
    }
    dialogs::message(this, QStringLiteral("Processo iniciado com sucesso: \r") + UltimaReparticao,
                     dialogs::AttentionCaption, dialogs::Icon::Information);
    limpaEstacao();
}

bool TfrmPontoPartida::temItemConsultado() const
{
    return qryAcha->isOpen() && !qryAcha->isEmpty();
}

stations::OrderItem TfrmPontoPartida::itemConsultado() const
{
    return {qryAcha->fieldByName(QStringLiteral("coditem")).asString(),
            qryAcha->fieldByName(QStringLiteral("numped")).asString(),
            qryAcha->fieldByName(QStringLiteral("codcli")).asString()};
}

bool TfrmPontoPartida::ehAEstacaoAberta() const
{
    return frmPontoPartida == this;
}

QString TfrmPontoPartida::pesoDigitado() const
{
    return edtPeso->text();
}

void TfrmPontoPartida::religaTimerOcioso()
{
    Timer1->start();
}

void TfrmPontoPartida::paraTimerOcioso()
{
    Timer1->stop();
}

void TfrmPontoPartida::limpaEstacao()
{
    interrompeBalanca();
    edtPeso->setValue(0);
    RzNumericEdit1->clear();
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        linha->clear();
    qryAcha->close();
    voltaAoCodigoDeBarras();
}

void TfrmPontoPartida::gravaPasso(db::Query &consulta, const QString &codItem, const stations::StepStatements &passo)
{
    stations::TableEngine motor;
    {
        // The step may wait for another station's locks: the screen shows it
        // is busy, and gets its cursor back whatever the step's outcome.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursorDeVolta = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const db::AnswerDeadline prazo(conexao(), prazoDeResposta(conexao()));
        motor = stations::situacaoEngine(conexao());
        stations::recordStep(consulta, codItem, UltimaVisita, passo,
                             workstation::Settings::current().stepLockWaitSeconds());
    }
    if (motor.needsNotice() && !AvisoDoMotorMostrado) {
        // Beside the fields, for support; the operator goes on.
        AvisoDoMotorMostrado = true;
        Memo1->setPlainText(stations::engineNotice(motor));
        RLBarcode1->hide();
        Memo1->show();
    }
}

void TfrmPontoPartida::avisaItemEmUso(const stations::ItemInUseElsewhere &emUso)
{
    const db::Error &causa = emUso.cause();
    workstation::SupportLog::write(QStringLiteral("AVISO"), stations::ItemInUseElsewhere::message() + QLatin1Char('\n')
                                                               + causa.statement() + QStringLiteral("\n-- ")
                                                               + QString::number(causa.number())
                                                               + QStringLiteral(": ") + causa.text());
    dialogs::message(this, stations::ItemInUseElsewhere::message(), dialogs::AttentionCaption, dialogs::Icon::Warning);
    voltaAoCodigoDeBarras();
}

void TfrmPontoPartida::mostraComandoQueFalhou(const db::Error &erro)
{
    Memo1->setPlainText(erro.statement() + QStringLiteral("\n\n-- ") + QString::number(erro.number())
                        + QStringLiteral(": ") + erro.text());
    workstation::SupportLog::write(QStringLiteral("COMANDO"), Memo1->toPlainText());
    RLBarcode1->hide();
    Memo1->show();
}
