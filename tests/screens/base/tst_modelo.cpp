/*
 * Tests the base screen TfrmModelo through TfrmTeste, a small screen derived from it that records
 * what its creation and key handlers see. Before each test function, and before each data row,
 * init builds a fresh test database and opens a connection to it; cleanup releases both. Each test
 * sets up a TestWorkstation folder tree and creates screens through criaTeste, or through
 * abreTeste when it needs a shown and active window. Message boxes and modal showings go to a
 * dialogs::TestSeam, which records them and answers for the user. FakeWorkstation records the
 * programs started and the downloads requested.
 */
#include "support/FakeWorkstation.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/HintSettings.h"
#include "platform/widgets/NumericEdit.h"
#include "platform/widgets/PictureButton.h"
#include "platform/widgets/StatusBar.h"
#include "platform/workstation/Checksum.h"
#include "screens/base/UModelo.h"
#include "shell/UOrdemProducao.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A small working screen as the later ones are built: edit boxes, a numeric
// and a calculator field, a button, a query of its own, and creation and
// key-down handlers that run after the base screen's.
class TfrmTeste : public TfrmModelo
{
    Q_OBJECT

public:
    // TfrmModelo is fully built before this body runs, so Panel1, Panel2, Imagens and ImagensHot
    // are already there to receive the button bar and the fields.
    explicit TfrmTeste(QWidget *owner = nullptr, db::Connection *banco = nullptr)
        : TfrmModelo(owner, banco)
    {
        setWindowTitle(QStringLiteral("TESTE"));
        // This is the designed client size. The tests expect the height to read 285 + 25 = 310
        // once creation has run.
        defineTamanho(667, 285);
        btnPadrao = new QPushButton(QStringLiteral("Padrão"), Panel1);
        // A default button lets the Enter test show that QDialog's default-button handling stays
        // off: Enter moves the focus and never clicks this button.
        btnPadrao->setDefault(true);
        btnSair = new widgets::PictureButton(QStringLiteral("Sair [ESC]"), Panel1);
        btnSair->setPictures(Imagens, ImagensHot, 6);
        auto *botoes = new QHBoxLayout(Panel1);
        botoes->setContentsMargins(2, 2, 2, 2);
        botoes->addWidget(btnPadrao);
        botoes->addStretch();
        botoes->addWidget(btnSair);

        Edit1 = new QLineEdit(Panel2);
        RzNumericEdit1 = new widgets::NumericEdit(Panel2);
        edtPeso = new widgets::CalcEdit(Panel2);
        Edit2 = new QLineEdit(Panel2);
        ComboBox1 = new QComboBox(Panel2);
        ComboBox1->setEditable(true);
        auto *campos = new QVBoxLayout(Panel2);
        // The casts give the brace list a single element type, QWidget*, so the range-for can
        // deduce it.
        for (QWidget *campo : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(RzNumericEdit1),
                               static_cast<QWidget *>(edtPeso), static_cast<QWidget *>(Edit2),
                               static_cast<QWidget *>(ComboBox1)})
            campos->addWidget(campo);
        // This chain is the order Enter follows: Edit1, then RzNumericEdit1, then edtPeso, then
        // Edit2.
        setTabOrder(Edit1, RzNumericEdit1);
        setTabOrder(RzNumericEdit1, edtPeso);
        setTabOrder(edtPeso, Edit2);

        // The query is parented to this screen. The closing test expects closing the screen to
        // close it, together with the base screen's qryEu.
        qryOutra = new db::Query(conexao(), this, QStringLiteral("qryOutra"));

        // Records which widget holds the focus when the edit handles its own Enter. The test
        // expects RzNumericEdit1, which shows the focus had already moved on.
        connect(Edit1, &QLineEdit::returnPressed, this, [this] {
            enterNoEdit1.append(QApplication::focusWidget());
        });
        // The numeric field reports its raw keys through keyPressed, so its Return is recorded the
        // same way, with the widget that holds the focus at that moment.
        connect(RzNumericEdit1, &widgets::NumericEdit::keyPressed, this, [this](QKeyEvent *tecla) {
            if (tecla->key() == Qt::Key_Return)
                enterNoCodigo.append(QApplication::focusWidget());
        });
        // This is the screen's own Esc binding: FormKeyDown clicks btnSair, and close() ends the
        // dialog. escapeDoesNotCloseAScreenThatDoesNotBindIt removes this connection to show the
        // base screen does not close on Esc by itself.
        connect(btnSair, &QToolButton::clicked, this, [this] { close(); });
    }

    // The base creation runs first. The height is taken before the optional failure, and
    // "FormCreate" is appended after it. So a failing creation leaves alturaNaCriacao set and
    // passos empty, which aCreationErrorIsReportedAndTheScreenStillOpens relies on.
    void FormCreate() override
    {
        TfrmModelo::FormCreate();
        alturaNaCriacao = height();
        if (falhaNaCriacao)
            throw db::Error(1146, QStringLiteral("Table 'cadteste' doesn't exist"));
        passos.append(QStringLiteral("FormCreate"));
    }

    // The base handling runs first, for example starting the calculator on F3. Then the key is
    // recorded, along with how many programs the fake had opened at that point. That count shows
    // the base screen acted before this handler did.
    void FormKeyDown(QKeyEvent *Key) override
    {
        TfrmModelo::FormKeyDown(Key);
        teclas.append(Key->key());
        if (fake)
            abertosAoVerTecla.append(static_cast<int>(fake->opened.size()));
        if (Key->key() == Qt::Key_Escape)
            btnSair->click();
        // A hook the tests set to add behaviour to one key, for example opening another screen
        // modally on F6.
        if (aoVerTecla)
            aoVerTecla(Key);
    }

    QPushButton *btnPadrao;
    widgets::PictureButton *btnSair;
    QLineEdit *Edit1;
    widgets::NumericEdit *RzNumericEdit1;
    widgets::CalcEdit *edtPeso;
    QLineEdit *Edit2;
    QComboBox *ComboBox1;
    db::Query *qryOutra;

    // The flag is static so a test can set it before the constructor runs the creation steps. It
    // is shared by every instance until the test resets it.
    static inline bool falhaNaCriacao = false;
    // This pointer is not owned and may be null. When it is null, FormKeyDown records no counts.
    FakeWorkstation *fake = nullptr;
    QList<int> abertosAoVerTecla;
    int alturaNaCriacao = 0;
    QStringList passos;
    QList<int> teclas;
    std::function<void(QKeyEvent *)> aoVerTecla;
    QList<QWidget *> enterNoEdit1;
    QList<QWidget *> enterNoCodigo;
};

