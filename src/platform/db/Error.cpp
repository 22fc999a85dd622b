/*
 * Turns an error number and text from the server or client library into an exception that can
 * classify itself. It can say whether the connection is gone, whether another server is worth
 * trying, whether and why an encrypted link failed, and what sentence the user should see. Every
 * check keys on m_number alone except the TLS reasons, which also read m_text. userMessage()
 * combines the number, the outcome and connectionLost() in a fixed priority order.
 */
#include "platform/db/Error.h"

namespace db {

namespace {

// Every number except LoginMethodRefused keeps its own text. The constructor calls this twice,
// once for what() and once for m_text, so both carry the same replacement.
QString ownText(unsigned number, const QString &text)
{
    if (number != ErrorCode::LoginMethodRefused)
        return text;
    return QStringLiteral(
        "O servidor pediu um método de login que o programa não usa com estas configurações, e a senha não foi "
        "enviada. Se o servidor confere as senhas pelo PAM, veja as configurações \"database/ssl\" e "
        "\"database/sslAllowClearTextPassword\" no manual de instalação");
}

} // namespace

Error::Error(unsigned number, const QString &text, Outcome outcome, const QString &statement)
    : std::runtime_error(ownText(number, text).toStdString())
    , m_number(number)
    , m_text(ownText(number, text))
    , m_outcome(outcome)
    , m_statement(statement)
{
}

// Membership in a fixed list. CommitUnknown is not in it, so this static form and connectionLost()
// disagree for that one number. NotConnected, TlsNotOffered and ClusterWaitTimeout are not in it
// either, so they never count as lost.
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
    case ErrorCode::ShutdownInProgress:
    case 1927: // connection was killed
    case ErrorCode::LostEarlier:
    case ErrorCode::ReadTimeout:
    case ErrorCode::NoAnswerInTime:
        return true;
    default:
        return false;
    }
}

// ClusterWaitTimeout counts here too, so it makes worthTryingNextServer() true, just as
// NodeNotReady does.
bool Error::nodeNotReady() const
{
    return m_number == ErrorCode::NodeNotReady || m_number == ErrorCode::ClusterWaitTimeout;
}

bool Error::worthTryingNextServer() const
{
    // What belongs to that server: it is down, silent, busy, out of its
    // cluster, or its certificate fails the check (each server's own). A
    // refused login or an unknown database would be refused by every server
    // alike: the opening stops there.
    return isConnectionLost(m_number) || nodeNotReady() || m_number == ErrorCode::UnknownHost
        || m_number == ErrorCode::TooManyConnections || m_number == ErrorCode::TlsError
        || m_number == ErrorCode::TlsNotOffered;
}

// Adds CommitUnknown to the static list: a commit whose connection broke also means the next
// statement reopens the connection.
bool Error::connectionLost() const
{
    return isConnectionLost(m_number) || m_number == ErrorCode::CommitUnknown;
}

