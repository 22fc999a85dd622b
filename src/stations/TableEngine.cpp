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
    if (rows.rows.empty() || !rows.rows.front()[0])
        return engine;
    engine.name = *rows.rows.front()[0];
    const std::optional<QString> &transactions = rows.rows.front()[1];
    engine.transactional = !transactions || transactions->compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    return engine;
}

} // namespace

TableEngine situacaoEngine(db::Connection &connection)
{
    {
        const QMutexLocker lock(&answerMutex());
        const Answer &last = lastAnswer();
        if (connection.isOpen() && last.connection == &connection && last.session == connection.threadId())
            return last.engine;
    }
    TableEngine engine;
    try {
        engine = askServer(connection);
    } catch (const db::Error &error) {
        workstation::SupportLog::write(QStringLiteral("AVISO"),
                                       QStringLiteral("Não foi possível ler o motor da tabela situacao: ")
                                           + QString::number(error.number()) + QStringLiteral(": ") + error.text());
        return engine;
    }
    {
        const QMutexLocker lock(&answerMutex());
        lastAnswer() = Answer{&connection, connection.threadId(), engine};
    }
    if (!engine.transactional)
        workstation::SupportLog::write(QStringLiteral("AVISO"), engineNotice(engine));
    return engine;
}

QString engineNotice(const TableEngine &engine)
{
    return QStringLiteral("AVISO AO SUPORTE: a tabela situacao usa o motor ") + engine.name
        + QStringLiteral(", que não faz transações nem bloqueios. Duas estações podem gravar o mesmo item ao mesmo "
                         "tempo e um passo que falhar pela metade fica pela metade. Converta a tabela para InnoDB "
                         "(ALTER TABLE situacao ENGINE=InnoDB).");
}

} // namespace stations
