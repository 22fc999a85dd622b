/*
 * Checks the schema the program needs, only by reading, and writes each finding to the Relatorio
 * as ok, aviso or erro. It covers the program's tables, the schema additions, the engine of each
 * written table, the advised indexes and whether the server runs MEDIAN() as a window function.
 * verificaEsquema reads the engine of each program table once through motores and hands that map
 * to the table, addition and index checks, so a table the account cannot see counts as missing in
 * all three. The addition check also weighs the account's rights to say whether the program could
 * make a missing addition itself. A lost connection during the MEDIAN() probe is rethrown; any
 * other refusal becomes an aviso.
 */
#include "shell/diagnostico/VerificaEsquema.h"

#include "data/SchemaAdditions.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "shell/diagnostico/NecessidadesDoPrograma.h"
#include "shell/diagnostico/Relatorio.h"
#include "shell/diagnostico/VerificaDireitos.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace diagnostico {

namespace {

// A table's engine as information_schema names it, and whether the server lists that engine as
// supporting transactions.
struct Motor
{
    QString nome;
    bool transacional = true;
};

// The program's tables as a list for IN (…): fixed names, no user text.
QString listaDeTabelas()
{
    QStringList nomes;
    for (const TabelaDoPrograma &tabela : tabelasDoPrograma())
        nomes.append(QLatin1Char('\'') + tabela.nome + QLatin1Char('\''));
    // Names are quoted and joined with commas and no spaces: two tables a and b give 'a','b',
    // ready to sit inside IN (…).
    return nomes.join(QLatin1Char(','));
}

// The program's tables this account sees, by name in lower case.
QHash<QString, Motor> motores(db::Connection &conexao)
{
    QHash<QString, Motor> encontrados;
    // The LEFT JOIN keeps a table whose ENGINE matches no row of ENGINES; its TRANSACTIONS then
    // comes back NULL.
    const db::ResultSet linhas
        = conexao.run(QStringLiteral("SELECT t.TABLE_NAME, t.ENGINE, e.TRANSACTIONS FROM information_schema.TABLES t"
                                     " LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE"
                                     " WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME IN (")
                + listaDeTabelas() + QLatin1Char(')'),
            db::Connection::StatementKind::Read);
    for (const db::Row &linha : linhas.rows) {
        Motor motor;
        motor.nome = linha[1].value_or(QString());
        // Only an explicit NO, in any case, marks the engine as without transactions; a NULL
        // TRANSACTIONS leaves the default of true.
        motor.transacional = !linha[2] || linha[2]->compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
        // The key is lower-cased, and later lookups by the program's own table names expect those
        // names in lower case.
        encontrados.insert(linha[0].value_or(QString()).toLower(), motor);
    }
    return encontrados;
}

// First one line for all the tables: a single erro naming every missing one, or a single ok. Then
// one line for each written table that is present: ok when its engine has transactions, otherwise
// erro for situacao and aviso for any other table.
void verificaTabelasEMotores(Relatorio &relatorio, const QString &banco, const QHash<QString, Motor> &encontradas)
{
    QStringList ausentes;
    for (const TabelaDoPrograma &tabela : tabelasDoPrograma()) {
        if (!encontradas.contains(tabela.nome))
            ausentes.append(tabela.nome);
    }
    if (ausentes.isEmpty())
        relatorio.ok(QStringLiteral("Tabelas"), QStringLiteral("as tabelas do programa existem no banco ") + banco);
    else
        relatorio.erro(QStringLiteral("Tabelas"),
            QStringLiteral("o banco %1 não tem (ou esta conta não vê): %2")
                .arg(banco, ausentes.join(QStringLiteral(", "))),
            QStringLiteral("confira em banco.txt o banco da suíte e os direitos da conta (abaixo)"));
    for (const TabelaDoPrograma &tabela : tabelasDoPrograma()) {
        // Tables the program only reads, and tables already reported as missing, get no engine
        // line.
        if (!tabela.escrita() || !encontradas.contains(tabela.nome))
            continue;
        const Motor motor = encontradas.value(tabela.nome);
        const QString area = QStringLiteral("Motor de ") + tabela.nome;
        if (motor.transacional) {
            relatorio.ok(area, motor.nome + QStringLiteral(", com transações"));
            continue;
        }
        const QString achado = motor.nome + QStringLiteral(", sem transações nem bloqueios");
        const QString fazer = QStringLiteral("num momento calmo (a tabela é reescrita e fica bloqueada enquanto "
                                             "isso): ALTER TABLE %1 ENGINE=InnoDB;")
                                  .arg(tabela.nome);
        // Two stations may record the same item at once, and a step that
        // fails half way stays half done.
        if (tabela.nome == QLatin1String("situacao"))
            relatorio.erro(
                area, achado + QStringLiteral(": duas estações podem gravar o mesmo item ao mesmo tempo"), fazer);
        else
            relatorio.aviso(area, achado, fazer);
    }
}

// The label for the report: a whole-table addition reads "tabela x", a column addition "x.y".
QString nomeDaAdicao(const data::schema::Adicao &adicao)
{
    if (adicao.coluna.isEmpty())
        return QStringLiteral("tabela ") + adicao.tabela;
    return adicao.tabela + QLatin1Char('.') + adicao.coluna;
}

void verificaAdicoes(Relatorio &relatorio, db::Connection &conexao, const DireitosDaConta &direitos,
    const QHash<QString, Motor> &tabelas)
{
    const QList<data::schema::Adicao> faltam = data::schema::adicoesQueFaltam(conexao);
    for (const data::schema::Adicao &adicao : data::schema::adicoes()) {
        const QString area = QStringLiteral("Acréscimo ") + nomeDaAdicao(adicao);
        // A missing addition is matched by its statement text, so an addition counts as missing
        // when any missing one has the same comando.
        const bool falta = std::any_of(faltam.cbegin(), faltam.cend(),
            [&](const data::schema::Adicao &ausente) { return ausente.comando == adicao.comando; });
        if (!falta) {
            relatorio.ok(area, QStringLiteral("presente"));
            continue;
        }
        // A new table needs CREATE on the database (tem with no table); a new column needs ALTER
        // on its own table.
        const bool podeFazer = adicao.coluna.isEmpty() ? direitos.tem(QStringLiteral("CREATE"))
                                                       : direitos.tem(QStringLiteral("ALTER"), adicao.tabela);
        const QString direito = adicao.coluna.isEmpty() ? QStringLiteral("CREATE no banco")
                                                        : QString(QStringLiteral("ALTER em ") + adicao.tabela);
        // The usage table's addition always ends in ok, whether or not this account could make it.
        if (data::schema::daTabelaDeUso(adicao)) {
            // The usage table only records which screens were opened: the
            // stations work without it, and their account does not see it.
            relatorio.ok(area,
                podeFazer ? QStringLiteral("ausente; o programa a faz quando uma tela de trabalho abre")
                          : QString(QStringLiteral("ausente ou fora do alcance desta conta (sem ") + direito
                              + QStringLiteral("); só registra o uso das telas, as estações "
                                               "funcionam sem ela")));
            continue;
        }
        // A column cannot be added to a table that is not there: the table
        // is what is missing (the Tabelas line tells it), not the column.
        const bool daQueFalta = std::any_of(
            tabelasDoPrograma().cbegin(), tabelasDoPrograma().cend(), [&](const TabelaDoPrograma &tabela) {
                // Program names are matched to the addition's table ignoring case, then looked up
                // lower-cased in the map of tables seen.
                return tabela.nome.compare(adicao.tabela, Qt::CaseInsensitive) == 0
                    && !tabelas.contains(tabela.nome.toLower());
            });
        // Only column additions stop here; a whole-table addition whose table is absent goes on to
        // the rights checks below.
        if (!adicao.coluna.isEmpty() && daQueFalta) {
            relatorio.erro(area,
                QStringLiteral("a tabela ") + adicao.tabela
                    + QStringLiteral(" falta no banco (ou esta conta não a vê), e com ela a coluna"),
                QStringLiteral("veja a linha Tabelas acima"));
            continue;
        }
        // The account holds the right, so the report gives an aviso; the statement is still shown
        // for an administrator.
        if (podeFazer) {
            relatorio.aviso(area,
                QStringLiteral("ausente; esta conta tem ") + direito
                    + QStringLiteral(" e o programa a acrescenta ao abrir"),
                QStringLiteral("abra o programa uma vez, ou rode como administrador: ") + adicao.comando
                    + QLatin1Char(';'));
            continue;
        }
        // Neither present nor within the account's rights: erro, with the script and the single
        // statement that mend it.
        relatorio.erro(area,
            QStringLiteral("ausente, e esta conta não pode acrescentá-la (não tem ") + direito + QStringLiteral(")"),
            QStringLiteral("rode como administrador scripts/schema-additions.sql, ou: ") + adicao.comando
                + QLatin1Char(';'));
    }
}

// Builds, from information_schema.STATISTICS, each table's indexes with their columns in order.
// For InnoDB tables it pads them with the primary key's columns, then looks for an index whose
// leading columns match each advised one.
void verificaIndices(Relatorio &relatorio, db::Connection &conexao, const QHash<QString, Motor> &tabelas)
{
    // Each index's columns in order, by table and index.
    QHash<QString, QHash<QString, QStringList>> existentes;
    const db::ResultSet linhas
        = conexao.run(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS"
                                     " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN (")
                + listaDeTabelas() + QStringLiteral(") ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
            db::Connection::StatementKind::Read);
    // Table and column names are lower-cased, index names kept as given; ORDER BY SEQ_IN_INDEX
    // makes each append follow the index's own column order.
    for (const db::Row &linha : linhas.rows)
        existentes[linha[0].value_or(QString()).toLower()][linha[1].value_or(QString())].append(
            linha[2].value_or(QString()).toLower());
    // InnoDB keeps the primary key's columns at the end of every other
    // index: an index on (coditem) of situacao serves (coditem, codSituacao).
    for (auto tabela = existentes.begin(); tabela != existentes.end(); ++tabela) {
        // A table with no PRIMARY index, or whose engine is not InnoDB, keeps its index lists as
        // read.
        const QStringList primaria = tabela.value().value(QStringLiteral("PRIMARY"));
        if (primaria.isEmpty()
            || tabelas.value(tabela.key()).nome.compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            continue;
        for (auto indice = tabela.value().begin(); indice != tabela.value().end(); ++indice) {
            // Only primary key columns not already in the index are appended. With PRIMARY
            // (codsituacao), an index (coditem) becomes (coditem, codsituacao); PRIMARY itself
            // stays unchanged, since it holds all its own columns.
            for (const QString &coluna : primaria) {
                if (!indice.value().contains(coluna))
                    indice.value().append(coluna);
            }
        }
    }
    for (const IndiceAconselhado &indice : indicesAconselhados()) {
        // An advised index on a table that is absent or not seen is skipped; the Tabelas line
        // already reports that table.
        if (!tabelas.contains(indice.tabela))
            continue;
        const QString area = QStringLiteral("Índice ") + indice.nome;
        const QString colunas
            = indice.tabela + QStringLiteral(" (") + indice.colunas.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList procuradas;
        for (const QString &coluna : indice.colunas)
            procuradas.append(coluna.toLower());
        // For an index used only for equality lookups, column order does not matter, so both sides
        // are sorted before comparing. Advised (b, a) becomes [a, b]; an existing (a, b, c) gives
        // a leading [a, b] that matches. Without soIgualdades, (a, b) would not match (b, a).
        if (indice.soIgualdades)
            procuradas.sort();
        QString achado;
        const QHash<QString, QStringList> daTabela = existentes.value(indice.tabela);
        for (auto it = daTabela.cbegin(); it != daTabela.cend() && achado.isEmpty(); ++it) {
            // Only as many leading columns as the advised index has are compared; a shorter index
            // gives a shorter list and cannot match. The loop stops at the first index that
            // matches.
            QStringList primeiras = it.value().mid(0, procuradas.size());
            if (indice.soIgualdades)
                primeiras.sort();
            if (primeiras == procuradas)
                achado = it.key();
        }
        if (achado.isEmpty())
            relatorio.aviso(area, colunas + QStringLiteral(" não tem índice: as leituras percorrem a tabela inteira"),
                indice.comando());
        else
            relatorio.ok(area, colunas + QStringLiteral(" tem o índice ") + achado);
    }
}

// Probes the window form MEDIAN(…) OVER (), the form the report depends on.
void verificaMediana(Relatorio &relatorio, db::Connection &conexao)
{
    const QString area = QStringLiteral("MEDIAN()");
    try {
        conexao.run(QStringLiteral("SELECT MEDIAN(1) OVER ()"), db::Connection::StatementKind::Read);
        relatorio.ok(area, QStringLiteral("o servidor a tem (relatório de perdas e tempos)"));
    } catch (const db::Error &erro) {
        // A lost connection is rethrown so the caller sees it rather than a line about MEDIAN().
        if (erro.connectionLost())
            throw;
        relatorio.aviso(area,
            QStringLiteral("o servidor não a tem: o relatório de perdas e tempos mostra a recusa do "
                           "servidor (")
                + erro.userMessage() + QLatin1Char(')'),
            QStringLiteral("use um MariaDB 10.3.3 ou mais novo"));
    }
}

} // namespace

// motores runs first because its map feeds the table, addition and index checks; MEDIAN() needs
// none of it.
void verificaEsquema(Relatorio &relatorio, db::Connection &conexao, const DireitosDaConta &direitos)
{
    const QHash<QString, Motor> tabelas = motores(conexao);
    verificaTabelasEMotores(relatorio, direitos.banco(), tabelas);
    verificaAdicoes(relatorio, conexao, direitos, tabelas);
    verificaIndices(relatorio, conexao, tabelas);
    verificaMediana(relatorio, conexao);
}

} // namespace diagnostico
