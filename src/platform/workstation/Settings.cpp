#include "platform/workstation/Settings.h"

#include "platform/workstation/ProgramFile.h"
#include "platform/workstation/SharedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

namespace workstation {

namespace {

// Far past any settings file written by hand: a larger one is no settings
// file, and reading it whole could exhaust the memory.
constexpr qint64 LargestFileBytes = 1024 * 1024;

} // namespace

MissingSetting::MissingSetting(const QString &key, const QString &file, const QString &unreadable,
                               const QString &note)
    : std::runtime_error(key.toStdString())
    , m_message(QStringLiteral("A configuração \"%1\" não foi encontrada no arquivo de configurações %2.\n"
                               "Informe-a nesse arquivo e abra o programa novamente.")
                    .arg(key, file))
{
    if (!unreadable.isEmpty())
        m_message += QStringLiteral("\nO arquivo %1 existe, mas este usuário não tem permissão para lê-lo.")
                         .arg(unreadable);
    if (!note.isEmpty())
        m_message += QLatin1Char('\n') + note;
}

namespace {

QString &rootOverride()
{
    static QString path;
    return path;
}

QString defaultRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:/");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/ordem-producao/C");
#endif
}

// Whether a "section/key" is one of the program's passwords or keys. Only
// these: any other key of a file, whatever its name, holds no secret, so a
// word written under it is not masked in the support log.
bool holdsSecret(const QString &key)
{
    static const QStringList secretKeys{QStringLiteral("database/password1"), QStringLiteral("database/password2"),
                                        QStringLiteral("login/aeskey")};
    return secretKeys.contains(key.toLower());
}

// Whether a "section/key" reads like a password or a key: taken as written,
// it never reaches QSettings' private copy.
bool looksSecret(const QString &key)
{
    static const QStringList secretWords{QStringLiteral("password"), QStringLiteral("senha"), QStringLiteral("key"),
                                         QStringLiteral("secret")};
    const QString name = key.section(QLatin1Char('/'), -1).toLower();
    // sslKey names the file of a key: a path, not the key.
    if (name.startsWith(QLatin1String("ssl")))
        return false;
    return std::any_of(secretWords.cbegin(), secretWords.cend(),
                       [&name](const QString &word) { return name.contains(word); });
}

// Whether a "section/key" is taken exactly as written: it goes to the server
// or into a cipher byte for byte, or (the list of servers) QSettings would
// cut it at a ';' without a word.
bool takenAsWritten(const QString &key)
{
    return key == QLatin1String("database/user") || key == QLatin1String("database/hosts") || holdsSecret(key)
        || looksSecret(key);
}

// Calls visit(key, value, index) for each "key=value" line of an INI text:
// the key as "section/key" in lower case, the value as written (blanks at
// both ends dropped), the line's index among the text's lines. Lines that
// start with ';' are comments.
template<typename Visit>
void forEachSettingLine(const QByteArray &text, Visit visit)
{
    QString section;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = QString::fromUtf8(lines[index]).trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString name = line.left(equals).trimmed().toLower();
        const QString key = section.isEmpty() || section == QLatin1String("general") ? name
                                                                                       : section + QLatin1Char('/') + name;
        visit(key, line.mid(equals + 1).trimmed(), index);
    }
}

// The values of the keys taken as written (the last line wins, as with
// QSettings).
QHash<QString, QString> valuesAsWritten(const QByteArray &text)
{
    QHash<QString, QString> values;
    forEachSettingLine(text, [&values](const QString &key, const QString &value, qsizetype) {
        if (takenAsWritten(key))
            values.insert(key, value);
    });
    return values;
}

