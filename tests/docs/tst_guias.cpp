// The Portuguese guides against the program: every key they name is a key of
// the key map and every key of the map is in the operator's manual, under its
// window; every setting they name is in the shipped settings file, and the
// administrator's guide names every one of them; the pictures and pages they
// link to exist.

#include "screens/base/MapaDeTeclas.h"
#include "session/RegistroDeTelas.h"
#include "shell/TelasDoPrograma.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The guides and the settings file are read from the source tree named by the ORDEM_SOURCE_DIR
// macro, which is joined to the literal at compile time.
const QString Manual = QStringLiteral(ORDEM_SOURCE_DIR "/docs/pt-BR/manual-do-operador.md");
const QString GuiaDoAdministrador = QStringLiteral(ORDEM_SOURCE_DIR "/docs/pt-BR/guia-do-administrador.md");
const QString ArquivoDeConfiguracoes = QStringLiteral(ORDEM_SOURCE_DIR "/config/ordem-producao.ini");

// The window a key row names, for the windows that are no registered screen.
const QHash<QString, QString> LegendasFixas {
    {teclas::TodaTelaDeTrabalho.toString(), u"Todas as telas de trabalho"_s},
    {u"frmOrdemProducao"_s, u"ORDEM DE PRODUÇÃO"_s},
    {u"Login"_s, u"Login"_s},
};

QString leArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    // A missing file reads as empty text. initTestCase rejects an empty manual, administrator's
    // guide or settings file, so none of them passes the checks by being absent.
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll());
}

// Text outside fenced code blocks: an SQL or shell example names no key.
QString semBlocosDeCodigo(const QString &texto)
{
    QStringList linhas;
    bool dentro = false;
    for (const QString &linha : texto.split(u'\n')) {
        // A line whose trimmed text starts with ``` toggles the state and is dropped itself, so an
        // opening fence with a language tag such as ```sql still counts.
        if (linha.trimmed().startsWith(u"```"_s))
            dentro = !dentro;
        else if (!dentro)
            linhas << linha;
    }
    return linhas.join(u'\n');
}

QStringList trechosEmCodigo(const QString &texto)
{
    // Inline code is a backquoted run on one line. Its captures are what the later checks read as
    // a key, a setting or a section.
    static const QRegularExpression trecho(u"`([^`\n]+)`"_s);
    QStringList trechos;
    for (const QRegularExpressionMatch &m : trecho.globalMatch(semBlocosDeCodigo(texto)))
        trechos << m.captured(1);
    return trechos;
}

bool pareceTecla(const QString &trecho)
{
    // A span counts as a key when it is a function key, a named key, or a modifier followed by
    // anything, such as Ctrl+F9. Other spans are ignored by the key checks.
    static const QRegularExpression tecla(
        u"^(F\\d{1,2}|Esc|Enter|Return|Tab|Up|Down|Left|Right|Home|End|PgUp|PgDown|Del|Ins|Backspace|Space|"
        u"(Ctrl|Alt|Shift|Meta)\\+.+)$"_s);
    return tecla.match(trecho).hasMatch();
}

QString legendaDaJanela(const QString &janela)
{
    // A registered screen's caption comes first, then LegendasFixas. An unknown window gets an
    // empty caption, which faltasNaTabelaDeTeclas reports.
    if (const sessao::TelaRegistrada *tela = sessao::telaRegistrada(janela))
        return tela->legenda;
    return LegendasFixas.value(janela);
}

struct LinhaDeTecla
{
    QString janela; // as the guide writes it: the window's caption
    QString tecla; // as the key map names it
};

