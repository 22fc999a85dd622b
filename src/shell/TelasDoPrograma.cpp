/*
 * Declares each working screen in the session registry with one registraTela call, in the order
 * menus and guides list them. The helper tela fills in the instance name and both openers from the
 * typed instance, so a declaration states only caption, menu entry, opener and keys. Because
 * registraTela replaces by name, a second run still leaves one entry per screen.
 */
#include "shell/TelasDoPrograma.h"

#include "monitoring/UStatusGeral.h"
#include "registers/products/UCadProd.h"
#include "registers/products/UComposicao.h"
#include "registers/workshops/UCadOficina.h"
#include "reports/UHistoricoItem.h"
#include "reports/UItensParados.h"
#include "reports/UPerdasTempos.h"
#include "screens/base/UModelo.h"
#include "session/RegistroDeTelas.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"
#include "stations/UProcOficina.h"

namespace {

// The entry of one screen: what is said of it, plus how its class is
// created and opened under its program-wide instance.
template<typename Tela>
sessao::TelaRegistrada tela(InstanciaDeTela<Tela> &instancia, sessao::TelaRegistrada declaracao)
{
    // The name always comes from the instance, so the registry name and the instance cannot
    // differ.
    declaracao.instancia = instancia.nome();
    // Captured by reference because the instance's copy constructor is deleted: the opener reaches
    // the one program-wide object.
    declaracao.abre = [&instancia](QWidget *dono, const QString &argumento) {
        return abreTela(instancia, dono, argumento);
    };
    // Needs no capture, only the class; the connection is passed through as given.
    declaracao.cria = [](QWidget *dono, db::Connection *conexao) -> QWidget * {
        return criaTela<Tela>(dono, conexao);
    };
    return declaracao;
}

} // namespace