// The values of every other key, as QSettings reads them. It reads files
// only: the text goes through a private copy, so that what is read is what
// was checked (the user's file may lie in a shared folder). The copy leaves
// out the lines taken as written, so that no password reaches it.
QHash<QString, QString> valuesOfQSettings(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    forEachSettingLine(text, [&lines](const QString &key, const QString &, qsizetype index) {
        if (takenAsWritten(key))
            lines[index].clear();
    });
    const QByteArray withoutSecrets = lines.join('\n');
    QHash<QString, QString> values;
    QTemporaryFile copy;
    if (!copy.open() || copy.write(withoutSecrets) != withoutSecrets.size() || !copy.flush())
        return values;
    const QSettings file(copy.fileName(), QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    for (const QString &key : keys) {
        // An unquoted comma makes QSettings split a value into a list.
        const QVariant value = file.value(key);
        values.insert(key.toLower(), value.typeId() == QMetaType::QStringList
                                         ? value.toStringList().join(QLatin1Char(','))
                                         : value.toString());
    }
    return values;
}

QString invalidSettingMessage(const QString &key, const QString &file, const QString &expected)
{
    return QStringLiteral("A configuração \"%1\" do arquivo de configurações %2 não é válida: %3.\n"
                          "Corrija-a nesse arquivo e abra o programa novamente.")
        .arg(key, file, expected);
}

} // namespace

QString rootPath()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    const QString fromEnvironment = qEnvironmentVariable("ORDEM_PRODUCAO_ROOT");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    const QString fromSettings = Settings::besideProgram().workstationRoot();
    if (!fromSettings.isEmpty())
        return QDir::cleanPath(fromSettings);
    return QDir::cleanPath(defaultRoot());
}

void overrideRootPath(const QString &path)
{
    rootOverride() = path;
}

// The message is also what(), so that the default error report shows it.
InvalidSetting::InvalidSetting(const QString &key, const QString &file, const QString &expected)
    : std::runtime_error(invalidSettingMessage(key, file, expected).toStdString())
    , m_message(invalidSettingMessage(key, file, expected))
{
}

Settings::Settings(const QString &filePath)
    : m_filePath(filePath)
{
    if (filePath.isEmpty() || !QFileInfo::exists(filePath))
        return;
    // An installed settings file is readable by a group only (it holds the
    // database password): a user outside it must be told, not shown defaults.
    QFile file(filePath);
    m_unreadable = !file.open(QIODevice::ReadOnly);
    if (m_unreadable)
        return;
    const OwnFileContents contents = readBoundedFile(file, LargestFileBytes);
    if (contents.outcome == OwnFileContents::Outcome::Refused) {
        refuseFile(QString(), contents.why);
    }
    m_unreadable = contents.outcome == OwnFileContents::Outcome::Unreadable;
    load(contents.bytes);
}

void Settings::refuseFile(const QString &whose, const QString &why)
{
    m_fileRefusal = QStringLiteral("O arquivo de configurações %1%2 foi ignorado: %3.")
                        .arg(whose, QDir::toNativeSeparators(m_filePath), why);
    m_ignored.append(m_fileRefusal);
}

void Settings::load(const QByteArray &text)
{
    m_values = valuesOfQSettings(text);
    m_values.insert(valuesAsWritten(text));
}

const QStringList &Settings::systemOnlyKeys()
{
    // How the link to the server is protected and where it leads on this
    // computer (a socket another user listens on would take the login), which
    // servers besides sys.txt's may receive the login, what
    // F3 starts, what F12 downloads and starts, and the maker's page the
    // login opens (a page posing as the maker's could offer a program).
    static const QStringList keys{
        QStringLiteral("database/ssl"),           QStringLiteral("database/sslCa"),
        QStringLiteral("database/sslCert"),       QStringLiteral("database/sslKey"),
        QStringLiteral("database/sslAllowClearTextPassword"),
        QStringLiteral("database/socket"),        QStringLiteral("database/hosts"),
        QStringLiteral("workstation/calculator"),
        QStringLiteral("assistance/downloadUrl"), QStringLiteral("assistance/sha256"),
        QStringLiteral("maker/webAddress"),
    };
    return keys;
}

Settings Settings::fromUserFile(const QString &path)
{
    Settings user;
    user.m_filePath = path;
    const OwnFileContents contents = readOwnFile(path, LargestFileBytes);
    switch (contents.outcome) {
    case OwnFileContents::Outcome::Read:
        user.load(contents.bytes);
        break;
    case OwnFileContents::Outcome::Unreadable:
        user.m_unreadable = true;
        break;
    case OwnFileContents::Outcome::Refused:
        user.refuseFile(QStringLiteral("do usuário "), contents.why);
        break;
    case OwnFileContents::Outcome::Missing:
        break;
    }
    user.dropSystemOnlyKeys();
    return user;
}