// The rows of the section "Teclas": | janela | `tecla` | o que faz |.
QList<LinhaDeTecla> tabelaDeTeclas(const QString &texto)
{
    QList<LinhaDeTecla> linhas;
    bool naSecao = false;
    for (const QString &linha : texto.split(u'\n')) {
        // Any level-two heading ends the previous section, and one containing Teclas starts the
        // table, so a numbered heading such as "## 11. Teclas" still matches.
        if (linha.startsWith(u"## "_s)) {
            naSecao = linha.contains(u"Teclas"_s);
            continue;
        }
        if (!naSecao || !linha.startsWith(u'|'))
            continue;
        // Splitting "| janela | `F5` | x |" on the bars gives five pieces with an empty first one,
        // so the window is cell 1 and the key is cell 2.
        const QStringList celulas = linha.split(u'|');
        if (celulas.size() < 4)
            continue;
        const QStringList teclasDaCelula = trechosEmCodigo(celulas.at(2));
        if (teclasDaCelula.isEmpty())
            continue; // the header and the line under it
        // Only the first code span of the key cell is taken.
        linhas.append({celulas.at(1).trimmed(), teclasDaCelula.first()});
    }
    return linhas;
}

// The faults of the manual's key table: rows of keys the map lacks, and
// keys of the map without a row under their window.
QStringList faltasNaTabelaDeTeclas(const QString &manual, const QList<teclas::Tecla> &mapa)
{
    QStringList faltas;
    const QList<LinhaDeTecla> linhas = tabelaDeTeclas(manual);
    // An empty table is itself a fault, so a manual that lost its section cannot pass with nothing
    // compared.
    if (linhas.isEmpty())
        return {u"o manual não tem a tabela de teclas (seção \"Teclas\")"_s};

    for (const LinhaDeTecla &linha : linhas) {
        // A row is backed when a map entry has its key name and its window's caption. The fallback
        // below also accepts a TodaTelaDeTrabalho key under any registered screen's caption, but
        // only when the row's text is not itself a name telaRegistrada knows.
        const bool existe = std::any_of(mapa.cbegin(), mapa.cend(), [&](const teclas::Tecla &t) {
            if (teclas::nome(t.tecla) != linha.tecla)
                return false;
            if (legendaDaJanela(t.janela) == linha.janela)
                return true;
            // A key of every working screen is a key of each of them.
            return t.janela == teclas::TodaTelaDeTrabalho && sessao::telaRegistrada(linha.janela) == nullptr
                && std::any_of(sessao::telasRegistradas().cbegin(), sessao::telasRegistradas().cend(),
                    [&](const sessao::TelaRegistrada &tela) { return tela.legenda == linha.janela; });
        });
        if (!existe)
            faltas << u"o manual cita %1 em %2, que o mapa de teclas não tem"_s.arg(linha.tecla, linha.janela);
    }
    // The reverse direction: each map entry needs a row with its caption and key name. For
    // example, the planted row with F2 under PONTO DE PARTIDA leaves that window's F6 unlisted.
    for (const teclas::Tecla &t : mapa) {
        const QString janela = legendaDaJanela(t.janela);
        if (janela.isEmpty()) {
            faltas << u"a janela %1 do mapa de teclas não tem legenda conhecida por este teste"_s.arg(t.janela);
            continue;
        }
        const QString nome = teclas::nome(t.tecla);
        const bool citada = std::any_of(linhas.cbegin(), linhas.cend(),
            [&](const LinhaDeTecla &linha) { return linha.janela == janela && linha.tecla == nome; });
        if (!citada)
            faltas << u"o manual não tem a tecla %1 de %2 (%3)"_s.arg(nome, janela, t.descricao);
    }
    return faltas;
}

// Keys named anywhere in a guide that no window of the map has.
QStringList teclasQueNaoExistem(const QString &guia, const QList<teclas::Tecla> &mapa)
{
    // Key names are pooled across windows, so this check only asks that some window has the key;
    // the table check ties keys to windows.
    QSet<QString> nomes;
    for (const teclas::Tecla &t : mapa)
        nomes.insert(teclas::nome(t.tecla));
    QStringList faltas;
    for (const QString &trecho : trechosEmCodigo(guia)) {
        // Spans that do not look like keys are skipped, and duplicates are removed so that a key
        // cited often is reported once.
        if (pareceTecla(trecho) && !nomes.contains(trecho))
            faltas << u"a tecla %1 não está no mapa de teclas"_s.arg(trecho);
    }
    faltas.removeDuplicates();
    return faltas;
}

