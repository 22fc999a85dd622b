#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace db {
class Connection;
}

namespace diagnostico {

class Relatorio;

// The rights the connected account holds on the current database, as the
// server's information_schema lists its grants: on the whole server, on the
// database (a pattern such as `bel%` included) and table by table. Column
// rights and roles are not counted: a right held only through them shows as
// missing.
class DireitosDaConta
{
public:
    static DireitosDaConta le(db::Connection &conexao);

    // 'user'@'host', as GRANT and REVOKE spell it.
    const QString &conta() const { return m_conta; }
    const QString &banco() const { return m_banco; }
    // Whether the account may do `direito` (SELECT, ALTER …) on the table;
    // an empty table asks about the database itself (CREATE of a table).
    bool tem(const QString &direito, const QString &tabela = {}) const;
    QSet<QString> naTabela(const QString &tabela) const;

    QSet<QString> noServidor;
    QSet<QString> noBanco;
    QHash<QString, QSet<QString>> porTabela; // table names in lower case

private:
    QString m_conta;
    QString m_banco;
};

// Table by table, the account's rights against what the program needs:
// a missing right is ERRO, a right beyond them AVISO, each with the
// statement that mends it.
void verificaDireitos(Relatorio &relatorio, const DireitosDaConta &direitos);

} // namespace diagnostico