void Settings::dropSystemOnlyKeys()
{
    QStringList dropped;
    for (const QString &key : systemOnlyKeys()) {
        if (m_values.remove(key.toLower()) > 0)
            dropped.append(key);
    }
    if (!dropped.isEmpty()) {
        m_ignored.append(QStringLiteral("O arquivo de configurações do usuário %1 não pode mudar %2: "
                                        "só o arquivo do sistema decide essas configurações.")
                             .arg(QDir::toNativeSeparators(m_filePath), dropped.join(QStringLiteral(", "))));
    }
}

Settings Settings::besideProgram()
{
    return Settings(programDir() + QLatin1Char('/') + QLatin1String(FileName));
}

QString Settings::userFilePath()
{
    return QDir::cleanPath(rootPath() + QStringLiteral("/bkp/") + QLatin1String(FileName));
}

Settings Settings::current()
{
    const QString beside = programDir() + QLatin1Char('/') + QLatin1String(FileName);
    const QString user = userFilePath();
    // A link planted in its place counts too (and is refused), even one to
    // nothing.
    const QFileInfo userFile(user);
    const bool hasUser = (userFile.exists() || userFile.isSymLink()) && userFile != QFileInfo(beside);
    if (!QFileInfo::exists(beside)) {
        // The user's file alone, or neither: then the file beside the
        // program is the one any message names.
        return hasUser ? fromUserFile(user) : Settings(beside);
    }
    Settings settings(beside);
    if (hasUser)
        settings.overrideWith(fromUserFile(user));
    return settings;
}

void Settings::overrideWith(const Settings &user)
{
    static const QString root = QStringLiteral("workstation/root");
    m_userFilePath = user.m_filePath;
    m_userUnreadable = user.m_unreadable;
    m_userFileRefusal = user.m_fileRefusal;
    m_ignored += user.m_ignored;
    for (auto it = user.m_values.cbegin(); it != user.m_values.cend(); ++it) {
        if (it.key() == root)
            continue;
        if (holdsSecret(it.key()) && !m_values.value(it.key()).isEmpty())
            m_replacedSecrets.append(m_values.value(it.key()));
        m_values.insert(it.key(), it.value());
        m_userKeys.insert(it.key(), it.value());
    }
}

QString Settings::userFileRead() const
{
    if (!m_userFilePath.isEmpty())
        return m_userUnreadable || !m_userFileRefusal.isEmpty() ? QString() : m_userFilePath;
    // The user's file standing alone is these settings' own file.
    const bool alone = !m_filePath.isEmpty() && QFileInfo(m_filePath) == QFileInfo(userFilePath());
    return alone && !m_unreadable && m_fileRefusal.isEmpty() && QFileInfo::exists(m_filePath) ? m_filePath
                                                                                                : QString();
}

QStringList Settings::keysFromUserFile() const
{
    QStringList keys = userFileRead().isEmpty() ? QStringList()
        : m_userFilePath.isEmpty()             ? m_values.keys()
                                               : m_userKeys.keys();
    keys.sort();
    return keys;
}

QString Settings::fileOf(const QString &key) const
{
    return m_userKeys.contains(key.toLower()) ? m_userFilePath : m_filePath;
}

bool Settings::isWritten(const QString &key) const
{
    return m_values.contains(key.toLower());
}

QString Settings::value(const QString &key, const QString &fallback) const
{
    return m_values.value(key.toLower(), fallback);
}

QString Settings::required(const QString &key) const
{
    const QString text = value(key);
    if (!text.isEmpty())
        return text;
    if (!m_userKeys.contains(key.toLower()) && !m_userFilePath.isEmpty()) {
        throw MissingSetting(key, m_filePath + QStringLiteral(" nem no arquivo do usuário ") + m_userFilePath,
                             m_unreadable ? m_filePath : (m_userUnreadable ? m_userFilePath : QString()),
                             refusals());
    }
    throw MissingSetting(key, fileOf(key), m_unreadable && fileOf(key) == m_filePath ? m_filePath : QString(),
                         refusals());
}

