#pragma once

#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/PictureList.h"
#include "session/Sessao.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <type_traits>

class QFrame;
class QKeyEvent;

namespace db {
class Connection;
class Query;
} // namespace db

namespace widgets {
class StatusBar;
}

namespace Ui {
class TfrmModelo;
}

// The base of every working screen (station, routing, workshop lookup,
// status board, registers, composition): a fixed-size dialog with the button
// band Panel1, the working area Panel2 and the status bar pstatus; the query
// qryEu on the program's connection; the button pictures Imagens and
// ImagensHot; the creation steps, the closing of the screen's queries, the
// keys F3, F12 and Enter, and the text helpers. It is never shown by itself.
//
// How a working screen is built on it (docs/ARCHITECTURE.md, "Adding a
// working screen", walks through a whole one):
//
//   class TfrmExemplo : public TfrmModelo
//   {
//   public:
//       explicit TfrmExemplo(QWidget *owner = nullptr, db::Connection *banco = nullptr);
//           // setObjectName("frmExemplo"), then montaTela(): Ui::TfrmExemplo
//           // formulario; desenha(formulario); the members from the form;
//           // the handlers through dialogs::connectGuarded
//       ~TfrmExemplo() override;                         // desligaControles()
//       void FormCreate() override;                      // TfrmModelo::FormCreate() first
//   protected:
//       void FormKeyDown(QKeyEvent *Key) override;       // TfrmModelo::FormKeyDown(Key) first,
//                                                        // then teclas::eh(Key, objectName(), u"sair")
//   };
//   extern InstanciaDeTela<TfrmExemplo> frmExemplo;
//
// - The screen's layout is a form file beside it (UExemplo.ui, class
//   TfrmExemplo, top widget a QWidget named frmExemplo) drawn at the
//   screen's designed client size, with the caption as its window title and
//   two areas: conteudoPanel1 along the top, 41 pixels high, with the
//   buttons, and conteudoPanel2 below it with everything else; the bottom 19
//   pixels stay free for the status bar. desenha() puts the two areas into
//   Panel1 and Panel2, so the frame itself is drawn once, in UModelo.ui.
// - Handlers are connected in the constructor through dialogs::connectGuarded
//   (dialogs::guard around the handler).
// - Queries are children of the screen on conexao(), so that closing the
//   screen closes them.
// - Key handlers of single controls (a field that acts on Enter; the
//   numeric and calculator edits report keys through keyPressed) run after
//   the screen's own key handling, which has already moved the focus on.
//   Any key handler may open another working screen: all screens share one
//   application-wide filter, so opening a screen inside a handler does not
//   make Qt call the running screen again for the same key.
// - Edit boxes (QLineEdit, and data-bound edits derived from it) present at
//   creation get the yellow focus highlight; numeric and calculator edits
//   and the editors inside combo and spin boxes do not.
// - The screen closes through close(), accept() or reject() (never by
//   QDialog's own Enter/Esc or the window manager); all of them close its
//   queries.
// - Two verbs: abreTela(frmExemplo, this) creates the screen with its owner,
//   runs its creation steps, keeps it in its program-wide instance while it
//   is shown modally and destroys it afterwards; criaTela<TfrmExemplo>(owner)
//   creates and runs the creation steps without showing (tests pass their
//   own connection as the second argument). A screen opened from the main
//   window's menu or by a key of another screen is declared in the registry
//   of screens (shell/TelasDoPrograma.cpp) and opened by its instance name,
//   sessao::abre(u"frmExemplo", this).
class TfrmModelo : public QDialog
{
    Q_OBJECT

public:
    // No connection given: the one the session hands out (the main window's UniConnection1).
    explicit TfrmModelo(QWidget *owner = nullptr, db::Connection *banco = nullptr);
    ~TfrmModelo() override;

    // The creation steps. A working screen's own FormCreate calls this one first.
    virtual void FormCreate();
    // Runs FormCreate once; an error ends it and is shown by the default
    // error report, and the screen still opens. Showing the screen runs it
    // too when nobody did. criaTela calls it; a screen that must be set up
    // between its construction and its creation steps (the wall display)
    // is constructed, set up, then cria().
    void cria();

