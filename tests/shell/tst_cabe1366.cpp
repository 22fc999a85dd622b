// Every screen on the floor's common 1366×768 display, with the demo's data:
// the window fits the screen, and no label, button, box, column title or
// cell shows its text cut (the text's width against its cell).

#include "support/TestWorkstation.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/StatusBar.h"
#include "session/InstanciaDeTela.h"
#include "session/RegistroDeTelas.h"
#include "session/Sessao.h"
#include "shell/TelasDoPrograma.h"
#include "shell/UOrdemProducao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize Tela(1366, 768);
const QString Banco = u"ordem_cabe1366"_s;

QString semEComercial(QString texto)
{
    return texto.remove(u'&');
}

// Whether any of the text's lines is wider than `largura` in `metrica`.
bool passaDe(const QFontMetrics &metrica, const QString &texto, int largura)
{
    for (const QString &linha : texto.split(QRegularExpression(u"[\r\n]"_s))) {
        if (metrica.horizontalAdvance(linha) > largura)
            return true;
    }
    return false;
}

QString nome(const QWidget *controle)
{
    return controle->objectName().isEmpty() ? QString::fromLatin1(controle->metaObject()->className())
                                            : controle->objectName();
}

// The widget is shown and lies inside its window's visible part.
bool aVista(const QWidget *controle)
{
    return controle->isVisibleTo(controle->window()) && controle->isVisible() && controle->width() > 0;
}

void cortesDaGrade(const QTableView *grade, QStringList &cortes)
{
    const QAbstractItemModel *modelo = grade->model();
    if (!modelo)
        return;
    const QFontMetrics metrica(grade->font());
    const QFontMetrics metricaDoTitulo(grade->horizontalHeader()->font());
    const int visivel = grade->viewport()->width();
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
        if (grade->isColumnHidden(coluna) || grade->columnWidth(coluna) == 0)
            continue;
        const int largura = grade->columnWidth(coluna);
        // Hidden past the right edge, with or without a scroll bar to it.
        if (grade->horizontalHeader()->sectionViewportPosition(coluna) + largura > visivel + 1)
            cortes << u"%1: a coluna %2 passa da borda (%3 de %4 pixels)"_s.arg(nome(grade))
                          .arg(coluna)
                          .arg(grade->horizontalHeader()->sectionPosition(coluna) + largura)
                          .arg(visivel);
        const QString titulo = modelo->headerData(coluna, Qt::Horizontal).toString();
        const QHeaderView *cabecalho = grade->horizontalHeader();
        const bool tituloCortado = (int(cabecalho->defaultAlignment()) & Qt::TextWordWrap) != 0
            ? passaDe(metricaDoTitulo, QString(titulo).replace(u' ', u'\n'), largura - 8)
                || metricaDoTitulo.boundingRect(QRect(0, 0, largura - 8, 100000), Qt::TextWordWrap, titulo).height()
                    > cabecalho->height()
            : passaDe(metricaDoTitulo, titulo, largura - 8);
        if (cabecalho->isVisible() && tituloCortado)
            cortes << u"%1: o título \"%2\" não cabe em %3×%4 pixels"_s.arg(nome(grade), titulo)
                          .arg(largura)
                          .arg(cabecalho->height());
        for (int linha = 0; linha < std::min(modelo->rowCount(), 200); ++linha) {
            const QModelIndex indice = modelo->index(linha, coluna);
            const QString texto = indice.data().toString();
            const QVariant fonte = indice.data(Qt::FontRole);
            const QFontMetrics metricaDaCelula(fonte.isValid() ? fonte.value<QFont>() : grade->font());
            // A wrapping grid may break a text at its blanks, if its row is
            // tall enough for the lines; a word is never broken.
            const bool cortado = grade->wordWrap()
                ? passaDe(metricaDaCelula, QString(texto).replace(u' ', u'\n'), largura - 6)
                    || metricaDaCelula
                            .boundingRect(QRect(0, 0, largura - 6, 100000), Qt::TextWordWrap,
                                QString(texto).replace(u'\r', u'\n'))
                            .height()
                        > grade->rowHeight(linha)
                : passaDe(metricaDaCelula, texto, largura - 6);
            if (cortado) {
                cortes << u"%1: \"%2\" não cabe na coluna \"%3\" (%4×%5 pixels)"_s.arg(nome(grade), texto, titulo)
                              .arg(largura)
                              .arg(grade->rowHeight(linha));
                break;
            }
        }
    }
}

