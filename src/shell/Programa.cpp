#include "shell/Programa.h"

#include "monitoring/UStatusGeral.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/ConsoleOutput.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "shell/UOrdemProducao.h"
#include "shell/diagnostico/Diagnostico.h"
#include "shell/Idioma.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include <memory>

namespace {

const QString OpcaoPainel = QStringLiteral("--painel");

// The main window and the connection it owns, as every start makes them;
// false when that failed (and the user was told why).
bool criaJanelaPrincipal()
{
    frmOrdemProducao = new TfrmOrdemProducao;
    if (frmOrdemProducao->FormCreate())
        return true;
    delete frmOrdemProducao;
    return false;
}

// The wall display: the main window is made for the connection it owns (the
// same configuration files, account and reconnection as a normal start) but
// never shown, nobody logs in, and the status board runs full screen until
// it closes. No message waits for a key there but that of a wrong setting.
int executaPainel(const workstation::Settings &settings)
{
    // A wrong board setting is said once, at start, to whoever sets the
    // display up, and ends it: never an empty board that no refresh fills.
    bool saidaPeloEsc = false;
    bool configurado = false;
    dialogs::guard(nullptr, [&] {
        settings.boardZoom();
        settings.boardRefreshSeconds();
        saidaPeloEsc = settings.boardKioskExit();
        configurado = true;
    });
    if (!configurado)
        return 1;
    // The television's PC may start before the server: the board opens
    // the connection itself, and says so on its line until it can.
    frmOrdemProducao = new TfrmOrdemProducao;
    if (!frmOrdemProducao->FormCreatePainel()) {
        delete frmOrdemProducao;
        return 1;
    }
    {
        std::unique_ptr<TfrmStatusGeral> painel(new TfrmStatusGeral(nullptr));
        frmStatusGeral = painel.get();
        painel->ligaPainelDeParede(
            saidaPeloEsc, [](bool registraFalhas) { frmOrdemProducao->abreConexaoSemAviso(registraFalhas); });
        painel->cria();
        painel->setWindowState(Qt::WindowFullScreen);
        dialogs::showModal(painel.get());
    }
    delete frmOrdemProducao;
    return 0;
}

} // namespace

int executaPrograma(const QStringList &argumentos)
{
    Q_INIT_RESOURCE(resources); // the library is static: its resources register here
    QCoreApplication::setApplicationName(QStringLiteral("ordem-producao"));
    const bool traduzido = idioma::aplica();
    // The self-check runs on the console before anything else: it writes
    // nothing, not even to the support log, and shows no window.
    if (argumentos.contains(diagnostico::Opcao)) {
        // With the output closed, the next file or socket opened (the
        // database's) would take its number and receive the report.
        if (!workstation::ConsoleOutput::isOpen())
            return 2;
        const workstation::ConsoleOutput console;
        QTextStream saida(stdout);
        return diagnostico::executa(argumentos, saida);
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ordem-producao.png")));
    const workstation::Settings settings = workstation::Settings::current();
    // A wrong bound of the log is said like any other wrong setting, and
    // ends the start.
    workstation::SupportLog::Limits limites;
    bool limitesLidos = false;
    dialogs::guard(nullptr, [&] {
        limites = {settings.supportLogBytesPerFile(), settings.supportLogFiles()};
        limitesLidos = true;
    });
    if (!limitesLidos)
        return 1;
    const workstation::SupportLog registroDeSuporte(
        workstation::SupportLog::defaultFilePath(), limites, settings.secretValues());
    for (const QString &aviso : settings.ignoredFromFiles())
        workstation::SupportLog::write(QStringLiteral("AVISO"), aviso);
    if (!traduzido)
        workstation::SupportLog::write(QStringLiteral("AVISO"),
            QStringLiteral("as traduções do Qt (qtbase_pt_BR.qm) não estão em ")
                + idioma::pastasDasTraducoes().join(QStringLiteral(", "))
                + QStringLiteral(": as janelas de arquivos falam inglês"));
    if (argumentos.contains(OpcaoPainel))
        return executaPainel(settings);
    if (!criaJanelaPrincipal())
        return 1;
    // Its result does not matter: a login cancelled or refused here has
    // already ended the program.
    dialogs::guard(nullptr, [] { abreLogin(frmOrdemProducao.data()); });
    int status = 0;
    if (!frmOrdemProducao->programaEncerrado()) {
        frmOrdemProducao->show();
        status = QApplication::exec();
    }
    delete frmOrdemProducao;
    return status;
}

bool modoDeConsole(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == diagnostico::Opcao)
            return true;
    }
    return false;
}
