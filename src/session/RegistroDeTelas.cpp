/*
 * Keeps the screen registry as one function-local list and answers lookups by walking it in
 * registration order, so the first match wins. Screens are found by instance name, or by the
 * window and key of one of their shortcuts, and abre passes the call to the entry's stored opener.
 * Returned pointers point into the list, so a later registraTela that appends may move them.
 */
#include "session/RegistroDeTelas.h"

#include <stdexcept>

namespace sessao {

namespace {

QList<TelaRegistrada> &registro()
{
    static QList<TelaRegistrada> telas;
    return telas;
}

} // namespace

void registraTela(TelaRegistrada tela)
{
    for (TelaRegistrada &registrada : registro()) {
        // A repeated name overwrites the entry where it stands, so the screen keeps its first
        // position in the list.
        if (registrada.instancia == tela.instancia) {
            registrada = std::move(tela);
            return;
        }
    }
    registro().append(std::move(tela));
}

const QList<TelaRegistrada> &telasRegistradas()
{
    return registro();
}

const TelaRegistrada *telaRegistrada(QStringView instancia)
{
    for (const TelaRegistrada &tela : registro()) {
        if (tela.instancia == instancia)
            return &tela;
    }
    return nullptr;
}

bool teclaCorresponde(QKeyCombination declarada, QKeyCombination pressionada)
{
    if (declarada.key() != pressionada.key())
        return false;
    if (declarada.keyboardModifiers() == Qt::NoModifier)
        return true;
    // The keypad flag is dropped, so a declared Alt+Down also matches Alt+Down pressed on the
    // numeric keypad.
    return declarada.keyboardModifiers() == (pressionada.keyboardModifiers() & ~Qt::KeypadModifier);
}

const TelaRegistrada *telaDaTecla(QStringView janela, QKeyCombination tecla)
{
    for (const TelaRegistrada &tela : registro()) {
        for (const AtalhoDeTela &atalho : tela.atalhos) {
            if (atalho.janela == janela && teclaCorresponde(atalho.tecla, tecla))
                return &tela;
        }
    }
    return nullptr;
}

int abre(QStringView instancia, QWidget *dono, const QString &argumento)
{
    const TelaRegistrada *tela = telaRegistrada(instancia);
    // An entry with an empty opener counts as unregistered too.
    if (!tela || !tela->abre)
        throw std::logic_error("tela não registrada: " + instancia.toString().toStdString());
    return tela->abre(dono, argumento);
}

} // namespace sessao
