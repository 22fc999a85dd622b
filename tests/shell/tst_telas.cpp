/*
 * Tests that check the screen registry and the key map against the screens they describe. Each
 * registered instance must create a widget whose object name and title match its entry, and any
 * key named in a button caption must exist in the map. Menu entries and declared opening keys must
 * show the right instance modally. Unknown actions and screens must throw `std::logic_error`. Each
 * test row gets a fresh database, workstation settings, a dialog seam and the main window
 * `frmOrdemProducao`, under which every screen is created. `cleanup` destroys these in reverse
 * order.
 */
#include "support/TestDatabase.h"
#include "support/TestWorkstation.h"

#include "platform/dialogs/Dialogs.h"
#include "screens/base/MapaDeTeclas.h"
#include "session/InstanciaDeTela.h"
#include "session/RegistroDeTelas.h"
#include "shell/TelasDoPrograma.h"
#include "shell/UOrdemProducao.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

// The registry of screens and the key map against the screens themselves:
// each registered screen is the window its entry describes, its buttons'
// keys are keys of the map, the main window's menus and the other screens'
// keys open it under its instance.
class TestTelas : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestWorkstation> m_station;
    // Tests set its `onModal` hook to see each window shown modally and to choose the value that
    // hook returns.
    std::unique_ptr<dialogs::TestSeam> m_seam;

    // Called from the `_data` functions, which QtTest runs before that test's `init`, so the
    // screens are registered here rather than relying on anything done earlier.
    static QStringList instancias()
    {
        registraTelasDoPrograma();
        QStringList nomes;
        for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas())
            nomes.append(tela.instancia);
        return nomes;
    }

    // Whether the map has `nomeDaTecla` ("F5", "ESC") for the window or for every working screen.
    static bool mapaTem(const QString &janela, const QString &nomeDaTecla)
    {
        // A map entry counts when its window is the given one or `TodaTelaDeTrabalho`, and its key
        // name matches case-insensitively, so "esc" from a caption matches a key named "ESC".
        for (const teclas::Tecla &tecla : teclas::mapa()) {
            if ((tecla.janela == janela || tecla.janela == teclas::TodaTelaDeTrabalho)
                && teclas::nome(tecla.tecla).compare(nomeDaTecla, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        // A new database per row, holding one department, so no test sees rows written by another.
        m_db = std::make_unique<TestDatabase>(u"telas"_s);
        m_db->exec(u"insert into cadreparticao (codreparticao, reparticao, iniciofim) values (1, 'POLIMENTO', 'I')"_s);
        m_station = std::make_unique<TestWorkstation>();
        m_station->writeSettings({{u"workstation/showProducts"_s, u"true"_s}});
        m_station->pointAt(m_db->name());
        m_seam = std::make_unique<dialogs::TestSeam>();
        // The screens under test take this window as their first argument, and `FormCreate` must
        // succeed before any of them is built.
        frmOrdemProducao = new TfrmOrdemProducao;
        QVERIFY(frmOrdemProducao->FormCreate());
    }

    void cleanup()
    {
        // The global is a guarded pointer, so `data()` gives the raw window to delete. It goes
        // first, before the seam, workstation and database it was started on.
        delete frmOrdemProducao.data();
        m_seam.reset();
        m_station.reset();
        m_db.reset();
    }

    // One row per registered instance, with the row named after the instance.
    void cadaTelaEhAQueORegistroDescreve_data()
    {
        QTest::addColumn<QString>("instancia");
        for (const QString &nome : instancias())
            QTest::newRow(qPrintable(nome)) << nome;
    }

    void cadaTelaEhAQueORegistroDescreve()
    {
        QFETCH(QString, instancia);
        const sessao::TelaRegistrada *registrada = sessao::telaRegistrada(instancia);
        QVERIFY(registrada);
        // An entry must be able both to create and to open its screen, and something must reach
        // it: a menu, another screen, or a shortcut.
        QVERIFY(registrada->abre && registrada->cria);
        QVERIFY2(!registrada->menu.isEmpty() || !registrada->abertaPor.isEmpty() || !registrada->atalhos.isEmpty(),
                 "a screen nothing opens");
        // Owned by the `unique_ptr`, so the screen is destroyed when the row ends.
        std::unique_ptr<QWidget> tela(registrada->cria(frmOrdemProducao, nullptr));
        QCOMPARE(tela->objectName(), instancia);
        QCOMPARE(tela->windowTitle(), registrada->legenda);
        // A caption that names a key ("Gerar [F5]", "Sair [ESC]") names a key the window has.
        static const QRegularExpression teclaNaLegenda(u"\\[(F\\d+|ESC)\\]"_s, QRegularExpression::CaseInsensitiveOption);
        // For a caption "Gerar [F5]", capture 1 is "F5". It is looked up for this instance or for
        // every working screen; buttons without a bracketed key are not checked.
        for (const QAbstractButton *botao : tela->findChildren<QAbstractButton *>()) {
            const QRegularExpressionMatch achada = teclaNaLegenda.match(botao->text());
            if (achada.hasMatch())
                QVERIFY2(mapaTem(instancia, achada.captured(1)),
                         qPrintable(botao->objectName() + u" \""_s + botao->text() + u"\" names a key the map lacks"_s));
        }
    }

    // For each screen with a menu, the action is found by object name and must belong to the menu
    // found by object name. Triggering it must show that instance modally, registered as open
    // while shown and no longer open afterwards.
    void osMenusAbremAsTelasRegistradas()
    {
        int entradas = 0;
        for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
            if (tela.menu.isEmpty())
                continue;
            const auto *menu = frmOrdemProducao->findChild<QMenu *>(tela.menu);
            QVERIFY2(menu, qPrintable(tela.menu));
            QAction *entrada = frmOrdemProducao->findChild<QAction *>(tela.entradaDeMenu);
            QVERIFY2(entrada && menu->actions().contains(entrada), qPrintable(tela.entradaDeMenu));
            QCOMPARE(entrada->text(), tela.textoDoMenu);
            QString aberta;
            bool naInstancia = false;
            // Reassigned on every loop pass. If no dialog is shown, `aberta` stays empty and the
            // comparison below fails.
            m_seam->onModal = [&](QDialog *janela) {
                aberta = janela->objectName();
                naInstancia = sessao::telaAberta(aberta) == janela;
                return 0;
            };
            entrada->trigger();
            QCOMPARE(aberta, tela.instancia);
            QVERIFY(naInstancia);
            QVERIFY(!sessao::telaAberta(tela.instancia));
            ++entradas;
        }
        // Fails when no screen has a menu, so the loop cannot pass by checking nothing.
        QVERIFY(entradas > 0);
    }

    void asTeclasDeAberturaAbremATelaDeclarada_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("abre");
        // Called only to register the screens; the list it returns is not needed here.
        instancias();
        for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
            // One row per shortcut, named like "frmX F5". The key travels as the int from
            // `toCombined` and is rebuilt with `fromCombined` in the test.
            for (const sessao::AtalhoDeTela &atalho : tela.atalhos)
                QTest::newRow(qPrintable(atalho.janela + u' ' + teclas::nome(atalho.tecla)))
                    << atalho.janela << int(atalho.tecla.toCombined()) << tela.instancia;
        }
    }

    void asTeclasDeAberturaAbremATelaDeclarada()
    {
        QFETCH(QString, janela);
        QFETCH(int, tecla);
        QFETCH(QString, abre);
        const sessao::TelaRegistrada *origem = sessao::telaRegistrada(janela);
        QVERIFY2(origem, "a key declared for a window the registry does not know");
        std::unique_ptr<QWidget> tela(origem->cria(frmOrdemProducao, nullptr));
        tela->show();
        // The source window must be shown and exposed before the key click so that it handles the
        // key.
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        QString aberta;
        bool naInstancia = false;
        m_seam->onModal = [&](QDialog *dialogo) {
            aberta = dialogo->objectName();
            naInstancia = sessao::telaAberta(aberta) == dialogo;
            return 0;
        };
        const QKeyCombination combinacao = QKeyCombination::fromCombined(tecla);
        QTest::keyClick(tela.get(), combinacao.key(), combinacao.keyboardModifiers());
        QCOMPARE(aberta, abre);
        QVERIFY(naInstancia);
    }

    void umaAcaoForaDoMapaEhUmaFalhaDoPrograma()
    {
        // F5 on `frmPerdasTempos` is the "gerar" key and not the "csv" one. Asking for an action
        // the map lacks there, or opening an unregistered screen, throws instead of returning
        // false.
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QVERIFY(teclas::eh(&tecla, u"frmPerdasTempos", u"gerar"));
        QVERIFY(!teclas::eh(&tecla, u"frmPerdasTempos", u"csv"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, teclas::eh(&tecla, u"frmPerdasTempos", u"atualizar"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, sessao::abre(u"frmNenhuma", nullptr));
    }
};

QTEST_MAIN(TestTelas)
#include "tst_telas.moc"