void registraTelasDoPrograma()
{
    // sair and lista build the two keys most screens share, Escape and Down, with only the guide
    // text varying. Both leave semModificadores false.
    const auto sair = [](const char *oQue) {
        return sessao::TeclaDaTela{Qt::Key_Escape, QStringLiteral("sair"), QString::fromUtf8(oQue)};
    };
    const auto lista = [](const char *oQue) {
        return sessao::TeclaDaTela{Qt::Key_Down, QStringLiteral("lista"), QString::fromUtf8(oQue)};
    };

    // The main window's buttons open the station, the board and the
    // registers; the menu "RELATÓRIOS" the reports.
    sessao::registraTela(tela(frmPontoPartida,
        {.legenda = QStringLiteral("PONTO DE PARTIDA"),
         .abertaPor = QStringLiteral("frmOrdemProducao"),
         .teclas = {sair("fecha a estação"),
                    {Qt::Key_F2, QStringLiteral("balanca"), QStringLiteral("no campo do peso, lê a balança de novo"),
                     true}}}));
    // This screen has no menu field, so the main window adds no entry for it; the station opens
    // it.
    sessao::registraTela(tela(frmEncaminhamento,
        {.legenda = QStringLiteral("DEPARTAMENTOS"),
         .abertaPor = QStringLiteral("frmPontoPartida"),
         .teclas = {sair("fecha o encaminhamento sem encaminhar"),
                    lista("vai à lista de departamentos (↑ também; 8 e 2 do teclado numérico movem nela)")}}));
    sessao::registraTela(tela(frmProcOficina,
        {.legenda = QStringLiteral("LOCALIZAR A OFICINA"),
         .abertaPor = QStringLiteral("frmEncaminhamento"),
         .teclas = {sair("fecha a procura sem escolher oficina"), lista("na busca, vai à lista de oficinas")}}));
    // F5 is declared without modifiers, so by teclaCorresponde Shift+F5 also counts as atualizar.
    sessao::registraTela(tela(frmStatusGeral,
        {.legenda = QStringLiteral("STATUS GERAL"),
         .abertaPor = QStringLiteral("frmOrdemProducao"),
         .teclas = {sair("fecha o status"),
                    {Qt::Key_F5, QStringLiteral("atualizar"), QStringLiteral("atualiza o quadro")}}}));
    // Space carries the trailing true, semModificadores, unlike this screen's other keys.
    sessao::registraTela(tela(frmCadOficina,
        {.legenda = QStringLiteral("CADASTRO DE OFICINA"),
         .abertaPor = QStringLiteral("frmOrdemProducao"),
         .teclas = {sair("fecha o cadastro (não enquanto uma oficina é digitada)"),
                    lista("na busca, vai à lista de oficinas"),
                    {Qt::Key_Space, QStringLiteral("abrir"),
                     QStringLiteral("na lista, mostra a oficina escolhida em DETALHES (como o duplo clique)"), true}}}));
    // The main window's button for this register shows only when the settings' showProducts is
    // set.
    sessao::registraTela(tela(frmCadProd,
        {.legenda = QStringLiteral("PRODUTOS"),
         .abertaPor = QStringLiteral("frmOrdemProducao"),
         .teclas = {sair("fecha o cadastro (não enquanto um produto ou seção é digitado)"),
                    lista("na busca, vai à lista de produtos")}}));
    sessao::registraTela(tela(frmComposicao,
        {.legenda = QStringLiteral("COMPOSIÇÃO"),
         .abertaPor = QStringLiteral("frmCadProd"),
         .teclas = {sair("fecha a composição")}}));
    // F6 appears twice without clashing. As an atalho it is matched by telaDaTecla only in
    // frmPontoPartida, to open this screen. As a tecla it exports the CSV once the screen is open.
    sessao::registraTela(tela(frmHistoricoItem,
        {.legenda = QStringLiteral("HISTÓRICO DO ITEM"),
         .menu = QStringLiteral("RELATORIOS1"),
         .entradaDeMenu = QStringLiteral("HistoricoDoItem1"),
         .textoDoMenu = QStringLiteral("Histórico do item"),
         .atalhos = {{QStringLiteral("frmPontoPartida"), Qt::Key_F6,
                      QStringLiteral("abre o histórico do item mostrado (ou do código digitado)")}},
         .teclas = {sair("fecha o histórico"),
                    {Qt::Key_F6, QStringLiteral("csv"), QStringLiteral("exporta o histórico para uma planilha (CSV)")}}}));
    // montaMenusDasTelas adds "Perdas e tempos por setor" to RELATORIOS1 as PerdasETempos1; a menu
    // the window lacks throws std::logic_error there. Alt+Down is declared with a modifier, so it
    // matches only with Alt held.
    sessao::registraTela(tela(frmPerdasTempos,
        {.legenda = QStringLiteral("PERDAS E TEMPOS POR SETOR"),
         .menu = QStringLiteral("RELATORIOS1"),
         .entradaDeMenu = QStringLiteral("PerdasETempos1"),
         .textoDoMenu = QStringLiteral("Perdas e tempos por setor"),
         .teclas = {sair("fecha o relatório"),
                    {Qt::Key_F5, QStringLiteral("gerar"), QStringLiteral("gera o relatório")},
                    {Qt::Key_F6, QStringLiteral("csv"), QStringLiteral("exporta o relatório para uma planilha (CSV)")},
                    {Qt::Key_F7, QStringLiteral("pdf"), QStringLiteral("exporta o relatório em PDF")},
                    {QKeyCombination(Qt::AltModifier, Qt::Key_Down), QStringLiteral("calendario"),
                     QStringLiteral("numa data, abre o calendário")}}}));
    // This is the only atalho from frmStatusGeral: F8 there opens this list, while that board's
    // own F5 refreshes it.
    sessao::registraTela(tela(frmItensParados,
        {.legenda = QStringLiteral("ITENS PARADOS"),
         .menu = QStringLiteral("RELATORIOS1"),
         .entradaDeMenu = QStringLiteral("ItensParados1"),
         .textoDoMenu = QStringLiteral("Itens parados"),
         .atalhos = {{QStringLiteral("frmStatusGeral"), Qt::Key_F8,
                      QStringLiteral("abre a lista dos itens parados há mais de 24 horas")}},
         .teclas = {sair("fecha a lista"),
                    {Qt::Key_F5, QStringLiteral("atualizar"), QStringLiteral("lê de novo os itens parados")},
                    {Qt::Key_F6, QStringLiteral("csv"), QStringLiteral("exporta a lista para uma planilha (CSV)")}}}));
}
