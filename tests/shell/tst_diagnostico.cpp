#include "support/SimulatedScale.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "shell/diagnostico/NecessidadesDoPrograma.h"
#include "shell/diagnostico/Relatorio.h"
#include "shell/diagnostico/VerificaRelogio.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Execucao
{
    int status = -1;
    QString saida;
    // "NIVEL Área" of every line that is not OK, in order.
    QStringList naoOk() const
    {
        QStringList linhas;
        for (const QString &linha : saida.split(QLatin1Char('\n'))) {
            if (linha.startsWith(u"AVISO "_s) || linha.startsWith(u"ERRO  "_s))
                linhas.append(linha.section(QLatin1Char(':'), 0, 0));
        }
        return linhas;
    }
};

} // namespace

// `ordem-producao --diagnostico`, the installed program run as an
// administrator runs it (no display, a workstation folder of its own),
// against the private server in the states it must tell apart.
class TestDiagnostico : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    QString m_usuario;
    // Distinctive, so that it is found wherever it would leak.
    QString m_senha;
    const QString m_chave = u"Chave-Cifra-7Qx41"_s;

    QString tls(const QString &arquivo) const { return TestDatabase::serverDir() + u"/tls/"_s + arquivo; }

    // The database as an administrator leaves it: the program's additions
    // and every advised index in place, and the stations' own account.
    void preparaBanco(bool comAcrescimos = true)
    {
        m_db = std::make_unique<TestDatabase>(u"diagnostico"_s);
        if (comAcrescimos)
            TestDatabase::runAsAdministrator(TestDatabase::scriptFile(u"schema-additions.sql"_s), m_db->name());
        m_db->exec(u"CREATE INDEX situacao_abertos ON situacao (usuariofinalizacao, codReparticao)"_s);
        m_db->exec(u"CREATE INDEX situacao_fim ON situacao (DataHoraFim)"_s);
        TestDatabase::runAsAdministrator(
            u"SET @station_user = %1, @station_host = '%', @station_password = %2, @station_require = 'SSL';\n"_s
                    .arg(m_db->admin().quote(m_usuario), m_db->admin().quote(m_senha))
                    .toUtf8()
                + TestDatabase::scriptFile(u"station-account.sql"_s),
            m_db->name());
    }

    // The station's files: the stations' account over a checked encrypted link.
    void configuraEstacao(const QMap<QString, QString> &outras = {})
    {
        QMap<QString, QString> valores {
            {u"database/user"_s, m_usuario},
            {u"database/password1"_s, m_senha},
            {u"database/password2"_s, m_senha},
            {u"database/ssl"_s, u"verify-identity"_s},
            {u"database/sslCa"_s, tls(u"ca.pem"_s)},
            {u"login/aesKey"_s, m_chave},
        };
        for (auto it = outras.cbegin(); it != outras.cend(); ++it)
            valores.insert(it.key(), it.value());
        m_estacao->writeSettings(valores);
        m_estacao->pointAt(m_db->name());
    }

    // The real program, copied into the workstation's program folder as an
    // installation has it, with no display at all.
    // A redirection of the shell's ("> /dev/full") applies to the program's output.
    Execucao roda(const QStringList &argumentos = {u"--diagnostico"_s}, const QString &redirecao = {})
    {
        const QString programa = m_estacao->programDir() + u"/ordem-producao"_s;
        QFile::remove(programa);
        if (!QFile::copy(QStringLiteral(ORDEM_PROGRAM), programa))
            qFatal("cannot copy the program");
        QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const QString &tela : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            ambiente.remove(tela);
        ambiente.insert(u"ORDEM_PRODUCAO_ROOT"_s, m_estacao->rootDir());
        QProcess processo;
        processo.setProcessEnvironment(ambiente);
        processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The events go on meanwhile: a simulated scale answers from here.
        QEventLoop espera;
        connect(&processo, &QProcess::finished, &espera, &QEventLoop::quit);
        QTimer::singleShot(120000, &espera, &QEventLoop::quit);
        if (redirecao.isEmpty())
            processo.start(programa, argumentos);
        else
            processo.start(
                u"/bin/sh"_s, QStringList {u"-c"_s, u"exec \"$0\" \"$@\" "_s + redirecao, programa} + argumentos);
        espera.exec();
        Execucao execucao;
        if (processo.state() != QProcess::NotRunning) {
            processo.kill();
            processo.waitForFinished();
        }
        // A program that crashed or hung has no exit status: -1.
        execucao.status = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
        execucao.saida = QString::fromUtf8(processo.readAllStandardOutput());
        return execucao;
    }

    void confereSemSegredos(const Execucao &execucao)
    {
        QVERIFY2(!execucao.saida.contains(m_senha), "the password was printed");
        QVERIFY2(!execucao.saida.contains(m_chave), "the login key was printed");
        // Plain text for a file as for a terminal.
        QVERIFY(!execucao.saida.contains(QChar(0x1b)));
    }

