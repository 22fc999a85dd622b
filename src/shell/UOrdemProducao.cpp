#include "shell/UOrdemProducao.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Error.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/Workstation.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLocale>

QPointer<TfrmOrdemProducao> frmOrdemProducao;

namespace {

const QString BancoPadrao = QStringLiteral("beleza");

// The system's long time format without the time zone Qt adds to it.
QString longTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return format.trimmed();
}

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
}

TfrmOrdemProducao::~TfrmOrdemProducao() = default;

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
    UniConnection1.setTimeouts(settings.connectTimeoutSeconds(), settings.readTimeoutSeconds(),
                               settings.writeTimeoutSeconds());
    const QString primeiraSenha = settings.databasePassword1();
    const QString segundaSenha = settings.databasePassword2();

    // The suite's servers use one of two passwords; the reason a try
    // failed is never shown, so that no detail of the account leaks.
    UniConnection1.setPassword(primeiraSenha);
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &) {
    }
    UniConnection1.setPassword(segundaSenha);
    try {
        UniConnection1.open();
        return true;
    } catch (const db::Error &) {
    }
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
        } catch (const db::Error &) {
            // The column is there already: the schema is as the program needs it.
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

void TfrmOrdemProducao::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfrmOrdemProducao::FormClose()
{
    UniConnection1.close();
}
