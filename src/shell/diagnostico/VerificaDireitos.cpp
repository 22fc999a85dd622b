/*
 * Reads which rights the current account holds from information_schema, at three levels:
 * server-wide, on the current database and per table. It compares them with each table listed by
 * tabelasDoPrograma. DireitosDaConta::le gathers the sets once, with right names upper-cased.
 * verificaDireitos writes an AVISO for any server-wide or database-wide grants. For each table it
 * then writes an ERRO with GRANT statements when rights are missing, an AVISO with REVOKE
 * statements when the table has extra grants of its own, or otherwise an OK.
 */
#include "shell/diagnostico/VerificaDireitos.h"

#include "platform/db/Connection.h"
#include "shell/diagnostico/NecessidadesDoPrograma.h"
#include "shell/diagnostico/Relatorio.h"

#include <QStringList>

#include <algorithm>

namespace diagnostico {

namespace {

// The order in which the server lists rights (SHOW PRIVILEGES), so that the
// lines read the same on every run.
QStringList emOrdem(const QSet<QString> &direitos)
{
    static const QStringList ordem {
        QStringLiteral("SELECT"),
        QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),
        QStringLiteral("CREATE"),
        QStringLiteral("DROP"),
        QStringLiteral("ALTER"),
        QStringLiteral("INDEX"),
    };
    QStringList lista(direitos.cbegin(), direitos.cend());
    // Known rights come first, in the listed order. Unknown ones rank at ordem.size() and sort
    // alphabetically after them: {TRIGGER, INSERT, SELECT} gives SELECT, INSERT, TRIGGER.
    std::sort(lista.begin(), lista.end(), [](const QString &a, const QString &b) {
        const qsizetype i = ordem.indexOf(a), j = ordem.indexOf(b);
        if (i != j)
            return (i < 0 ? ordem.size() : i) < (j < 0 ? ordem.size() : j);
        return a < b;
    });
    return lista;
}

QString identificador(const QString &nome)
{
    // Backquotes inside the name are doubled, so a`b becomes `a``b`.
    return QLatin1Char('`') + QString(nome).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
}

QSet<QString> primeiraColuna(db::Connection &conexao, const QString &sql)
{
    QSet<QString> valores;
    for (const db::Row &linha : conexao.run(sql, db::Connection::StatementKind::Read).rows) {
        if (!linha.empty() && linha.front())
            valores.insert(linha.front()->toUpper());
    }
    return valores;
}

QSet<QString> semUsage(QSet<QString> direitos)
{
    // USAGE only means the account exists. An account with nothing else therefore gets an empty
    // server set and no warning.
    direitos.remove(QStringLiteral("USAGE"));
    return direitos;
}

} // namespace

DireitosDaConta DireitosDaConta::le(db::Connection &conexao)
{
    DireitosDaConta direitos;
    const db::ResultSet quem
        = conexao.run(QStringLiteral("SELECT CURRENT_USER(), DATABASE()"), db::Connection::StatementKind::Read);
    const QString contaInteira = quem.rows.front()[0].value_or(QString());
    direitos.m_banco = quem.rows.front()[1].value_or(QString());
    // CURRENT_USER() gives user@host as the server matched it. Splitting at the last @ keeps any @
    // inside the user name in the user part.
    const qsizetype arroba = contaInteira.lastIndexOf(QLatin1Char('@'));
    const QString usuario = contaInteira.left(arroba);
    const QString computador = contaInteira.mid(arroba + 1);
    // The quoted form of the account used in the GRANT and REVOKE advice.
    direitos.m_conta = conexao.quote(usuario) + QLatin1Char('@') + conexao.quote(computador);
    // information_schema names a grantee 'user'@'host', unescaped.
    const QString grantee = conexao.quote(QStringLiteral("'%1'@'%2'").arg(usuario, computador));
    direitos.noServidor = semUsage(primeiraColuna(conexao,
        QStringLiteral("SELECT PRIVILEGE_TYPE FROM information_schema.USER_PRIVILEGES WHERE GRANTEE = ") + grantee));
    direitos.noBanco = primeiraColuna(conexao,
        QStringLiteral("SELECT PRIVILEGE_TYPE FROM information_schema.SCHEMA_PRIVILEGES WHERE GRANTEE = ") + grantee
            + QStringLiteral(" AND DATABASE() LIKE TABLE_SCHEMA"));
    const db::ResultSet tabelas = conexao.run(
        QStringLiteral("SELECT TABLE_NAME, PRIVILEGE_TYPE FROM information_schema.TABLE_PRIVILEGES WHERE GRANTEE = ")
            + grantee + QStringLiteral(" AND TABLE_SCHEMA = DATABASE()"),
        db::Connection::StatementKind::Read);
    for (const db::Row &linha : tabelas.rows) {
        if (linha.size() >= 2 && linha[0] && linha[1])
            direitos.porTabela[linha[0]->toLower()].insert(linha[1]->toUpper());
    }
    return direitos;
}

