/*
 * Opens a database connection the way a station does and reports each stage. verificaConexao
 * builds the connection from the Destino and the settings, then tries the first password and, if
 * needed, the second. Any failure becomes exactly one ERRO, with advice chosen by explicaFalha and
 * conselhoDaRecusa. After a successful opening it reports the servers that failover passed over,
 * then the link's encryption, the server version and Galera membership, all read over the same
 * connection through leitura or situacoes. Any db::Error during these follow-up reads ends the
 * function with null, so the caller gets a connection only when every step ran.
 */
#include "shell/diagnostico/VerificaConexao.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/workstation/ConfigFiles.h"
#include "platform/workstation/ConnectionSettings.h"
#include "platform/workstation/Settings.h"
#include "shell/diagnostico/Relatorio.h"
#include "shell/diagnostico/VerificaConfiguracoes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QScopeGuard>

#include <optional>

namespace diagnostico {

namespace {

const QString Area = QStringLiteral("Conexão");
const QString AreaTls = QStringLiteral("Conexão criptografada");
const QString AreaCluster = QStringLiteral("Cluster");

// The server's refusals whose mending is not the login's.
constexpr unsigned ErroBancoNegado = 1044; // the account may not use that database
// Compared directly in verificaConexao to decide which of two refusals gets reported.
constexpr unsigned ErroLoginRecusado = 1045; // user or password refused
constexpr unsigned ErroBancoDesconhecido = 1049;
constexpr unsigned ErroComputadorBloqueado = 1129; // too many failed connections from this computer

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// The first value of the first row; empty for NULL or no row.
QString primeiroValor(const db::ResultSet &resultado)
{
    // The checks run in order: no rows, an empty first row, then a null first cell. This keeps
    // front() off an empty container.
    if (resultado.rows.empty() || resultado.rows.front().empty() || !resultado.rows.front().front())
        return {};
    return *resultado.rows.front().front();
}

QString leitura(db::Connection &conexao, const QString &sql)
{
    return primeiroValor(conexao.run(sql, db::Connection::StatementKind::Read));
}

// Name/value rows of a SHOW … STATUS, by name in lower case.
QHash<QString, QString> situacoes(db::Connection &conexao, const QString &sql)
{
    QHash<QString, QString> valores;
    const db::ResultSet resultado = conexao.run(sql, db::Connection::StatementKind::Read);
    for (const db::Row &linha : resultado.rows) {
        // Rows with fewer than two columns or a null name are skipped, and a null value becomes an
        // empty string. Keys are lower-cased, so the row "Ssl_version" is found under
        // "ssl_version".
        if (linha.size() >= 2 && linha[0])
            valores.insert(linha[0]->toLower(), linha[1].value_or(QString()));
    }
    return valores;
}

// A server on this computer: a clear-text link never leaves it.
bool servidorLocal(const QString &servidor)
{
    if (servidor.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal addresses are parsed, and no name lookup is done. A host name other than
    // "localhost" therefore counts as remote even if it points at this machine.
    const QHostAddress endereco(servidor);
    return !endereco.isNull() && endereco.isLoopback();
}

QString ondeFica(const workstation::Settings &settings, const QString &chave)
{
    // Names the key and the path settings.fileOf gives for it, so the advice says which file to
    // edit.
    return QStringLiteral("\"") + chave + QStringLiteral("\" em ") + nativo(settings.fileOf(chave));
}

// One of the files that say where the connection leads, and its line.
QString arquivoDeUmaLinha(const QString &nome, const QString &valor)
{
    return nativo(workstation::configFilePath(nome)) + QStringLiteral(" (lá está \"") + valor + QStringLiteral("\")");
}

// What mends a refused opening depends on who refused it and why: only a
// refused login is about the user and the passwords.
QString conselhoDaRecusa(const workstation::Settings &settings, const db::Connection &conexao, const db::Error &erro)
{
    // The error number picks the advice: unknown host, unknown or denied database, server out of
    // connections, or this computer blocked. Anything else, a refused login (1045) included, falls
    // to the default about the user, the passwords and the account.
    switch (erro.number()) {
    case db::ErrorCode::UnknownHost:
        return QStringLiteral("confira o nome do servidor em ")
            + arquivoDeUmaLinha(QStringLiteral("sys.txt"), conexao.server())
            + QStringLiteral(": esta estação não acha esse nome");
    case ErroBancoDesconhecido:
    case ErroBancoNegado:
        return QStringLiteral("confira o nome do banco em ")
            + arquivoDeUmaLinha(QStringLiteral("banco.txt"), conexao.database())
            + QStringLiteral(", e no servidor os direitos da conta nesse banco");
    case db::ErrorCode::TooManyConnections:
        return QStringLiteral("peça ao administrador do servidor: as conexões chegaram ao limite "
                              "(max_connections)");
    case ErroComputadorBloqueado:
        return QStringLiteral("peça ao administrador do servidor que rode FLUSH HOSTS: o servidor bloqueou este "
                              "computador depois de muitas conexões com erro (max_connect_errors)");
    default:
        break;
    }
    return QStringLiteral("confira ") + ondeFica(settings, QStringLiteral("database/user"))
        + QStringLiteral(", as senhas database/password1 e database/password2, e no servidor a "
                         "conta, o computador de onde ela entra e o nome do banco em banco.txt");
}

void explicaFalha(Relatorio &relatorio, const workstation::Settings &settings, const db::Connection &conexao,
    const db::Error &erro, const QString &onde)
{
    // The tests run in a fixed order, TLS first, then a lost connection, then a refusal. Each
    // branch returns, so one call writes exactly one ERRO. A TLS failure is only considered when
    // the connection asked for encryption.
    if (conexao.tls().encrypted() && erro.tlsFailure() != db::TlsFailure::None) {
        QString fazer;
        switch (erro.tlsFailure()) {
        case db::TlsFailure::Untrusted:
            fazer = QStringLiteral("confira a autoridade indicada em ")
                + ondeFica(settings, QStringLiteral("database/sslCa"))
                + QStringLiteral(": ela deve ser a que assinou o certificado do servidor");
            break;
        case db::TlsFailure::NameMismatch:
            fazer = QStringLiteral("confira o nome do servidor em sys.txt: ele deve ser um dos nomes do certificado");
            break;
        case db::TlsFailure::NotOffered:
            fazer = QStringLiteral("ligue o TLS no servidor (ssl_cert, ssl_key) ou mude ")
                + ondeFica(settings, QStringLiteral("database/ssl"));
            break;
        default:
            fazer = QStringLiteral("confira ") + ondeFica(settings, QStringLiteral("database/ssl"))
                + QStringLiteral(" e os arquivos database/sslCa, database/sslCert e database/sslKey");
            break;
        }
        // The finding repeats the raw database/ssl value, trimmed but not lower-cased, so the
        // administrator sees what is written in the file.
        relatorio.erro(AreaTls,
            onde + QStringLiteral(": pedida (database/ssl=") + settings.value(QStringLiteral("database/ssl")).trimmed()
                + QStringLiteral("), mas ") + erro.tlsFailureReason(),
            fazer);
        return;
    }
    if (erro.connectionLost()) {
        relatorio.erro(Area,
            onde + QStringLiteral(": o servidor não respondeu (") + erro.userMessage() + QLatin1Char(')'),
            QStringLiteral("confira se o servidor está ligado e aceita conexões, o nome em sys.txt e ")
                + ondeFica(settings, QStringLiteral("database/port")));
        return;
    }
    relatorio.erro(Area, onde + QStringLiteral(": recusada (") + erro.userMessage() + QLatin1Char(')'),
        conselhoDaRecusa(settings, conexao, erro));
}

QString modoPedido(const workstation::Settings &settings)
{
    const QString modo = settings.value(QStringLiteral("database/ssl")).trimmed().toLower();
    // An empty or blank database/ssl reads as "off". Other values are only trimmed and
    // lower-cased, not checked against known modes.
    return modo.isEmpty() ? QStringLiteral("off") : modo;
}

void verificaCriptografia(Relatorio &relatorio, const workstation::Settings &settings, db::Connection &conexao)
{
    const QString pedido = QStringLiteral("pedida database/ssl=") + modoPedido(settings);
    const QString cifra = conexao.tlsCipher();
    // An empty cipher means the session is not encrypted. A loopback or "localhost" server still
    // gets OK; any other server gets AVISO.
    if (cifra.isEmpty()) {
        if (servidorLocal(conexao.server())) {
            relatorio.ok(AreaTls, pedido + QStringLiteral("; sem criptografia, num servidor deste computador"));
            return;
        }
        relatorio.aviso(AreaTls,
            pedido
                + QStringLiteral("; o link está em texto claro: senhas e dados passam pela rede "
                                 "sem proteção"),
            QStringLiteral("configure database/ssl=verify-identity e database/sslCa em ")
                + nativo(settings.fileOf(QStringLiteral("database/ssl"))));
        return;
    }
    // Only Ssl_version is asked for. If the row is absent, the version part of the line is left
    // blank.
    const QHash<QString, QString> ssl = situacoes(conexao, QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'"));
    const QString obtido
        = QStringLiteral("; obtida ") + ssl.value(QStringLiteral("ssl_version")) + QLatin1Char(' ') + cifra;
    // Encryption without certificate checking (Mode::Required) is still AVISO. Any other mode that
    // produced a cipher is OK.
    if (settings.databaseTls().mode == db::TlsOptions::Mode::Required) {
        relatorio.aviso(AreaTls, pedido + obtido + QStringLiteral(", sem conferir o certificado do servidor"),
            QStringLiteral("use database/ssl=verify-identity (ou verify-ca) com a autoridade em "
                           "database/sslCa, em ")
                + nativo(settings.fileOf(QStringLiteral("database/ssl"))));
        return;
    }
    relatorio.ok(AreaTls, pedido + obtido);
}

void verificaCluster(Relatorio &relatorio, db::Connection &conexao)
{
    QString ligado;
    try {
        ligado = leitura(conexao, QStringLiteral("SELECT @@wsrep_on"));
    } catch (const db::Error &erro) {
        // Only a lost connection is rethrown, to reach verificaConexao's handler. Any other error
        // leaves ligado empty, and the server is reported as not a Galera node.
        if (erro.connectionLost())
            throw;
        // A server without the variable (MySQL) is no Galera node.
    }
    // wsrep_on counts as on when it is "1" or "ON" in any case. Anything else, empty included,
    // means not a node.
    if (ligado != QLatin1String("1") && ligado.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0) {
        relatorio.ok(AreaCluster, QStringLiteral("o servidor não é nó de um cluster Galera"));
        return;
    }
    const QHash<QString, QString> wsrep = situacoes(conexao, QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_%'"));
    const QString tamanho = wsrep.value(QStringLiteral("wsrep_cluster_size"));
    const QString estadoDoCluster = wsrep.value(QStringLiteral("wsrep_cluster_status"));
    const QString estadoDoNo = wsrep.value(QStringLiteral("wsrep_local_state_comment"));
    const QString achado
        = QStringLiteral("nó de um cluster Galera de %1; cluster %2, este nó %3")
              .arg(tamanho == QLatin1String("1") ? QStringLiteral("1 nó") : QString(tamanho + QStringLiteral(" nós")),
                  estadoDoCluster, estadoDoNo);
    // The cluster status is checked before the node state. A node outside the primary component is
    // therefore ERRO whatever its local state.
    if (estadoDoCluster.compare(QLatin1String("Primary"), Qt::CaseInsensitive) != 0) {
        relatorio.erro(AreaCluster,
            achado
                + QStringLiteral(": este nó não faz parte do componente primário e "
                                 "recusa leituras e gravações"),
            QStringLiteral("veja wsrep_cluster_status nos outros nós e restabeleça o quórum do cluster"));
        return;
    }
    if (estadoDoNo.compare(QLatin1String("Synced"), Qt::CaseInsensitive) != 0) {
        relatorio.aviso(AreaCluster, achado + QStringLiteral(": o nó ainda não está sincronizado"),
            QStringLiteral("espere o nó chegar a Synced ou aponte sys.txt para outro nó"));
        return;
    }
    relatorio.ok(AreaCluster, achado);
}

} // namespace

std::unique_ptr<db::Connection> verificaConexao(
    Relatorio &relatorio, const workstation::Settings &settings, const Destino &destino)
{
    // An empty server means sys.txt gave nothing. No opening is tried, and the advice points back
    // to the sys.txt line written earlier.
    if (destino.servidor.isEmpty()) {
        relatorio.erro(
            Area, QStringLiteral("não tentada: sys.txt não diz o servidor"), QStringLiteral("corrija sys.txt (acima)"));
        return nullptr;
    }
    auto conexao = std::make_unique<db::Connection>();
    conexao->setServer(destino.servidor);
    // The connection's database is overridden only when banco.txt gave one.
    if (!destino.banco.isEmpty())
        conexao->setDatabase(destino.banco);
    std::optional<QString> senha1;
    try {
        // Any std::runtime_error from these two calls produces one summary ERRO that points to the
        // settings errors above, and no opening is tried. Past this block senha1 always holds a
        // value, which the later *senha1 relies on.
        workstation::applyConnectionSettings(*conexao, settings);
        senha1 = settings.databasePassword1();
    } catch (const std::runtime_error &) {
        relatorio.erro(Area, QStringLiteral("não tentada: as configurações da conexão têm valores inválidos"),
            QStringLiteral("corrija as configurações apontadas acima"));
        return nullptr;
    }
    // Built after the settings are applied, so it shows the port and user the connection will
    // really use, e.g. "servidor db porta 3306, banco prod, usuário op".
    QString destinoEscrito
        = QStringLiteral("servidor %1 porta %2, banco %3, usuário %4")
              .arg(conexao->server(), QString::number(conexao->port()), conexao->database(), conexao->userName());
    if (!conexao->otherServers().isEmpty()) {
        QStringList outros;
        for (const db::ServerAddress &outro : conexao->otherServers())
            outros.append(
                outro.port == 0 ? outro.host : QString(outro.host + QLatin1Char(':') + QString::number(outro.port)));
        destinoEscrito += QStringLiteral(" (depois ") + outros.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // The servers of database/hosts that an opening passed over, and why.
    QStringList pulados;
    // Only servers passed over with an error are collected; a call with a null falha adds nothing.
    conexao->setFailoverObserver([&pulados](const QString &servidor, const db::Error *falha) {
        if (falha)
            pulados.append(servidor + QStringLiteral(" (") + falha->userMessage() + QLatin1Char(')'));
    });
    // The observer sees this function's list: it goes before the
    // connection is handed on (returning moves the pointer, not the object).
    const auto semObservador = qScopeGuard([aberta = conexao.get()] { aberta->setFailoverObserver({}); });
    // The timer restarts before the second attempt, so the reported time covers only the opening
    // that succeeded.
    QElapsedTimer relogio;
    relogio.start();
    QString senhaUsada = QStringLiteral("senha 1");
    conexao->setPassword(*senha1);
    try {
        conexao->open();
    } catch (const db::Error &primeira) {
        // As a station does: the second password only after the first was
        // refused, not when the server is away or the encrypted link failed.
        if (primeira.connectionLost()
            || (conexao->tls().encrypted() && primeira.tlsFailure() != db::TlsFailure::None)) {
            explicaFalha(relatorio, settings, *conexao, primeira, destinoEscrito);
            return nullptr;
        }
        try {
            conexao->setPassword(settings.databasePassword2());
            senhaUsada = QStringLiteral("senha 2");
            relogio.restart();
            conexao->open();
        } catch (const workstation::MissingSetting &) {
            explicaFalha(relatorio, settings, *conexao, primeira, destinoEscrito);
            return nullptr;
        } catch (const db::Error &segunda) {
            // The second password refused tells nothing new when the first
            // met another fault (a wrong database name, a blocked computer):
            // that one is what the administrator must see.
            const bool recusaDaSegundaSo
                = segunda.number() == ErroLoginRecusado && primeira.number() != ErroLoginRecusado;
            // If the first attempt failed with 1049 and the second with 1045, the 1049 is reported
            // with ", senha 1 (a senha 2 foi recusada)". If both failed with 1045, the second
            // error is reported with ", senhas 1 e 2".
            explicaFalha(relatorio, settings, *conexao, recusaDaSegundaSo ? primeira : segunda,
                destinoEscrito
                    + (recusaDaSegundaSo ? QStringLiteral(", senha 1 (a senha 2 foi recusada)")
                                         : QStringLiteral(", senhas 1 e 2")));
            return nullptr;
        }
    }
    const qint64 ms = relogio.elapsed();
    relatorio.ok(Area,
        destinoEscrito + QStringLiteral(" (") + senhaUsada + QStringLiteral("): aberta em ") + QString::number(ms)
            + QStringLiteral(" ms, no servidor ") + conexao->serverInUse());
    // Each passed-over server becomes its own AVISO after the OK, even though the opening
    // succeeded.
    for (const QString &pulado : pulados)
        relatorio.aviso(QStringLiteral("Servidores"), QStringLiteral("a conexão passou adiante de ") + pulado,
            QStringLiteral("confira esse servidor, ou tire-o de sys.txt ou de ")
                + ondeFica(settings, QStringLiteral("database/hosts")));
    // These follow-up reads share one handler. Any db::Error, including a lost connection rethrown
    // by verificaCluster, gives one ERRO and null, and the OK lines already written stay in the
    // report.
    try {
        verificaCriptografia(relatorio, settings, *conexao);
        relatorio.ok(QStringLiteral("Servidor"),
            QStringLiteral("versão ") + leitura(*conexao, QStringLiteral("SELECT VERSION()")));
        verificaCluster(relatorio, *conexao);
    } catch (const db::Error &erro) {
        relatorio.erro(Area, QStringLiteral("caiu logo depois de aberta: ") + erro.userMessage(),
            QStringLiteral("confira o servidor e a rede, e rode o diagnóstico de novo"));
        return nullptr;
    }
    // semObservador is declared after conexao, so on every exit it runs first and its raw pointer
    // still reaches a live connection. On this path the object now belongs to the caller.
    return conexao;
}

} // namespace diagnostico