// What the window shows cut, one line per text.
QStringList cortes(QWidget *janela)
{
    QStringList achados;
    const QRect disponivel = janela->screen()->availableGeometry();
    if (janela->frameGeometry().width() > disponivel.width() || janela->frameGeometry().height() > disponivel.height())
        achados << u"a janela (%1×%2) não cabe na tela (%3×%4)"_s.arg(janela->frameGeometry().width())
                       .arg(janela->frameGeometry().height())
                       .arg(disponivel.width())
                       .arg(disponivel.height());
    const QRect area = janela->rect();
    for (QWidget *controle : janela->findChildren<QWidget *>()) {
        if (!aVista(controle) || controle->window() != janela)
            continue;
        const QRect ondeEsta(controle->mapTo(janela, QPoint(0, 0)), controle->size());
        const bool fora = !area.contains(ondeEsta.topLeft()) || ondeEsta.right() > area.right() + 1;
        if (auto *rotulo = qobject_cast<QLabel *>(controle)) {
            if (rotulo->text().isEmpty() || rotulo->wordWrap() || !rotulo->pixmap().isNull())
                continue;
            // The main window's status bar is designed wider than the window:
            // its panels at the edge and past it hold fixed texts, no value
            // (the user's code and login lie well inside).
            if (qobject_cast<widgets::StatusBar *>(rotulo->parentWidget()) && ondeEsta.right() > area.right())
                continue;
            if (fora)
                achados << u"o rótulo \"%1\" está fora da janela"_s.arg(rotulo->text());
            else if (passaDe(rotulo->fontMetrics(), semEComercial(rotulo->text()),
                         rotulo->contentsRect().width() - 2 * rotulo->margin()))
                achados << u"o rótulo \"%1\" não cabe em %2 pixels"_s.arg(rotulo->text()).arg(rotulo->width());
        } else if (auto *botao = qobject_cast<QAbstractButton *>(controle)) {
            if (botao->text().isEmpty())
                continue;
            const auto *ferramenta = qobject_cast<QToolButton *>(botao);
            int largura = botao->width() - 6;
            if (ferramenta && ferramenta->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !botao->icon().isNull())
                largura -= botao->iconSize().width() + 4;
            if (fora)
                achados << u"o botão \"%1\" está fora da janela"_s.arg(botao->text());
            else if (passaDe(botao->fontMetrics(), semEComercial(botao->text()), largura))
                achados << u"o botão \"%1\" não cabe em %2 pixels"_s.arg(botao->text()).arg(botao->width());
        } else if (auto *caixa = qobject_cast<QLineEdit *>(controle)) {
            int largura = caixa->contentsRect().width() - 6;
            for (const QAction *acao : caixa->actions())
                largura -= acao->isVisible() ? caixa->height() : 0;
            if (fora)
                achados << u"a caixa %1 está fora da janela"_s.arg(nome(caixa));
            else if (passaDe(caixa->fontMetrics(), caixa->displayText(), largura))
                achados << u"a caixa %1 corta \"%2\""_s.arg(nome(caixa), caixa->displayText());
        } else if (auto *lista = qobject_cast<QComboBox *>(controle)) {
            if (fora)
                achados << u"a lista %1 está fora da janela"_s.arg(nome(lista));
            // The closed list shows the chosen entry; any entry may be chosen.
            for (int i = 0; i < lista->count(); ++i) {
                if (passaDe(lista->fontMetrics(), lista->itemText(i), lista->width() - 30)) {
                    achados << u"a lista %1 corta \"%2\""_s.arg(nome(lista), lista->itemText(i));
                    break;
                }
            }
        } else if (auto *grade = qobject_cast<QTableView *>(controle)) {
            if (fora)
                achados << u"a grade %1 está fora da janela"_s.arg(nome(grade));
            cortesDaGrade(grade, achados);
        }
    }
    return achados;
}

void espera(int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < milissegundos)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Keys by the key map's names (F5, Enter, Down), else text.
void digita(const QString &pedaco)
{
    static const QRegularExpression nomeDeTecla(u"^(F\\d{1,2}|Esc|Enter|Tab|Up|Down|Space|Ctrl\\+.+)$"_s);
    QWidget *alvo = QApplication::focusWidget();
    QVERIFY(alvo);
    if (!nomeDeTecla.match(pedaco).hasMatch()) {
        QTest::keyClicks(alvo, pedaco);
        return;
    }
    const QKeySequence tecla = QKeySequence::fromString(pedaco == u"Enter"_s ? u"Return"_s : pedaco);
    QTest::keyClick(alvo, tecla[0].key(), tecla[0].keyboardModifiers());
}

} // namespace