// Creates any missing parent folders and overwrites an existing file. If the file cannot be
// opened, qFatal ends the whole test run.
void escreve(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(caminho));
    arquivo.write(conteudo);
}

// Hidden and system entries are listed too, so a hidden file left behind is still seen. The sort
// is case-sensitive, so ".oculto" comes before "a.tmp" because '.' sorts below 'a'.
QStringList entradas(const QString &pasta)
{
    QStringList nomes = QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    nomes.sort();
    return nomes;
}

// The Base role of the palette is the colour behind an edit box's text, which the focus
// highlighting changes.
QColor fundo(const QLineEdit *caixa)
{
    return caixa->palette().color(QPalette::Base);
}

// These bytes are written to the folder or returned by the fake download as the expected program.
// Their SHA-256 becomes the configured checksum in rows that ask for one.
const QByteArray ProgramaBom = "MZ programa de assistencia conferido";

// Gives the hash as lowercase hexadecimal, the form written into the "assistance/sha256" setting.
QString sha256(const QByteArray &conteudo)
{
    return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
}

} // namespace

// The base screen, through a small working screen built on it: its frame,
// creation steps, closing, keys and focus highlighting.
class TestModelo : public QObject
{
    Q_OBJECT

private:
    // These are replaced before every test function and data row, so no test sees another test's
    // tables.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conexao;

    // A screen on the test database, its creation steps run.
    std::unique_ptr<TfrmTeste> criaTeste()
    {
        // The screen is created without an owner, so the unique_ptr alone deletes it.
        return std::unique_ptr<TfrmTeste>(criaTela<TfrmTeste>(nullptr, m_conexao.get()));
    }

    // The same, shown and active, so that the focus and the keys behave as
    // at a workstation.
    std::unique_ptr<TfrmTeste> abreTeste()
    {
        auto tela = criaTeste();
        tela->show();
        tela->activateWindow();
        // A screen that fails to become active only produces a warning. Checks that depend on
        // focus would then fail on their own.
        if (!QTest::qWaitForWindowActive(tela.get()))
            qWarning("the screen did not become active");
        return tela;
    }

    // Gives cadusosis's columns in declaration order, or an empty list when the table does not
    // exist.
    QStringList colunasDeCadUsoSis()
    {
        return m_db->rows(QStringLiteral("select column_name from information_schema.columns where table_schema = "
                                         "database() and table_name = 'cadusosis' order by ordinal_position"));
    }

private Q_SLOTS:
    void init()
    {
        // The database is named from "modelo", and the connection is configured for it and opened.
        m_db = std::make_unique<TestDatabase>(QStringLiteral("modelo"));
        m_conexao = std::make_unique<db::Connection>();
        TestDatabase::configure(*m_conexao, m_db->name());
        m_conexao->open();
    }

    void cleanup()
    {
        // The connection is released before the database it points at.
        m_conexao.reset();
        m_db.reset();
    }

