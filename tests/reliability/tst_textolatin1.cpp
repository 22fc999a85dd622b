/*
 * Checks, through the program's own windows, that text written in Windows-1252 by a latin1 client
 * is read back and matched over the program's connection. Each test row starts in init, which
 * builds a new database, workstation settings pointing at it and a dialog seam. Each row ends in
 * cleanup, which deletes the main window and then drops those three in the reverse order of their
 * creation. tentaEntrar answers the login window's modal run from the seam with keys sent by
 * digita, and the search tests read their results back through coluna. Every test also checks the
 * message texts the seam recorded, not only the outcome.
 */
#include "support/Latin1Client.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "registers/products/UCadProd.h"
#include "registers/workshops/UCadOficina.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UProcOficina.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// The exact text the seam must record, once, whenever a login is refused; the failing rows compare
// against it.
const QString SenhaErrada = QStringLiteral("Senha ou login errado. Solicite a chave de desbloqueio do sistema.");

// One key per code point, so that accents, € and emoji arrive as typed.
void digita(QWidget *caixa, const QString &texto)
{
    // toUcs4 joins surrogate pairs, so an emoji becomes one event whose text is both UTF-16 units,
    // not two broken halves.
    for (const uint codigo : texto.toUcs4()) {
        const auto ponto = static_cast<char32_t>(codigo);
        const QString caractere = QString::fromUcs4(&ponto, 1);
        // Only ASCII gets a key code, the upper-case character, because Qt's letter keys share
        // those codes: 'a' gives 0x41, Qt::Key_A. Any other code point, such as 'ç' (231) or '€',
        // gets key 0, so the widget can only go by the event's text.
        const int tecla = codigo < 128 ? QChar(static_cast<char16_t>(codigo)).toUpper().unicode() : 0;
        // Press and release carry the same text, as a real keyboard's pair of events would.
        QKeyEvent aperta(QEvent::KeyPress, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, tecla, Qt::NoModifier, caractere);
        QApplication::sendEvent(caixa, &solta);
    }
}

// The texts a grid shows under one column title, row by row.
QStringList coluna(const widgets::DbGrid *grade, const QString &titulo)
{
    // Takes the first column whose horizontal header equals the title exactly, with accents and
    // case as shown.
    const QAbstractItemModel *modelo = grade->model();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (modelo->headerData(c, Qt::Horizontal).toString() != titulo)
            continue;
        QStringList textos;
        for (int linha = 0; linha < modelo->rowCount(); ++linha)
            textos << modelo->index(linha, c).data().toString();
        return textos;
    }
    // A missing title aborts the whole run, so a renamed column cannot pass as an empty result.
    qFatal("no column %s", qPrintable(titulo));
    return {};
}

} // namespace

// Data as the suite's other programs write it — through a latin1 client,
// in Windows-1252 — read and matched by the program over its utf8mb4
// connection: passwords enciphered or plain, in a binary or a latin1 text
// column, and accented names in every field the program searches by text.
class TestTextoLatin1 : public QObject
{
    Q_OBJECT

private:
    // Each test row gets new instances of these three in init, and cleanup releases them.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_estacao;
    // The seam records the messages shown and lets a test answer modal windows through onModal.
    std::unique_ptr<dialogs::TestSeam> m_seam;

