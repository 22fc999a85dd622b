/*
 * Tests the workstation support log through its static entry points. SupportLog::masked hides
 * passwords and keys in free text. db::LoggableSql marks the secrets of a statement it builds, so
 * it can mask them in its own loggable form and in any server message that quotes it. A live
 * SupportLog instance routes SupportLog::write into a bounded, rotating file. The later cases
 * drive the real login and start through TestDatabase, TestWorkstation and dialogs::TestSeam, then
 * read both the log file and the captured messages to check that nothing secret leaked. The user
 * source is shared static state, so each case depends on cleanup resetting it.
 */
#include "support/FileAccess.h"
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "platform/db/LoggableSql.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/workstation/Settings.h"
#include "platform/workstation/SupportLog.h"
#include "shell/Programa.h"
#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using workstation::SupportLog;
using Overrides = QMap<QString, QString>;

namespace {

// Returns an empty string when the file cannot be opened, so a log that was never created reads as
// empty and the content checks fail instead of the read. The bytes are decoded as UTF-8.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The support log: what an entry carries, the bound of its files, and that
// no password or key ever reaches it.
class TestSupportLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function. Clearing the user source keeps the user set by
    // one case out of later entries; the login case expects a dash in the user field.
    void cleanup() { SupportLog::setUserSource({}); }

