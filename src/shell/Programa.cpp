#include "shell/Programa.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QIcon>

int executaPrograma()
{
    Q_INIT_RESOURCE(resources); // the library is static: its resources register here
    QApplication::setApplicationName(QStringLiteral("ordem-producao"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ordem-producao.png")));
    const workstation::Settings settings = workstation::Settings::current();
    const workstation::SupportLog registroDeSuporte(
        workstation::SupportLog::defaultFilePath(),
        {settings.supportLogBytesPerFile(), settings.supportLogFiles()}, settings.secretValues());
    frmOrdemProducao = new TfrmOrdemProducao;
    if (!frmOrdemProducao->FormCreate()) {
        delete frmOrdemProducao;
        return 1;
    }
    // Its result does not matter: a login cancelled or refused here has
    // already ended the program.
    dialogs::guard(nullptr, [] { abreLogin(frmOrdemProducao); });
    int status = 0;
    if (!frmOrdemProducao->programaEncerrado()) {
        frmOrdemProducao->show();
        status = QApplication::exec();
    }
    delete frmOrdemProducao;
    return status;
}