    // Opens the main window on the test database, then a login window that
    // is typed into as an operator would; true when the user got in.
    bool tentaEntrar(const QString &nome, const QString &senha)
    {
        // Any main window left by an earlier call or row is deleted first; deleting a null pointer
        // does nothing, so the first call needs no check.
        delete frmOrdemProducao.data();
        frmOrdemProducao = new TfrmOrdemProducao;
        // If the main window fails to start, no login window is opened and the attempt counts as
        // refused.
        if (!frmOrdemProducao->FormCreate())
            return false;
        // The handler captures nome and senha by reference; this holds because it is removed
        // before this method returns.
        m_seam->onModal = [&](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            login->show();
            login->activateWindow();
            // Only a warning: the keys are sent anyway, and a window that never got focus shows up
            // in the comparisons that follow.
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            digita(login->ValorNome, nome);
            // Each field is ended by Return, as an operator would do, and the dialog's result
            // after the second Return is what the modal run returns.
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            digita(login->ValorSenha, senha);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            return login->result();
        };
        // abreLogin's modal run goes through the seam, so resultado is the value the handler
        // returned.
        const int resultado = abreLogin(frmOrdemProducao);
        // Cleared so that a later dialog in the same row is not treated as a login window, since
        // the cast would give null for any other window.
        m_seam->onModal = nullptr;
        return resultado == QDialog::Accepted;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(QStringLiteral("latin1"));
        // Profile 1, to which the users inserted by the tests belong.
        m_db->exec(QStringLiteral("insert into cadperfil (codperfil, nomeperfil) values (1, 'OFICINA')"));
        m_estacao = std::make_unique<TestWorkstation>();
        m_estacao->writeSettings();
        m_estacao->writeInBkp(QStringLiteral("rotinas.txt"), QByteArray());
        // Points the workstation's settings at this row's database.
        m_estacao->pointAt(m_db->name());
        m_seam = std::make_unique<dialogs::TestSeam>();
        // A user name left by an earlier row would otherwise satisfy, or spoil, the check that a
        // refused login leaves it empty.
        LoginUsuario.clear();
    }

    void cleanup()
    {
        // The main window goes first, before the seam and the database it was opened with.
        delete frmOrdemProducao.data();
        m_seam.reset();
        m_estacao.reset();
        m_db.reset();
    }

    void passwordsStoredByTheSuite_data()
    {
        QTest::addColumn<QString>("coluna");   // the type of cadusuario.senha
        QTest::addColumn<bool>("cifrada");     // AES_ENCRYPT or plain text
        QTest::addColumn<QString>("guardada"); // what the suite stored
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<bool>("entra");

        // Two column types times two storage forms times seven cases give 28 rows, named for
        // example "varbinary, AES: euro".
        const QList<QPair<const char *, QString>> colunas{
            {"varbinary", QStringLiteral("varbinary(255)")},
            {"varchar latin1", QStringLiteral("varchar(255) character set latin1")}};
        for (const auto &[nomeDaColuna, tipo] : colunas) {
            for (const bool cifrada : {true, false}) {
                const QString prefixo = QLatin1String(nomeDaColuna) + (cifrada ? QLatin1String(", AES: ")
                                                                               : QLatin1String(", plain: "));
                const auto linha = [&](const char *caso, const QString &guardada, const QString &digitada, bool entra) {
                    QTest::newRow(qPrintable(prefixo + QLatin1String(caso)))
                        << tipo << cifrada << guardada << digitada << entra;
                };
                linha("c cedilla and a tilde", QStringLiteral("ação"), QStringLiteral("ação"), true);
                linha("e acute", QStringLiteral("café"), QStringLiteral("café"), true);
                linha("ASCII", QStringLiteral("abc123"), QStringLiteral("abc123"), true);
                // The server's latin1 is Windows-1252: it holds the euro sign.
                linha("euro", QStringLiteral("€uro"), QStringLiteral("€uro"), true);
                // The same stored password with only its last letter changed must be refused.
                linha("another accented password", QStringLiteral("ação"), QStringLiteral("açãx"), false);
                // Converted to latin1, an emoji would be '?': it must not
                // open the account of a user whose password is '?'.
                linha("emoji against '?'", QStringLiteral("?"), QStringLiteral("😀"), false);
                linha("emoji against an accented password", QStringLiteral("ação"), QStringLiteral("😀"), false);
            }
        }
    }

    // The login finds what the suite stored, and a password the table's
    // character set cannot hold is only a wrong password.
    void passwordsStoredByTheSuite()
    {
        QFETCH(QString, coluna);
        QFETCH(bool, cifrada);
        QFETCH(QString, guardada);
        QFETCH(QString, digitada);
        QFETCH(bool, entra);
        // Each row first changes the password column's type, then stores through the latin1
        // client.
        m_db->exec(QStringLiteral("alter table cadusuario modify senha ") + coluna);
        Latin1Client suite(m_db->name());
        // When enciphered, AES_ENCRYPT runs on the server over the latin1 connection, so it
        // enciphers the Windows-1252 bytes of the password; the key matches the one used in
        // theCharacterSetIsASetting.
        const QString senha = cifrada ? QStringLiteral("AES_ENCRYPT(") + suite.quote(guardada) + QStringLiteral(", 9416)")
                                      : suite.quote(guardada);
        // The login is stored in upper case with an accent, while the test types it in lower case.
        suite.exec(QStringLiteral("insert into cadusuario (codusur, login, senha, perfil, status) values "
                                  "(5, 'JOSÉ', ") + senha + QStringLiteral(", 1, 'S')"));

        QCOMPARE(tentaEntrar(QStringLiteral("josé"), digitada), entra);
        // A success shows no message; a refusal shows exactly one, the wrong-password text.
        QCOMPARE(m_seam->texts(), entra ? QStringList() : QStringList{SenhaErrada});
        // On success the global user name holds the login as stored, "JOSÉ".
        QCOMPARE(LoginUsuario, entra ? QStringLiteral("JOSÉ") : QString());
    }