struct Configuracoes
{
    QSet<QString> secoes;
    QSet<QString> chaves; // "section/key"
};

Configuracoes leConfiguracoes(const QString &ini)
{
    Configuracoes c;
    QString secao;
    // Only alphanumeric names are recognised. Comment lines and keys before the first section
    // header are ignored.
    static const QRegularExpression cabecalho(u"^\\[([A-Za-z0-9]+)\\]\\s*$"_s);
    static const QRegularExpression chave(u"^([A-Za-z0-9]+)\\s*="_s);
    for (const QString &linha : ini.split(u'\n')) {
        if (const QRegularExpressionMatch m = cabecalho.match(linha); m.hasMatch()) {
            secao = m.captured(1);
            c.secoes.insert(secao);
        } else if (const QRegularExpressionMatch m = chave.match(linha); m.hasMatch() && !secao.isEmpty()) {
            c.chaves.insert(secao + u'/' + m.captured(1));
        }
    }
    return c;
}

// `section/key` (also `section/key=value`) and `[section]` in a guide.
QStringList configuracoesCitadas(const QString &guia)
{
    // A setting is a lower-case section, a slash and a key starting with a letter; a trailing
    // =value is left out of the capture, so `scale/baudRate=9600` is cited as scale/baudRate.
    static const QRegularExpression configuracao(u"^([a-z]+/[A-Za-z][A-Za-z0-9]*)(=.*)?$"_s);
    static const QRegularExpression secao(u"^\\[[A-Za-z0-9]+\\]$"_s);
    QStringList citadas;
    for (const QString &trecho : trechosEmCodigo(guia)) {
        if (const QRegularExpressionMatch m = configuracao.match(trecho); m.hasMatch())
            citadas << m.captured(1);
        else if (secao.match(trecho).hasMatch())
            citadas << trecho;
    }
    citadas.removeDuplicates();
    return citadas;
}

QStringList configuracoesQueNaoExistem(const QString &guia, const Configuracoes &ini)
{
    QStringList faltas;
    for (const QString &citada : configuracoesCitadas(guia)) {
        // A cited [section] is checked against the section names with its brackets cut off by mid;
        // anything else is checked against the section/key pairs.
        const bool existe = citada.startsWith(u'[') ? ini.secoes.contains(citada.mid(1, citada.size() - 2))
                                                    : ini.chaves.contains(citada);
        if (!existe)
            faltas << u"%1 não está em config/ordem-producao.ini"_s.arg(citada);
    }
    return faltas;
}

QStringList configuracoesQueFaltam(const QString &guia, const Configuracoes &ini)
{
    const QStringList citadas = configuracoesCitadas(guia);
    QStringList faltas;
    // The guide is required to name the keys only, not the sections. The list is sorted because
    // QSet iteration order is unspecified, which keeps the report stable.
    for (const QString &chave : ini.chaves) {
        if (!citadas.contains(chave))
            faltas << u"o guia do administrador não fala de %1"_s.arg(chave);
    }
    faltas.sort();
    return faltas;
}

// Relative links ([texto](caminho) and ![figura](caminho)) whose file is missing.
QStringList ligacoesQuebradas(const QString &guia, const QString &pasta)
{
    // The target stops at ')', '#' or whitespace, so an anchor is dropped before the check, and a
    // link with a title after a space does not match at all.
    static const QRegularExpression ligacao(u"\\]\\(([^)#\\s]+)(#[^)]*)?\\)"_s);
    QStringList faltas;
    for (const QRegularExpressionMatch &m : ligacao.globalMatch(guia)) {
        const QString alvo = m.captured(1);
        // Links with a scheme are skipped; the rest resolve against the guide's folder.
        if (alvo.contains(u"://"_s))
            continue;
        if (!QFileInfo::exists(pasta + u'/' + alvo))
            faltas << u"%1 não existe"_s.arg(alvo);
    }
    return faltas;
}

QString juntas(const QStringList &faltas)
{
    // The faults are joined with a newline and two spaces, which indents each one under the
    // failing check's message.
    return faltas.join(u"\n  "_s);
}

} // namespace

