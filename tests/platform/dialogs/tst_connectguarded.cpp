#include "support/TestWorkstation.h"

#include "platform/dialogs/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// A screen with the handlers a screen connects: none of the signal's
// arguments, all of them, and one that fails.
class Tela : public QWidget
{
public:
    QStringList chamadas;

    void semArgumentos() { chamadas.append(u"sem"_s); }
    void comTexto(const QString &texto) { chamadas.append(u"texto:"_s + texto); }
    void falha(const QString &texto)
    {
        chamadas.append(u"falha:"_s + texto);
        throw std::runtime_error("disco cheio");
    }
};

} // namespace

// A signal connected to a screen's handler through the guard: the handler
// gets the arguments it declares, an error it lets escape is shown and the
// next signal runs it again, and nothing runs once the screen is gone.
class TestConnectGuarded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHandlerGetsTheArgumentsItDeclares_data()
    {
        QTest::addColumn<bool>("comArgumento");
        QTest::addColumn<QStringList>("chamadas");
        QTest::newRow("none of the signal's") << false << QStringList{u"sem"_s, u"sem"_s};
        QTest::newRow("the signal's text") << true << QStringList{u"texto:ABC"_s, u"texto:"_s};
    }

    void theHandlerGetsTheArgumentsItDeclares()
    {
        QFETCH(bool, comArgumento);
        QFETCH(QStringList, chamadas);
        Tela tela;
        QLineEdit caixa;
        if (comArgumento)
            dialogs::connectGuarded(&caixa, &QLineEdit::textChanged, &tela, &Tela::comTexto);
        else
            dialogs::connectGuarded(&caixa, &QLineEdit::textChanged, &tela, &Tela::semArgumentos);
        caixa.setText(u"ABC"_s);
        caixa.clear();
        QCOMPARE(tela.chamadas, chamadas);
    }

    void anErrorIsShownAndTheNextSignalRunsAgain()
    {
        TestWorkstation estacao; // the support log's folder
        dialogs::TestSeam seam;
        Tela tela;
        QLineEdit caixa;
        dialogs::connectGuarded(&caixa, &QLineEdit::textChanged, &tela, &Tela::falha);
        caixa.setText(u"1"_s);
        caixa.setText(u"2"_s);
        QCOMPARE(tela.chamadas, (QStringList{u"falha:1"_s, u"falha:2"_s}));
        QCOMPARE(seam.texts(), (QStringList{u"disco cheio"_s, u"disco cheio"_s}));
        QCOMPARE(seam.shown.first().caption, dialogs::applicationTitle());
        QCOMPARE(seam.shown.first().icon, dialogs::Icon::Error);
    }

    void nothingRunsOnceTheScreenIsGone()
    {
        auto tela = std::make_unique<Tela>();
        QPushButton botao;
        const QMetaObject::Connection ligacao =
            dialogs::connectGuarded(&botao, &QPushButton::clicked, tela.get(), &Tela::semArgumentos);
        QVERIFY(ligacao);
        botao.click();
        QCOMPARE(tela->chamadas, QStringList{u"sem"_s});
        tela.reset();
        QVERIFY(!QObject::disconnect(ligacao)); // ended with the screen
        botao.click();
    }
};

QTEST_MAIN(TestConnectGuarded)
#include "tst_connectguarded.moc"