    // The character set the password is sent in is the installation's.
    void theCharacterSetIsASetting_data()
    {
        QTest::addColumn<QString>("conjunto");
        QTest::addColumn<bool>("entra");
        QTest::addColumn<QString>("mensagem");
        // The empty value stands for the default; the password here was enciphered from UTF-8
        // bytes, so sending it in latin1 must not match.
        QTest::newRow("default latin1: not the UTF-8 bytes") << QString() << false << SenhaErrada;
        QTest::newRow("utf8mb4") << QStringLiteral("utf8mb4") << true << QString();
        // ascii has no ç or ã, so the password cannot be sent and the login is only refused.
        QTest::newRow("ascii cannot hold the password") << QStringLiteral("ascii") << false << SenhaErrada;
        // A value that is not a bare name is refused by a message that names the setting, checked
        // by containment below.
        QTest::newRow("not a name") << QStringLiteral("latin1) or (1") << false
                                    << QStringLiteral("\"login/charset\"");
    }

    void theCharacterSetIsASetting()
    {
        QFETCH(QString, conjunto);
        QFETCH(bool, entra);
        QFETCH(QString, mensagem);
        // Written before the main window opens, so the login reads it; the first row writes an
        // empty value.
        m_estacao->writeSettings({{QStringLiteral("login/charset"), conjunto}});
        // Enciphered from UTF-8 text, as a utf8mb4 client of the suite would.
        m_db->exec(QStringLiteral("insert into cadusuario (codusur, login, senha, perfil, status) values "
                                  "(5, 'JOSÉ', AES_ENCRYPT('ação', 9416), 1, 'S')"));

        QCOMPARE(tentaEntrar(QStringLiteral("JOSÉ"), QStringLiteral("ação")), entra);
        // The failing rows expect a single message that contains the expected text, so the charset
        // row can be checked by part of it.
        if (mensagem.isEmpty()) {
            QCOMPARE(m_seam->texts(), QStringList());
        } else {
            QCOMPARE(m_seam->texts().size(), 1);
            QVERIFY2(m_seam->texts()[0].contains(mensagem), qPrintable(m_seam->texts()[0]));
        }
    }

    void accentedNamesAreFoundAsStored_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("mostrados");