QSet<QString> DireitosDaConta::naTabela(const QString &tabela) const
{
    // A table's effective rights are the union of the three levels.
    return noServidor + noBanco + porTabela.value(tabela.toLower());
}

bool DireitosDaConta::tem(const QString &direito, const QString &tabela) const
{
    // Without a table, only the server and database levels count.
    if (tabela.isEmpty())
        return noServidor.contains(direito) || noBanco.contains(direito);
    return naTabela(tabela).contains(direito);
}

void verificaDireitos(Relatorio &relatorio, const DireitosDaConta &direitos)
{
    const QString paraAsEstacoes = QStringLiteral("nas estações, use uma conta só com os direitos do programa "
                                                  "(scripts/station-account.sql)");
    // Any server-wide right beyond USAGE is AVISO, since these go beyond every table's needs.
    if (!direitos.noServidor.isEmpty())
        relatorio.aviso(QStringLiteral("Direitos no servidor todo"),
            direitos.conta() + QStringLiteral(" tem, além do que o programa precisa: ")
                + emOrdem(direitos.noServidor).join(QStringLiteral(", ")),
            paraAsEstacoes);
    if (!direitos.noBanco.isEmpty())
        relatorio.aviso(QStringLiteral("Direitos no banco ") + direitos.banco(),
            direitos.conta() + QStringLiteral(" tem, em todas as tabelas, além do que o programa precisa: ")
                + emOrdem(direitos.noBanco).join(QStringLiteral(", ")),
            paraAsEstacoes);
    for (const TabelaDoPrograma &tabela : tabelasDoPrograma()) {
        const QString area = QStringLiteral("Direitos em ") + tabela.nome;
        const QString alvo = identificador(direitos.banco()) + QLatin1Char('.') + identificador(tabela.nome);
        const QSet<QString> necessarios(tabela.direitos.cbegin(), tabela.direitos.cend());
        const QSet<QString> temNaTabela = direitos.naTabela(tabela.nome);
        const QSet<QString> faltam = necessarios - temNaTabela;
        // Rights beyond the program's are named where they were granted:
        // those of the server or the whole database are said once above.
        const QSet<QString> alem = direitos.porTabela.value(tabela.nome) - necessarios;
        QStringList achados;
        QStringList comandos;
        if (!faltam.isEmpty()) {
            achados.append(QStringLiteral("faltam ") + emOrdem(faltam).join(QStringLiteral(", ")));
            comandos.append(QStringLiteral("GRANT %1 ON %2 TO %3;")
                                .arg(emOrdem(faltam).join(QStringLiteral(", ")), alvo, direitos.conta()));
        }
        if (!alem.isEmpty()) {
            achados.append(
                QStringLiteral("além do que o programa precisa: ") + emOrdem(alem).join(QStringLiteral(", ")));
            comandos.append(QStringLiteral("REVOKE %1 ON %2 FROM %3;")
                                .arg(emOrdem(alem).join(QStringLiteral(", ")), alvo, direitos.conta()));
        }
        const QString precisa = QStringLiteral("o programa precisa de ") + tabela.direitos.join(QStringLiteral(", "));
        const QString temTudo
            = tabela.direitos.join(QStringLiteral(", ")) + QStringLiteral(", como o programa precisa");
        // Missing rights outrank extra ones: a table with both is ERRO, and its advice carries
        // both the GRANT and the REVOKE.
        if (!faltam.isEmpty())
            relatorio.erro(area, precisa + QStringLiteral("; ") + achados.join(QStringLiteral("; ")),
                comandos.join(QLatin1Char(' ')));
        else if (!alem.isEmpty())
            relatorio.aviso(area, precisa + QStringLiteral("; ") + achados.join(QStringLiteral("; ")),
                comandos.join(QLatin1Char(' ')));
        else
            relatorio.ok(area, temTudo);
    }
}

} // namespace diagnostico