    void theFrameIsFixedWithoutTitleBarButtons()
    {
        TestWorkstation estacao;
        auto tela = abreTeste();
        // The designed 667 × 285 of this screen, plus 25 at creation.
        QCOMPARE(tela->size(), QSize(667, 310));
        // Equal minimum and maximum sizes mean the user cannot resize the frame.
        QCOMPARE(tela->minimumSize(), tela->maximumSize());
        const Qt::WindowFlags flags = tela->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(tela->Panel1->height(), 41);
        QCOMPARE(tela->pstatus->height(), 19);
        QCOMPARE(tela->pstatus->panelCount(), 5);
        // The expected widths of the five status-bar panels, from left to right. All five panels
        // start empty.
        const QList<int> larguras{80, 150, 250, 200, 100};
        for (int painel = 0; painel < 5; ++painel) {
            QCOMPARE(tela->pstatus->panelWidth(painel), larguras[painel]);
            QCOMPARE(tela->pstatus->panelText(painel), QString());
        }
        // QRect::bottom() is top + height − 1, so the + 1 checks that Panel2 starts on the line
        // right after Panel1 ends, and that the status bar starts right after Panel2.
        QCOMPARE(tela->Panel2->geometry().top(), tela->Panel1->geometry().bottom() + 1);
        QCOMPARE(tela->Panel2->geometry().bottom() + 1, tela->pstatus->geometry().top());
        // Both image lists must hold 78 entries, since screens such as TfrmTeste pick their
        // buttons' pictures from them by index.
        QCOMPARE(tela->Imagens.count(), 78);
        QCOMPARE(tela->ImagensHot.count(), 78);
        QCOMPARE(tela->qryEu->objectName(), QStringLiteral("qryEu"));
    }

