#include "platform/workstation/Settings.h"

#include "platform/workstation/ProgramFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace workstation {

MissingSetting::MissingSetting(const QString &key, const QString &file)
    : std::runtime_error(key.toStdString())
    , m_message(QStringLiteral("A configuração \"%1\" não foi encontrada no arquivo de configurações %2.\n"
                               "Informe-a nesse arquivo e abra o programa novamente.")
                    .arg(key, file))
{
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

Settings Settings::current()
{
    const QString beside = programDir() + QLatin1Char('/') + QLatin1String(FileName);
    if (QFileInfo::exists(beside))
        return Settings(beside);
    // C:\bkp\ of the workstation root.
    const QString inRoot = QDir::cleanPath(rootPath() + QStringLiteral("/bkp/") + QLatin1String(FileName));
    if (QFileInfo::exists(inRoot))
        return Settings(inRoot);
    // Neither exists: name the file beside the program in any message.
    return Settings(beside);
}

QString Settings::value(const QString &key, const QString &fallback) const
{
    return m_values.value(key.toLower(), fallback);
}

QString Settings::required(const QString &key) const
{
    const QString text = value(key);
    if (text.isEmpty())
        throw MissingSetting(key, m_filePath);
    return text;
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
        throw InvalidSetting(key, m_filePath, QStringLiteral("o nome de um conjunto de caracteres do servidor, como latin1"));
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
    return number(QStringLiteral("board/refreshSeconds"), 0);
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
    static const QStringList secretWords{QStringLiteral("password"), QStringLiteral("senha"), QStringLiteral("key"),
                                         QStringLiteral("secret")};
    QStringList secrets;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString name = it.key().section(QLatin1Char('/'), -1);
        const bool secret = std::any_of(secretWords.cbegin(), secretWords.cend(),
                                        [&name](const QString &word) { return name.contains(word); });
        if (secret && !it.value().isEmpty())
            secrets.append(it.value());
    }
    return secrets;
}

} // namespace workstation
