#include "platform/db/Error.h"

namespace db {

Error::Error(unsigned number, const QString &text, Outcome outcome, const QString &statement)
    : std::runtime_error(text.toStdString())
    , m_number(number)
    , m_text(text)
    , m_outcome(outcome)
    , m_statement(statement)
{
}

bool Error::isConnectionLost(unsigned number)
{
    switch (number) {
    case ErrorCode::UnknownClientError:
    case ErrorCode::ConnectionError:
    case ErrorCode::HostError:
    case ErrorCode::ServerGone:
    case ErrorCode::ServerLost:
    case ErrorCode::ServerLostExtended:
    case ErrorCode::CommandsOutOfSync:
    case 1053: // server shutdown in progress
    case 1927: // connection was killed
    case ErrorCode::LostEarlier:
    case ErrorCode::ReadTimeout:
        return true;
    default:
        return false;
    }
}

bool Error::connectionLost() const
{
    return isConnectionLost(m_number) || m_number == ErrorCode::CommitUnknown;
}

QString Error::userMessage() const
{
    QString sentence;
    if (m_number == ErrorCode::CommitUnknown || (connectionLost() && m_outcome == Outcome::Unknown)) {
        sentence = QStringLiteral(
            "A conexão com o banco de dados caiu durante a gravação e não é possível saber se ela foi "
            "concluída. Confira o registro antes de repetir a operação.");
    } else if (m_number == ErrorCode::ReadTimeout) {
        sentence = QStringLiteral(
            "O banco de dados não respondeu a tempo. Nada foi gravado: tente novamente em instantes.");
    } else if (connectionLost() && m_outcome == Outcome::NoAnswer) {
        sentence = QStringLiteral(
            "A conexão com o banco de dados caiu antes da resposta. Nada foi gravado: tente novamente.");
    } else if (connectionLost()) {
        sentence = QStringLiteral(
            "Não foi possível falar com o banco de dados. Nada foi gravado; a conexão será refeita: "
            "tente novamente.");
    } else {
        switch (m_number) {
        case 1366: // incorrect string value
        case 1300: // invalid character string
            sentence = QStringLiteral(
                "O texto contém caracteres que o banco de dados não aceita (por exemplo emojis). "
                "Corrija o texto e tente novamente.");
            break;
        case 1406: // data too long
            sentence = QStringLiteral("O texto é longo demais para o campo. Encurte-o e tente novamente.");
            break;
        case 1062: // duplicate key
            sentence = QStringLiteral(
                "Já existe um registro com esta chave (talvez gravado por outra estação). "
                "Nada foi gravado.");
            break;
        case 1205: // lock wait timeout
        case 1213: // deadlock
            sentence = QStringLiteral(
                "O registro está em uso por outra estação. Nada foi gravado: tente novamente.");
            break;
        default:
            return m_text;
        }
    }
    return sentence + QStringLiteral("\n\n(") + QString::number(m_number) + QStringLiteral(": ") + m_text
        + QLatin1Char(')');
}

} // namespace db