    // Each row gives a text, extra secrets to mask, and the exact expected result. The last rows
    // must come back unchanged.
    void passwordsAndKeysAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("secrets");
        QTest::addColumn<QString>("expected");
        // The login query is shared as a prefix so each row also checks that everything before the
        // password part survives untouched.
        const QString user = u"select * from cadusuario, cadperfil where cadusuario.perfil=cadperfil.codperfil "
                             "and (login = 'OPERADOR' or codusur = 00000000000)"_s;
        // The doubled quote inside the literal must not end it early. The whole argument list, key
        // included, collapses to one ***.
        QTest::newRow("login, enciphered password")
            << user + u"and senha =  AES_ENCRYPT('s3gr''edo','9416') "_s << QStringList()
            << user + u"and senha =  AES_ENCRYPT(***) "_s;
        QTest::newRow("login, enciphered in latin1")
            << u"and senha =  AES_ENCRYPT(CONVERT('çãé\\'' USING latin1),'9416') "_s << QStringList()
            << u"and senha =  AES_ENCRYPT(***) "_s;
        // With no secrets passed, the key written as a bare number inside AES_ENCRYPT is still
        // swallowed with the rest of the arguments.
        QTest::newRow("the suite's numeric key") << u"values (1, AES_ENCRYPT('123', 9416), 2)"_s << QStringList()
                                                 << u"values (1, AES_ENCRYPT(***), 2)"_s;
        QTest::newRow("login, plain password")
            << user + u"and senha =  'abc def'"_s << QStringList() << user + u"and senha =  '***'"_s;
        QTest::newRow("plain password in latin1") << u"and cadusuario.senha = CONVERT('a b' USING latin1) and x=1"_s
                                                  << QStringList() << u"and cadusuario.senha = CONVERT(***) and x=1"_s;
        // The _latin1 introducer goes together with the value, leaving a plain quoted ***.
        QTest::newRow("character-set introducer") << u"where SENHA=_latin1'a b' or 1"_s << QStringList()
                                                  << u"where SENHA='***' or 1"_s;
        QTest::newRow("bare word") << u"password = abc, x = 1"_s << QStringList() << u"password = ***, x = 1"_s;
        QTest::newRow("quotes and parentheses inside")
            << u"AES_DECRYPT('a'')(b', 'k') = x"_s << QStringList() << u"AES_DECRYPT(***) = x"_s;
        // The text ends inside the literal, with no closing quote or parenthesis; everything from
        // AES_ENCRYPT( to the end is replaced.
        QTest::newRow("a statement cut short in the server's message")
            << u"You have an error near 'AES_ENCRYPT('segredo', '94"_s << QStringList()
            << u"You have an error near 'AES_ENCRYPT(***"_s;
        // Secrets passed in are masked wherever they occur. The expected (***) shows that the
        // longer 4602817qz is matched whole, not as its shorter prefix plus leftover letters.
        QTest::newRow("a setting's password anywhere")
            << u"erro 1045 (4602817qz) e '4602817'"_s << QStringList{u"4602817"_s, u"4602817qz"_s}
            << u"erro 1045 (***) e '***'"_s;
        // A two-character secret is masked only inside quotes; the bare 12 in coditem=12 is kept.
        QTest::newRow("a short secret only as a literal")
            << u"coditem=12 and x='12'"_s << QStringList{u"12"_s} << u"coditem=12 and x='***'"_s;
        // senha named in a select list is not compared with any value, so there is nothing to
        // hide.
        QTest::newRow("a password column read, not compared")
            << u"select senha, login from cadusuario"_s << QStringList() << u"select senha, login from cadusuario"_s;
        // Doubled quotes, a backslash, a percent sign, a character outside the basic plane and a
        // double-quoted accented string: none of them may be altered or corrupted.
        const QString hostile = u"update situacao set usuariofinalizacao='D''ANGELO \\ 100% 😀', x=\"é\""_s;
        QTest::newRow("hostile text stays as it is") << hostile << QStringList() << hostile;
    }

    void passwordsAndKeysAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, secrets);
        QFETCH(QString, expected);
        // Uses the two-argument form, which reads literals with the default escaping mode.
        QCOMPARE(SupportLog::masked(text, secrets), expected);
    }

    // The second line of defence reads a literal as the session does, and
    // masks a numeric key only where it stands as a whole number.
    void patternMaskingFollowsEscapingAndSparesOtherNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noBackslashEscapes");
        QTest::addColumn<QString>("expected");
        // The password \'))S3GREDO as each mode escapes it.
        QTest::newRow("enciphered, NO_BACKSLASH_ESCAPES")
            << u"and senha =  AES_ENCRYPT(CONVERT('\\''))S3GREDO' USING latin1),'9416') and x=1"_s << true
            << u"and senha =  AES_ENCRYPT(***) and x=1"_s;
        // Same password, \'))S3GREDO, with backslash escaping. The C++ text yields '\\\'))S3GREDO'
        // in SQL: an escaped backslash, then an escaped quote. Read the NO_BACKSLASH_ESCAPES way,
        // that literal would close after the first backslashes and leave S3GREDO in the clear.
        QTest::newRow("enciphered, backslash escapes")
            << u"and senha =  AES_ENCRYPT(CONVERT('\\\\\\'))S3GREDO' USING latin1),'9416') and x=1"_s << false
            << u"and senha =  AES_ENCRYPT(***) and x=1"_s;
        QTest::newRow("compared, NO_BACKSLASH_ESCAPES")
            << u"and senha =  CONVERT('\\''))S3GREDO' USING latin1) and x=1"_s << true
            << u"and senha =  CONVERT(***) and x=1"_s;
        // Under NO_BACKSLASH_ESCAPES, the sequence 'a\'' does not close the literal, because '' is
        // an escaped quote. The literal runs on to the quote after the last 1, and all of it
        // becomes '***'. Read with backslash escaping, it would end after a\' and leave the
        // injected tail visible.
        QTest::newRow("literal after a password column, NO_BACKSLASH_ESCAPES")
            << u"where senha = 'a\\'' or ''1''=''1' and x=1"_s << true << u"where senha = '***' and x=1"_s;
        // 9416 inside 19416, 94160, 9416.5 and 0.9416 is a different number and stays; only the
        // quoted '9416' is masked. The next row checks that the bare whole key in a statement is
        // also left alone.
        QTest::newRow("the key inside other numbers")
            << u"update item set coditem=19416, peso=94160, taxa=9416.5, fator=0.9416 where c='9416'"_s << false
            << u"update item set coditem=19416, peso=94160, taxa=9416.5, fator=0.9416 where c='***'"_s;
        // The statements carry the key only as a literal.
        QTest::newRow("an item whose code is the key")
            << u"select * from situacao where coditem=9416 and peso = 9416"_s << false
            << u"select * from situacao where coditem=9416 and peso = 9416"_s;
    }

    void patternMaskingFollowsEscapingAndSparesOtherNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, noBackslashEscapes);
        QFETCH(QString, expected);
        // Passes the key as the only secret, along with the session's escaping mode from the row.
        QCOMPARE(SupportLog::masked(text, {u"9416"_s}, noBackslashEscapes), expected);
    }

    // A statement built with its secrets marked hands support its own masked
    // form, and masks them in a server's message that quotes it from any
    // point on, cut short or whole.
    void aStatementMasksItsSecretsInWhatQuotesIt_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The server quotes from the middle of the password onward. Both the tail of the password
        // literal and the key's literal are recognised as pieces of the statement's secrets and
        // become '***'.
        QTest::newRow("quoted from inside the password")
            << u"You have an error in your SQL syntax; check the manual for the right syntax to use near "
               "'))S3GREDO' USING latin1),'9416') ' at line 2"_s
            << u"You have an error in your SQL syntax; check the manual for the right syntax to use near "
               "'***' USING latin1),'***') ' at line 2"_s;
        // The message stops inside the password. The rest of it becomes '***', followed by the
        // message's own closing quote.
        QTest::newRow("cut short inside the password")
            << u"near 'AES_ENCRYPT(CONVERT('\\''))S3GR' at line 2"_s << u"near 'AES_ENCRYPT(CONVERT('***'' at line 2"_s;
        // The quote lies wholly before the first secret, so the message passes through unchanged.
        QTest::newRow("quoted before the secrets") << u"Unknown column 'cadusuario.perfil' in 'where clause'"_s
                                                   << u"Unknown column 'cadusuario.perfil' in 'where clause'"_s;
    }

    void aStatementMasksItsSecretsInWhatQuotesIt()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // secret() takes the literal as it is written into the SQL, plus the raw value; plain
        // LoggableSql pieces are joined around it with +.
        const db::LoggableSql statement = db::LoggableSql(u"select * from cadusuario where login = 'OPERADOR'\n"
                                                          "and senha =  AES_ENCRYPT(CONVERT("_s)
            + db::LoggableSql::secret(u"'\\''))S3GREDO'"_s, u"\\'))S3GREDO"_s) + u" USING latin1),"_s
            + db::LoggableSql::secret(u"'9416'"_s, u"9416"_s) + u") "_s;
        // Each secret piece, its quotes included, collapses to '***' in the loggable text.
        QCOMPARE(statement.loggable(), u"select * from cadusuario where login = 'OPERADOR'\n"
                                       "and senha =  AES_ENCRYPT(CONVERT('***' USING latin1),'***') "_s);
        // maskedIn uses the positions and values of the statement's own secrets, not a pattern, to
        // mask the message.
        QCOMPARE(statement.maskedIn(message), expected);
    }

    // A server (or a machine in the middle of the link) may quote a secret
    // as it read it, its quotes no longer doubled: the value itself is
    // masked, quoted whole or, when long enough to be no ordinary word, bare.
    void aStatementMasksTheValuesOfItsSecrets_data()
    {
        // typed is the raw value; the test doubles its quotes to build the literal exactly as a
        // statement would.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // The server repeats the value with its quotes undoubled, so 'a'b'c'd' can be found only
        // by the value, not by the literal.
        QTest::newRow("quoted as read") << u"a'b'c'd"_s << u"Truncated incorrect DOUBLE value: 'a'b'c'd'"_s
                                        << u"Truncated incorrect DOUBLE value: '***'"_s;
        QTest::newRow("a short one quoted")
            << u"abc"_s << u"Unknown column 'abc' in 'where clause'"_s << u"Unknown column '***' in 'where clause'"_s;
        QTest::newRow("bare") << u"pa'ss'w"_s << u"Incorrect value pa'ss'w for column senha"_s
                              << u"Incorrect value *** for column senha"_s;
        // The typed password here is just x; the masked 9416 comes from the key's secret, matched
        // bare.
        QTest::newRow("the key, bare") << u"x"_s << u"Incorrect key 9416 at row 1"_s << u"Incorrect key *** at row 1"_s;
        // The two-letter value appears bare as an ordinary word and is left alone, while the
        // three-letter abc above is masked because it is quoted.
        QTest::newRow("a short one bare is an ordinary word")
            << u"de"_s << u"Incorrect value de for column de senha"_s << u"Incorrect value de for column de senha"_s;
    }

    void aStatementMasksTheValuesOfItsSecrets()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QString literal = typed;
        // Doubles each quote, so a'b becomes a''b inside the literal while the raw value stays
        // a'b.
        literal.replace(u"'"_s, u"''"_s);
        const db::LoggableSql statement
            = db::LoggableSql(u"select * from cadusuario where login = 'OPERADOR' and senha = AES_ENCRYPT(CONVERT("_s)
            + db::LoggableSql::secret(u'\'' + literal + u'\'', typed) + u" USING latin1),"_s
            + db::LoggableSql::secret(u"'9416'"_s, u"9416"_s) + u") "_s;
        QCOMPARE(statement.maskedIn(message), expected);
    }

    void anEntryCarriesTimeWorkstationAndUser()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bkp/ordem-producao.log"_s);
        // No SupportLog instance exists yet, so this entry goes nowhere; the file ends up holding
        // only the middle entry.
        SupportLog::write(u"ERRO"_s, u"antes"_s);
        {
            // While this instance lives, every static write goes to path. Its bkp folder does not
            // exist yet, and the file must still appear.
            SupportLog log(path, {}, {});
            // Set after the log is opened; the next entry already takes this user, quote and all.
            SupportLog::setUserSource([] { return u"D'ANGELO"_s; });
            // A lone \r and a \r\n both start a new line, and continuation lines are indented by
            // four spaces.
            SupportLog::write(u"ERRO"_s, u"Erro ao atualizar\rlinha 2\r\nlinha 3"_s);
        }
        // The instance is gone, so this entry is dropped like the first one.
        SupportLog::write(u"ERRO"_s, u"depois"_s);

        // Four parts: the header line, two continuation lines, and the empty string after the
        // final newline.
        const QStringList lines = readAll(path).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 4);
        // Header layout: date and time, host name, user, level, then the first line of the
        // message, separated by " | ".
        const QRegularExpression first(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\| "_s
                                       + QRegularExpression::escape(QSysInfo::machineHostName())
                                       + u" \\| D'ANGELO \\| ERRO \\| Erro ao atualizar$"_s);
        QVERIFY2(first.match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QCOMPARE(lines.mid(1), (QStringList{u"    linha 2"_s, u"    linha 3"_s, QString()}));
    }

    // The log's folder may be shared: a link planted under the log's name
    // must not make the program write into a file elsewhere, or create one.
    void theLogIsNeverWrittenThroughALink_data()
    {
        QTest::addColumn<QString>("kind");
        // The link is planted at the log's own path before the log is opened.
        QTest::newRow("a link to a file") << u"symbolic"_s;
        QTest::newRow("a link to nothing") << u"dangling"_s;
        QTest::newRow("a hard link") << u"hard"_s;
    }

    void theLogIsNeverWrittenThroughALink()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ordem-producao.log"_s);
        const QString target = dir.filePath(u"alvo.txt"_s);
        // For the dangling case the target is never created, so the symbolic link points to
        // nothing.
        if (kind != u"dangling"_s) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("intacto\n");
        }
        QString cannot;
        // The helpers write their failure reason into cannot. When a link cannot be made here, the
        // row is skipped with that reason rather than failed.
        const bool made = kind == u"hard"_s ? fileaccess::makeHardLink(target, path, cannot)
                                            : fileaccess::makeSymbolicLink(target, path, cannot);
        if (!made)
            QSKIP(qPrintable(cannot));
        {
            // Opens the log on the planted link and writes one entry through it.
            SupportLog log(path, {}, {});
            SupportLog::write(u"ERRO"_s, u"entrada"_s);
        }
        // The log must not have created the missing target, nor changed the existing one.
        if (kind == u"dangling"_s)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(readAll(target), u"intacto\n"_s);
    }

    // files × bytesPerFile at most; the newest entries kept, the oldest dropped.
    void theLogStaysWithinItsBound()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ordem-producao.log"_s);
        // With 3 files the bound is 3 × 2048 = 6144 bytes in all.
        constexpr qint64 bytesPerFile = 2048;
        {
            SupportLog log(path, {bytesPerFile, 3}, {});
            // Each message alone is 13 + 60 = 73 characters, so 300 of them are about 22 KB,
            // several times the bound; rotation has to drop files.
            for (int i = 0; i < 300; ++i)
                SupportLog::write(u"ERRO"_s, u"entrada %1 "_s.arg(i, 4, 10, QLatin1Char('0')) + QString(60, u'x'));
            // 5000 ç are 10000 bytes in UTF-8, more than one file. The entry has to be cut at a
            // character boundary and ended with "...".
            SupportLog::write(u"ERRO"_s, QString(5000, u'ç'));
        }
        const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        // The current file keeps the plain name, rotated files take .1 and .2, and nothing beyond
        // .2 remains.
        QCOMPARE(files, (QStringList{u"ordem-producao.log"_s, u"ordem-producao.log.1"_s, u"ordem-producao.log.2"_s}));
        for (const QString &file : files)
            QVERIFY2(QFileInfo(dir.filePath(file)).size() <= bytesPerFile, qPrintable(file));
        // The entry longer than a file is cut, whole characters only.
        const QString newest = readAll(path);
        QVERIFY(newest.endsWith(u"çç...\n"_s));
        // A cut in the middle of a two-byte ç would decode as a replacement character.
        QVERIFY(!newest.contains(QChar::ReplacementCharacter));
        const QString older = readAll(path + u".2"_s) + readAll(path + u".1"_s);
        // The oversized entry moved the loop's last entry out of the current file into a rotated
        // one, while the first entry was dropped entirely.
        QVERIFY(older.contains(u"entrada 0299"_s));
        QVERIFY(!older.contains(u"entrada 0000"_s));
    }

    // The settings that hold a password or a key are masked wherever they
    // appear; the files of the encrypted link are paths, kept for support.
    void theSettingsSecretsAreMaskedNotTheirFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ordem-producao.ini"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The known keys hold two passwords, the key and two file paths. The [anotacoes] keys have
        // secret-looking names but are not known to the program.
        file.write("[database]\npassword1=s3nha-um\npassword2=s3nha-dois\nsslKey=chaves/estacao-key.pem\n"
                   "sslCa=chaves/ca.pem\n[login]\naesKey=chave-9416\n"
                   "[anotacoes]\nsenhaDaMaria=MARIA\nkey2=situacao\nsecret=coditem\n");
        file.close();
        // secretValues returns the values of the keys the settings class treats as secret; here
        // only the two passwords and the key are masked.
        const QStringList secrets = workstation::Settings(path).secretValues();
        // Keys the program does not know hold no secret, whatever their names.
        QCOMPARE(SupportLog::masked(u"s3nha-um s3nha-dois chave-9416 chaves/estacao-key.pem chaves/ca.pem "
                                    "MARIA situacao coditem"_s,
                                    secrets),
                 u"*** *** *** chaves/estacao-key.pem chaves/ca.pem MARIA situacao coditem"_s);
    }

    // The login's own statement, with a password typed and the key of the
    // settings, reaches the log through the default error report masked,
    // whichever way the session reads a backslash.
    void theLoginStatementIsLoggedMasked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hidden"); // a piece of it the log must not show, in any case
        QTest::addColumn<bool>("noBackslashEscapes");
        // The field takes the password in small letters and cuts it short.
        QTest::newRow("a quote") << u"s3gr'edo"_s << u"s3gr"_s << false;
        // The backslash-and-quote password is run under both session modes, so either reading of
        // \' must still yield a masked literal.
        QTest::newRow("backslash and quote") << u"\\'))S3GREDO"_s << u"s3g"_s << false;
        QTest::newRow("backslash and quote, NO_BACKSLASH_ESCAPES") << u"\\'))S3GREDO"_s << u"s3g"_s << true;
    }

    void theLoginStatementIsLoggedMasked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, hidden);
        QFETCH(bool, noBackslashEscapes);
        // The station's settings carry the key and point at this test database.
        TestDatabase database(u"registro"_s);
        TestWorkstation station;
        station.writeSettings({{u"login/aesKey"_s, u"chave-9416"_s}});
        station.pointAt(database.name());
        // The seam captures every dialog instead of showing it and hands modal ones to onModal.
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;
        // The global form pointer refers to this local form only during the login; it is reset
        // right after abreLogin, before the form is destroyed.
        frmOrdemProducao = &principal;
        QVERIFY(principal.FormCreate());
        // Appending to the session's sql_mode keeps its other flags and changes how the login's
        // literals are read.
        if (noBackslashEscapes)
            principal.UniConnection1.run(u"SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"_s,
                                         db::Connection::StatementKind::Write);
        // Without the settings' secrets: the statement's own shape must hide them.
        SupportLog log(SupportLog::defaultFilePath(), {}, {});
        // Dropping cadperfil makes the login's first statement fail, which sends that statement
        // through the default error report.
        database.exec(u"drop table cadperfil"_s);

        // Types the name and Return, then the password and Return, and returns the dialog's
        // result. The window is made active first so the typed keys reach its fields; if it never
        // becomes active, only a warning is raised.
        seam.onModal = [&typed](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            login->show();
            login->activateWindow();
            QApplication::setActiveWindow(login);
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            QTest::keyClicks(login->ValorNome, u"OPERADOR"_s);
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            QTest::keyClicks(login->ValorSenha, typed);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            return login->result();
        };
        // Runs the login flow; its modal dialog is answered by onModal above.
        abreLogin(&principal);
        frmOrdemProducao = nullptr;

        // Exactly one message is shown, and it is an error.
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].icon, dialogs::Icon::Error);
        QCOMPARE(SupportLog::defaultFilePath(), station.bkpDir() + u"/ordem-producao.log"_s);
        const QString logged = readAll(SupportLog::defaultFilePath());
        // The dash stands in the user field because no user is logged in and cleanup has cleared
        // the user source.
        QVERIFY2(logged.contains(u"| - | ERRO | "_s), qPrintable(logged));
        QVERIFY2(logged.contains(u"and senha =  AES_ENCRYPT(***)"_s), qPrintable(logged));
        // The hidden prefix is checked case-insensitively, because the field lowercases what is
        // typed.
        QVERIFY2(!logged.contains(hidden, Qt::CaseInsensitive) && !logged.contains(u"9416"_s), qPrintable(logged));
    }

    // Every way a login can fail: neither the message shown nor the log
    // carries the typed password, the settings' key or the statement that
    // holds them (the log keeps the statement with both masked).
    void noLoginErrorShowsOrLogsTheSecrets_data()
    {
        // breakage is SQL run after the form starts, to make one step of the login fail.
        // logsTheStatement says whether the log must hold the masked statement.
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Overrides>("settings");
        QTest::addColumn<bool>("logsTheStatement");
        const QString key = u"chave-9416"_s;
        const Overrides withKey{{u"login/aesKey"_s, key}};
        // The stored password is s3gr'ed, so this login is refused without any SQL error, and no
        // statement is logged.
        QTest::newRow("wrong password") << QString() << u"0utr'a"_s << withKey << false;
        QTest::newRow("first statement refused") << u"drop table cadperfil"_s << u"s3gr'ed"_s << withKey << true;
        // AES_ENCRYPT's binary value compares with any column; the plain
        // password cannot be compared with a greek one.
        QTest::newRow("second statement refused")
            << u"alter table cadusuario modify senha varchar(50) character set greek"_s << u"0utr'a"_s << withKey
            << true;
        // The user row lacks a column the login reads.
        QTest::newRow("user row without a column")
            << u"alter table cadusuario drop column codcaixa"_s << u"s3gr'ed"_s << withKey << true;
        QTest::newRow("company unreadable") << u"drop table cadempresa"_s << u"s3gr'ed"_s << withKey << false;
        // An empty key overrides the one the station would write.
        QTest::newRow("no key in the settings")
            << QString() << u"s3gr'ed"_s << Overrides{{u"login/aesKey"_s, QString()}} << false;
        // The charset setting holds a quote. The row expects a message, but no logged statement.
        QTest::newRow("a character set that is no name")
            << QString() << u"s3gr'ed"_s
            << Overrides{{u"login/aesKey"_s, key}, {u"login/charset"_s, u"latin1' or '1"_s}} << false;
    }

    void noLoginErrorShowsOrLogsTheSecrets()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, typed);
        QFETCH(Overrides, settings);
        QFETCH(bool, logsTheStatement);
        TestDatabase database(u"segredo"_s);
        database.exec(u"insert into cadperfil (codperfil, nomeperfil) values (2, 'PRODUCAO')"_s);
        database.exec(u"insert into cadempresa (codempresa) values (7)"_s);
        // The password is stored enciphered under the same key the settings hold, so only the
        // typed s3gr'ed matches it.
        database.exec(u"insert into cadusuario (codusur, login, senha, perfil) values "
                      "(1, 'OPERADOR', AES_ENCRYPT('s3gr''ed', 'chave-9416'), 2)"_s);
        TestWorkstation station;
        station.writeSettings(settings);
        station.pointAt(database.name());
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;
        frmOrdemProducao = &principal;
        QVERIFY(principal.FormCreate());
        // Without the settings' secrets: the statement's own shape must hide them.
        SupportLog log(SupportLog::defaultFilePath(), {}, {});
        // Applied after FormCreate, so the form starts normally and only the login meets the
        // fault.
        if (!breakage.isEmpty())
            database.exec(breakage);

        seam.onModal = [&typed](QDialog *janela) {
            auto *login = qobject_cast<TLogin *>(janela);
            login->show();
            login->activateWindow();
            QApplication::setActiveWindow(login);
            if (!QTest::qWaitForWindowActive(login))
                qWarning("the login window did not become active");
            QTest::keyClicks(login->ValorNome, u"OPERADOR"_s);
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            QTest::keyClicks(login->ValorSenha, typed);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            return login->result();
        };
        abreLogin(&principal);
        frmOrdemProducao = nullptr;

        // Every row must end with at least one message shown, whatever failed.
        QVERIFY2(!seam.shown.isEmpty(), "the login failed without a message");
        const QString logged = readAll(SupportLog::defaultFilePath());
        // Its first letters also find it escaped inside a literal.
        const QStringList secrets{typed.left(4), u"chave-9416"_s, u"9416"_s, u"AES_ENCRYPT('"_s};
        for (const QString &secret : secrets) {
            // Checked case-insensitively in every shown message and in the log.
            for (const dialogs::Message &shown : std::as_const(seam.shown))
                QVERIFY2(!shown.text.contains(secret, Qt::CaseInsensitive), qPrintable(shown.text));
            QVERIFY2(!logged.contains(secret, Qt::CaseInsensitive), qPrintable(logged));
        }
        // The masked statement appears exactly in the flagged rows; either the enciphered form or
        // the plain CONVERT comparison counts.
        QCOMPARE(logged.contains(u"AES_ENCRYPT(***)"_s) || logged.contains(u"senha =  CONVERT(***)"_s),
                 logsTheStatement);
    }

    // What the start did not take from the user's settings file is told to
    // support, even when the start then fails.
    void anIgnoredUserSettingIsToldInTheLog()
    {
        TestWorkstation station;
        station.writeSettings();
        // The user's file in bkp tries to change workstation/calculator, a setting the start does
        // not take from it.
        station.writeInBkp(u"ordem-producao.ini"_s, "[workstation]\ncalculator=/tmp/outro-programa\n");
        dialogs::TestSeam seam; // no sys.txt: the start says so and ends
        // The start fails with 1, yet the AVISO entry written before the failure must already be
        // in the log.
        QCOMPARE(executaPrograma({u"ordem-producao"_s}), 1);
        const QString logged = readAll(SupportLog::defaultFilePath());
        // The file named as the system writes paths (backslashes on Windows).
        QVERIFY2(logged.contains(u"| AVISO | O arquivo de configurações do usuário "_s
                                 + QDir::toNativeSeparators(station.bkpDir() + u"/ordem-producao.ini"_s)
                                 + u" não pode mudar workstation/calculator"_s),
                 qPrintable(logged));
    }

    // A bound of the log that is no number, or out of range, is said by name
    // at the start, which then ends.
    void aWrongBoundOfTheLogIsSaidAndEndsTheStart_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // A number, but out of range for the file count.
        QTest::newRow("two billion files") << u"support/logFiles"_s << u"2000000000"_s;
        QTest::newRow("a size in words") << u"support/logKiB"_s << u"mil"_s;
    }

    void aWrongBoundOfTheLogIsSaidAndEndsTheStart()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestWorkstation station;
        station.writeSettings({{key, value}});
        // Points at a database name; the start is expected to end at the bound check with a single
        // message.
        station.pointAt(u"nao_usado"_s);
        dialogs::TestSeam seam;
        QCOMPARE(executaPrograma({u"ordem-producao"_s}), 1);
        QCOMPARE(seam.shown.size(), 1);
        // The message names the key and the program folder's settings file.
        QVERIFY2(seam.shown[0].text.startsWith(u"A configuração \""_s + key + u"\" do arquivo de configurações "_s
                                               + station.programDir() + u"/ordem-producao.ini não é válida"_s),
                 qPrintable(seam.shown[0].text));
    }

    // The main window tells the log when its connection was opened again.
    void aReconnectIsLogged()
    {
        TestDatabase database(u"registro"_s);
        TestWorkstation station;
        station.writeSettings();
        station.pointAt(database.name());
        dialogs::TestSeam seam;
        TfrmOrdemProducao principal;
        QVERIFY(principal.FormCreate());
        // The log is opened only after FormCreate, so it holds only what follows.
        SupportLog log(SupportLog::defaultFilePath(), {}, {});
        SupportLog::write(u"ERRO"_s, u"antes"_s);

        // The test's own connection kills the form's server thread, and the form's link drops.
        database.exec(u"KILL "_s + QString::number(principal.UniConnection1.threadId()));
        // This read finds the link gone. The connection opens it again and writes the CONEXAO
        // entry.
        principal.UniConnection1.run(u"select 1"_s, db::Connection::StatementKind::Read);

        const QString logged = readAll(SupportLog::defaultFilePath());
        QVERIFY2(logged.contains(u"| CONEXAO | Conexão com o banco de dados refeita depois de uma queda"_s),
                 qPrintable(logged));
    }
};

// Creates the QApplication and runs every private slot in order, each _data function before its
// test. The .moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestSupportLog)
#include "tst_supportlog.moc"