private Q_SLOTS:
    void init()
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        m_usuario = u"diag_"_s + pid;
        m_senha = u"Sen'ha%;\\x\"-Z9q"_s + pid;
        m_estacao = std::make_unique<TestWorkstation>();
    }

    void cleanup()
    {
        if (m_db) {
            try {
                m_db->exec(u"DROP USER IF EXISTS %1@'%'"_s.arg(m_db->admin().quote(m_usuario)));
            } catch (const std::exception &erro) {
                qWarning("could not drop %s: %s", qPrintable(m_usuario), erro.what());
            }
        }
        m_db.reset();
        m_estacao.reset();
    }

    void estados_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QStringList>("naoOk");
        QTest::addColumn<QStringList>("trechos");
        QTest::addColumn<int>("status");
        using L = QStringList;
        QTest::newRow("all fine on the stations' account")
            << u"tudo certo"_s << L {}
            << L {u"OK    Conexão criptografada: pedida database/ssl=verify-identity; obtida TLS"_s,
                   u"OK    Direitos em cadcomposicao: SELECT, INSERT, UPDATE, DELETE, como o programa precisa"_s,
                   u"OK    Acréscimo situacao.codfornec: presente"_s,
                   u"OK    Índice situacao_item: situacao (coditem, codSituacao) tem o índice idx_situacao_coditem"_s,
                   u"\nResumo: "_s}
            << 0;
        QTest::newRow("the administrator's account")
            << u"administrador"_s << L {u"AVISO Direitos no servidor todo"_s}
            << L {u"'root'@'localhost' tem, além do que o programa precisa: SELECT, INSERT"_s} << 0;
        QTest::newRow("the stations' account before the schema additions")
            << u"sem acréscimos"_s
            << L {u"ERRO  Acréscimo cadparametos.versaoExterna"_s, u"ERRO  Acréscimo cadfornec.TipoFornec"_s,
                   u"ERRO  Acréscimo situacao.codfornec"_s, u"ERRO  Acréscimo cadreparticao.Externo"_s}
            << L {u"Acréscimo situacao.codfornec: ausente, e esta conta não pode acrescentá-la (não tem ALTER em "
                  "situacao) — faça: rode como administrador scripts/schema-additions.sql, ou: alter table situacao "
                  "add codfornec int default 0;"_s}
            << 1;
        // The main window would add them at once: the self-check only reads.
        QTest::newRow("the administrator's account before the schema additions")
            << u"administrador sem acréscimos"_s
            << L {u"AVISO Direitos no servidor todo"_s, u"AVISO Acréscimo cadparametos.versaoExterna"_s,
                   u"AVISO Acréscimo cadfornec.TipoFornec"_s, u"AVISO Acréscimo situacao.codfornec"_s,
                   u"AVISO Acréscimo cadreparticao.Externo"_s}
            << L {u"Acréscimo situacao.codfornec: ausente; esta conta tem ALTER em situacao e o programa a "
                  "acrescenta ao abrir"_s,
                   u"OK    Acréscimo tabela cadusosis: ausente; o programa a faz quando uma tela de trabalho abre"_s}
            << 0;
        // Even the administrator's account cannot add a column to a missing table.
        QTest::newRow("the administrator's account, a table missing")
            << u"administrador, tabela faltando"_s
            << L {u"AVISO Direitos no servidor todo"_s, u"ERRO  Tabelas"_s,
                   u"ERRO  Acréscimo cadparametos.versaoExterna"_s}
            << L {u"ERRO  Acréscimo cadparametos.versaoExterna: a tabela cadparametos falta no banco (ou esta conta "
                  "não a vê), e com ela a coluna — faça: veja a linha Tabelas acima\n"_s}
            << 1;
        QTest::newRow("a missing right")
            << u"falta direito"_s << L {u"ERRO  Direitos em situacao"_s}
            << L {u"faltam UPDATE — faça: GRANT UPDATE ON `{banco}`.`situacao` TO '{usuario}'@'%';"_s} << 1;
        QTest::newRow("a right beyond the program's")
            << u"direito a mais"_s << L {u"AVISO Direitos em cadprod"_s}
            << L {u"além do que o programa precisa: DELETE — faça: REVOKE DELETE ON `{banco}`.`cadprod` FROM "
                  "'{usuario}'@'%';"_s}
            << 0;
        QTest::newRow("a missing index") << u"falta índice"_s << L {u"AVISO Índice situacao_fim"_s}
                                         << L {u"— faça: CREATE INDEX situacao_fim ON situacao (DataHoraFim);"_s} << 0;
        // The board compares both columns by equality: either order serves.
        QTest::newRow("the board's index with its columns the other way")
            << u"índice dos abertos invertido"_s << L {}
            << L {u"OK    Índice situacao_abertos: situacao (usuariofinalizacao, codReparticao) tem o índice "
                  "idx_situacao_reparticao_aberta"_s}
            << 0;
        // The scanner's order by codSituacao needs coditem first.
        QTest::newRow("the scanner's index with its columns the other way")
            << u"índice do item invertido"_s << L {u"AVISO Índice situacao_item"_s}
            << L {u"— faça: CREATE INDEX situacao_item ON situacao (coditem, codSituacao);"_s} << 0;
        // Without InnoDB's primary key in every index, the index on coditem
        // alone no longer serves (coditem, codSituacao).
        QTest::newRow("situacao on MyISAM")
            << u"situacao MyISAM"_s << L {u"ERRO  Motor de situacao"_s, u"AVISO Índice situacao_item"_s}
            << L {u"ERRO  Motor de situacao: MyISAM, sem transações nem bloqueios"_s,
                   u"ALTER TABLE situacao ENGINE=InnoDB;"_s}
            << 1;
        QTest::newRow("another written table on MyISAM") << u"cadsecao MyISAM"_s << L {u"AVISO Motor de cadsecao"_s}
                                                         << L {u"ALTER TABLE cadsecao ENGINE=InnoDB;"_s} << 0;
        QTest::newRow("a wrong TLS authority")
            << u"autoridade errada"_s << L {u"ERRO  Conexão criptografada"_s}
            << L {u"confira a autoridade indicada em \"database/sslCa\""_s, u"OK    Balança:"_s} << 1;
        QTest::newRow("the server away") << u"servidor fora"_s << L {u"ERRO  Conexão"_s}
                                         << L {u"o servidor não respondeu"_s,
                                                u"\"database/port\" em {programa}/ordem-producao.ini"_s,
                                                u"OK    Balança:"_s}
                                         << 1;
        QTest::newRow("the server away, the next of database/hosts taken")
            << u"servidor fora, outro da lista"_s << L {u"AVISO Servidores"_s}
            << L {u"(depois 127.0.0.1:{porta})"_s, u"ms, no servidor 127.0.0.1:{porta}"_s,
                   u"AVISO Servidores: a conexão passou adiante de 127.0.0.1:"_s}
            << 0;
        // The first password's reason, not the second one's refusal.
        QTest::newRow("a wrong database name, the second password wrong")
            << u"banco errado"_s << L {u"ERRO  Conexão"_s}
            << L {u"banco banco_que_nao_ha, usuário {usuario}, senha 1 (a senha 2 foi recusada): recusada ("_s,
                   u"— faça: confira o nome do banco em {programa}/banco.txt (lá está \"banco_que_nao_ha\")"_s}
            << 1;
        QTest::newRow("a refused login")
            << u"senhas erradas"_s << L {u"ERRO  Conexão"_s}
            << L {u"senhas 1 e 2: recusada ("_s,
                   u"— faça: confira \"database/user\" em {programa}/ordem-producao.ini, as senhas database/password1 "
                   "e database/password2"_s}
            << 1;
        // The workstation's root lost: the log's folder is made or the root
        // corrected, never a folder above opened to writing.
        QTest::newRow("no workstation root")
            << u"sem raiz"_s << L {u"AVISO Pasta raiz da estação"_s, u"AVISO Registro de suporte"_s}
            << L {u"— faça: crie a pasta {bkp} com direito de gravar para este usuário, ou aponte workstation/root "
                  "em {programa}/ordem-producao.ini para a pasta raiz certa da estação"_s}
            << 0;
        QTest::newRow("a bad setting in the user's file")
            << u"configuração ruim do usuário"_s << L {u"ERRO  Configurações"_s}
            << L {u"OK    Arquivo de configurações do usuário: {bkp}/ordem-producao.ini usado; vale sobre o do "
                  "sistema em: station/lockwaitseconds"_s,
                   u"\"station/lockWaitSeconds\" do arquivo de configurações {bkp}/ordem-producao.ini não é válida"_s}
            << 1;
        QTest::newRow("a user's file others may write")
            << u"arquivo do usuário ignorado"_s << L {u"AVISO Arquivo de configurações do usuário"_s}
            << L {u"{bkp}/ordem-producao.ini foi ignorado"_s} << 0;
        QTest::newRow("only the user's file")
            << u"só o arquivo do usuário"_s
            << L {u"AVISO Arquivo de configurações do sistema"_s, u"AVISO Direitos no servidor todo"_s}
            << L {u"AVISO Arquivo de configurações do sistema: {programa}/ordem-producao.ini não existe"_s,
                   u"OK    Arquivo de configurações do usuário: {bkp}/ordem-producao.ini usado; vale sobre o do "
                   "sistema em: database/connecttimeout, database/password1"_s}
            << 0;
        QTest::newRow("a key the user's file may not change")
            << u"chave do sistema no arquivo do usuário"_s << L {u"AVISO Configurações"_s}
            << L {u"não pode mudar database/ssl: só o arquivo do sistema decide essas configurações. — faça: mude "
                  "essas configurações no arquivo do sistema"_s,
                   u"OK    Conexão criptografada: pedida database/ssl=verify-identity"_s}
            << 0;
        QTest::newRow("the remote assistance program without a checksum")
            << u"assistência sem assinatura"_s << L {u"AVISO Assistência remota"_s}
            << L {u"{bkp}/ATUALIZACAO/AA_v3.exe presente, sem assinatura SHA-256"_s} << 0;
        QTest::newRow("the remote assistance program not matching its checksum")
            << u"assistência adulterada"_s << L {u"ERRO  Assistência remota"_s}
            << L {u"não confere com a assinatura SHA-256 configurada"_s} << 1;
        QTest::newRow("the remote assistance program matching its checksum")
            << u"assistência certa"_s << L {}
            << L {u"OK    Assistência remota: {bkp}/ATUALIZACAO/AA_v3.exe presente e confere"_s} << 0;
        QTest::newRow("no sys.txt") << u"sem sys.txt"_s << L {u"ERRO  Arquivo sys.txt"_s, u"ERRO  Conexão"_s}
                                    << L {u"ERRO  Arquivo sys.txt: não encontrado (procurado em {programa}/sys.txt"_s}
                                    << 1;
        QTest::newRow("a scale port that is not there")
            << u"balança sem porta"_s << L {u"ERRO  Balança"_s}
            << L {u"a porta /nonexistent/ttyDIAG não existe — faça: ligue a balança, ou corrija scale/port"_s} << 1;
        QTest::newRow("a scale port that is a folder")
            << u"balança numa pasta"_s << L {u"ERRO  Balança"_s}
            << L {u"ERRO  Balança: a porta {bkp} não é uma porta serial — faça: corrija scale/port em "
                  "{programa}/ordem-producao.ini\n"_s}
            << 1;
        QTest::newRow("a scale port that is another device")
            << u"balança em /dev/null"_s << L {u"ERRO  Balança"_s}
            << L {u"ERRO  Balança: a porta /dev/null não é uma porta serial — faça: corrija scale/port em "
                  "{programa}/ordem-producao.ini\n"_s}
            << 1;
    }

    void estados()
    {
        QFETCH(QString, estado);
        QFETCH(QStringList, naoOk);
        QFETCH(QStringList, trechos);
        QFETCH(int, status);

        preparaBanco(!estado.endsWith(u"sem acréscimos"_s));
        QMap<QString, QString> configuracoes;
        if (estado.startsWith(u"administrador"_s)) {
            configuracoes = {{u"database/user"_s, u"root"_s}, {u"database/password1"_s, TestDatabase::rootPassword()},
                {u"database/ssl"_s, u"off"_s}};
        }
        if (estado == u"administrador, tabela faltando"_s) {
            m_db->exec(u"DROP TABLE cadparametos"_s);
        } else if (estado == u"falta direito"_s) {
            m_db->exec(u"REVOKE UPDATE ON situacao FROM %1@'%'"_s.arg(m_db->admin().quote(m_usuario)));
        } else if (estado == u"direito a mais"_s) {
            m_db->exec(u"GRANT DELETE ON cadprod TO %1@'%'"_s.arg(m_db->admin().quote(m_usuario)));
        } else if (estado == u"falta índice"_s) {
            m_db->exec(u"DROP INDEX situacao_fim ON situacao"_s);
        } else if (estado == u"índice dos abertos invertido"_s) {
            m_db->exec(u"DROP INDEX situacao_abertos ON situacao"_s);
        } else if (estado == u"índice do item invertido"_s) {
            m_db->exec(u"DROP INDEX idx_situacao_coditem ON situacao"_s);
            m_db->exec(u"CREATE INDEX situacao_item_invertido ON situacao (codSituacao, coditem)"_s);
        } else if (estado == u"situacao MyISAM"_s) {
            m_db->exec(u"ALTER TABLE situacao ENGINE=MyISAM"_s);
        } else if (estado == u"cadsecao MyISAM"_s) {
            m_db->exec(u"ALTER TABLE cadsecao ENGINE=MyISAM"_s);
        } else if (estado == u"autoridade errada"_s) {
            configuracoes = {{u"database/sslCa"_s, tls(u"other-ca.pem"_s)}};
        } else if (estado.startsWith(u"servidor fora"_s)) {
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost));
            configuracoes = {{u"database/port"_s, QString::number(livre.serverPort())}};
            if (estado.endsWith(u"outro da lista"_s))
                configuracoes.insert(u"database/hosts"_s, u"127.0.0.1:"_s + QString::number(TestDatabase::port()));
        } else if (estado == u"banco errado"_s) {
            configuracoes = {{u"database/password2"_s, u"outra-Senha-2"_s}};
        } else if (estado == u"senhas erradas"_s) {
            configuracoes
                = {{u"database/password1"_s, u"outra-Senha-1"_s}, {u"database/password2"_s, u"outra-Senha-2"_s}};
        } else if (estado == u"configuração ruim do usuário"_s) {
            m_estacao->writeInBkp(u"ordem-producao.ini"_s, "[station]\nlockWaitSeconds=muito\n");
        } else if (estado == u"arquivo do usuário ignorado"_s) {
            m_estacao->writeInBkp(u"ordem-producao.ini"_s, "[database]\npassword1=outra\n");
            QFile::setPermissions(m_estacao->bkpDir() + u"/ordem-producao.ini"_s,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        } else if (estado == u"chave do sistema no arquivo do usuário"_s) {
            m_estacao->writeInBkp(u"ordem-producao.ini"_s, "[database]\nssl=off\n");
        } else if (estado.startsWith(u"assistência"_s)) {
            const QByteArray programa = "programa de assistência";
            m_estacao->writeInBkp(u"ATUALIZACAO/AA_v3.exe"_s, programa);
            // Its own checksum, or that of another file.
            if (estado == u"assistência certa"_s)
                configuracoes = {{u"assistance/sha256"_s,
                    QString::fromLatin1(QCryptographicHash::hash(programa, QCryptographicHash::Sha256).toHex())}};
            else if (estado == u"assistência adulterada"_s)
                configuracoes = {{u"assistance/sha256"_s,
                    QString::fromLatin1(
                        QCryptographicHash::hash("outro programa", QCryptographicHash::Sha256).toHex())}};
        } else if (estado == u"balança numa pasta"_s) {
            configuracoes = {{u"scale/port"_s, m_estacao->bkpDir()}};
        } else if (estado == u"balança em /dev/null"_s) {
            configuracoes = {{u"scale/port"_s, u"/dev/null"_s}};
        } else if (estado == u"balança sem porta"_s) {
            configuracoes = {{u"scale/port"_s, u"/nonexistent/ttyDIAG"_s}};
        }
        if (estado == u"só o arquivo do usuário"_s)
            configuracoes = {{u"database/user"_s, u"root"_s}, {u"database/password1"_s, TestDatabase::rootPassword()},
                {u"database/ssl"_s, QString()}, {u"database/sslCa"_s, QString()}};
        configuraEstacao(configuracoes);
        if (estado == u"só o arquivo do usuário"_s) {
            QFile sistema(m_estacao->programDir() + u"/ordem-producao.ini"_s);
            QVERIFY(sistema.open(QIODevice::ReadOnly));
            m_estacao->writeInBkp(u"ordem-producao.ini"_s, sistema.readAll());
            QVERIFY(sistema.remove());
        }
        if (estado == u"sem sys.txt"_s)
            QVERIFY(QFile::remove(m_estacao->programDir() + u"/sys.txt"_s));
        if (estado == u"sem raiz"_s) {
            // A file where the root should be: no folder can be made in it.
            QVERIFY(QDir(m_estacao->rootDir()).removeRecursively());
            QFile raiz(m_estacao->rootDir());
            QVERIFY(raiz.open(QIODevice::WriteOnly));
        }
        if (estado == u"banco errado"_s)
            m_estacao->writeBesideProgram(u"banco.txt"_s, "banco_que_nao_ha\n");

        const QString esquema = u"SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"_s;
        const QString colunasAntes = m_db->scalar(esquema);
        const Execucao execucao = roda();
        confereSemSegredos(execucao);
        // Nothing written: not the schema additions, not the support log.
        QCOMPARE(m_db->scalar(esquema), colunasAntes);
        QVERIFY(!QFile::exists(m_estacao->bkpDir() + u"/ordem-producao.log"_s));
        QCOMPARE(execucao.naoOk(), naoOk);
        for (QString trecho : trechos) {
            trecho.replace(u"{banco}"_s, m_db->name())
                .replace(u"{usuario}"_s, m_usuario)
                .replace(u"{programa}"_s, m_estacao->programDir())
                .replace(u"{bkp}"_s, m_estacao->bkpDir())
                .replace(u"{porta}"_s, QString::number(TestDatabase::port()));
            QVERIFY2(execucao.saida.contains(trecho), qPrintable(trecho + u"\nnot in:\n"_s + execucao.saida));
        }
        QVERIFY2(execucao.saida.endsWith(u"0 ERRO\n"_s) == (status == 0), qPrintable(execucao.saida));
        QCOMPARE(execucao.status, status);
    }

    // A report that could not be written is no clean bill of health.
    void saidaQueNaoGrava_data()
    {
        QTest::addColumn<QString>("redirecao");
        QTest::newRow("a full disk") << u">/dev/full"_s;
        QTest::newRow("a closed output") << u">&-"_s;
    }

    void saidaQueNaoGrava()
    {
        QFETCH(QString, redirecao);
        preparaBanco();
        configuraEstacao();
        QCOMPARE(roda().status, 0);
        QCOMPARE(roda({u"--diagnostico"_s}, redirecao).status, 2);
    }

    // `--diagnostico --balanca` takes one reading of the scale and shows it.
    void leituraDaBalanca_data()
    {
        QTest::addColumn<QList<QByteArray>>("respostas");
        QTest::addColumn<QString>("linha");
        QTest::newRow("a stable weight") << QList<QByteArray> {SimulatedScale::toledoFrame("01500")}
                                         << u"^OK    Leitura da balança: Peso lido da balança: 1[.,]500 kg\\.$"_s;
        QTest::newRow("a silent scale") << QList<QByteArray> {}
                                        << u"^AVISO Leitura da balança: .* — faça: ponha um peso no prato"_s;
    }

    void leituraDaBalanca()
    {
        QFETCH(QList<QByteArray>, respostas);
        QFETCH(QString, linha);
        preparaBanco();
        SimulatedScale balanca;
        balanca.answerEnquiries(respostas);
        configuraEstacao({{u"scale/port"_s, balanca.portName()}, {u"scale/timeoutMs"_s, u"1000"_s}});
        const Execucao execucao = roda({u"--diagnostico"_s, u"--balanca"_s});
        const QRegularExpression esperada(linha, QRegularExpression::MultilineOption);
        QVERIFY2(esperada.match(execucao.saida).hasMatch(), qPrintable(execucao.saida));
        QVERIFY(execucao.saida.contains(u"OK    Balança: a porta "_s + balanca.portName()));
        // Without --balanca the port is only opened, never read.
        const Execucao semLeitura = roda();
        QVERIFY(!semLeitura.saida.contains(u"Leitura da balança"_s));
    }

    // What the check asks of the account is what the stations' account
    // script grants, table by table.
    void direitosSaoOsDoScriptDaConta()
    {
        const QString script = QString::fromUtf8(TestDatabase::scriptFile(u"station-account.sql"_s));
        static const QRegularExpression grant(u"'GRANT ([A-Z, ]+) ON (\\w+) TO '"_s);
        QMap<QString, QStringList> doScript;
        for (auto it = grant.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch encontrado = it.next();
            doScript.insert(encontrado.captured(2), encontrado.captured(1).split(u", "_s));
        }
        QMap<QString, QStringList> doPrograma;
        for (const diagnostico::TabelaDoPrograma &tabela : diagnostico::tabelasDoPrograma())
            doPrograma.insert(tabela.nome, tabela.direitos);
        QCOMPARE(doPrograma, doScript);
    }

    // The indexes it advises are those of the deployment guide.
    void indicesSaoOsDoGuia()
    {
        QFile guia(QStringLiteral(ORDEM_SOURCE_DIR "/docs/DEPLOYMENT.md"));
        QVERIFY(guia.open(QIODevice::ReadOnly));
        static const QRegularExpression criacao(u"^(CREATE INDEX [^;]+;)"_s, QRegularExpression::MultilineOption);
        QStringList doGuia;
        for (auto it = criacao.globalMatch(QString::fromUtf8(guia.readAll())); it.hasNext();)
            doGuia.append(it.next().captured(1));
        QStringList doPrograma;
        for (const diagnostico::IndiceAconselhado &indice : diagnostico::indicesAconselhados())
            doPrograma.append(indice.comando());
        QCOMPARE(doPrograma, doGuia);
    }

    void relogio_data()
    {
        QTest::addColumn<qint64>("diferencaMs");
        QTest::addColumn<int>("fusoDoServidor");
        QTest::addColumn<QString>("saida");
        QTest::addColumn<QString>("local");
        // The figures in the workstation's language (the program's, pt_BR,
        // where the workstation names none), like the scale's "1,234 kg".
        QTest::newRow("a workstation in English")
            << qint64(-400) << -10800
            << u"OK    Relógio: o do servidor está 0.4 s atrás do desta estação\n"
               "OK    Fuso horário: o servidor usa UTC-03:00, esta estação UTC-03:00\n"_s
            << u"en_US"_s;
        QTest::newRow("together") << qint64(-400) << -10800
                                  << u"OK    Relógio: o do servidor está 0,4 s atrás do desta estação\n"
                                     "OK    Fuso horário: o servidor usa UTC-03:00, esta estação UTC-03:00\n"_s
            << u"pt_BR"_s;
        QTest::newRow("server ahead") << qint64(90500) << -10800
                                      << u"AVISO Relógio: o do servidor está 90,5 s à frente do desta estação: os "
                                         "passos levam a hora do servidor, e os operadores veem horas que não batem "
                                         "com as suas — faça: acerte os relógios pela rede (NTP) no servidor e nesta "
                                         "estação\n"
                                         "OK    Fuso horário: o servidor usa UTC-03:00, esta estação UTC-03:00\n"_s
            << u"pt_BR"_s;
        QTest::newRow("server behind, other zone")
            << qint64(-6000) << 0
            << u"AVISO Relógio: o do servidor está 6,0 s atrás do desta estação: os passos levam a hora do servidor, "
               "e os operadores veem horas que não batem com as suas — faça: acerte os relógios pela rede (NTP) no "
               "servidor e nesta estação\n"
               "AVISO Fuso horário: o servidor usa UTC+00:00, esta estação UTC-03:00 — faça: acerte o fuso horário do "
               "servidor (time_zone) ou o desta estação\n"_s
            << u"pt_BR"_s;
    }

    void relogio()
    {
        QFETCH(qint64, diferencaMs);
        QFETCH(int, fusoDoServidor);
        QFETCH(QString, saida);
        QFETCH(QString, local);
        QLocale::setDefault(QLocale(local));
        const auto restaura = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        QString escrito;
        QTextStream fluxo(&escrito);
        diagnostico::Relatorio relatorio(fluxo, {});
        diagnostico::avaliaRelogio(relatorio, diferencaMs, fusoDoServidor, -10800);
        QCOMPARE(escrito, saida);
        QVERIFY(!relatorio.temErro());
    }

    // Text from the server or the system cannot act on the terminal: every
    // control character shows as \xNN, tabs as a space.
    void caracteresDeControle_data()
    {
        QTest::addColumn<QString>("achado");
        QTest::addColumn<QString>("linha");
        QTest::newRow("an escape sequence from the server")
            << u"Unknown database '\x1b[2J\x1b]0;x\adb'"_s
            << u"ERRO  Conexão: Unknown database '\\x1b[2J\\x1b]0;x\\x07db' — faça: confira"_s;
        QTest::newRow("a C1 control and DEL")
            << u"a\u009b31mb\u007fc"_s << u"ERRO  Conexão: a\\x9b31mb\\x7fc — faça: confira"_s;
        QTest::newRow("tabs, a carriage return, accents kept")
            << u"ação\tfalhou\r\n\tdepois"_s << u"ERRO  Conexão: ação falhou depois — faça: confira"_s;
    }

    void caracteresDeControle()
    {
        QFETCH(QString, achado);
        QFETCH(QString, linha);
        QString escrito;
        QTextStream fluxo(&escrito);
        diagnostico::Relatorio relatorio(fluxo, {});
        // Turns an email address that shows up in the test data into something safe to print, so
        // the log never carries it whole.
        relatorio.erro(u"Conexão"_s, achado, u"confira"_s);
        QCOMPARE(escrito, linha + u"\n"_s);
    }

    // A message made for a box stays on one line, and a secret never shows.
    void umaLinhaSemSegredos()
    {
        QString escrito;
        QTextStream fluxo(&escrito);
        diagnostico::Relatorio relatorio(fluxo, {u"s3gr3d0-Longo"_s});
        relatorio.erro(
            u"Configurações"_s, u"A senha s3gr3d0-Longo foi recusada.\r\nVeja o arquivo."_s, u"corrija\na senha"_s);
        QVERIFY(!escrito.contains(u"s3gr3d0-Longo"_s));
        QCOMPARE(escrito.count(QLatin1Char('\n')), 1);
        QVERIFY(escrito.startsWith(u"ERRO  Configurações: A senha "_s));
        QVERIFY(escrito.endsWith(u"foi recusada. Veja o arquivo. — faça: corrija a senha\n"_s));
        QCOMPARE(relatorio.status(), 1);
    }
};

QTEST_MAIN(TestDiagnostico)
#include "tst_diagnostico.moc"