    // The screen is opened with an argument from the window that opened it
    // (the item's code for the history): after the creation steps, before
    // it shows. Nothing by default.
    virtual void abertaCom(const QString &argumento);

    db::Connection &conexao() const { return m_conexao; }

    // The text helpers.
    static QString SomenteNumeros(const QString &texto);
    static QString TrocaVirgulaPorPonto(const QString &texto);
    static QString TiraAcentos(const QString &texto);
    // The workstation: internet test, download, desktop shell, Windows drive.
    static bool TemInternet();
    static bool BaixaArquivo(const QString &endereco, const QString &arquivo);
    static void Executa(const QString &arquivo, const QString &parametros);
    static QString DriveDoWindows();
    // Where F12 keeps the remote assistance program (a local path).
    static QString ProgramaDaAssistenciaRemota();

    void FechaConsultas();
    void FechaTabelas();

    QFrame *Panel1;
    QFrame *Panel2;
    widgets::StatusBar *pstatus;
    db::Query *qryEu;
    const widgets::PictureList Imagens;
    const widgets::PictureList ImagensHot;

protected:
    // Disconnects every signal of the screen's controls from the screen. A
    // working screen's destructor calls it first: QObject destroys the
    // controls after the working screen's part is gone, and a control that
    // still signals then (a field losing the focus rewrites its text) must
    // not reach a handler of a screen half destroyed.
    void desligaControles();

    // Every key of the screen, before the focused control gets it: the keys
    // every working screen has, and those that open a registered screen
    // from this one (the key map, screens/base/MapaDeTeclas.h).
    virtual void FormKeyDown(QKeyEvent *Key);
    // What a screen this one opens by a key receives (abertaCom). Nothing by default.
    virtual QString argumentoPara(const QString &instancia) const;
    void FormKeyPress(QKeyEvent *Key);
    void FormClose();
    void RealcaFoco();

    // The designed client size; creation adds 25 pixels to the height.
    void defineTamanho(int largura, int altura);

    // Lays the screen out from its form: name, caption, designed size, and
    // the two areas conteudoPanel1 and conteudoPanel2 put into Panel1 and Panel2.
    template<typename Formulario>
    void desenha(Formulario &formulario)
    {
        soltaTamanho();
        formulario.setupUi(this);
        encaixa(formulario.conteudoPanel1, formulario.conteudoPanel2);
    }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    void montaTela();
    void soltaTamanho();
    void encaixa(QWidget *faixa, QWidget *area);
    void criaTabelaDeUso();
    void limpaPastasTemporarias();
    void ligaRealceDeFoco();
    void abreAssistenciaRemota();
    bool primeiroAlvoDaTecla(QWidget *alvo, QKeyEvent *tecla);

    std::unique_ptr<Ui::TfrmModelo> m_moldura;
    db::Connection &m_conexao;
    int m_alturaProjetada;
    bool m_criada = false;
    bool m_centralizada = false;
    // A key event goes up the parent chain when a control ignores it; the
    // screen handles it once, at the control it was sent to.
    QKeyEvent *m_ultimaTecla = nullptr;
    QPointer<QWidget> m_alvoDaUltimaTecla;
};

// Creates a working screen with its owner and runs its creation steps.
template<typename Tela, typename... Argumentos>
Tela *criaTela(QWidget *dono, Argumentos &&...argumentos)
{
    auto *tela = new Tela(dono, std::forward<Argumentos>(argumentos)...);
    if constexpr (requires { tela->cria(); })
        tela->cria();
    return tela;
}

// Opens a working screen: created with its owner (on the connection given, or
// the session's), handed the opener's argument when there is one, held in
// its program-wide instance while it is shown modally, destroyed (and the
// instance emptied) when the showing ends. Returns the dialog's result.
// The registry of screens opens every screen this way.
template<typename Lugar>
int abreTela(Lugar &instancia, QWidget *dono, const QString &argumento = {}, db::Connection *banco = nullptr)
{
    using Tela = std::remove_pointer_t<decltype(instancia.data())>;
    std::unique_ptr<Tela> tela(criaTela<Tela>(dono, banco));
    instancia = tela.get();
    if (!argumento.isEmpty())
        tela->abertaCom(argumento);
    return dialogs::showModal(tela.get());
}