class TestGuias : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void manualTemCadaTeclaDoMapaESoElas();
    void guiasCitamSoTeclasEConfiguracoesQueExistem_data();
    void guiasCitamSoTeclasEConfiguracoesQueExistem();
    void guiaDoAdministradorTemCadaConfiguracao();
    void figurasEPaginasExistem_data();
    void figurasEPaginasExistem();
    void verificacaoAcusaCadaFalta_data();
    void verificacaoAcusaCadaFalta();

private:
    QList<teclas::Tecla> m_mapa;
    Configuracoes m_ini;
};

void TestGuias::initTestCase()
{
    // The screens are registered first, since every caption lookup in the checks asks the
    // registry.
    registraTelasDoPrograma();
    m_mapa = teclas::mapa();
    m_ini = leConfiguracoes(leArquivo(ArquivoDeConfiguracoes));
    QVERIFY(!m_mapa.isEmpty());
    // database/port serves as a sample showing that the settings file was found and parsed.
    QVERIFY2(m_ini.chaves.contains(u"database/port"_s), qPrintable(ArquivoDeConfiguracoes));
    QVERIFY2(!leArquivo(Manual).isEmpty(), qPrintable(Manual));
    QVERIFY2(!leArquivo(GuiaDoAdministrador).isEmpty(), qPrintable(GuiaDoAdministrador));
}

void TestGuias::manualTemCadaTeclaDoMapaESoElas()
{
    const QStringList faltas = faltasNaTabelaDeTeclas(leArquivo(Manual), m_mapa);
    QVERIFY2(faltas.isEmpty(), qPrintable(juntas(faltas)));
}

void TestGuias::guiasCitamSoTeclasEConfiguracoesQueExistem_data()
{
    QTest::addColumn<QString>("guia");
    QTest::newRow("manual do operador") << Manual;
    QTest::newRow("guia do administrador") << GuiaDoAdministrador;
}

void TestGuias::guiasCitamSoTeclasEConfiguracoesQueExistem()
{
    QFETCH(QString, guia);
    const QString texto = leArquivo(guia);
    // Both guides are checked for keys and settings that do not exist. Only the administrator's
    // guide must also name every key, in the next test.
    const QStringList faltas = teclasQueNaoExistem(texto, m_mapa) + configuracoesQueNaoExistem(texto, m_ini);
    QVERIFY2(faltas.isEmpty(), qPrintable(juntas(faltas)));
}

void TestGuias::guiaDoAdministradorTemCadaConfiguracao()
{
    const QStringList faltas = configuracoesQueFaltam(leArquivo(GuiaDoAdministrador), m_ini);
    QVERIFY2(faltas.isEmpty(), qPrintable(juntas(faltas)));
}

void TestGuias::figurasEPaginasExistem_data()
{
    QTest::addColumn<QString>("guia");
    QTest::newRow("manual do operador") << Manual;
    QTest::newRow("guia do administrador") << GuiaDoAdministrador;
    QTest::newRow("README") << QStringLiteral(ORDEM_SOURCE_DIR "/README.md");
}

void TestGuias::figurasEPaginasExistem()
{
    QFETCH(QString, guia);
    // Links resolve from each guide's own folder, so README's links are relative to the source
    // root.
    const QStringList faltas = ligacoesQuebradas(leArquivo(guia), QFileInfo(guia).absolutePath());
    QVERIFY2(faltas.isEmpty(), qPrintable(juntas(faltas)));
}

