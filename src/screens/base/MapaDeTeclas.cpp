/*
 * Gathers every key the program acts on into one list and answers whether a key event is a given
 * window's action. The fixed keys come first and are built once. The registered screens' own keys
 * follow, tagged with the screen's instance as window, and last come the keys that open a screen
 * from another window, with the action "abre:" plus its instance. eh looks for the action among
 * the fixed keys first, then among the registered screen's keys, and tests the event against the
 * first entry found.
 */
#include "screens/base/MapaDeTeclas.h"

#include "session/RegistroDeTelas.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <stdexcept>

namespace teclas {

namespace {

// The keys of the windows that are no registered screen: every working
// screen's, the main window's and the login's.
const QList<Tecla> &teclasFixas()
{
    const QString todas = TodaTelaDeTrabalho.toString();
    // Static, so the list is built on the first call only.
    static const QList<Tecla> fixas{
        {todas, Qt::Key_F3, QStringLiteral("calculadora"), QStringLiteral("abre a calculadora")},
        {todas, Qt::Key_F12, QStringLiteral("assistencia"),
         QStringLiteral("baixa e abre o programa de assistência remota do fabricante")},
        {todas, Qt::Key_Return, QStringLiteral("proximo"),
         QStringLiteral("passa ao campo seguinte (o campo também recebe o Enter)")},

        {QStringLiteral("frmOrdemProducao"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha o programa")},
        {QStringLiteral("frmOrdemProducao"), Qt::Key_Space, QStringLiteral("botao"),
         QStringLiteral("abre o botão em destaque; Tab passa ao botão seguinte")},
        {QStringLiteral("frmOrdemProducao"), Qt::Key_F2, QStringLiteral("servicos"),
         QStringLiteral("abre SERVIÇOS, a estação"), true},
        // Keys the toolkit handles itself (a button's space bar, the menus'
        // letters): listed for the guides.
        {QStringLiteral("frmOrdemProducao"), QKeyCombination(Qt::AltModifier, Qt::Key_O), QStringLiteral("menuOperacoes"),
         QStringLiteral("abre o menu OPERAÇÕES")},
        {QStringLiteral("frmOrdemProducao"), QKeyCombination(Qt::AltModifier, Qt::Key_R), QStringLiteral("menuRelatorios"),
         QStringLiteral("abre o menu RELATÓRIOS")},
        {QStringLiteral("Login"), Qt::Key_Escape, QStringLiteral("cancelar"), QStringLiteral("cancela o login")},
        {QStringLiteral("Login"), Qt::Key_Return, QStringLiteral("proximo"), QStringLiteral("passa ao campo seguinte")},

    };
    return fixas;
}

bool corresponde(const Tecla &tecla, const QKeyEvent *evento)
{
    // The Return entry also takes the keypad Enter and is tested before the modifier rule, so
    // Shift+Return still matches.
    if (tecla.tecla.key() == Qt::Key_Return && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter))
        return true;
    // The keypad flag is masked out, so a keypad key is not counted as modified.
    if (tecla.semModificadores
        && (evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return sessao::teclaCorresponde(tecla.tecla, evento->keyCombination());
}

QList<Tecla> teclasDasTelas()
{
    QList<Tecla> todas;
    // Each registered screen's own keys, under the screen's instance as window.
    for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
        for (const sessao::TeclaDaTela &tecla : tela.teclas)
            todas.append({tela.instancia, tecla.tecla, tecla.acao, tecla.descricao, tecla.semModificadores});
    }
    return todas;
}

} // namespace

QList<Tecla> mapa()
{
    // Opening keys carry no semModificadores, so they keep the default false.
    QList<Tecla> todas = teclasFixas() + teclasDasTelas();
    for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
        for (const sessao::AtalhoDeTela &atalho : tela.atalhos)
            todas.append({atalho.janela, atalho.tecla, QStringLiteral("abre:") + tela.instancia, atalho.descricao});
    }
    return todas;
}

bool eh(const QKeyEvent *evento, QStringView janela, QStringView acao)
{
    // The first entry whose action and window match decides, even when its key differs. For
    // "proximo" in "Login", the "*" entry is found before Login's own.
    for (const Tecla &tecla : teclasFixas()) {
        if (tecla.acao == acao && (tecla.janela == janela || tecla.janela == TodaTelaDeTrabalho))
            return corresponde(tecla, evento);
    }
    if (const sessao::TelaRegistrada *tela = sessao::telaRegistrada(janela)) {
        for (const sessao::TeclaDaTela &tecla : tela->teclas) {
            if (tecla.acao == acao)
                return corresponde({tela->instancia, tecla.tecla, tecla.acao, tecla.descricao, tecla.semModificadores},
                                   evento);
        }
    }
    // Reached when neither list has the action, e.g. eh(evento, "Login", "sair").
    throw std::logic_error("tecla não declarada no mapa: " + janela.toString().toStdString() + " "
                           + acao.toString().toStdString());
}

QString nome(QKeyCombination tecla)
{
    switch (tecla.key()) {
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    default:
        // Any other key uses Qt's portable text, e.g. Alt+O gives "Alt+O".
        return QKeySequence(tecla).toString(QKeySequence::PortableText);
    }
}

} // namespace teclas
