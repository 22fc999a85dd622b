#include "screens/base/MapaDeTeclas.h"

#include "session/RegistroDeTelas.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <stdexcept>

namespace teclas {

namespace {

const QList<Tecla> &teclasFixas()
{
    const QString todas = TodaTelaDeTrabalho.toString();
    static const QList<Tecla> fixas{
        {todas, Qt::Key_F3, QStringLiteral("calculadora"), QStringLiteral("abre a calculadora")},
        {todas, Qt::Key_F12, QStringLiteral("assistencia"),
         QStringLiteral("baixa e abre o programa de assistência remota do fabricante")},
        {todas, Qt::Key_Return, QStringLiteral("proximo"),
         QStringLiteral("passa ao campo seguinte (o campo também recebe o Enter)")},

        {QStringLiteral("frmOrdemProducao"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha o programa")},
        {QStringLiteral("Login"), Qt::Key_Escape, QStringLiteral("cancelar"), QStringLiteral("cancela o login")},
        {QStringLiteral("Login"), Qt::Key_Return, QStringLiteral("proximo"), QStringLiteral("passa ao campo seguinte")},

        {QStringLiteral("frmPontoPartida"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha a estação")},
        {QStringLiteral("frmPontoPartida"), Qt::Key_F2, QStringLiteral("balanca"),
         QStringLiteral("no campo do peso, lê a balança de novo"), true},
        {QStringLiteral("frmEncaminhamento"), Qt::Key_Escape, QStringLiteral("sair"),
         QStringLiteral("fecha o encaminhamento sem encaminhar")},
        {QStringLiteral("frmEncaminhamento"), Qt::Key_Down, QStringLiteral("lista"),
         QStringLiteral("vai à lista de departamentos (8 e 2 do teclado numérico também)")},
        {QStringLiteral("frmProcOficina"), Qt::Key_Escape, QStringLiteral("sair"),
         QStringLiteral("fecha a procura sem escolher oficina")},
        {QStringLiteral("frmProcOficina"), Qt::Key_Down, QStringLiteral("lista"),
         QStringLiteral("na busca, vai à lista de oficinas")},

        {QStringLiteral("frmStatusGeral"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha o status")},
        {QStringLiteral("frmStatusGeral"), Qt::Key_F5, QStringLiteral("atualizar"), QStringLiteral("atualiza o quadro")},

        {QStringLiteral("frmCadOficina"), Qt::Key_Escape, QStringLiteral("sair"),
         QStringLiteral("fecha o cadastro (não enquanto uma oficina é digitada)")},
        {QStringLiteral("frmCadOficina"), Qt::Key_Down, QStringLiteral("lista"),
         QStringLiteral("na busca, vai à lista de oficinas")},
        {QStringLiteral("frmCadProd"), Qt::Key_Escape, QStringLiteral("sair"),
         QStringLiteral("fecha o cadastro (não enquanto um produto ou seção é digitado)")},
        {QStringLiteral("frmCadProd"), Qt::Key_Down, QStringLiteral("lista"),
         QStringLiteral("na busca, vai à lista de produtos")},
        {QStringLiteral("frmComposicao"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha a composição")},

        {QStringLiteral("frmHistoricoItem"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha o histórico")},
        {QStringLiteral("frmHistoricoItem"), Qt::Key_F6, QStringLiteral("csv"),
         QStringLiteral("exporta o histórico para uma planilha (CSV)")},
        {QStringLiteral("frmPerdasTempos"), Qt::Key_Escape, QStringLiteral("sair"), QStringLiteral("fecha o relatório")},
        {QStringLiteral("frmPerdasTempos"), Qt::Key_F5, QStringLiteral("gerar"), QStringLiteral("gera o relatório")},
        {QStringLiteral("frmPerdasTempos"), Qt::Key_F6, QStringLiteral("csv"),
         QStringLiteral("exporta o relatório para uma planilha (CSV)")},
        {QStringLiteral("frmPerdasTempos"), Qt::Key_F7, QStringLiteral("pdf"), QStringLiteral("exporta o relatório em PDF")},
    };
    return fixas;
}

bool corresponde(const Tecla &tecla, const QKeyEvent *evento)
{
    if (tecla.tecla.key() == Qt::Key_Return && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter))
        return true;
    if (tecla.semModificadores
        && (evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    return sessao::teclaCorresponde(tecla.tecla, evento->keyCombination());
}

} // namespace

QList<Tecla> mapa()
{
    QList<Tecla> todas = teclasFixas();
    for (const sessao::TelaRegistrada &tela : sessao::telasRegistradas()) {
        for (const sessao::AtalhoDeTela &atalho : tela.atalhos)
            todas.append({atalho.janela, atalho.tecla, QStringLiteral("abre:") + tela.instancia, atalho.descricao});
    }
    return todas;
}

bool eh(const QKeyEvent *evento, QStringView janela, QStringView acao)
{
    for (const Tecla &tecla : teclasFixas()) {
        if (tecla.acao == acao && (tecla.janela == janela || tecla.janela == TodaTelaDeTrabalho))
            return corresponde(tecla, evento);
    }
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
        return QKeySequence(tecla).toString(QKeySequence::PortableText);
    }
}

} // namespace teclas
