#include "stations/StationSession.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "data/StatementRules.h"
#include "monitoring/UStatusGeral.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StringGrid.h"
#include "platform/scale/ScaleReader.h"
#include "registers/workshops/UCadOficina.h"
#include "session/Sessao.h"
#include "shell/UOrdemProducao.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One key per code point, so that accents, € and emoji arrive as typed.
void digita(QWidget *caixa, const QString &texto)
{
    for (const uint codigo : texto.toUcs4()) {
        const auto ponto = static_cast<char32_t>(codigo);
        const QString caractere = QString::fromUcs4(&ponto, 1);
        const int tecla = codigo < 128 ? QChar(static_cast<char16_t>(codigo)).toUpper().unicode() : 0;
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &solta);
    }
}

bool pareceErroCru(const QString &texto)
{
    return texto.contains(QLatin1String("SQL syntax")) || texto.contains(QLatin1String("Illegal mix"))
        || texto.contains(QLatin1String("You have an error"));
}

void textosHostis()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("single quote") << QStringLiteral("D'OURO");
    QTest::newRow("backslash") << QStringLiteral("C:\\OFICINA\\");
    QTest::newRow("injection") << QStringLiteral("\\' OR 1=1 -- ");
    QTest::newRow("percent and underscore") << QStringLiteral("100% _X_");
    QTest::newRow("accents and euro") << QStringLiteral("SÃO JOÃO €");
    QTest::newRow("emoji") << QStringLiteral("OURO 😀");
    QTest::newRow("2,000 characters") << QString(2000, QLatin1Char('A'));
}

