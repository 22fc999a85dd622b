// capturadetelas: the screenshots of docs/screenshots/, taken of the real
// screens. Started by scripts/screenshots.sh on a display of its own, with a
// workstation folder that points at the demo database:
//
//   capturadetelas PROGRAM_DIR OUT_DIR [--todas] [INSTANCIA[:ARQUIVO][=ENTRADA]]...
//
// The main window runs its creation steps from PROGRAM_DIR's sys.txt,
// banco.txt and ordem-producao.ini (it connects as the program does); the
// demo's operator is made the current user. The main window itself is
// grabbed too when its name (frmOrdemProducao) is given. Each screen named
// (every screen of the registry with --todas, or with no screen named) is
// created through the registry on top of the screens that open it (the
// registry's "abertaPor"), each shown in a window of its own, given ENTRADA,
// and the screen is grabbed from the display into OUT_DIR/ARQUIVO.png. ARQUIVO
// defaults to the screen's caption in lower case without accents
// ("PERDAS E TEMPOS POR SETOR": perdas-e-tempos-por-setor). ENTRADA is a
// comma-separated list of keys of the key map's names (F5, Enter, Down) and
// text, typed into the screen as an operator would ("1001,Enter" shows an
// item); a piece "INSTANCIA>..." goes to the screen below that opens it.
// The messages a screen would show are printed instead of shown.

#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/ProgramFile.h"
#include "session/InstanciaDeTela.h"
#include "session/RegistroDeTelas.h"
#include "session/Sessao.h"
#include "shell/TelasDoPrograma.h"
#include "shell/UOrdemProducao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Pedido
{
    QString instancia;
    QString arquivo;
    QStringList entrada;
};

void diz(const QString &texto)
{
    std::fprintf(stderr, "capturadetelas: %s\n", qPrintable(texto));
}

// "PERDAS E TEMPOS POR SETOR" -> "perdas-e-tempos-por-setor".
QString arquivoDaLegenda(const QString &legenda)
{
    QString semAcentos;
    for (const QChar c : legenda.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            semAcentos += c;
    }
    static const QRegularExpression outros(u"[^a-z0-9]+"_s);
    QString nome = semAcentos.toLower().replace(outros, u"-"_s);
    while (nome.startsWith(u'-'))
        nome.remove(0, 1);
    while (nome.endsWith(u'-'))
        nome.chop(1);
    return nome;
}

// INSTANCIA[:ARQUIVO][=ENTRADA]
Pedido lePedido(const QString &argumento)
{
    Pedido pedido;
    const qsizetype igual = argumento.indexOf(u'=');
    QString antes = igual < 0 ? argumento : argumento.left(igual);
    if (igual >= 0)
        pedido.entrada = argumento.mid(igual + 1).split(u',', Qt::SkipEmptyParts);
    const qsizetype doisPontos = antes.indexOf(u':');
    pedido.instancia = doisPontos < 0 ? antes : antes.left(doisPontos);
    if (doisPontos >= 0)
        pedido.arquivo = antes.mid(doisPontos + 1);
    return pedido;
}

void espera(int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < milissegundos)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A piece of ENTRADA: a key by the name the key map gives it, else text.
void digita(QWidget *tela, const QString &pedaco)
{
    static const QRegularExpression nomeDeTecla(
        u"^(F\\d{1,2}|Esc|Enter|Tab|Up|Down|Left|Right|Home|End|PgUp|PgDown|(Ctrl|Alt|Shift)\\+.+)$"_s);
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : tela;
    if (!nomeDeTecla.match(pedaco).hasMatch()) {
        QTest::keyClicks(alvo, pedaco);
        return;
    }
    const QString portavel = pedaco == u"Enter"_s ? u"Return"_s : pedaco;
    const QKeySequence sequencia = QKeySequence::fromString(portavel, QKeySequence::PortableText);
    if (sequencia.isEmpty()) {
        diz(u"tecla desconhecida: "_s + pedaco);
        return;
    }
    const QKeyCombination tecla = sequencia[0];
    QTest::keyClick(alvo, tecla.key(), tecla.keyboardModifiers());
}

// Shows a created screen and types into it the pieces of ENTRADA meant for
// it: those without a prefix for the screen grabbed, "INSTANCIA>" for a
// screen below it ("frmCadProd>ANEL" picks the product whose composition
// opens).
bool mostraEDigita(QWidget *janela, const QString &instancia, const Pedido &pedido)
{
    janela->setWindowModality(Qt::NonModal);
    janela->show();
    janela->activateWindow();
    if (!QTest::qWaitForWindowExposed(janela)) {
        diz(instancia + u": a janela não apareceu"_s);
        return false;
    }
    espera(500);
    const QString prefixo = instancia + u'>';
    for (const QString &pedaco : pedido.entrada) {
        const bool daTelaPedida = instancia == pedido.instancia && !pedaco.contains(u'>');
        if (!daTelaPedida && !pedaco.startsWith(prefixo))
            continue;
        digita(janela, daTelaPedida ? pedaco : pedaco.mid(prefixo.size()));
        espera(300);
    }
    return true;
}

