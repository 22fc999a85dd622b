#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace db {
class Connection;
}

// The registry of the working screens: each screen declared once, by the
// shell (shell/TelasDoPrograma), with its program-wide instance name, its
// caption and how it opens. The main window builds its menu entries from it
// and the base screen its opening keys; the key map lists those keys. The
// registry knows no screen's class: the shell hands it the functions that
// create and open each one. A screen's own keys are declared with it.
namespace sessao {

// A key that opens the screen from another window.
struct AtalhoDeTela
{
    QString janela; // the object name of the window where the key works ("frmStatusGeral")
    QKeyCombination tecla;
    QString descricao; // what it does, as the guides say it
};

// A key the screen acts on itself.
struct TeclaDaTela
{
    QKeyCombination tecla;
    QString acao; // what the screen's code asks for (teclas::eh): "gerar", "sair"
    QString descricao; // what it does, as the guides say it
    // Only with no modifier held (F2 at the station: Shift+F2 reads nothing).
    bool semModificadores = false;
};

struct TelaRegistrada
{
    QString instancia{}; // the program-wide instance name, also the window's object name
    QString legenda{}; // the window's caption
    // The main window's menu that holds an entry for it (the menu's object
    // name, "RELATORIOS1"), the entry's object name and text; no menu, no entry.
    QString menu{};
    QString entradaDeMenu{};
    QString textoDoMenu{};
    // The window that opens it by its own code (a button, a step), when no
    // menu or key does: for the guides.
    QString abertaPor{};
    QList<AtalhoDeTela> atalhos{};
    QList<TeclaDaTela> teclas{};
    // Creates the screen with its owner, hands it the argument (the item's
    // code for the history; empty for most), shows it modally and destroys it.
    std::function<int(QWidget *dono, const QString &argumento)> abre{};
    // Creates it and runs its creation steps without showing it, on the
    // connection given (the session's when nullptr): tests and screenshots.
    std::function<QWidget *(QWidget *dono, db::Connection *conexao)> cria{};
};

// Adds a screen, or replaces the one of the same instance name.
void registraTela(TelaRegistrada tela);
// In the order they were registered.
const QList<TelaRegistrada> &telasRegistradas();
// nullptr when no screen of that instance name is registered.
const TelaRegistrada *telaRegistrada(QStringView instancia);
// Whether a key pressed is a key of the map: a key declared without
// modifiers acts whatever modifiers are held (as the screens always took
// F5 or F6), a key declared with them only with exactly those.
bool teclaCorresponde(QKeyCombination declarada, QKeyCombination pressionada);
// The screen a key opens from a window, or nullptr.
const TelaRegistrada *telaDaTecla(QStringView janela, QKeyCombination tecla);
// Opens a registered screen over `dono`; throws std::logic_error for a name
// nobody registered (a fault of the program).
int abre(QStringView instancia, QWidget *dono, const QString &argumento = {});

} // namespace sessao
