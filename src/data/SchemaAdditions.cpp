/*
 * Lists the schema additions and works out which ones the current database lacks. adicoesQueFaltam
 * reads, in one statement, every column of the tables named in adicoes(). It keys tables and
 * columns as lower-case "table.column" strings and keeps the additions in their listed order.
 * daTabelaDeUso and contem let callers split or search that list.
 */
#include "data/SchemaAdditions.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace data::schema {

namespace {

const QString TabelaDeUso = QStringLiteral("cadusosis");

QString chave(const QString &tabela, const QString &coluna)
{
    // An empty column gives "table.", which stands for the table itself, as in the CreateCadUsoSis
    // entry.
    return tabela.toLower() + QLatin1Char('.') + coluna.toLower();
}

} // namespace

const QList<Adicao> &adicoes()
{
    static const QList<Adicao> todas {
        {QStringLiteral("cadparametos"), QStringLiteral("versaoExterna"), AddVersaoExterna},
        {QStringLiteral("cadfornec"), QStringLiteral("TipoFornec"), AddTipoFornec},
        {QStringLiteral("situacao"), QStringLiteral("codfornec"), AddCodFornec},
        {QStringLiteral("cadreparticao"), QStringLiteral("Externo"), AddExterno},
        {TabelaDeUso, QString(), CreateCadUsoSis},
        {TabelaDeUso, QStringLiteral("nome"), AddCadUsoSisNome},
    };
    return todas;
}

QList<Adicao> adicoesQueFaltam(db::Connection &conexao)
{
    QStringList tabelas;
    // cadusosis appears twice in adicoes(), so each quoted name is added to the IN list once.
    for (const Adicao &adicao : adicoes()) {
        const QString nome = conexao.quote(adicao.tabela);
        if (!tabelas.contains(nome))
            tabelas.append(nome);
    }
    // A table has at least one column, so the columns tell the tables too.
    db::ResultSet colunas;
    try {
        colunas = conexao.run(QStringLiteral("select table_name, column_name from information_schema.columns"
                                             " where table_schema = database() and table_name in (")
                + tabelas.join(QLatin1Char(',')) + QLatin1Char(')'),
            db::Connection::StatementKind::Read);
    } catch (const db::Error &erro) {
        // Only a refusal on a connection that is still alive falls back. Any other outcome, or a
        // lost connection, goes on to the caller.
        if (erro.outcome() != db::Error::Outcome::Refused || erro.connectionLost())
            throw;
        // Every addition then counts as missing, so each statement is sent.
        return adicoes();
    }

    QSet<QString> existentes;
    for (const db::Row &linha : colunas.rows) {
        const QString tabela = linha.at(0).value_or(QString());
        // Each column row also registers its table with an empty column, so a table that has any
        // column satisfies its CREATE entry.
        existentes.insert(chave(tabela, QString()));
        existentes.insert(chave(tabela, linha.at(1).value_or(QString())));
    }
    QList<Adicao> faltam;
    for (const Adicao &adicao : adicoes()) {
        if (!existentes.contains(chave(adicao.tabela, adicao.coluna)))
            faltam.append(adicao);
    }
    return faltam;
}

bool daTabelaDeUso(const Adicao &adicao)
{
    return adicao.tabela == TabelaDeUso;
}

bool contem(const QList<Adicao> &adicoes, const QString &comando)
{
    return std::any_of(
        adicoes.cbegin(), adicoes.cend(), [&](const Adicao &adicao) { return adicao.comando == comando; });
}

} // namespace data::schema
