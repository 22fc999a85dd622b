#pragma once

#include <QKeyCombination>
#include <QList>
#include <QString>

class QKeyEvent;

// Every key the program acts on, in one table: the keys each window handles
// itself and, from the registry of screens, the keys that open a screen from
// another. The windows ask it whether a key pressed is one of theirs
// (teclas::eh), the wall display ignores what it lists, and the guides and
// the buttons' captions ("Gerar [F5]") are checked against it.
namespace teclas {

// The window name of the keys every working screen has.
inline constexpr QStringView TodaTelaDeTrabalho = u"*";

struct Tecla
{
    QString janela; // the window's object name ("frmPontoPartida"), or TodaTelaDeTrabalho
    QKeyCombination tecla;
    QString acao; // what the code asks for ("gerar"); "abre:" and the instance for a screen it opens
    QString descricao; // what it does, in Portuguese, as the guides say it
    // Only with no modifier held (F2 at the station: Shift+F2 is no reading).
    bool semModificadores = false;
};

// The fixed keys, then the registry's opening keys.
QList<Tecla> mapa();

// Whether `evento` is the key of `acao` in `janela` (or of every working
// screen). Throws std::logic_error when the map has no such action: a
// window asking for a key nobody declared is a fault of the program.
bool eh(const QKeyEvent *evento, QStringView janela, QStringView acao);

// The key as the program's captions write it: "F5", "Esc", "Enter".
QString nome(QKeyCombination tecla);

} // namespace teclas