class TestCabe1366 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<dialogs::TestSeam> m_seam;
    std::vector<std::unique_ptr<QWidget>> m_abertas;

    static bool sql(const QStringList &argumentos)
    {
        QProcess processo;
        processo.start(u"bash"_s,
            QStringList {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/mariadb.sh"), u"sql"_s,
                qEnvironmentVariable("ORDEM_TEST_DB_DIR")}
                + argumentos);
        return processo.waitForFinished(60000) && processo.exitCode() == 0;
    }

    // The screen registered under `instancia` on top of the screens that
    // open it, each shown as the program shows it, with `entrada` typed.
    QWidget *abre(const QString &instancia, const QStringList &entrada)
    {
        const sessao::TelaRegistrada *tela = sessao::telaRegistrada(instancia);
        if (!tela)
            return nullptr;
        QWidget *dono = frmOrdemProducao;
        if (sessao::telaRegistrada(tela->abertaPor))
            dono = abre(tela->abertaPor, {});
        QWidget *criada = tela->cria(dono, nullptr);
        if (dono == frmOrdemProducao)
            m_abertas.emplace_back(criada);
        sessao::lugarDaInstancia(tela->instancia) = criada;
        criada->setWindowModality(Qt::NonModal);
        criada->show();
        criada->activateWindow();
        if (!QTest::qWaitForWindowActive(criada))
            qWarning("%s was not shown", qPrintable(instancia));
        espera(200);
        for (const QString &pedaco : entrada) {
            digita(pedaco);
            espera(100);
        }
        return criada;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), Tela);
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORDEM_TEST_DB_DIR"), "the tests' private server is needed");
        sql({u"-e"_s, u"DROP DATABASE IF EXISTS "_s + Banco});
        QProcess carga;
        carga.start(u"bash"_s,
            {QStringLiteral(ORDEM_SOURCE_DIR "/scripts/demo-database.sh"), u"load"_s,
                qEnvironmentVariable("ORDEM_TEST_DB_DIR"), Banco});
        QVERIFY(carga.waitForFinished(120000));
        QVERIFY2(carga.exitCode() == 0, carga.readAllStandardError().constData());
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_estacao->pointAt(Banco);
        m_seam = std::make_unique<dialogs::TestSeam>();
        frmOrdemProducao = new TfrmOrdemProducao;
        registraTelasDoPrograma();
        QVERIFY(frmOrdemProducao->FormCreate());
        sessao::Usuario operador;
        operador.login = u"OPERADOR"_s;
        operador.codusur = u"1"_s;
        operador.codigo = 1;
        sessao::tornaUsuarioAtual(operador, u"1"_s);
        SegueOperacao = 1;
    }

    void cleanupTestCase()
    {
        m_abertas.clear();
        delete frmOrdemProducao.data();
        m_seam.reset();
        m_estacao.reset();
        sql({u"-e"_s, u"DROP DATABASE IF EXISTS "_s + Banco});
    }

    void cleanup()
    {
        for (auto &aberta : m_abertas)
            aberta->close();
        m_abertas.clear();
        if (frmOrdemProducao)
            frmOrdemProducao->hide();
    }

    void nadaCortado_data()
    {
        QTest::addColumn<QString>("instancia");
        QTest::addColumn<QStringList>("entrada");
        QTest::newRow("main window") << u"frmOrdemProducao"_s << QStringList {};
        QTest::newRow("board") << u"frmStatusGeral"_s << QStringList {};
        QTest::newRow("workshops: list") << u"frmCadOficina"_s << QStringList {};
        QTest::newRow("workshops: details") << u"frmCadOficina"_s << QStringList {u"OURO"_s, u"Down"_s, u"Space"_s};
        QTest::newRow("products") << u"frmCadProd"_s << QStringList {};
        QTest::newRow("composition") << u"frmComposicao"_s << QStringList {};
        QTest::newRow("item history") << u"frmHistoricoItem"_s << QStringList {u"1007"_s, u"Enter"_s};
        QTest::newRow("losses and times") << u"frmPerdasTempos"_s << QStringList {u"F5"_s};
        QTest::newRow("stopped items") << u"frmItensParados"_s << QStringList {};
        QTest::newRow("workshop lookup") << u"frmProcOficina"_s << QStringList {};
    }

    void nadaCortado()
    {
        QFETCH(QString, instancia);
        QFETCH(QStringList, entrada);
        QWidget *janela = nullptr;
        if (instancia == frmOrdemProducao->objectName()) {
            janela = frmOrdemProducao;
            janela->show();
            QVERIFY(QTest::qWaitForWindowExposed(janela));
        } else {
            janela = abre(instancia, entrada);
        }
        QVERIFY(janela);
        espera(300);
        const QStringList achados = cortes(janela);
        QVERIFY2(achados.isEmpty(), qPrintable(achados.join(u'\n')));
        QVERIFY2(m_seam->shown.isEmpty(), qPrintable(m_seam->texts().join(u'\n')));
    }
};

// The offscreen display given the floor's screen size before the
// application starts.
int main(int argc, char *argv[])
{
    QTemporaryDir pasta;
    const QString configuracao = pasta.filePath(u"tela.json"_s);
    QFile arquivo(configuracao);
    if (!arquivo.open(QIODevice::WriteOnly))
        return 1;
    arquivo.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": %2,
                                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(Tela.width())
                      .arg(Tela.height())
                      .toUtf8());
    arquivo.close();
    qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + configuracao).toLocal8Bit());
    QApplication aplicacao(argc, argv);
    TestCabe1366 teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_cabe1366.moc"