QString Settings::refusals() const
{
    QStringList notes{m_fileRefusal, m_userFileRefusal};
    notes.removeAll(QString());
    return notes.join(QLatin1Char('\n'));
}

unsigned Settings::number(const QString &key, unsigned fallback, unsigned lowest, unsigned highest) const
{
    if (!isWritten(key))
        return fallback;
    const QString text = value(key).trimmed();
    // Digits only: toUInt would take "+5", and a value it refuses must not
    // become the default (port=3307x is not 3306, which may be another
    // server; an empty port= is not the other file's port either).
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    bool ok = digits.match(text).hasMatch();
    const qulonglong result = ok ? text.toULongLong(&ok) : 0;
    if (!ok || result < lowest || result > highest)
        throw InvalidSetting(key, fileOf(key), QStringLiteral("um número inteiro de %1 a %2").arg(lowest).arg(highest));
    return static_cast<unsigned>(result);
}

QString Settings::databaseUser() const
{
    return value(QStringLiteral("database/user"), QStringLiteral("root"));
}

QString Settings::databasePassword1() const
{
    return required(QStringLiteral("database/password1"));
}

QString Settings::databasePassword2() const
{
    return required(QStringLiteral("database/password2"));
}

unsigned Settings::databasePort() const
{
    return number(QStringLiteral("database/port"), 3306, 1, 65535);
}

QString Settings::databaseSocket() const
{
    return value(QStringLiteral("database/socket"));
}