// A named pipe no screen may open. Rich text loads an <img src=…> from the
// file it names, and opening a pipe to read waits for a writer: a watcher
// plays that writer at once, so a screen at fault stalls only for a moment,
// and it notes that the pipe was opened.
class FifoTrap
{
public:
    FifoTrap()
        : m_dir(QStringLiteral("/tmp/hXXXXXX")) // short: the path fits a department's 30 characters
        , m_path(m_dir.path() + QStringLiteral("/p"))
    {
        if (::mkfifo(QFile::encodeName(m_path).constData(), 0600) != 0)
            qFatal("mkfifo failed");
        m_watcher = std::thread([this] {
            const QByteArray path = QFile::encodeName(m_path);
            while (!m_stop) {
                // Only succeeds while someone has the pipe open to read.
                const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    m_opened = true;
                    ::close(writer);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~FifoTrap()
    {
        m_stop = true;
        m_watcher.join();
    }
    FifoTrap(const FifoTrap &) = delete;
    FifoTrap &operator=(const FifoTrap &) = delete;

    QString path() const { return m_path; }
    bool opened() const { return m_opened; }
    void reset() { m_opened = false; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_watcher;
};

// Why the labels of `window` do not show `stored` as typed; empty when
// they do. At least one label must show it, or the place was not reached.
QString whyNotAsTyped(QWidget *window, const QString &stored)
{
    window->grab(); // lays out and paints every label as the screen shows it
    QList<QLabel *> labels = window->findChildren<QLabel *>();
    if (auto *label = qobject_cast<QLabel *>(window))
        labels.prepend(label);
    int showing = 0;
    for (const QLabel *label : std::as_const(labels)) {
        if (!label->text().contains(stored))
            continue;
        ++showing;
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return label->objectName() + QStringLiteral(" shows it as rich text: ") + label->text();
    }
    return showing > 0 ? QString() : QStringLiteral("no label shows it");
}

// What an operator reads in the tooltip `tip`, shown for real over `over`.
QString toolTipAsRead(QWidget *over, const QString &tip)
{
    QToolTip::showText(over->mapToGlobal(QPoint(2, 2)), tip, over);
    QString read = tip;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(window);
        if (!label || !window->inherits("QTipLabel"))
            continue;
        label->grab();
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument document;
            document.setHtml(label->text());
            read = document.toPlainText();
        }
    }
    QToolTip::hideText();
    return read;
}

// Runs `inspect` on the first modal window that opens, then closes it.
void whenModalOpens(const std::function<void(QWidget *)> &inspect)
{
    auto *poll = new QTimer(qApp); // owned by the application should no window open
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inspect] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        inspect(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    poll->start(10);
}

} // namespace

// Hostile text through the entries the screens' own suites leave out: every
// text field of a new workshop, and the department and workshop names that
// the status board reads from the database. Each text is stored and found as
// typed, or refused with a clear message; nothing else changes.
class TestTextoHostil : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    std::unique_ptr<db::Connection> m_conexao;
    std::unique_ptr<dialogs::TestSeam> m_seam;

    std::unique_ptr<FifoTrap> m_armadilha;

    QStringList oficinas() { return m_db->rows(QStringLiteral("select * from cadfornec order by codfornec")); }

    // The status board refreshed on one item in department 1 at workshop 9, named as given.
    std::unique_ptr<TfrmStatusGeral> quadroCom(const QString &departamento, const QString &oficina)
    {
        m_db->exec(QStringLiteral("insert into cadreparticao (codreparticao, reparticao) values (1, ")
                   + m_db->admin().quote(departamento) + QStringLiteral(")"));
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values (9, ")
                   + m_db->admin().quote(oficina) + QStringLiteral(", 'O')"));
        m_db->exec(QStringLiteral("insert into situacao (codReparticao, coditem, numped, codcli, codfornec, status, "
                                  "DataHoraInicio, pesoEntrada) values (1, 101, 10, 42, 9, 'INICIADO', "
                                  "current_timestamp - interval 5 minute, 2.5)"));
        std::unique_ptr<TfrmStatusGeral> tela(criaTela<TfrmStatusGeral>(nullptr, m_conexao.get()));
        tela->btnAtualizarClick();
        return tela;
    }

    // The real message box and input query, as every screen's go through dialogs.
    void throughARealDialog(const QString &place, const QString &texto)
    {
        m_seam.reset();
        QString porque = QStringLiteral("no window opened");
        whenModalOpens([&](QWidget *janela) { porque = whyNotAsTyped(janela, texto); });
        if (place == u"message box") {
            // The server's own words quote the stored value on the first line.
            dialogs::reportError(nullptr, QStringLiteral("Duplicate entry '") + texto
                                              + QStringLiteral("' for key 'fornecedor'"));
        } else {
            QString resposta;
            dialogs::inputQuery(nullptr, QStringLiteral("Confirma?"), texto, resposta);
        }
        QVERIFY2(porque.isEmpty(), qPrintable(porque));
    }

    void throughTheRegisterGrid(const QString &texto)
    {
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values (9, ")
                   + m_db->admin().quote(texto) + QStringLiteral(", 'O')"));
        std::unique_ptr<TfrmCadOficina> tela(criaTela<TfrmCadOficina>(nullptr, m_conexao.get()));
        tela->show();
        QAbstractItemModel *modelo = tela->DBGrid1->model();
        QModelIndex celula;
        for (int coluna = 0; coluna < modelo->columnCount() && !celula.isValid(); ++coluna) {
            const QModelIndexList naColuna = modelo->match(modelo->index(0, coluna), Qt::DisplayRole, texto, 1,
                                                           Qt::MatchExactly);
            if (!naColuna.isEmpty())
                celula = naColuna.first();
        }
        QVERIFY2(celula.isValid(), "the grid does not list the workshop");
        const QString dica = modelo->data(celula, Qt::ToolTipRole).toString();
        QCOMPARE(toolTipAsRead(tela->DBGrid1->viewport(), dica), texto);
    }

    void throughTheBoard(const QString &texto)
    {
        const std::unique_ptr<TfrmStatusGeral> tela = quadroCom(texto.left(30), texto);
        tela->show();
        tela->grab(); // the cards painted
        QCOMPARE(tela->Planilha->cell(1, 0).trimmed(), texto.left(30));
    }

    // The places of the station and the windows it opens, on the station's small workshop.
    void throughTheStation(const QString &place, const QString &texto)
    {
        m_seam.reset();
        m_conexao.reset();
        m_estacao.reset();
        StationSession s(QStringLiteral("textohostil_estacao"));
        s.fx.db().exec(QStringLiteral("update pedidoitens set obs=") + s.fx.db().admin().quote(texto)
                       + QStringLiteral(", tiposervico=") + s.fx.db().admin().quote(texto.left(60))
                       + QStringLiteral(" where coditem=1001"));
        s.fx.addVisit(1001, QStringLiteral("INICIADO"), 2, texto.left(30), true);
        if (place == u"scale's line and hint")
            s.workstation.writeSettings({{QStringLiteral("scale/port"), texto}});
        s.logIn(place == u"routing window's user" ? texto : QStringLiteral("OPERADOR"), QStringLiteral("1"));
        TfrmPontoPartida *estacao = s.openStation();
        s.scan(QStringLiteral("1001"));
        QCOMPARE(s.takeMessages(), QStringList());

        QString porque;
        if (place == u"station's item lines") {
            porque = whyNotAsTyped(estacao, texto);
        } else if (place == u"scale's line and hint") {
            QTRY_VERIFY(!estacao->balanca->isReading());
            porque = whyNotAsTyped(estacao->lblBalanca, texto);
            QCOMPARE(toolTipAsRead(estacao->lblBalanca, estacao->lblBalanca->toolTip()), estacao->lblBalanca->text());
        } else if (place == u"item history's header") {
            porque = QStringLiteral("the history did not open");
            s.seam.onModal = [&](QDialog *janela) {
                porque = whyNotAsTyped(janela, texto);
                return 0;
            };
            QTest::keyClick(estacao, Qt::Key_F6);
        } else if (place == u"routing window's user") {
            porque = QStringLiteral("the routing window did not open");
            s.onRouting = [&](TfrmEncaminhamento *rota) { porque = whyNotAsTyped(rota, texto); };
            s.openRouting();
        } else if (place == u"main window's logoff hint") {
            sessao::Usuario usuario;
            usuario.login = texto;
            sessao::tornaUsuarioAtual(usuario, QStringLiteral("1"));
            QCOMPARE(toolTipAsRead(frmOrdemProducao, frmOrdemProducao->Logoff1->toolTip()),
                     QStringLiteral("Logoff de: ") + texto);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown place ") + place));
        }
        QVERIFY2(porque.isEmpty(), qPrintable(porque));
    }

private Q_SLOTS:
    void initTestCase() { m_armadilha = std::make_unique<FifoTrap>(); }
    void cleanupTestCase() { m_armadilha.reset(); }

    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("textohostil"));
        m_db->exec(data::schema::AddTipoFornec);
        m_db->exec(data::schema::AddCodFornec);
        m_db->exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values "
                                  "(3, 'OURIVES', 'O'), (5, 'BANHO BRILHO', 'O')"));
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_estacao->writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
        m_seam = std::make_unique<dialogs::TestSeam>();
    }

    void cleanup()
    {
        m_seam.reset();
        m_conexao.reset();
        m_estacao.reset();
        m_db.reset();
    }

    void everyWorkshopFieldStoresOrRefusesHostileText_data() { textosHostis(); }

    void everyWorkshopFieldStoresOrRefusesHostileText()
    {
        QFETCH(QString, texto);
        std::unique_ptr<TfrmCadOficina> tela(criaTela<TfrmCadOficina>(nullptr, m_conexao.get()));
        tela->show();
        const QStringList antes = oficinas();
        const QList<widgets::DbEdit *> campos{tela->DBEdit1, tela->DBEdit2, tela->DBEdit5, tela->DBEdit3, tela->DBEdit4};
        const QStringList colunas{QStringLiteral("fornecedor"), QStringLiteral("endereco"), QStringLiteral("numero"),
                                  QStringLiteral("cidade"), QStringLiteral("uf")};
        for (int i = 0; i < campos.size(); ++i) {
            tela->btnNovo->click();
            // The others filled with plain text, so that only this field is hostile.
            for (int j = 0; j < campos.size(); ++j) {
                campos[j]->setFocus();
                digita(campos[j], i == j ? texto : QStringLiteral("X"));
            }
            const QString naCaixa = campos[i]->text();
            // A box may stop at its column's width, as the user sees while typing.
            QVERIFY2(texto.toUpper().startsWith(naCaixa), qPrintable(colunas[i]));
            m_seam->shown.clear();
            tela->btnSalvar->click();

            if (m_seam->shown.isEmpty()) {
                const QString nova = m_db->scalar(QStringLiteral("select max(codfornec) from cadfornec"));
                QCOMPARE(m_db->scalar(QStringLiteral("select ") + colunas[i]
                                      + QStringLiteral(" from cadfornec where codfornec=") + nova),
                         naCaixa);
                m_db->exec(QStringLiteral("delete from cadfornec where codfornec=") + nova);
            } else {
                QCOMPARE(m_seam->shown.size(), 1);
                QVERIFY2(!pareceErroCru(m_seam->shown[0].text), qPrintable(m_seam->shown[0].text));
                tela->btnCancelar->click();
            }
            QCOMPARE(oficinas(), antes);
        }
    }

    // Names written by other programs of the suite reach the board as they are.
    void theBoardShowsHostileNamesFromTheDatabase_data() { textosHostis(); }

    void theBoardShowsHostileNamesFromTheDatabase()
    {
        QFETCH(QString, texto);
        if (!data::cabeNoLatin1(texto))
            QSKIP("the suite's latin1 tables cannot hold this text");
        const QString departamento = texto.left(30);
        const QString oficina = texto.left(60);
        const std::unique_ptr<TfrmStatusGeral> tela = quadroCom(departamento, oficina);

        QCOMPARE(m_seam->texts(), QStringList());
        QCOMPARE(tela->Planilha->cell(1, 0).trimmed(), departamento.trimmed());
        QVERIFY(tela->Planilha->cell(1, 1).contains(QStringLiteral(" BARRAS....: 000101\r")));
    }

    // Stored text that looks like HTML, through every place that shows
    // stored or typed text: it reads as typed, and an <img src=…> in it
    // loads nothing (here a named pipe, which would hang the screen).
    void storedMarkupIsShownAsTyped_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("texto");
        const QStringList places{
            QStringLiteral("station's item lines"),  QStringLiteral("item history's header"),
            QStringLiteral("routing window's user"), QStringLiteral("main window's logoff hint"),
            QStringLiteral("register grid's hint"),  QStringLiteral("message box"),
            QStringLiteral("input query's prompt"),  QStringLiteral("status board's cards"),
            QStringLiteral("scale's line and hint"),
        };
        for (const QString &place : places) {
            QTest::addRow("%s: image", qPrintable(place))
                << place << QStringLiteral("<img src=%1>").arg(m_armadilha->path());
            QTest::addRow("%s: bold", qPrintable(place)) << place << QStringLiteral("<b>NEGRITO</b> <i>ITALICO</i>");
        }
    }

    void storedMarkupIsShownAsTyped()
    {
        QFETCH(QString, place);
        QFETCH(QString, texto);
        m_armadilha->reset();
        if (place == u"message box" || place == u"input query's prompt")
            throughARealDialog(place, texto);
        else if (place == u"register grid's hint")
            throughTheRegisterGrid(texto);
        else if (place == u"status board's cards")
            throughTheBoard(texto);
        else
            throughTheStation(place, texto);
        QVERIFY2(!m_armadilha->opened(), "a screen opened the file an <img> names");
    }
};

QTEST_MAIN(TestTextoHostil)
#include "tst_textohostil.moc"
