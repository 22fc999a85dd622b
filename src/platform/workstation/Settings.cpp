#include "platform/workstation/Settings.h"

#include "platform/workstation/ProgramFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace workstation {

MissingSetting::MissingSetting(const QString &key, const QString &file, const QString &unreadable)
    : std::runtime_error(key.toStdString())
    , m_message(QStringLiteral("A configuração \"%1\" não foi encontrada no arquivo de configurações %2.\n"
                               "Informe-a nesse arquivo e abra o programa novamente.")
                    .arg(key, file))
{
    if (!unreadable.isEmpty())
        m_message += QStringLiteral("\nO arquivo %1 existe, mas este usuário não tem permissão para lê-lo.")
                         .arg(unreadable);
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

// Whether a "section/key" holds a password or a key.
bool holdsSecret(const QString &key)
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
    m_unreadable = !QFile(filePath).open(QIODevice::ReadOnly);
    QSettings file(filePath, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    for (const QString &key : keys) {
        // An unquoted comma makes QSettings split a value into a list.
        const QVariant value = file.value(key);
        m_values.insert(key.toLower(), value.typeId() == QMetaType::QStringList
                                           ? value.toStringList().join(QLatin1Char(','))
                                           : value.toString());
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
    const bool hasUser = QFileInfo::exists(user) && QFileInfo(user) != QFileInfo(beside);
    if (!QFileInfo::exists(beside)) {
        // The user's file alone, or neither: then the file beside the
        // program is the one any message names.
        return Settings(hasUser ? user : beside);
    }
    Settings settings(beside);
    if (hasUser)
        settings.overrideWith(Settings(user));
    return settings;
}

void Settings::overrideWith(const Settings &user)
{
    static const QString root = QStringLiteral("workstation/root");
    m_userFilePath = user.m_filePath;
    m_userUnreadable = user.m_unreadable;
    for (auto it = user.m_values.cbegin(); it != user.m_values.cend(); ++it) {
        if (it.key() == root)
            continue;
        if (holdsSecret(it.key()) && !m_values.value(it.key()).isEmpty())
            m_replacedSecrets.append(m_values.value(it.key()));
        m_values.insert(it.key(), it.value());
        m_userKeys.insert(it.key(), it.value());
    }
}

QString Settings::fileOf(const QString &key) const
{
    return m_userKeys.contains(key.toLower()) ? m_userFilePath : m_filePath;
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
                             m_unreadable ? m_filePath : (m_userUnreadable ? m_userFilePath : QString()));
    }
    throw MissingSetting(key, fileOf(key), m_unreadable && fileOf(key) == m_filePath ? m_filePath : QString());
}

unsigned Settings::number(const QString &key, unsigned fallback) const
{
    bool ok = false;
    const unsigned result = value(key).trimmed().toUInt(&ok);
    return ok ? result : fallback;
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
    return number(QStringLiteral("database/port"), 3306);
}

QString Settings::databaseSocket() const
{
    return value(QStringLiteral("database/socket"));
}

unsigned Settings::connectTimeoutSeconds() const
{
    return number(QStringLiteral("database/connectTimeout"), 10);
}

unsigned Settings::readTimeoutSeconds() const
{
    return number(QStringLiteral("database/readTimeout"), 60);
}

unsigned Settings::writeTimeoutSeconds() const
{
    return number(QStringLiteral("database/writeTimeout"), 60);
}

QString Settings::readableFile(const QString &key) const
{
    const QString configured = value(key).trimmed();
    if (configured.isEmpty())
        return {};
    const QString path = QDir(programDir()).absoluteFilePath(QDir::fromNativeSeparators(configured));
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        throw InvalidSetting(key, m_filePath,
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
        throw InvalidSetting(key, m_filePath, QStringLiteral("off, required, verify-ca ou verify-identity"));

    const QString caKey = QStringLiteral("database/sslCa");
    const QString certKey = QStringLiteral("database/sslCert");
    const QString keyKey = QStringLiteral("database/sslKey");
    if (tls.mode == db::TlsOptions::Mode::VerifyCa && value(caKey).trimmed().isEmpty())
        throw MissingSetting(caKey, m_filePath);
    tls.caFile = readableFile(caKey);
    tls.certFile = readableFile(certKey);
    tls.keyFile = readableFile(keyKey);
    if (tls.certFile.isEmpty() != tls.keyFile.isEmpty())
        throw MissingSetting(tls.certFile.isEmpty() ? certKey : keyKey, m_filePath);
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
    const QString key = QStringLiteral("board/refreshSeconds");
    const unsigned seconds = number(key, 0);
    // A timer counts milliseconds in an int; a day is far past any use.
    if (seconds > 86400)
        throw InvalidSetting(key, fileOf(key), QStringLiteral("um número de segundos de 0 a 86400, como 60"));
    return seconds;
}

double Settings::boardZoom() const
{
    const QString key = QStringLiteral("board/zoom");
    const QString configured = value(key).trimmed();
    if (configured.isEmpty())
        return 1.0;
    bool ok = false;
    const double zoom = configured.toDouble(&ok);
    // Beyond these the cards are unreadable or one card fills the screen.
    if (!ok || zoom < 0.5 || zoom > 4.0)
        throw InvalidSetting(key, m_filePath, QStringLiteral("um número de 0.5 a 4.0, como 1.5"));
    return zoom;
}

bool Settings::boardKioskExit() const
{
    return flag(QStringLiteral("board/kioskExit"));
}

unsigned Settings::stepLockWaitSeconds() const
{
    return number(QStringLiteral("station/lockWaitSeconds"), 5);
}

qint64 Settings::supportLogBytesPerFile() const
{
    return qint64(number(QStringLiteral("support/logKiB"), 1024)) * 1024;
}

int Settings::supportLogFiles() const
{
    return static_cast<int>(number(QStringLiteral("support/logFiles"), 3));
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