    void theBaseCreationRunsBeforeTheScreensOwn()
    {
        TestWorkstation estacao;
        dialogs::TestSeam seam;
        // A different short date format is set before creation. The check below shows that
        // creation puts dd/MM/yyyy back.
        db::setShortDateFormat(QStringLiteral("yyyy-MM-dd"));
        auto tela = criaTeste();
        QCOMPARE(tela->passos, QStringList{QStringLiteral("FormCreate")});
        QCOMPARE(tela->alturaNaCriacao, 285 + 25);
        // Creation has added the usage table to the test database.
        QVERIFY(!colunasDeCadUsoSis().isEmpty());

        // Showing the screen does not run the creation again.
        tela->show();
        QCOMPARE(tela->passos.size(), 1);

        // The program-wide settings stay in force.
        QCOMPARE(db::shortDateFormat(), QStringLiteral("dd/MM/yyyy"));
        // The program-wide tooltip look and timing are checked: a yellow background, a 100 ms
        // wake-up delay and 7000 ms on screen.
        QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::yellow));
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
        QCOMPARE(widgets::hintDisplayTime(), 7000);
        QVERIFY(seam.shown.isEmpty());
    }

    void theUsageTableIsAddedUnlessTheMarkerFileExists_data()
    {
        QTest::addColumn<bool>("marcador");
        // Each row says whether the marker file rotinas.txt sits in the bkp folder before the
        // screen is created.
        QTest::newRow("no marker: both statements") << false;
        QTest::newRow("rotinas.txt present: no statement") << true;
    }

    void theUsageTableIsAddedUnlessTheMarkerFileExists()
    {
        QFETCH(bool, marcador);
        TestWorkstation estacao;
        // The marker is empty. Only its presence is tested.
        if (marcador)
            estacao.writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        dialogs::TestSeam seam;

        // This screen is destroyed at the end of the statement. Only its creation matters here.
        criaTeste();
        const QStringList esperadas = marcador ? QStringList()
                                               : QStringList{QStringLiteral("codID"), QStringLiteral("rotina"),
                                                             QStringLiteral("data"), QStringLiteral("hora"),
                                                             QStringLiteral("cnpj"), QStringLiteral("nome")};
        QCOMPARE(colunasDeCadUsoSis(), esperadas);

        // A later opening finds them there and changes nothing.
        auto segunda = criaTeste();
        QCOMPARE(colunasDeCadUsoSis(), esperadas);
        QVERIFY(seam.shown.isEmpty());
        // After creation, the second screen's qryEu is not left open.
        QVERIFY(!segunda->qryEu->isOpen());
    }

    // A CREATE or ALTER that fails still pauses every node of a cluster:
    // each opening sends only what the usage table lacks.
    void theUsageTableGetsOnlyWhatItLacks_data()
    {
        // antes holds the statements run before the screen is created. comandos is how many CREATE
        // TABLE and ALTER TABLE statements the screen is expected to send.
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("comandos");
        QTest::newRow("no table: create and alter") << QStringList() << 2;
        QTest::newRow("table without nome: alter")
            << QStringList{data::schema::CreateCadUsoSis} << 1;
        QTest::newRow("complete: nothing")
            << QStringList{data::schema::CreateCadUsoSis, data::schema::AddCadUsoSisNome} << 0;
    }

    void theUsageTableGetsOnlyWhatItLacks()
    {
        QFETCH(QStringList, antes);
        QFETCH(int, comandos);
        for (const QString &comando : antes)
            m_db->exec(comando);
        TestWorkstation estacao;
        dialogs::TestSeam seam;
        // Adds up the per-session server counters of CREATE TABLE and ALTER TABLE statements. A
        // missing value counts as 0, because value_or gives an empty string and toInt turns it
        // into 0.
        const auto enviados = [this] {
            const db::ResultSet status = m_conexao->run(
                QStringLiteral("show session status where variable_name in ('Com_create_table', 'Com_alter_table')"),
                db::Connection::StatementKind::Read);
            int soma = 0;
            for (const db::Row &linha : status.rows)
                soma += linha.at(1).value_or(QString()).toInt();
            return soma;
        };
        // The baseline is taken on the connection the screen uses, just before creating it. With
        // no table, both counters rise by one, so the difference is 1 + 1 = 2.
        const int antesDaTela = enviados();

        criaTeste();
        QCOMPARE(enviados() - antesDaTela, comandos);
        // Whatever the starting state, the table ends with all six columns.
        QCOMPARE(colunasDeCadUsoSis(),
                 (QStringList{QStringLiteral("codID"), QStringLiteral("rotina"), QStringLiteral("data"),
                              QStringLiteral("hora"), QStringLiteral("cnpj"), QStringLiteral("nome")}));
        QVERIFY(seam.shown.isEmpty());
    }

    void aScreenOnTheMainWindowsConnection()
    {
        TestWorkstation estacao;
        estacao.writeSettings();
        estacao.pointAt(m_db->name());
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;
        // The global main-window pointer lets a screen built without a connection use
        // UniConnection1. It is cleared below because principal is a local object.
        frmOrdemProducao = &principal;
        QVERIFY(principal.FormCreate());

        QPointer<TfrmTeste> instancia;
        int mostrada = 0;
        // The modal showing is replaced by this callback. -1 and -2 mark which expectation failed.
        // 7 is an arbitrary result that abreTela must pass back unchanged.
        seam.onModal = [&](QDialog *dialogo) {
            ++mostrada;
            auto *tela = qobject_cast<TfrmTeste *>(dialogo);
            if (!tela || tela != instancia || tela->parent() != &principal)
                return -1;
            if (&tela->conexao() != &principal.UniConnection1 || tela->passos.size() != 1)
                return -2;
            tela->qryEu->setSql(QStringLiteral("select 1"));
            tela->qryEu->open();
            return 7;
        };
        // abreTela returns whatever the modal showing returned.
        QCOMPARE(abreTela(instancia, &principal), 7);
        QCOMPARE(mostrada, 1);
        // The QPointer becomes null when the screen it watched is deleted.
        QVERIFY(instancia.isNull()); // destroyed once the showing ended
        QVERIFY(!colunasDeCadUsoSis().isEmpty());
        frmOrdemProducao = nullptr;

        // Without a main window a screen needs a connection of its own.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, TfrmTeste());
    }

    void cleanUpOfTheTemporaryFolders_data()
    {
        // ondeSys says where sys.txt is written: beside the program, in bkp, in both places, or
        // nowhere. limpa says whether the temporary folders should be emptied. The first line must
        // be exactly "localhost" for cleanup to happen: upper case or surrounding blanks prevent
        // it.
        QTest::addColumn<QString>("ondeSys");
        QTest::addColumn<QByteArray>("primeiraLinha");
        QTest::addColumn<bool>("limpa");

        QTest::newRow("localhost beside the program") << "programa" << QByteArray("localhost\r\noutro\r\n") << true;
        QTest::newRow("localhost in bkp") << "bkp" << QByteArray("localhost") << true;
        QTest::newRow("upper case") << "programa" << QByteArray("LOCALHOST\r\n") << false;
        QTest::newRow("blank before") << "programa" << QByteArray(" localhost\r\n") << false;
        QTest::newRow("blank after") << "programa" << QByteArray("localhost \r\n") << false;
        QTest::newRow("another server") << "programa" << QByteArray("192.168.0.10\r\n") << false;
        QTest::newRow("no sys.txt") << "nenhum" << QByteArray() << false;
        QTest::newRow("the one beside the program wins") << "ambos" << QByteArray("localhost") << false;
    }

    void cleanUpOfTheTemporaryFolders()
    {
        QFETCH(QString, ondeSys);
        QFETCH(QByteArray, primeiraLinha);
        QFETCH(bool, limpa);
        TestWorkstation estacao;
        // With the marker present, creation sends no usage-table statements, so this test is
        // limited to the cleanup.
        estacao.writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        if (ondeSys == QLatin1String("programa"))
            estacao.writeBesideProgram(QStringLiteral("sys.txt"), primeiraLinha);
        if (ondeSys == QLatin1String("bkp"))
            estacao.writeInBkp(QStringLiteral("sys.txt"), primeiraLinha);
        if (ondeSys == QLatin1String("ambos")) {
            estacao.writeBesideProgram(QStringLiteral("sys.txt"), "127.0.0.1\r\n");
            estacao.writeInBkp(QStringLiteral("sys.txt"), primeiraLinha);
        }
        // These are the workstation's temp and windows/temp folders under the test root.
        const QString temp = estacao.rootDir() + QStringLiteral("/temp");
        const QString windowsTemp = estacao.rootDir() + QStringLiteral("/windows/temp");
        escreve(temp + QStringLiteral("/a.tmp"), "a");
        escreve(temp + QStringLiteral("/.oculto"), "b");
        escreve(temp + QStringLiteral("/somente-leitura.tmp"), "c");
        // Only the owner may read this file. It has no write permission.
        QFile::setPermissions(temp + QStringLiteral("/somente-leitura.tmp"), QFileDevice::ReadOwner);
        escreve(temp + QStringLiteral("/sub/dentro.tmp"), "d");
        escreve(windowsTemp + QStringLiteral("/b.tmp"), "e");
        // An empty subfolder, to show that folders are left alone.
        QDir().mkpath(windowsTemp + QStringLiteral("/vazia"));

        criaTeste();
        // When cleaning happens, files directly inside each folder go, hidden ones included. The
        // read-only file stays, and subfolders stay along with their contents.
        if (limpa) {
            // A read-only file is skipped, and stays read-only.
            QCOMPARE(entradas(temp), (QStringList{QStringLiteral("somente-leitura.tmp"), QStringLiteral("sub")}));
            QVERIFY(!QFileInfo(temp + QStringLiteral("/somente-leitura.tmp")).permissions().testFlag(QFileDevice::WriteOwner));
            QCOMPARE(entradas(temp + QStringLiteral("/sub")), QStringList{QStringLiteral("dentro.tmp")});
            QCOMPARE(entradas(windowsTemp), QStringList{QStringLiteral("vazia")});
        } else {
            QCOMPARE(entradas(temp), (QStringList{QStringLiteral(".oculto"), QStringLiteral("a.tmp"),
                                                  QStringLiteral("somente-leitura.tmp"), QStringLiteral("sub")}));
            QCOMPARE(entradas(windowsTemp), (QStringList{QStringLiteral("b.tmp"), QStringLiteral("vazia")}));
        }
    }

    void cleanUpNeverReachesOutsideTheRoot()
    {
        TestWorkstation estacao;
        estacao.writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        estacao.writeBesideProgram(QStringLiteral("sys.txt"), "localhost\n");
        QTemporaryDir fora;
        escreve(fora.filePath(QStringLiteral("documento.txt")), "fora");
        escreve(fora.filePath(QStringLiteral("alvo.txt")), "alvo");
        // c:\temp is missing here; c:\windows\temp is a link to a folder
        // outside the root, and a file link in it points outside too.
        QDir().mkpath(estacao.rootDir() + QStringLiteral("/windows"));
        // windows/temp is made a link to a folder outside the root.
        QVERIFY(QFile::link(fora.path(), estacao.rootDir() + QStringLiteral("/windows/temp")));

        criaTeste();
        // Nothing in the folder the link points to was removed.
        QCOMPARE(entradas(fora.path()), (QStringList{QStringLiteral("alvo.txt"), QStringLiteral("documento.txt")}));

        // A file link inside a real temporary folder goes, its target stays.
        QFile::remove(estacao.rootDir() + QStringLiteral("/windows/temp"));
        QDir().mkpath(estacao.rootDir() + QStringLiteral("/windows/temp"));
        QVERIFY(QFile::link(fora.filePath(QStringLiteral("alvo.txt")),
                            estacao.rootDir() + QStringLiteral("/windows/temp/link.tmp")));
        criaTeste();
        // The link itself was removed, and its target file below is still there.
        QCOMPARE(entradas(estacao.rootDir() + QStringLiteral("/windows/temp")), QStringList());
        QCOMPARE(entradas(fora.path()), (QStringList{QStringLiteral("alvo.txt"), QStringLiteral("documento.txt")}));
    }

    void theFocusedEditBoxIsYellow()
    {
        TestWorkstation estacao;
        auto tela = abreTeste();
        // These colours are captured before any focus change, to show later that the numeric and
        // calculator fields are never recoloured.
        const QColor baseDoCodigo = tela->RzNumericEdit1->palette().color(QPalette::Base);
        const QColor baseDoPeso = tela->edtPeso->palette().color(QPalette::Base);

        // Only a plain edit box taking the focus moves the yellow highlight. The box that had it
        // before goes back to white.
        tela->Edit1->setFocus();
        QCOMPARE(fundo(tela->Edit1), QColor(Qt::yellow));
        QCOMPARE(fundo(tela->Edit2), QColor(Qt::white));

        // Moving to controls that are not edit boxes leaves the colours as they are.
        tela->RzNumericEdit1->setFocus();
        tela->edtPeso->setFocus();
        tela->btnSair->setFocus();
        tela->ComboBox1->setFocus();
        QVERIFY(!tela->Edit1->hasFocus());
        QCOMPARE(fundo(tela->Edit1), QColor(Qt::yellow));
        QCOMPARE(fundo(tela->Edit2), QColor(Qt::white));

        tela->Edit2->setFocus();
        QCOMPARE(fundo(tela->Edit1), QColor(Qt::white));
        QCOMPARE(fundo(tela->Edit2), QColor(Qt::yellow));

        // Numeric, calculator and combo editors keep their own look.
        QCOMPARE(tela->RzNumericEdit1->palette().color(QPalette::Base), baseDoCodigo);
        QCOMPARE(tela->edtPeso->palette().color(QPalette::Base), baseDoPeso);
        QVERIFY(fundo(tela->ComboBox1->lineEdit()) != QColor(Qt::yellow));
    }

    void enterMovesTheFocusAndStillReachesTheControl()
    {
        TestWorkstation estacao;
        auto tela = abreTeste();
        // The spy counts clicks on the default button, which must stay at zero.
        QSignalSpy padrao(tela->btnPadrao, &QPushButton::clicked);
        tela->Edit1->setFocus();
        QTest::keyClick(tela->Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela->RzNumericEdit1);
        // The edit's own Enter handling ran, after the focus had moved on.
        QCOMPARE(tela->enterNoEdit1, QList<QWidget *>{tela->RzNumericEdit1});

        // The digits give the numeric field a value before its Enter is tested.
        QTest::keyClicks(tela->RzNumericEdit1, QStringLiteral("123"));
        QTest::keyClick(tela->RzNumericEdit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela->edtPeso);
        QCOMPARE(tela->enterNoCodigo, QList<QWidget *>{tela->edtPeso});

        // The keypad Enter arrives as Key_Enter with KeypadModifier, and it also moves the focus
        // on.
        QTest::keyClick(tela->edtPeso, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), tela->Edit2);

        // QDialog's own Enter (default button) and Esc (reject) stay off:
        // this screen binds Esc to its button itself, once.
        QCOMPARE(padrao.count(), 0);
        // Two Return keys reached FormKeyDown, from Edit1 and from the numeric field. The keypad
        // Enter is Key_Enter, so it is not counted here.
        QCOMPARE(tela->teclas.count(Qt::Key_Return), 2);
        QVERIFY(tela->isVisible());
        QTest::keyClick(tela->Edit2, Qt::Key_Escape);
        QVERIFY(!tela->isVisible());
        QCOMPARE(tela->teclas.count(Qt::Key_Escape), 1);
        // close() on the dialog ends it as rejected.
        QCOMPARE(tela->result(), int(QDialog::Rejected));
    }

    // A key handler that opens another working screen (the station's weight
    // step opening the routing window) runs once for one key, whether the
    // key came to a plain edit box or to a field that reports its keys.
    void aKeyThatOpensAnotherScreenIsHandledOnce()
    {
        TestWorkstation estacao;
        dialogs::TestSeam seam;
        int mostradas = 0;
        // The callback stands in for the modal loop. It counts each showing and returns at once as
        // rejected.
        seam.onModal = [&](QDialog *) {
            ++mostradas;
            return int(QDialog::Rejected);
        };
        auto tela = abreTeste();
        tela->aoVerTecla = [&](QKeyEvent *tecla) {
            if (tecla->key() != Qt::Key_F6)
                return;
            // The second screen is owned by the first and deleted when the lambda returns.
            std::unique_ptr<TfrmTeste> outra(criaTela<TfrmTeste>(tela.get(), m_conexao.get()));
            dialogs::showModal(outra.get());
        };
        // Both kinds of field are checked, and the counters are reset for each one.
        for (QWidget *campo : {static_cast<QWidget *>(tela->Edit1), static_cast<QWidget *>(tela->edtPeso)}) {
            tela->teclas.clear();
            mostradas = 0;
            campo->setFocus();
            QTest::keyClick(campo, Qt::Key_F6);
            QCOMPARE(tela->teclas.count(Qt::Key_F6), 1);
            QCOMPARE(mostradas, 1);
            // The next key is handled as usual.
            QTest::keyClick(campo, Qt::Key_F7);
            // Exactly F6 then F7 were seen, so the F6 was not handled a second time after the
            // modal showing returned.
            QCOMPARE(tela->teclas, (QList<int>{Qt::Key_F6, Qt::Key_F7}));
        }
    }

    void escapeDoesNotCloseAScreenThatDoesNotBindIt()
    {
        TestWorkstation estacao;
        auto tela = abreTeste();
        // Without the screen's own Esc binding the base screen keeps it open.
        disconnect(tela->btnSair, &QToolButton::clicked, nullptr, nullptr);
        tela->Edit1->setFocus();
        QTest::keyClick(tela->Edit1, Qt::Key_Escape);
        QVERIFY(tela->isVisible());
    }

    void closingClosesTheScreensQueries()
    {
        TestWorkstation estacao;
        auto tela = abreTeste();
        // A child screen owned by the first one, never shown, with its own query open.
        auto filha = std::unique_ptr<TfrmTeste>(criaTela<TfrmTeste>(tela.get(), m_conexao.get()));
        for (db::Query *consulta : {tela->qryEu, tela->qryOutra, filha->qryOutra}) {
            consulta->setSql(QStringLiteral("select 1"));
            consulta->open();
        }
        // Clicking Sair closes the screen, and that closes the queries belonging to it.
        tela->btnSair->click();
        QVERIFY(!tela->isVisible());
        QVERIFY(!tela->qryEu->isOpen());
        QVERIFY(!tela->qryOutra->isOpen());
        // A screen opened from this one closes its own queries.
        QVERIFY(filha->qryOutra->isOpen());

        // Also a screen closed before it was ever shown.
        filha->close();
        QVERIFY(!filha->qryOutra->isOpen());
    }

    void f3StartsTheCalculatorBeforeTheScreensOwnHandling()
    {
        TestWorkstation estacao;
        // The calculator program is named in the settings. F3 must start exactly this file.
        estacao.writeSettings({{QStringLiteral("workstation/calculator"), QStringLiteral("calculadora-da-oficina")}});
        FakeWorkstation fake;
        auto tela = abreTeste();
        // The fake is set after the screen opens. FormKeyDown uses it only to count what had been
        // started when it ran.
        tela->fake = &fake;
        tela->Edit2->setFocus();
        QTest::keyClick(tela->Edit2, Qt::Key_F3);
        QCOMPARE(fake.opened.size(), 1);
        QCOMPARE(fake.opened[0].file, QStringLiteral("calculadora-da-oficina"));
        QCOMPARE(fake.opened[0].parameters, QString());
        // The calculator starts with no parameters in a normal window.
        QCOMPARE(fake.opened[0].window, workstation::Shell::Window::Normal);
        // Seen once, although the edit box passed the key on to its parents,
        // and by the screen's own handler after the base screen's.
        QCOMPARE(tela->teclas, QList<int>{Qt::Key_F3});
        // One program had already been started when the screen's own handler saw F3, so the base
        // screen acted first.
        QCOMPARE(tela->abertosAoVerTecla, QList<int>{1});

        // Keys of another window are not this screen's.
        QLineEdit outra;
        outra.show();
        QTest::keyClick(&outra, Qt::Key_F3);
        QCOMPARE(fake.opened.size(), 1);
    }

    // A copy found in the folder is never deleted: it starts, unless a
    // configured checksum says it is another file. A copy the program
    // downloaded starts only when it matches the configured checksum.
    void f12StartsTheRemoteAssistance_data()
    {
        QTest::addColumn<QString>("jaPresente");  // "", "bom", "outro"
        QTest::addColumn<bool>("assinatura");     // the settings name the right SHA-256
        QTest::addColumn<bool>("sim");            // answer to the question
        QTest::addColumn<bool>("internet");
        QTest::addColumn<QString>("baixa");       // "", "bom", "outro", "falha", "excecao"
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("iniciado");
        QTest::addColumn<QByteArray>("naPasta");  // the folder's copy afterwards; empty: none

        const QString pergunta = QStringLiteral("Deseja baixar o programa Ammy Admin?");
        const QString sucesso = QStringLiteral("Versão baixada com sucesso.\r\rNa pasta:\rc:\\bkp\\ATUALIZACAO\\");
        const QString naoConfere = QStringLiteral("não foi executado: ele não confere com a assinatura SHA-256 "
                                                  "configurada (\"assistance/sha256\" no arquivo ");
        const QString apagado = QStringLiteral("não foi executado e foi apagado");
        const QString semAssinatura = QStringLiteral("O programa não foi executado: não há assinatura SHA-256 "
                                                     "configurada para conferi-lo (\"assistance/sha256\" no arquivo ");
        const QByteArray outro = "MZ outro programa";

        // The columns are, in order: copy present, checksum configured, answer, internet, download
        // result, expected messages, started, and the folder's bytes afterwards.
        QTest::newRow("present and right: starts at once")
            << "bom" << true << false << false << "" << QStringList() << true << ProgramaBom;
        QTest::newRow("present, no checksum configured: starts at once")
            << "bom" << false << false << false << "" << QStringList() << true << ProgramaBom;
        QTest::newRow("present but another file: warned, left alone")
            << "outro" << true << false << false << "" << QStringList{naoConfere} << false << outro;
        // The answer is No, so nothing is downloaded even though the internet is reachable.
        QTest::newRow("absent, No") << "" << true << false << true << "" << QStringList{pergunta} << false
                                    << QByteArray();
        QTest::newRow("absent, Yes, no internet")
            << "" << true << true << false << ""
            << QStringList{pergunta, QStringLiteral("Não há conectividade com a internet")} << false << QByteArray();
        QTest::newRow("absent, Yes, download fails") << "" << true << true << true << "falha" << QStringList{pergunta}
                                                     << false << QByteArray();
        QTest::newRow("absent, Yes, download throws") << "" << true << true << true << "excecao"
                                                      << QStringList{pergunta} << false << QByteArray();
        QTest::newRow("absent, Yes, downloaded and right") << "" << true << true << true << "bom"
                                                           << QStringList{pergunta, sucesso} << true << ProgramaBom;
        // The downloaded bytes differ from ProgramaBom, so their hash does not match the
        // configured one, and the copy is deleted.
        QTest::newRow("absent, Yes, downloaded with a wrong checksum: deleted")
            << "" << true << true << true << "outro" << QStringList{pergunta, apagado} << false << QByteArray();
        // With no checksum to check against, the downloaded copy is kept but not started.
        QTest::newRow("absent, Yes, downloaded, no checksum configured: kept, not started")
            << "" << false << true << true << "bom" << QStringList{pergunta, semAssinatura} << false << ProgramaBom;
    }

    void f12StartsTheRemoteAssistance()
    {
        QFETCH(QString, jaPresente);
        QFETCH(bool, assinatura);
        QFETCH(bool, sim);
        QFETCH(bool, internet);
        QFETCH(QString, baixa);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, iniciado);
        QFETCH(QByteArray, naPasta);

        TestWorkstation estacao;
        // The fake records each download address. Below, exactly this address is expected whenever
        // a download is attempted.
        const QString endereco = QStringLiteral("http://assistencia.invalid/sistema/AA_v3.exe");
        estacao.writeSettings({{QStringLiteral("assistance/downloadUrl"), endereco},
                               {QStringLiteral("assistance/sha256"), assinatura ? sha256(ProgramaBom) : QString()}});
        // The program is expected in the ATUALIZACAO folder inside bkp.
        const QString programa = estacao.bkpDir() + QStringLiteral("/ATUALIZACAO/AA_v3.exe");
        if (!jaPresente.isEmpty())
            escreve(programa, jaPresente == QLatin1String("bom") ? ProgramaBom : QByteArray("MZ outro programa"));
        FakeWorkstation fake;
        fake.connected = internet;
        // The "falha" row leaves downloadContent unset, and "excecao" makes the fake throw. In
        // both cases no copy is left in the folder.
        if (baixa == QLatin1String("bom"))
            fake.downloadContent = ProgramaBom;
        if (baixa == QLatin1String("outro"))
            fake.downloadContent = QByteArray("MZ programa adulterado");
        fake.downloadThrows = baixa == QLatin1String("excecao");
        auto tela = abreTeste();
        dialogs::TestSeam seam;
        // One answer is queued for the question about downloading. Rows that never ask leave it
        // unused.
        seam.answers = {sim ? dialogs::Answer::Yes : dialogs::Answer::No};

        tela->Edit1->setFocus();
        QTest::keyClick(tela->Edit1, Qt::Key_F12);

        // The ATUALIZACAO folder exists afterwards in every row, even when nothing is downloaded.
        QVERIFY(QFileInfo(estacao.bkpDir() + QStringLiteral("/ATUALIZACAO")).isDir());
        QCOMPARE(seam.shown.size(), mensagens.size());
        for (int i = 0; i < mensagens.size(); ++i) {
            QVERIFY2(seam.shown[i].text.contains(mensagens[i]), qPrintable(seam.shown[i].text));
            QCOMPARE(seam.shown[i].caption, QStringLiteral("Atenção"));
        }
        // The download question uses the question icon with Yes and No buttons.
        if (!mensagens.isEmpty() && mensagens[0].startsWith(QLatin1String("Deseja"))) {
            QCOMPARE(seam.shown[0].icon, dialogs::Icon::Question);
            QCOMPARE(seam.shown[0].buttons, dialogs::Buttons::YesNo);
        }
        // A copy that was not started says why, where it is and which setting checks it.
        if (!iniciado && !naPasta.isEmpty()) {
            QCOMPARE(seam.shown.last().icon, dialogs::Icon::Warning);
            QVERIFY(seam.shown.last().text.contains(QDir::toNativeSeparators(estacao.programDir())));
            QVERIFY(seam.shown.last().text.contains(QDir::toNativeSeparators(estacao.bkpDir() + QStringLiteral("/ATUALIZACAO"))));
        }
        // A download is requested exactly in the rows that give a download result.
        QCOMPARE(fake.downloads, (!baixa.isEmpty() ? QStringList{endereco} : QStringList()));
        QCOMPARE(fake.opened.size(), iniciado ? 1 : 0);
        if (iniciado) {
            QCOMPARE(fake.opened[0].file, programa);
            QCOMPARE(fake.opened[0].parameters, QString());
            // The assistance program starts maximised, from its path in the folder, with no
            // parameters.
            QCOMPARE(fake.opened[0].window, workstation::Shell::Window::Maximized);
        }
        QFile copia(programa);
        QCOMPARE(copia.exists(), !naPasta.isEmpty());
        // The bytes are compared only when a copy remains, and they must equal naPasta.
        if (copia.open(QIODevice::ReadOnly))
            QCOMPARE(copia.readAll(), naPasta);
    }

    void aCreationErrorIsReportedAndTheScreenStillOpens()
    {
        TestWorkstation estacao;
        dialogs::TestSeam seam;
        // The flag is reset right after creation so that later screens in this and other tests are
        // created normally.
        TfrmTeste::falhaNaCriacao = true;
        auto tela = criaTeste();
        TfrmTeste::falhaNaCriacao = false;
        // The error ended the screen's creation handler.
        QCOMPARE(tela->alturaNaCriacao, 310);
        QVERIFY(tela->passos.isEmpty());
        // The base screen reports the error in a single message with the error icon, and the table
        // name appears in its text.
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].icon, dialogs::Icon::Error);
        QVERIFY(seam.shown[0].text.contains(QStringLiteral("cadteste")));
        // Showing the screen does not run the creation steps again, so passos stays empty.
        tela->show();
        QVERIFY(tela->isVisible());
        QVERIFY(tela->passos.isEmpty());
    }
};

// QTEST_MAIN builds the application object and runs TestModelo's private slots. The moc include is
// needed because the Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestModelo)
#include "tst_modelo.moc"