// Only TlsNotOffered and TlsError can give anything but None. For TlsError the text is matched
// case-insensitively, in order, and the first group that matches wins.
TlsFailure Error::tlsFailure() const
{
    if (m_number == ErrorCode::TlsNotOffered)
        return TlsFailure::NotOffered;
    if (m_number != ErrorCode::TlsError)
        return TlsFailure::None;
    // Connector/C gives one number for every failure of the link and tells
    // them apart by text only (its own, and OpenSSL's verification results).
    const QString &text = m_text;
    const auto says = [&text](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    // The text that requireOfferedTls writes ("...SSL is required, but the server does not support
    // it") lands here, so it reads as NotOffered, the same as the library's own refusal.
    if (says("server does not support"))
        return TlsFailure::NotOffered;
    // Name mismatches are tested before the trust phrases. A text holding both "hostname mismatch"
    // and "certificate verify failed" therefore reads as NameMismatch.
    if (says("Validation of SSL server certificate failed") || says("hostname mismatch")
        || says("IP address mismatch"))
        return TlsFailure::NameMismatch;
    if (says("self-signed certificate") || says("self signed certificate") || says("unable to get local issuer")
        || says("unable to get issuer") || says("unable to verify") || says("certificate verify failed")
        || says("certificate has expired") || says("certificate is not yet valid") || says("certificate revoked"))
        return TlsFailure::Untrusted;
    // Any TlsError whose text matches none of the phrases.
    return TlsFailure::Other;
}

// The NotOffered phrase leaves out the server text. The other reasons quote m_text in parentheses.
// None falls through to an empty string.
QString Error::tlsFailureReason() const
{
    switch (tlsFailure()) {
    case TlsFailure::NotOffered:
        return QStringLiteral("o servidor não oferece conexão criptografada (TLS)");
    case TlsFailure::Untrusted:
        return QStringLiteral("o certificado do servidor não é confiável (não vem da autoridade indicada, "
                              "ou está vencido) (%1)")
            .arg(m_text);
    case TlsFailure::NameMismatch:
        return QStringLiteral("o certificado do servidor não é do nome do servidor indicado em sys.txt (%1)")
            .arg(m_text);
    case TlsFailure::Other:
        return QStringLiteral("a conexão criptografada falhou (%1)").arg(m_text);
    case TlsFailure::None:
        break;
    }
    return {};
}

// Branches are tried in order and the first match decides. Most branches set a sentence and then
// get the "(number: text)" suffix. The TLS branch and the final default return without that
// suffix.
QString Error::userMessage() const
{
    QString sentence;
    // Tested first because NoAnswerInTime is also a lost connection, and it needs its own wording
    // both for an unknown write and for a read that was retried.
    if (m_number == ErrorCode::NoAnswerInTime) {
        sentence = m_outcome == Outcome::Unknown
            ? QStringLiteral("O servidor de banco de dados parou de responder durante a gravação e não é possível "
                             "saber se ela foi concluída. Confira o registro antes de repetir a operação.")
            : QStringLiteral("O servidor de banco de dados parou de responder. Nada foi gravado: tente novamente; "
                             "a conexão será refeita em outro servidor, se houver.");
    } else if (m_outcome == Outcome::Unknown && !connectionLost()) {
        // The server answered, but its answer does not say whether the work was kept.
        sentence = QStringLiteral(
            "O banco de dados não confirmou a gravação e não é possível saber se ela foi concluída. Confira o "
            "registro antes de repetir a operação.");
    } else if (m_number == ErrorCode::CommitUnknown || (connectionLost() && m_outcome == Outcome::Unknown)) {
        // CommitUnknown always lands here, whatever its outcome. Any other lost connection lands
        // here only with Outcome::Unknown. For example, ServerLost with Unknown gives this
        // sentence.
        sentence = QStringLiteral(
            "A conexão com o banco de dados caiu durante a gravação e não é possível saber se ela foi "
            "concluída. Confira o registro antes de repetir a operação.");
    } else if (m_number == ErrorCode::ReadTimeout) {
        // ReadTimeout is a lost connection, but it is caught before the NoAnswer branch below. So
        // it keeps its own sentence even when its outcome is NoAnswer.
        sentence = QStringLiteral(
            "O banco de dados não respondeu a tempo. Nada foi gravado: tente novamente em instantes.");
    } else if (connectionLost() && m_outcome == Outcome::NoAnswer) {
        sentence = QStringLiteral(
            "A conexão com o banco de dados caiu antes da resposta. Nada foi gravado: tente novamente.");
    } else if (tlsFailure() != TlsFailure::None) {
        // Reopening a connection lost earlier met the encrypted link's check.
        return QStringLiteral("Não foi possível abrir a conexão criptografada com o banco de dados: ")
            + tlsFailureReason() + QStringLiteral(". Nada foi gravado.");
    } else if (connectionLost()) {
        // The lost connections left here have the outcome NotSent or Refused. For example,
        // ServerGone with NotSent ends here.
        sentence = QStringLiteral(
            "Não foi possível falar com o banco de dados. Nada foi gravado; a conexão será refeita: "
            "tente novamente.");
    } else {
        // Only numbers without a lost connection and without a TLS failure reach this switch, and
        // they are chosen by number alone.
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
        case ErrorCode::NodeNotReady:
            sentence = QStringLiteral(
                "O servidor de banco de dados não está pronto para uso: ele está fora do grupo de servidores "
                "(cluster) ou ainda se juntando a ele. Nada foi gravado: tente novamente; a conexão será "
                "refeita em outro servidor, se houver.");
            break;
        case ErrorCode::ClusterWaitTimeout:
            sentence = QStringLiteral(
                "O servidor de banco de dados não conseguiu acompanhar os outros servidores do grupo (cluster) a "
                "tempo: a espera foi pelo cluster, não por outra estação. Nada foi gravado: tente novamente; a "
                "conexão será refeita em outro servidor, se houver.");
            break;
        case 1205: // lock wait timeout
        case 1213: // deadlock
            sentence = QStringLiteral(
                "O registro está em uso por outra estação. Nada foi gravado: tente novamente.");
            break;
        default:
            // A number without a sentence of its own shows only the server text, with no number
            // appended.
            return m_text;
        }
    }
    // Keeps the number and the server text after a blank line for support. For example, 1062 gives
    // the duplicate-key sentence followed by "(1062: " plus the server text and ")".
    return sentence + QStringLiteral("\n\n(") + QString::number(m_number) + QStringLiteral(": ") + m_text
        + QLatin1Char(')');
}

} // namespace db