// The screen on top of the screens that open it, each shown as the program
// shows it: the routing window finds its station up its owner chain, the
// composition the product of its register.
QWidget *abreComQuemAbre(const sessao::TelaRegistrada &tela, QWidget *principal, const Pedido &pedido,
    std::vector<std::unique_ptr<QWidget>> &abertas)
{
    QWidget *dono = principal;
    if (const sessao::TelaRegistrada *quemAbre = sessao::telaRegistrada(tela.abertaPor)) {
        dono = abreComQuemAbre(*quemAbre, principal, pedido, abertas);
        if (!dono)
            return nullptr;
    }
    QWidget *criada = tela.cria(dono, nullptr);
    if (dono == principal)
        abertas.emplace_back(criada); // the others go with their owner
    // Under its program-wide name, as the program opens it: the composition
    // asks for frmCadProd by that name.
    sessao::lugarDaInstancia(tela.instancia) = criada;
    return mostraEDigita(criada, tela.instancia, pedido) ? criada : nullptr;
}

bool captura(const Pedido &pedido, QWidget *principal, const QString &pasta, dialogs::TestSeam &mensagens)
{
    mensagens.shown.clear();
    std::vector<std::unique_ptr<QWidget>> abertas;
    QWidget *janela = nullptr;
    QString legenda;
    if (pedido.instancia == principal->objectName()) {
        // The main window, which is no registered screen, with the demo's
        // operator logged in.
        if (!mostraEDigita(principal, pedido.instancia, pedido))
            return false;
        janela = principal;
        legenda = u"janela principal"_s;
    } else {
        const sessao::TelaRegistrada *tela = sessao::telaRegistrada(pedido.instancia);
        if (!tela) {
            diz(u"nenhuma tela registrada com o nome "_s + pedido.instancia);
            return false;
        }
        janela = abreComQuemAbre(*tela, principal, pedido, abertas);
        if (!janela)
            return false;
        legenda = tela->legenda;
    }
    espera(700);
    // An error on the way is a fault of the screen (or of the demo data):
    // its picture would show a screen that does not work.
    bool erro = false;
    for (const dialogs::Message &mensagem : std::as_const(mensagens.shown)) {
        diz(pedido.instancia + u" mostraria: "_s + mensagem.text);
        erro = erro || mensagem.icon == dialogs::Icon::Error;
    }

    const QString arquivo
        = QDir(pasta).filePath((pedido.arquivo.isEmpty() ? arquivoDaLegenda(legenda) : pedido.arquivo) + u".png"_s);
    const QPixmap imagem = janela->screen()->grabWindow(janela->winId());
    if (imagem.isNull() || !imagem.save(arquivo, "PNG")) {
        diz(u"não foi possível gravar "_s + arquivo);
        return false;
    }
    diz(u"%1 -> %2 (%3x%4)"_s.arg(pedido.instancia, arquivo).arg(imagem.width()).arg(imagem.height()));
    for (auto &aberta : abertas)
        aberta->close();
    // Closing the main window would end the program and its connection.
    principal->hide();
    return !erro;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList argumentos = QCoreApplication::arguments().mid(1);
    if (argumentos.size() < 2) {
        diz(u"uso: capturadetelas PROGRAM_DIR OUT_DIR [--todas] [INSTANCIA[:ARQUIVO][=ENTRADA]]..."_s);
        return 2;
    }
    workstation::overrideProgramFile(QDir(argumentos.takeFirst()).filePath(u"ordem-producao"_s));
    const QString pasta = argumentos.takeFirst();
    const bool todas = argumentos.removeAll(u"--todas"_s) > 0 || argumentos.isEmpty();

    // No message box waits for a key on an unattended display.
    dialogs::TestSeam mensagens;
    frmOrdemProducao = new TfrmOrdemProducao;
    const std::unique_ptr<TfrmOrdemProducao> principal(frmOrdemProducao);
    registraTelasDoPrograma();
    if (!principal->FormCreate()) {
        for (const dialogs::Message &mensagem : std::as_const(mensagens.shown))
            diz(mensagem.text);
        return 1;
    }
    sessao::Usuario operador;
    operador.login = u"OPERADOR"_s;
    operador.codusur = u"1"_s;
    operador.codigo = 1;
    sessao::tornaUsuarioAtual(operador, u"1"_s);
    SegueOperacao = 1;

    QList<Pedido> pedidos;
    for (const QString &argumento : std::as_const(argumentos))
        pedidos.append(lePedido(argumento));
    if (todas) {
        for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
            const bool pedida = std::any_of(
                pedidos.cbegin(), pedidos.cend(), [&](const Pedido &p) { return p.instancia == tela.instancia; });
            if (!pedida)
                pedidos.append({tela.instancia, {}, {}});
        }
    }
    bool tudoCerto = true;
    for (const Pedido &pedido : std::as_const(pedidos))
        tudoCerto = captura(pedido, principal.get(), pasta, mensagens) && tudoCerto;
    return tudoCerto ? 0 : 1;
}