namespace {

// A host name as the name service takes it (letters, digits, '-', '_' in
// dot-separated labels), or a dotted IPv4 address with its four numbers.
// A name made of numbers alone is an address written wrongly
// ("10.0.0.2.3307"), never a name to look up at every opening.
bool isHostNameOrIpv4(const QString &host)
{
    static const QRegularExpression ipv4(QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    static const QRegularExpression label(QStringLiteral(R"(^[A-Za-z0-9_](?:[A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?$)"));
    static const QRegularExpression digitsAndDots(QStringLiteral(R"(^[0-9.]+$)"));
    if (host.size() > 253)
        return false;
    if (digitsAndDots.match(host).hasMatch()) {
        const QRegularExpressionMatch numbers = ipv4.match(host);
        if (!numbers.hasMatch())
            return false;
        for (int i = 1; i <= 4; ++i) {
            if (numbers.captured(i).toUInt() > 255)
                return false;
        }
        return true;
    }
    const QStringList labels = host.split(QLatin1Char('.'));
    static const QRegularExpression digits(QStringLiteral(R"(^[0-9]+$)"));
    if (digits.match(labels.last()).hasMatch())
        return false;
    return std::all_of(labels.cbegin(), labels.cend(),
                       [](const QString &part) { return label.match(part).hasMatch(); });
}

bool isIpv6(const QString &host)
{
    return host.contains(QLatin1Char(':')) && QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol;
}

// One server of the list: name[:port], [IPv6 address][:port], or a bare
// IPv6 address (no port); nothing when the text is none of these.
std::optional<db::ServerAddress> serverWritten(const QString &entry)
{
    static const QRegularExpression bracketed(QStringLiteral(R"(^\[([^\]]*)\](?::(\d{1,5}))?$)"));
    static const QRegularExpression named(QStringLiteral(R"(^([^:\[\]]+)(?::(\d{1,5}))?$)"));
    QRegularExpressionMatch parts = bracketed.match(entry);
    if (parts.hasMatch()) {
        if (!isIpv6(parts.captured(1)))
            return std::nullopt;
    } else if (isIpv6(entry)) {
        return db::ServerAddress{entry, 0};
    } else {
        parts = named.match(entry);
        if (!parts.hasMatch() || !isHostNameOrIpv4(parts.captured(1)))
            return std::nullopt;
    }
    const unsigned port = parts.captured(2).toUInt();
    if (parts.hasCaptured(2) && (port < 1 || port > 65535))
        return std::nullopt;
    return db::ServerAddress{parts.captured(1), port};
}

} // namespace

QList<db::ServerAddress> Settings::databaseHosts() const
{
    const QString key = QStringLiteral("database/hosts");
    QList<db::ServerAddress> servers;
    // Read as written: a ';' is no comment here, so that "a;b" is refused
    // instead of losing b without a word.
    const QStringList entries = value(key).split(QLatin1Char(','));
    for (const QString &written : entries) {
        const QString entry = written.trimmed();
        if (entry.isEmpty())
            continue;
        const std::optional<db::ServerAddress> server = serverWritten(entry);
        if (!server)
            throw InvalidSetting(key, fileOf(key),
                                 QStringLiteral("uma lista de servidores separados por vírgula, cada um um nome ou "
                                                "endereço com :porta opcional (de 1 a 65535); \"%1\" não é um "
                                                "servidor")
                                     .arg(entry));
        servers.append(*server);
    }
    return servers;
}

// 0 would leave the client library without a timeout: a lost link would
// then look like a slow answer. An hour is far past any statement of the
// program.
constexpr unsigned LongestTimeoutSeconds = 3600;

unsigned Settings::connectTimeoutSeconds() const
{
    return number(QStringLiteral("database/connectTimeout"), 10, 1, LongestTimeoutSeconds);
}

unsigned Settings::readTimeoutSeconds() const
{
    return number(QStringLiteral("database/readTimeout"), 60, 1, LongestTimeoutSeconds);
}

unsigned Settings::writeTimeoutSeconds() const
{
    return number(QStringLiteral("database/writeTimeout"), 60, 1, LongestTimeoutSeconds);
}

QString Settings::readableFile(const QString &key) const
{
    const QString configured = value(key).trimmed();
    if (configured.isEmpty())
        return {};
    const QString path = QDir(programDir()).absoluteFilePath(QDir::fromNativeSeparators(configured));
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw InvalidSetting(key, fileOf(key),
                             QStringLiteral("o arquivo %1 não existe ou não pode ser lido").arg(QDir::toNativeSeparators(path)));
    return path;
}

db::TlsOptions Settings::databaseTls() const
{
    const QString key = QStringLiteral("database/ssl");
    const QString mode = value(key).trimmed().toLower();
    db::TlsOptions tls;
    tls.allowClearTextPassword = flag(QStringLiteral("database/sslAllowClearTextPassword"));
    if (mode.isEmpty() || mode == QLatin1String("off"))
        return tls; // the files are not looked at: nothing of them is used
    if (mode == QLatin1String("required"))
        tls.mode = db::TlsOptions::Mode::Required;
    else if (mode == QLatin1String("verify-ca"))
        tls.mode = db::TlsOptions::Mode::VerifyCa;
    else if (mode == QLatin1String("verify-identity"))
        tls.mode = db::TlsOptions::Mode::VerifyIdentity;
    else
        throw InvalidSetting(key, fileOf(key), QStringLiteral("off, required, verify-ca ou verify-identity"));

    const QString caKey = QStringLiteral("database/sslCa");
    const QString certKey = QStringLiteral("database/sslCert");
    const QString keyKey = QStringLiteral("database/sslKey");
    if (tls.mode == db::TlsOptions::Mode::VerifyCa && value(caKey).trimmed().isEmpty())
        throw MissingSetting(caKey, fileOf(caKey));
    tls.caFile = readableFile(caKey);
    tls.certFile = readableFile(certKey);
    tls.keyFile = readableFile(keyKey);
    if (tls.certFile.isEmpty() != tls.keyFile.isEmpty())
        throw MissingSetting(tls.certFile.isEmpty() ? certKey : keyKey, fileOf(certKey));
    return tls;
}

QString Settings::loginCipherKey() const
{
    return required(QStringLiteral("login/aesKey"));
}

QString Settings::loginCharset() const
{
    const QString key = QStringLiteral("login/charset");
    const QString configured = value(key).trimmed();
    if (configured.isEmpty())
        return QStringLiteral("latin1");
    // It is written into the statement as a name, so it must be one.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    if (!name.match(configured).hasMatch())
        throw InvalidSetting(key, fileOf(key), QStringLiteral("o nome de um conjunto de caracteres do servidor, como latin1"));
    return configured.toLower();
}

QString Settings::makerWebAddress() const
{
    return value(QStringLiteral("maker/webAddress"), QStringLiteral("http://www.orvane.com.br"));
}

QString Settings::makerTelephone() const
{
    return value(QStringLiteral("maker/telephone"), QStringLiteral("(11) 4000-0000"));
}

QString Settings::assistanceDownloadUrl() const
{
    return value(QStringLiteral("assistance/downloadUrl"), QStringLiteral("http://www.orvane.com.br/sistema/AA_v3.exe"));
}

QString Settings::assistanceSha256() const
{
    return value(QStringLiteral("assistance/sha256")).trimmed().toLower();
}

QString Settings::workstationRoot() const
{
    return value(QStringLiteral("workstation/root"));
}

QString Settings::calculatorCommand() const
{
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("calc.exe");
#else
    const QString fallback = QStringLiteral("gnome-calculator");
#endif
    const QString configured = value(QStringLiteral("workstation/calculator"));
    return configured.isEmpty() ? fallback : configured;
}

bool Settings::flag(const QString &key) const
{
    const QString configured = value(key).trimmed().toLower();
    return configured == QLatin1String("true") || configured == QLatin1String("1") || configured == QLatin1String("yes");
}

bool Settings::showProducts() const
{
    return flag(QStringLiteral("workstation/showProducts"));
}

unsigned Settings::boardRefreshSeconds() const
{
    // A timer counts milliseconds in an int; a day is far past any use.
    return number(QStringLiteral("board/refreshSeconds"), 0, 0, 86400);
}

double Settings::boardZoom() const
{
    const QString key = QStringLiteral("board/zoom");
    if (!isWritten(key))
        return 1.0;
    // Written as the workshop writes numbers ("1,5") or as the file's
    // default is ("1.5"): one separator, either sign.
    QString configured = value(key).trimmed();
    if (configured.count(QLatin1Char(',')) == 1 && !configured.contains(QLatin1Char('.')))
        configured.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double zoom = configured.toDouble(&ok);
    // Beyond these the cards are unreadable or one card fills the screen;
    // written so that "nan", which compares false with everything, fails.
    if (!ok || !(zoom >= 0.5 && zoom <= 4.0))
        throw InvalidSetting(key, fileOf(key), QStringLiteral("um número de 0,5 a 4,0, como 1,5 (ou 1.5)"));
    return zoom;
}

bool Settings::boardKioskExit() const
{
    return flag(QStringLiteral("board/kioskExit"));
}

unsigned Settings::stepLockWaitSeconds() const
{
    return number(QStringLiteral("station/lockWaitSeconds"), 5, 0, 86400);
}

unsigned Settings::scanDigits() const
{
    return number(QStringLiteral("station/scanDigits"), 4, 1, 20);
}

unsigned Settings::scanKeyGapMs() const
{
    return number(QStringLiteral("station/scanKeyGapMs"), 35, 0, 1000);
}

unsigned Settings::weightTolerancePercent() const
{
    return number(QStringLiteral("station/weightTolerancePercent"), 0, 0, 100000);
}

unsigned Settings::stationAnswerSeconds() const
{
    return number(QStringLiteral("station/answerSeconds"), 10, 1, LongestTimeoutSeconds);
}

qint64 Settings::supportLogBytesPerFile() const
{
    // Up to a gibibyte a file, and a hundred files: rotation renames each one.
    return qint64(number(QStringLiteral("support/logKiB"), 1024, 1, 1024 * 1024)) * 1024;
}

int Settings::supportLogFiles() const
{
    return static_cast<int>(number(QStringLiteral("support/logFiles"), 3, 1, 100));
}

QStringList Settings::secretValues() const
{
    QStringList secrets = m_replacedSecrets; // the system's stay masked when the user's replace them
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (holdsSecret(it.key()) && !it.value().isEmpty())
            secrets.append(it.value());
    }
    return secrets;
}

} // namespace workstation
