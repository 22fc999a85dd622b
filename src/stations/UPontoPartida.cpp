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
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>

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

QString TfrmPontoPartida::mensagemSemPedido(const QString &codigo)
{
    return QStringLiteral("O item %1 está lançado na produção, mas não tem item de pedido cadastrado.\r"
                          "Nada pode ser gravado para ele: avise o escritório.")
        .arg(codigo);
}

QString TfrmPontoPartida::mensagemPesoForaDoEsperado(double peso, double pesoDoPedido, unsigned tolerancia)
{
    const QLocale local;
    return QStringLiteral("O peso digitado, %1 kg, está %2 do peso do pedido, %3 kg (mais de %4% de diferença).\r"
                          "Confirma este peso?")
        .arg(local.toString(peso, 'f', 3), peso > pesoDoPedido ? QStringLiteral("muito acima")
                                                               : QStringLiteral("muito abaixo"),
             local.toString(pesoDoPedido, 'f', 3), QString::number(tolerancia));
}

qint64 TfrmPontoPartida::agoraEmMs()
{
    static QElapsedTimer relogio;
    if (!relogio.isValid())
        relogio.start();
    return relogio.elapsed();
}

namespace {

constexpr QSize TamanhoDaFigura(20, 20);

bool ehEnter(const QKeyEvent *tecla)
{
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

using data::algarismosSignificativos;

// The weight being confirmed, as the question shows it above its prompt.
QString pesoEmDestaque(double peso)
{
    // Every decimal the field holds, at least three.
    QString texto = QLocale().toString(peso, 'f', widgets::CalcEdit::Decimals);
    const qsizetype minimo = texto.size() - (widgets::CalcEdit::Decimals - 3);
    while (texto.size() > minimo && texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    return QStringLiteral("PESO: ") + texto + QStringLiteral(" kg");
}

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
    , m_leitor(static_cast<int>(workstation::Settings::current().scanDigits()),
               static_cast<int>(workstation::Settings::current().scanKeyGapMs()))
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
    // A long description or note wraps instead of being cut (ajustaAlturaDasLinhas).
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        linha->setWordWrap(true);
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
    m_alturaSemQuebras = height();
}

void TfrmPontoPartida::ajustaAlturaDasLinhas()
{
    // Until the window is created and laid out, the lines have no width to wrap in.
    if (m_alturaSemQuebras == 0 || !isVisible())
        return;
    int acrescimo = 0;
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5}) {
        const int largura = linha->contentsRect().width();
        const bool vazia = linha->text().isEmpty() || largura <= 0;
        // The same text unwrapped: what one line of it takes.
        const int umaLinha = vazia ? 0 : linha->heightForWidth(QWIDGETSIZE_MAX);
        const int precisa = vazia ? 0 : linha->heightForWidth(largura);
        // One line keeps its designed height; more take what they need.
        const int altura = precisa > umaLinha ? precisa : AlturaDaLinha;
        linha->setFixedHeight(altura);
        acrescimo += altura - AlturaDaLinha;
    }
    if (height() != m_alturaSemQuebras + acrescimo)
        setFixedHeight(m_alturaSemQuebras + acrescimo);
}

QString TfrmPontoPartida::nomeDaReparticao(const QString &codigo, const QString &gravado)
{
    constexpr int NomeNaVisita = 14; // what a routing writes of a department's name
    const QString nome = gravado.trimmed();
    if (nome.size() < NomeNaVisita)
        return gravado;
    qryTesta->close();
    qryTesta->setSql(stations::statements::department(SomenteNumeros(codigo)));
    qryTesta->open();
    const QString doCadastro = qryTesta->isEmpty() ? QString()
                                                   : qryTesta->fieldByName(QStringLiteral("reparticao")).asString();
    qryTesta->close();
    return doCadastro.trimmed().startsWith(nome) ? doCadastro.trimmed() : gravado;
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
    // Before the screen's Enter moves the focus and before PESO sees the key.
    if (watched == edtPeso && event->type() == QEvent::KeyPress && teclaNoPeso(static_cast<QKeyEvent *>(event)))
        return true;
    return TfrmModelo::eventFilter(watched, event);
}

bool TfrmPontoPartida::teclaNoPeso(QKeyEvent *tecla)
{
    // The platform's time of the key: keys that waited in the queue while
    // the station was busy keep the pace they were typed at.
    const qint64 quando = tecla->timestamp() != 0 ? static_cast<qint64>(tecla->timestamp()) : agoraEmMs();
    if (tecla->isAutoRepeat()) {
        m_leitor.reset(); // a key held down is a hand
        return false;
    }
    if (!ehEnter(tecla)) {
        if (m_leitor.key(tecla->key(), tecla->text(), quando))
            m_pesoAntesDaLeitura = edtPeso->text();
        return false;
    }
    const QString codigo = m_leitor.enter(quando);
    if (codigo.isEmpty())
        return false;
    dialogs::guard(this, [&] { leituraNoPeso(codigo); });
    return true;
}

