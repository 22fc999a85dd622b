/*
 * Checks this workstation apart from the database: its root folder and where that setting came
 * from, whether the support log can be written, and the remote assistance program against its
 * configured SHA-256. It also checks the scale's serial port, and each finding becomes one line of
 * the Relatorio. verificaEstacao runs the checks in that order. The port check returns whether the
 * port opened, and only when it did, and lerBalanca asks for it, is one reading taken. That
 * reading blocks in a local event loop until the reader reports.
 */
#include "shell/diagnostico/VerificaEstacao.h"

#include "platform/scale/ScaleReader.h"
#include "platform/scale/ScaleSettings.h"
#include "platform/workstation/Checksum.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "screens/base/UModelo.h"
#include "shell/diagnostico/Relatorio.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSerialPort>

namespace diagnostico {

namespace {

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

void verificaRaiz(Relatorio &relatorio, const workstation::Settings &settings)
{
    const QString area = QStringLiteral("Pasta raiz da estação");
    const QString raiz = workstation::rootPath();
    QString origem = QStringLiteral("padrão");
    // The source is told by testing the environment variable first, then workstation/root in the
    // settings beside the program; with neither, the root is the default.
    if (!qEnvironmentVariable("ORDEM_PRODUCAO_ROOT").isEmpty())
        origem = QStringLiteral("variável ORDEM_PRODUCAO_ROOT");
    else if (!workstation::Settings::besideProgram().workstationRoot().isEmpty())
        origem = QStringLiteral("workstation/root em ") + nativo(settings.filePath());
    // A missing root is only an aviso, with the folder's path and where that path was set.
    if (QFileInfo(raiz).isDir())
        relatorio.ok(area, nativo(raiz) + QStringLiteral(" (") + origem + QLatin1Char(')'));
    else
        relatorio.aviso(area, nativo(raiz) + QStringLiteral(" (") + origem + QStringLiteral(") não existe"),
            QStringLiteral("crie a pasta, ou aponte workstation/root para a pasta certa"));
}

// A log folder that is missing is made, or the root it lies in corrected: the
// nearest folder that exists above it may be the disk's own root, which no
// one should open to writing.
QString oQueFazerComORegistro(const QFileInfo &arquivo, const workstation::Settings &settings)
{
    // A log folder that does not exist is to be made, or the root fixed. When the folder exists,
    // the writing right is asked on the file if it exists, otherwise on the folder.
    const QFileInfo pasta(arquivo.absolutePath());
    if (!pasta.isDir())
        return QStringLiteral("crie a pasta ") + nativo(pasta.absoluteFilePath())
            + QStringLiteral(" com direito de gravar para este usuário, ou aponte workstation/root em ")
            + nativo(settings.filePath()) + QStringLiteral(" para a pasta raiz certa da estação");
    return QStringLiteral("dê a este usuário o direito de gravar em ")
        + nativo(arquivo.exists() ? arquivo.absoluteFilePath() : pasta.absoluteFilePath());
}

void verificaRegistroDeSuporte(Relatorio &relatorio, const workstation::Settings &settings)
{
    const QString area = QStringLiteral("Registro de suporte");
    const QFileInfo arquivo(workstation::SupportLog::defaultFilePath());
    // The log makes its folder when it writes the first entry.
    QFileInfo pasta(arquivo.absolutePath());
    // Climbs to the nearest folder that exists, stopping at the file system's root: for
    // /a/b/log/x.txt with only /a present, pasta ends as /a.
    while (!pasta.exists() && !pasta.isRoot())
        pasta = QFileInfo(pasta.absolutePath());
    // An existing file is judged by its own write flag; otherwise the nearest existing folder must
    // be a writable directory, since the log makes the missing folders below it.
    const bool gravavel = arquivo.exists() ? arquivo.isWritable() : pasta.isDir() && pasta.isWritable();
    if (gravavel)
        relatorio.ok(area, nativo(arquivo.absoluteFilePath()) + QStringLiteral(" pode ser gravado por este usuário"));
    else
        relatorio.aviso(area,
            nativo(arquivo.absoluteFilePath())
                + QStringLiteral(" não pode ser gravado por este "
                                 "usuário: o suporte fica sem o "
                                 "registro das falhas"),
            oQueFazerComORegistro(arquivo, settings));
}

void verificaAssistencia(Relatorio &relatorio, const workstation::Settings &settings)
{
    const QString area = QStringLiteral("Assistência remota");
    const QString programa = TfrmModelo::ProgramaDaAssistenciaRemota();
    const QString esperada = settings.assistanceSha256();
    const QString ondeConfigura
        = QStringLiteral("assistance/sha256 em ") + nativo(settings.fileOf(QStringLiteral("assistance/sha256")));
    // Checks in order: an absent program is ok, since F12 downloads it; then a present program
    // with no hash configured is an aviso, a mismatch an erro and a match ok.
    if (!QFileInfo::exists(programa)) {
        relatorio.ok(area, nativo(programa) + QStringLiteral(" não está presente (F12 o baixa quando pedido)"));
        return;
    }
    if (esperada.isEmpty()) {
        relatorio.aviso(area,
            nativo(programa)
                + QStringLiteral(" presente, sem assinatura SHA-256 configurada para "
                                 "conferi-lo: F12 o executa como está"),
            QStringLiteral("configure ") + ondeConfigura);
        return;
    }
    if (!workstation::matchesSha256(programa, esperada)) {
        relatorio.erro(area,
            nativo(programa)
                + QStringLiteral(" não confere com a assinatura SHA-256 configurada: F12 "
                                 "não o executa"),
            QStringLiteral("apague o arquivo (F12 baixa de novo) ou corrija ") + ondeConfigura);
        return;
    }
    relatorio.ok(area, nativo(programa) + QStringLiteral(" presente e confere com a assinatura SHA-256"));
}

// Opens the port as a reading would, and closes it at once: nothing is sent.
bool verificaPortaDaBalanca(Relatorio &relatorio, const scale::ScaleSettings &balanca, const QString &arquivo)
{
    const QString area = QStringLiteral("Balança");
    // With no port configured there is nothing to open, and false keeps verificaEstacao from
    // taking a reading.
    if (!balanca.configured()) {
        relatorio.ok(area, QStringLiteral("nenhuma configurada (scale/port vazio): o peso é digitado"));
        return false;
    }
    // problem names the setting that failed to parse, and the report asks to fix it in the file
    // that holds scale/port.
    if (!balanca.problem.isEmpty()) {
        relatorio.erro(area, QStringLiteral("a configuração ") + balanca.problem + QStringLiteral(" não é válida"),
            QStringLiteral("corrija-a em ") + nativo(arquivo));
        return false;
    }
    QSerialPort porta;
    porta.setPortName(balanca.port);
    // Failures are sorted by QSerialPort's error. DeviceNotFoundError gives "does not exist";
    // PermissionError and ResourceError give the system's reason; any other error means the name
    // is not a serial port. Every branch returns false.
    if (!porta.open(QIODevice::ReadWrite)) {
        const QString motivo = porta.errorString();
        const QSerialPort::SerialPortError falha = porta.error();
        // A file, a folder or another device opens or exists but is no serial
        // port: the system's own text about it says nothing to an administrator.
        if (falha != QSerialPort::DeviceNotFoundError && falha != QSerialPort::PermissionError
            && falha != QSerialPort::ResourceError) {
            relatorio.erro(area, QStringLiteral("a porta ") + balanca.port + QStringLiteral(" não é uma porta serial"),
                QStringLiteral("corrija scale/port em ") + nativo(arquivo));
            return false;
        }
        const bool falta = falha == QSerialPort::DeviceNotFoundError;
        relatorio.erro(area,
            QStringLiteral("a porta ") + balanca.port
                + (falta ? QStringLiteral(" não existe") : QString(QStringLiteral(" não abriu: ") + motivo)),
            falta ? QString(QStringLiteral("ligue a balança, ou corrija scale/port em ") + nativo(arquivo))
                  : QStringLiteral("feche o programa que a usa, ou dê a este usuário acesso à porta (no "
                                   "Linux, o grupo dialout)"));
        return false;
    }
    // Closed at once, so the reader in leBalanca can open the port itself.
    porta.close();
    relatorio.ok(area, QStringLiteral("a porta ") + balanca.port + QStringLiteral(" existe e abre para este usuário"));
    return true;
}

void leBalanca(Relatorio &relatorio, const scale::ScaleSettings &balanca)
{
    const QString area = QStringLiteral("Leitura da balança");
    scale::ScaleReader leitor(balanca);
    scale::ScaleResult resultado;
    QEventLoop espera;
    // Connected before read() so that the reader's finished signal fills resultado and ends the
    // wait.
    QObject::connect(&leitor, &scale::ScaleReader::finished, &espera, [&](const scale::ScaleResult &lido) {
        resultado = lido;
        espera.quit();
    });
    leitor.read();
    // Blocks here, still handling events, until finished arrives; the result's description takes
    // the configured timeout into account.
    espera.exec();
    const QString descrito = resultado.describe(balanca.timeoutMs);
    // A reading with no weight is only an aviso, with hints about the weight, protocol, baud rate
    // and cable.
    if (resultado.hasWeight())
        relatorio.ok(area, descrito);
    else
        relatorio.aviso(area, descrito,
            QStringLiteral("ponha um peso no prato e leia de novo; confira scale/protocol, scale/baud e "
                           "o cabo"));
}

} // namespace

void verificaEstacao(Relatorio &relatorio, const workstation::Settings &settings, bool lerBalanca)
{
    verificaRaiz(relatorio, settings);
    verificaRegistroDeSuporte(relatorio, settings);
    verificaAssistencia(relatorio, settings);
    const scale::ScaleSettings balanca = scale::ScaleSettings::from(settings);
    // fileOf names the file that holds scale/port, so every message points to where the port is
    // set.
    const bool abre = verificaPortaDaBalanca(relatorio, balanca, settings.fileOf(QStringLiteral("scale/port")));
    if (lerBalanca && abre)
        leBalanca(relatorio, balanca);
}

} // namespace diagnostico