// The checks above on small guides with one fault each: a check that finds
// nothing to compare must not pass for want of looking.
void TestGuias::verificacaoAcusaCadaFalta_data()
{
    QTest::addColumn<QString>("verificacao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("falta");

    // Every table case starts from the same heading, header row and rule row, so only the planted
    // row differs.
    const QString cabecalho = u"## 11. Teclas\n\n| janela | tecla | o que faz |\n|---|---|---|\n"_s;
    QTest::newRow("tecla que o mapa não tem, numa janela")
        << u"tabela"_s << cabecalho + u"| PONTO DE PARTIDA | `F9` | nada |\n"_s
        << u"o manual cita F9 em PONTO DE PARTIDA, que o mapa de teclas não tem"_s;
    QTest::newRow("tecla do mapa sob outra janela")
        << u"tabela"_s << cabecalho + u"| STATUS GERAL | `F7` | nada |\n"_s
        << u"o manual cita F7 em STATUS GERAL, que o mapa de teclas não tem"_s;
    QTest::newRow("tecla do mapa que o manual não cita")
        << u"tabela"_s << cabecalho + u"| PONTO DE PARTIDA | `F2` | lê a balança |\n"_s
        << u"o manual não tem a tecla F6 de PONTO DE PARTIDA"_s;
    QTest::newRow("manual sem a tabela") << u"tabela"_s << u"## Teclado\n\n`F5` atualiza.\n"_s
                                         << u"o manual não tem a tabela de teclas"_s;
    // `F5` must be a key of the map here, since this case is counted and expects the Ctrl+F9 fault
    // alone.
    QTest::newRow("tecla no texto que nenhuma janela tem")
        << u"texto"_s << u"Tecle `F5` ou `Ctrl+F9` para atualizar.\n"_s << u"a tecla Ctrl+F9 não está no mapa"_s;
    QTest::newRow("configuração que o arquivo não tem")
        << u"configuracoes"_s << u"Ajuste `scale/baudRate=9600` e `board/zoom`.\n"_s
        << u"scale/baudRate não está em config/ordem-producao.ini"_s;
    QTest::newRow("seção que o arquivo não tem") << u"configuracoes"_s << u"Na seção `[balanca]`, a porta.\n"_s
                                                 << u"[balanca] não está em config/ordem-producao.ini"_s;
    // Only two keys are cited, so many faults appear; this case only looks for one of them, and
    // its count is not compared.
    QTest::newRow("configuração do arquivo que o guia não cita")
        << u"todas"_s << u"Só `support/logKiB` e `database/port`.\n"_s
        << u"o guia do administrador não fala de support/logFiles"_s;
    // The ../ target resolves from the manual's folder, as the fallback branch below gives.
    QTest::newRow("figura que não existe")
        << u"ligacoes"_s << u"![A estação](../screenshots/estacao-que-nao-existe.png)\n"_s
        << u"../screenshots/estacao-que-nao-existe.png não existe"_s;
}

void TestGuias::verificacaoAcusaCadaFalta()
{
    QFETCH(QString, verificacao);
    QFETCH(QString, texto);
    QFETCH(QString, falta);

    QStringList faltas;
    // The verificacao column picks the checker. Any other value, here ligacoes, falls to the link
    // check against the manual's folder.
    if (verificacao == u"tabela"_s)
        faltas = faltasNaTabelaDeTeclas(texto, m_mapa);
    else if (verificacao == u"texto"_s)
        faltas = teclasQueNaoExistem(texto, m_mapa);
    else if (verificacao == u"configuracoes"_s)
        faltas = configuracoesQueNaoExistem(texto, m_ini);
    else if (verificacao == u"todas"_s)
        faltas = configuracoesQueFaltam(texto, m_ini);
    else
        faltas = ligacoesQuebradas(texto, QFileInfo(Manual).absolutePath());

    // startsWith lets the expected text be a prefix. For example, "o manual não tem a tecla F6 de
    // PONTO DE PARTIDA" matches without the key's description that the real message adds in
    // parentheses.
    const bool acusada
        = std::any_of(faltas.cbegin(), faltas.cend(), [&](const QString &f) { return f.startsWith(falta); });
    QVERIFY2(acusada, qPrintable(u"esperada: %1\nachadas:\n  %2"_s.arg(falta, juntas(faltas))));
    // Only the fault planted: the rest of the small guide is right.
    if (verificacao == u"configuracoes"_s || verificacao == u"texto"_s || verificacao == u"ligacoes"_s)
        QCOMPARE(faltas.size(), 1);
}

QTEST_MAIN(TestGuias)
#include "tst_guias.moc"