        // Each of the two workshop screens gets the same five cases; with the four product cases
        // this makes 14 rows.
        const QList<const char *> telas{"workshop lookup", "workshop register"};
        for (const char *tela : telas) {
            const auto linha = [&](const char *caso, const QString &digitado, const QStringList &mostrados) {
                QTest::newRow(qPrintable(QLatin1String(tela) + QLatin1String(": ") + QLatin1String(caso)))
                    << QString::fromLatin1(tela) << digitado << mostrados;
            };
            linha("c cedilla and a tilde", QStringLiteral("ação"), {QStringLiteral("AÇÃO & CIA")});
            linha("apostrophe and A acute", QStringLiteral("d'á"), {QStringLiteral("JOSÉ D'ÁVILA")});
            linha("euro", QStringLiteral("€uro"), {QStringLiteral("ÓTICA €URO 50%")});
            // Like the euro sign, the curly quotes are Windows-1252 characters that ISO Latin-1
            // does not have.
            linha("curly quotes", QStringLiteral("“SÓ”"), {QStringLiteral("MÃE “SÓ” LTDA")});
            linha("e circumflex", QStringLiteral("fênix"), {QStringLiteral("BANHO FÊNIX")});
        }
        const auto produto = [](const char *caso, const QString &digitado, const QStringList &mostrados) {
            QTest::newRow(qPrintable(QLatin1String("product register: ") + QLatin1String(caso)))
                << QStringLiteral("product register") << digitado << mostrados;
        };
        produto("description with c cedilla and a tilde", QStringLiteral("coração"), {QStringLiteral("ANEL CORAÇÃO")});
        // The typed text matches product 2's reference 'BÉ-2', yet the grid lists descriptions, so
        // the expected text is "BRINCO MAÇÃ".
        produto("reference with E acute", QStringLiteral("bé-2"), {QStringLiteral("BRINCO MAÇÃ")});
        produto("euro", QStringLiteral("€"), {QStringLiteral("COLAR €")});
        produto("curly quotes", QStringLiteral("“LUA”"), {QStringLiteral("PINGENTE “LUA”")});
    }

    // Every field the program searches by text: the workshop lookup of the
    // routing station, the workshop register's search and the product
    // register's search (description or reference).
    void accentedNamesAreFoundAsStored()
    {
        QFETCH(QString, tela);
        QFETCH(QString, digitado);
        QFETCH(QStringList, mostrados);
        // The TipoFornec column must exist before the workshops below are inserted with it.
        m_db->exec(data::schema::AddTipoFornec);
        Latin1Client suite(m_db->name());
        // The apostrophe in D'ÁVILA is doubled inside the SQL literal; the grid must show it once.
        suite.exec(QStringLiteral("insert into cadfornec (codfornec, fornecedor, TipoFornec) values "
                                  "(1, 'AÇÃO & CIA', 'O'), (2, 'JOSÉ D''ÁVILA', 'O'), (3, 'ÓTICA €URO 50%', 'O'), "
                                  "(4, 'MÃE “SÓ” LTDA', 'O'), (5, 'BANHO FÊNIX', 'O')"));
        suite.exec(QStringLiteral("insert into cadprod (codprod, descricao, Referencia) values "
                                  "(1, 'ANEL CORAÇÃO', 'CÇ-1'), (2, 'BRINCO MAÇÃ', 'BÉ-2'), (3, 'COLAR €', 'CO€-3'), "
                                  "(4, 'PINGENTE “LUA”', 'PÍ-4')"));
        suite.exec(QStringLiteral("insert into cadparametos (codparametro) values (1)"));
        // A separate connection to the same database, handed to whichever screen the row opens.
        db::Connection conexao;
        TestDatabase::configure(conexao, m_db->name());
        conexao.open();

        QStringList achados;
        if (tela == QLatin1String("workshop lookup")) {
            std::unique_ptr<TfrmProcOficina> lookup(criaTela<TfrmProcOficina>(nullptr, &conexao));
            lookup->show();
            digita(lookup->Edit1, digitado);
            // The search box upper-cases what is typed: "d'á" must read "D'Á" and "“SÓ”" must read
            // "“SÓ”", with accents and quotes kept.
            QCOMPARE(lookup->Edit1->text(), digitado.toUpper());
            achados = coluna(lookup->DBGrid1, QStringLiteral("NOME"));
        } else if (tela == QLatin1String("workshop register")) {
            std::unique_ptr<TfrmCadOficina> cadastro(criaTela<TfrmCadOficina>(nullptr, &conexao));
            cadastro->show();
            digita(cadastro->Edit1, digitado);
            QCOMPARE(cadastro->Edit1->text(), digitado.toUpper());
            achados = coluna(cadastro->DBGrid1, QStringLiteral("NOME"));
        } else {
            std::unique_ptr<TfrmCadProd> cadastro(criaTela<TfrmCadProd>(nullptr, &conexao));
            // The product screen is also published through the global frmCadProd for as long as
            // this row runs.
            frmCadProd = cadastro.get();
            cadastro->show();
            digita(cadastro->Edit1, digitado);
            QCOMPARE(cadastro->Edit1->text(), digitado.toUpper());
            achados = coluna(cadastro->DBGrid1, QStringLiteral("DESCRIÇÃO"));
            // The product found is the current one, in its box as stored.
            QCOMPARE(cadastro->DBEdit1->text(), mostrados.value(0));
        }
        // An exact comparison, so a search that also returned other records fails as well.
        QCOMPARE(achados, mostrados);
        // No screen may show a message while searching.
        QCOMPARE(m_seam->texts(), QStringList());
    }
};

QTEST_MAIN(TestTextoLatin1)
#include "tst_textolatin1.moc"
