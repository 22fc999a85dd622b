#include "shell/diagnostico/NecessidadesDoPrograma.h"

namespace diagnostico {

const QList<TabelaDoPrograma> &tabelasDoPrograma()
{
    const QStringList leitura {QStringLiteral("SELECT")};
    const QStringList escrita {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE")};
    // The login reads cadusuario, cadperfil and cadempresa; the stations,
    // the board and the reports the rest; the registers write workshops,
    // products and sections, and the composition is the only table the
    // program deletes from.
    static const QList<TabelaDoPrograma> tabelas {
        {QStringLiteral("cadusuario"), leitura},
        {QStringLiteral("cadperfil"), leitura},
        {QStringLiteral("cadempresa"), leitura},
        {QStringLiteral("cadparametos"), leitura},
        {QStringLiteral("cadreparticao"), leitura},
        {QStringLiteral("pedido"), leitura},
        {QStringLiteral("pedidoitens"), leitura},
        {QStringLiteral("cadcliente"), leitura},
        {QStringLiteral("situacao"), escrita},
        {QStringLiteral("cadfornec"), escrita},
        {QStringLiteral("cadprod"), escrita},
        {QStringLiteral("cadsecao"), escrita},
        {QStringLiteral("cadcomposicao"), escrita + QStringList {QStringLiteral("DELETE")}},
    };
    return tabelas;
}

QString IndiceAconselhado::comando() const
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3);").arg(nome, tabela, colunas.join(QStringLiteral(", ")));
}

const QList<IndiceAconselhado> &indicesAconselhados()
{
    // The station reads an item by coditem at every scan, the board the open
    // rows per department, the loss report the visits closed in a period.
    static const QList<IndiceAconselhado> indices {
        {QStringLiteral("situacao_item"), QStringLiteral("situacao"),
            {QStringLiteral("coditem"), QStringLiteral("codSituacao")}},
        {QStringLiteral("situacao_abertos"), QStringLiteral("situacao"),
            {QStringLiteral("usuariofinalizacao"), QStringLiteral("codReparticao")}, true},
        {QStringLiteral("pedidoitens_item"), QStringLiteral("pedidoitens"), {QStringLiteral("coditem")}},
        {QStringLiteral("cadfornec_nome"), QStringLiteral("cadfornec"), {QStringLiteral("fornecedor")}},
        {QStringLiteral("cadprod_descricao"), QStringLiteral("cadprod"), {QStringLiteral("descricao")}},
        {QStringLiteral("cadcomposicao_venda"), QStringLiteral("cadcomposicao"), {QStringLiteral("codprodvenda")}},
        {QStringLiteral("situacao_fim"), QStringLiteral("situacao"), {QStringLiteral("DataHoraFim")}},
    };
    return indices;
}

} // namespace diagnostico
