#include "shell/TelasDoPrograma.h"

#include "monitoring/UStatusGeral.h"
#include "registers/products/UCadProd.h"
#include "registers/products/UComposicao.h"
#include "registers/workshops/UCadOficina.h"
#include "reports/UHistoricoItem.h"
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
sessao::TelaRegistrada tela(sessao::Instancia<Tela> &instancia, sessao::TelaRegistrada declaracao)
{
    declaracao.instancia = instancia.nome();
    declaracao.abre = [&instancia](QWidget *dono, const QString &argumento) {
        return abreTela(instancia, dono, argumento);
    };
    declaracao.cria = [](QWidget *dono, db::Connection *conexao) -> QWidget * {
        return criaTela<Tela>(dono, conexao);
    };
    return declaracao;
}

} // namespace

void registraTelasDoPrograma()
{
    // The main window's buttons open the station, the board and the
    // registers; the menu "RELATÓRIOS" the reports.
    sessao::registraTela(tela(frmPontoPartida, {.legenda = QStringLiteral("PONTO DE PARTIDA"),
                               .abertaPor = QStringLiteral("frmOrdemProducao")}));
    sessao::registraTela(tela(frmEncaminhamento, {.legenda = QStringLiteral("DEPARTAMENTOS"),
                               .abertaPor = QStringLiteral("frmPontoPartida")}));
    sessao::registraTela(tela(frmProcOficina, {.legenda = QStringLiteral("LOCALIZAR A OFICINA"),
                               .abertaPor = QStringLiteral("frmEncaminhamento")}));
    sessao::registraTela(tela(frmStatusGeral, {.legenda = QStringLiteral("STATUS GERAL"),
                               .abertaPor = QStringLiteral("frmOrdemProducao")}));
    sessao::registraTela(tela(frmCadOficina, {.legenda = QStringLiteral("CADASTRO DE OFICINA"),
                               .abertaPor = QStringLiteral("frmOrdemProducao")}));
    sessao::registraTela(tela(frmCadProd, {.legenda = QStringLiteral("PRODUTOS"),
                               .abertaPor = QStringLiteral("frmOrdemProducao")}));
    sessao::registraTela(tela(frmComposicao, {.legenda = QStringLiteral("COMPOSIÇÃO"), .abertaPor = QStringLiteral("frmCadProd")}));
    sessao::registraTela(tela(frmHistoricoItem, {.legenda = QStringLiteral("HISTÓRICO DO ITEM"),
                               .menu = QStringLiteral("RELATORIOS1"),
                               .entradaDeMenu = QStringLiteral("HistoricoDoItem1"),
                               .textoDoMenu = QStringLiteral("Histórico do item"),
                               .atalhos = {{QStringLiteral("frmPontoPartida"), Qt::Key_F6,
                                            QStringLiteral("abre o histórico do item mostrado (ou do código digitado)")}}}));
    sessao::registraTela(tela(frmPerdasTempos, {.legenda = QStringLiteral("PERDAS E TEMPOS POR SETOR"),
                               .menu = QStringLiteral("RELATORIOS1"),
                               .entradaDeMenu = QStringLiteral("PerdasETempos1"),
                               .textoDoMenu = QStringLiteral("Perdas e tempos por setor")}));
}