void TfrmPontoPartida::leituraNoPeso(const QString &codigo)
{
    // The next item's bar code, read while the cursor was in PESO: the field
    // gets back what it held, and the code is looked up as if read in its field.
    edtPeso->setText(m_pesoAntesDaLeitura);
    RzNumericEdit1->setText(codigo);
    workstation::SupportLog::write(QStringLiteral("LEITOR"),
                                   QStringLiteral("Código de barras %1 lido no campo PESO: consultado como item, "
                                                  "não gravado como peso.")
                                       .arg(codigo));
    consultaItem();
}

void TfrmPontoPartida::esqueceItem()
{
    ++m_numeroDaConsulta;
    m_leitor.reset();
    qryAcha->close();
    for (QLabel *linha : {Label1, Label2, Label3, Label4, Label5})
        linha->clear();
    RLBarcode1->setCaption(QString());
    ajustaAlturaDasLinhas();
    UltimoStatus.clear();
    UltimaVisita = {};
    m_codigoSemPedido.clear();
}

bool TfrmPontoPartida::itemMudouDesde(quint64 consulta)
{
    if (consulta == m_numeroDaConsulta)
        return false;
    dialogs::message(this, MensagemItemEsquecido, dialogs::AttentionCaption, dialogs::Icon::Warning);
    voltaAoCodigoDeBarras();
    return true;
}

void TfrmPontoPartida::Timer1Timer()
{
    interrompeBalanca();
    // Whoever logs in next starts from the bar code: nothing is recorded on
    // the item the previous person looked up, also by a question or a
    // routing window still open over the station.
    esqueceItem();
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
    ++m_numeroDaConsulta;
    m_leitor.reset();
    m_codigoSemPedido.clear();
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
    ajustaAlturaDasLinhas();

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
        Label5->setText(nomeDaReparticao(qryEu->fieldByName(QStringLiteral("codreparticao")).asString(), reparticao)
                        + QStringLiteral(" | ") + status);
        ajustaAlturaDasLinhas();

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
    if (!qryAcha->isEmpty()) {
        leBalanca();
        return;
    }
    // Visits, but no order item to show or to record on: nothing of the
    // item before stays, and the operator learns why this one stops here.
    edtPeso->setValue(0);
    m_codigoSemPedido = QString::number(codigo.toLongLong());
    dialogs::message(this, mensagemSemPedido(m_codigoSemPedido), dialogs::AttentionCaption, dialogs::Icon::Warning);
    voltaAoCodigoDeBarras();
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
        const QString texto = !m_codigoSemPedido.isEmpty() ? mensagemSemPedido(m_codigoSemPedido)
            : temItemConsultado()                         ? MensagemLeiaDeNovo
                                                          : MensagemSemItem;
        dialogs::message(this, texto, dialogs::AttentionCaption, dialogs::Icon::Warning);
        voltaAoCodigoDeBarras();
        return;
    }

    // Every modal step below lets the idle timer run: the item it began
    // with must still be the one looked up before anything is recorded.
    const quint64 consulta = m_numeroDaConsulta;
    QString resposta;
    if (UltimoStatus == data::status::Encaminhado || UltimoStatus == data::status::Iniciado || qryEu->isEmpty())
        dialogs::inputQuery(this, QStringLiteral("Confirma o Peso de Saída?"), QStringLiteral("1-SIM 2-NÃO"),
                            resposta, pesoEmDestaque(edtPeso->value()));
    if (itemMudouDesde(consulta))
        return;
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
        if (SegueOperacao != 1 || LoginUsuario.isEmpty() || itemMudouDesde(consulta))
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

    if (itemMudouDesde(consulta))
        return;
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
    if (pesoRecusado(*peso)) {
        if (!itemMudouDesde(consulta)) {
            edtPeso->setFocus();
            edtPeso->selectAll();
        }
        return;
    }
    if (itemMudouDesde(consulta))
        return;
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

bool TfrmPontoPartida::pesoRecusado(const QString &peso)
{
    const unsigned tolerancia = workstation::Settings::current().weightTolerancePercent();
    const double pesoDoPedido = qryAcha->fieldByName(QStringLiteral("kgentrada")).asFloat() / 1000;
    // An order without a weight gives nothing to compare with.
    if (tolerancia == 0 || pesoDoPedido <= 0)
        return false;
    const double confirmado = peso.toDouble();
    if (std::abs(confirmado - pesoDoPedido) * 100 <= pesoDoPedido * tolerancia)
        return false;
    return dialogs::message(this, mensagemPesoForaDoEsperado(confirmado, pesoDoPedido, tolerancia),
                            dialogs::AttentionCaption, dialogs::Icon::Warning, dialogs::Buttons::YesNoDefaultNo)
        != dialogs::Answer::Yes;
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
    ajustaAlturaDasLinhas();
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
