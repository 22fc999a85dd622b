/*
 * Checks the settings files and the two one-line files that say where to connect, writing one
 * report line per finding. It returns the server and database it read in a Destino.
 * verificaConfiguracoes runs the checks in a fixed order: the system file, the user's file, keys
 * the user's file may not change, every value read through the settings' own getters, then sys.txt
 * and banco.txt. Ignored files and refused keys are told apart only by the text of the
 * ignoredFromFiles messages, so these checks depend on that wording.
 */
#include "shell/diagnostico/VerificaConfiguracoes.h"

#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/ProgramFile.h"
#include "platform/workstation/Settings.h"
#include "shell/diagnostico/Relatorio.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace diagnostico {

namespace {

const QString Area = QStringLiteral("Configurações");

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

void verificaArquivoDoSistema(Relatorio &relatorio, const workstation::Settings &settings)
{
    const QString caminho
        = workstation::programDir() + QLatin1Char('/') + QLatin1String(workstation::Settings::FileName);
    const QString area = QStringLiteral("Arquivo de configurações do sistema");
    const QFileInfo arquivo(caminho);
    // A missing system file is AVISO, while an unreadable one is ERRO.
    if (!arquivo.exists()) {
        relatorio.aviso(area, nativo(caminho) + QStringLiteral(" não existe"),
            QStringLiteral("instale o arquivo de configurações ao lado do programa (o pacote o instala "
                           "em /etc/ordem-producao)"));
        return;
    }
    if (!arquivo.isReadable()) {
        relatorio.erro(area, nativo(caminho) + QStringLiteral(" existe, mas este usuário não pode lê-lo"),
            QStringLiteral("ponha o usuário no grupo que lê o arquivo (ordem-producao)"));
        return;
    }
    // An ignored system file is recognised by its native path followed by " foi ignorado" in a
    // refusal message. The first match is reported and ends the check.
    for (const QString &recusa : settings.ignoredFromFiles()) {
        if (recusa.contains(nativo(caminho) + QStringLiteral(" foi ignorado"))) {
            relatorio.erro(area, recusa, QStringLiteral("corrija o arquivo"));
            return;
        }
    }
    relatorio.ok(area, nativo(caminho) + QStringLiteral(" lido"));
}

void verificaArquivoDoUsuario(Relatorio &relatorio, const workstation::Settings &settings)
{
    const QString caminho = workstation::Settings::userFilePath();
    const QString area = QStringLiteral("Arquivo de configurações do usuário");
    const QFileInfo arquivo(caminho);
    // QFileInfo::exists is false for a dangling symbolic link. isSymLink keeps such a link from
    // passing as absent and sends it on to the ignored-file checks.
    if (!arquivo.exists() && !arquivo.isSymLink()) {
        relatorio.ok(area, nativo(caminho) + QStringLiteral(" não existe (é opcional)"));
        return;
    }
    // A non-empty userFileRead means the file was used. keysFromUserFile lists the keys that
    // override the system file.
    if (!settings.userFileRead().isEmpty()) {
        const QStringList chaves = settings.keysFromUserFile();
        relatorio.ok(area,
            nativo(caminho) + QStringLiteral(" usado; vale sobre o do sistema em: ")
                + (chaves.isEmpty() ? QStringLiteral("nenhuma chave") : chaves.join(QStringLiteral(", "))));
        return;
    }
    QStringList motivos;
    for (const QString &recusa : settings.ignoredFromFiles()) {
        if (recusa.contains(nativo(caminho) + QStringLiteral(" foi ignorado")))
            motivos.append(recusa);
    }
    // When the settings gave no message for a file that exists but was not used, the line reports
    // it as unreadable.
    if (motivos.isEmpty())
        motivos.append(nativo(caminho) + QStringLiteral(" existe, mas este usuário não pode lê-lo; foi ignorado."));
    relatorio.aviso(area, motivos.join(QLatin1Char(' ')),
        QStringLiteral("deixe o arquivo só do usuário (dono dele, sem escrita para outros) ou apague-o"));
}

// The lines on keys the user's file may not change.
void verificaChavesIgnoradas(Relatorio &relatorio, const workstation::Settings &settings)
{
    for (const QString &recusa : settings.ignoredFromFiles()) {
        // Messages with " foi ignorado" concern whole files and were handled by the two checks
        // above. Every other message is taken as a refused key.
        if (recusa.contains(QStringLiteral(" foi ignorado")))
            continue;
        relatorio.aviso(Area, recusa, QStringLiteral("mude essas configurações no arquivo do sistema"));
    }
}

// Every value read as the program reads it: a bad one is named with its file.
void verificaValores(Relatorio &relatorio, const workstation::Settings &settings)
{
    using Leitura = std::function<void(const workstation::Settings &)>;
    // Each lambda calls one getter only to see whether it throws; the value is discarded.
    const QList<Leitura> leituras {
        [](const workstation::Settings &s) { s.databaseUser(); },
        [](const workstation::Settings &s) { s.databasePassword1(); },
        [](const workstation::Settings &s) { s.databasePort(); },
        [](const workstation::Settings &s) { s.databaseSocket(); },
        [](const workstation::Settings &s) { s.databaseHosts(); },
        [](const workstation::Settings &s) { s.connectTimeoutSeconds(); },
        [](const workstation::Settings &s) { s.readTimeoutSeconds(); },
        [](const workstation::Settings &s) { s.writeTimeoutSeconds(); },
        [](const workstation::Settings &s) { s.databaseTls(); },
        [](const workstation::Settings &s) { s.loginCipherKey(); },
        [](const workstation::Settings &s) { s.loginCharset(); },
        [](const workstation::Settings &s) { s.stepLockWaitSeconds(); },
        [](const workstation::Settings &s) { s.stationAnswerSeconds(); },
        [](const workstation::Settings &s) { s.boardRefreshSeconds(); },
        [](const workstation::Settings &s) { s.boardZoom(); },
        [](const workstation::Settings &s) { s.boardKioskExit(); },
        [](const workstation::Settings &s) { s.supportLogBytesPerFile(); },
        [](const workstation::Settings &s) { s.supportLogFiles(); },
        [](const workstation::Settings &s) { s.showProducts(); },
    };
    int ruins = 0;
    const auto conta = [&](const QString &mensagem) {
        ++ruins;
        // A message with a line break is split into finding and advice: "x inválido\nuse 1 a 60"
        // gives the finding "x inválido" and the advice "use 1 a 60".
        const qsizetype quebra = mensagem.indexOf(QLatin1Char('\n'));
        relatorio.erro(Area, quebra < 0 ? mensagem : mensagem.left(quebra),
            quebra < 0 ? QStringLiteral("corrija o valor no arquivo indicado") : QString(mensagem.mid(quebra + 1)));
    };
    // Every getter is tried even after a failure, so one run lists all bad values.
    for (const Leitura &leitura : leituras) {
        try {
            leitura(settings);
        } catch (const workstation::InvalidSetting &invalida) {
            conta(invalida.message());
        } catch (const workstation::MissingSetting &falta) {
            conta(falta.message());
        }
    }
    if (ruins == 0)
        relatorio.ok(Area, QStringLiteral("todos os valores são válidos"));
}

// sys.txt's line is the server's name as written (the program does not trim
// it); banco.txt's is trimmed.
QString verificaArquivoDeUmaLinha(
    Relatorio &relatorio, const QString &nome, const QString &oQueContem, bool obrigatorio)
{
    const QString area = QStringLiteral("Arquivo ") + nome;
    const QString caminho = workstation::configFilePath(nome);
    const QString lugares = workstation::configFilePlaces(nome).join(QStringLiteral(" e "));
    if (!QFileInfo::exists(caminho)) {
        if (obrigatorio)
            relatorio.erro(area, QStringLiteral("não encontrado (procurado em ") + lugares + QLatin1Char(')'),
                QStringLiteral("crie ") + nome + QStringLiteral(" com ") + oQueContem
                    + QStringLiteral(" na primeira linha"));
        else
            relatorio.ok(area,
                QStringLiteral("não encontrado (procurado em ") + lugares + QStringLiteral("): vale o banco padrão"));
        // An empty Destino field means different things: for sys.txt it stops verificaConexao, and
        // for banco.txt the connection keeps its default.
        return {};
    }
    const QString linha = workstation::firstLine(caminho);
    // sys.txt's line is kept untrimmed so surrounding spaces can be reported. banco.txt's line is
    // trimmed first, so the spaces check never fires for it.
    const QString valor = obrigatorio ? linha : linha.trimmed();
    if (valor.trimmed().isEmpty()) {
        relatorio.erro(area, nativo(caminho) + QStringLiteral(": a primeira linha está vazia"),
            QStringLiteral("escreva ") + oQueContem + QStringLiteral(" na primeira linha de ") + nativo(caminho));
        return {};
    }
    if (valor != valor.trimmed()) {
        relatorio.erro(area,
            nativo(caminho) + QStringLiteral(": \"") + valor
                + QStringLiteral("\" tem espaços em volta, e o programa usa a linha como está"),
            QStringLiteral("tire os espaços da primeira linha de ") + nativo(caminho));
        // The padded value is still returned, so the connection is tried with exactly the line the
        // program would use.
        return valor;
    }
    relatorio.ok(area, nativo(caminho) + QStringLiteral(": ") + valor);
    return valor;
}

} // namespace

Destino verificaConfiguracoes(Relatorio &relatorio, const workstation::Settings &settings)
{
    verificaArquivoDoSistema(relatorio, settings);
    verificaArquivoDoUsuario(relatorio, settings);
    verificaChavesIgnoradas(relatorio, settings);
    verificaValores(relatorio, settings);
    Destino destino;
    destino.servidor = verificaArquivoDeUmaLinha(
        relatorio, QStringLiteral("sys.txt"), QStringLiteral("o nome ou o endereço do servidor"), true);
    destino.banco = verificaArquivoDeUmaLinha(
        relatorio, QStringLiteral("banco.txt"), QStringLiteral("o nome do banco de dados"), false);
    return destino;
}

} // namespace diagnostico
