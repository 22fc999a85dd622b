/*
 * Finds out through information_schema whether the situacao table's engine does transactions and,
 * on a cluster node, which written tables are not InnoDB. The last answer is cached per connection
 * and session behind a mutex. situacaoEngine returns that cached answer when it still fits;
 * otherwise it asks the server, stores the answer and writes engineNotice's warning to the support
 * log when one is needed. A failed read is logged and not cached.
 */
#include "stations/TableEngine.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/workstation/SupportLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace stations {

namespace {

// The last answer and the session it came from; the program has one connection.
struct Answer
{
    // Matched by address together with the session id below, so a reopened connection whose
    // threadId differs asks the server again.
    const db::Connection *connection = nullptr;
    unsigned long session = 0;
    TableEngine engine;
};

QMutex &answerMutex()
{
    static QMutex mutex;
    return mutex;
}

Answer &lastAnswer()
{
    static Answer answer;
    return answer;
}

TableEngine askServer(db::Connection &connection)
{
    const db::ResultSet rows = connection.run(
        QStringLiteral("select t.engine, e.transactions from information_schema.tables t"
                       " left join information_schema.engines e on e.engine = t.engine"
                       " where t.table_schema = database() and t.table_name = 'situacao'"),
        db::Connection::StatementKind::Read);
    TableEngine engine;
    // No row, or a null engine name, leaves the default: an empty name that counts as
    // transactional.
    if (rows.rows.empty() || !rows.rows.front()[0])
        return engine;
    engine.name = *rows.rows.front()[0];
    const std::optional<QString> &transactions = rows.rows.front()[1];
    // The join is a left join, so an engine absent from information_schema.engines gives a null
    // here and counts as transactional; only "NO", in any case, marks the engine as having no
    // transactions.
    engine.transactional = !transactions || transactions->compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    return engine;
}

// Every table the program writes: the steps, the product, section and
// composition registers and the workshop register.
const QStringList &tablesWritten()
{
    static const QStringList tables{QStringLiteral("situacao"), QStringLiteral("cadprod"), QStringLiteral("cadsecao"),
                                    QStringLiteral("cadcomposicao"), QStringLiteral("cadfornec")};
    return tables;
}

QStringList notReplicatedTables(db::Connection &connection)
{
    QStringList names;
    for (const QString &table : tablesWritten())
        names.append(connection.quote(table));
    // As of now: a table converted through another node a moment ago counts as converted.
    const db::ResultSet rows = connection.run(
        connection.causalRead(QStringLiteral("select table_name, engine from information_schema.tables"
                                             " where table_schema = database() and table_name in (")
                              + names.join(QLatin1Char(',')) + QStringLiteral(") order by table_name")),
        db::Connection::StatementKind::Read);
    QStringList tables;
    for (const db::Row &row : rows.rows) {
        const QString engine = row[1].value_or(QString());
        // Any engine other than InnoDB, including a null one read as empty, is listed as, for
        // example, "cadprod (MyISAM)".
        if (engine.compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
            tables.append(row[0].value_or(QString()) + QStringLiteral(" (") + engine + QLatin1Char(')'));
    }
    return tables;
}

} // namespace

TableEngine situacaoEngine(db::Connection &connection)
{
    {
        const QMutexLocker lock(&answerMutex());
        const Answer &last = lastAnswer();
        // A closed connection always asks again, even when the address and session still match.
        if (connection.isOpen() && last.connection == &connection && last.session == connection.threadId())
            return last.engine;
    }
    TableEngine engine;
    try {
        engine = askServer(connection);
        if (connection.isClusterNode())
            engine.notReplicated = notReplicatedTables(connection);
    } catch (const db::Error &error) {
        workstation::SupportLog::write(QStringLiteral("AVISO"),
                                       QStringLiteral("Não foi possível ler o motor da tabela situacao: ")
                                           + QString::number(error.number()) + QStringLiteral(": ") + error.text());
        // Not cached: the next call asks the server again.
        return engine;
    }
    {
        const QMutexLocker lock(&answerMutex());
        lastAnswer() = Answer{&connection, connection.threadId(), engine};
    }
    // Reached only after the server was asked, so a cached answer never writes the notice a second
    // time for the same session.
    if (engine.needsNotice())
        workstation::SupportLog::write(QStringLiteral("AVISO"), engineNotice(engine));
    return engine;
}

QString engineNotice(const TableEngine &engine)
{
    // The cluster notice takes precedence. The notice about situacao without transactions is
    // returned only when notReplicated is empty, for example with a MyISAM situacao on a single
    // server.
    if (!engine.notReplicated.isEmpty()) {
        // situacao among them on an engine without transactions: the
        // sentence below would only repeat the cure.
        return QStringLiteral("AVISO AO SUPORTE: o servidor é um nó de um cluster Galera, que só replica tabelas "
                              "InnoDB, e estas tabelas que o programa grava não são: ")
            + engine.notReplicated.join(QStringLiteral(", "))
            + QStringLiteral(". O que for gravado nelas fica só neste servidor e as estações ligadas aos outros não "
                             "o veem. Converta-as para InnoDB (ALTER TABLE nome ENGINE=InnoDB).");
    }
    return QStringLiteral("AVISO AO SUPORTE: a tabela situacao usa o motor ") + engine.name
        + QStringLiteral(", que não faz transações nem bloqueios. Duas estações podem gravar o mesmo item ao mesmo "
                         "tempo e um passo que falhar pela metade fica pela metade. Converta a tabela para InnoDB "
                         "(ALTER TABLE situacao ENGINE=InnoDB).");
}

} // namespace stations
