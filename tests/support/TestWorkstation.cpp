/*
 * Builds a throwaway workstation inside a temporary folder. The constructor makes programa/ and
 * C/bkp, places an empty ordem-producao file in programa/, and points the workstation's
 * program-file and root-path lookups at them; the destructor resets both lookups with empty
 * values. The write helpers put files beside the program or in bkp, writeSettings builds an INI
 * file from defaults plus overrides, and pointAt writes sys.txt and banco.txt.
 */
#include "support/TestWorkstation.h"

#include "support/TestDatabase.h"
#include "support/TestDesktop.h"

#include "platform/workstation/Workstation.h"

#include <QDir>
#include <QFile>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first, so a file name that includes subfolders can still be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(content);
}

} // namespace

TestWorkstation::TestWorkstation()
{
    TestDesktop::install();
    QDir().mkpath(programDir());
    QDir().mkpath(bkpDir());
    writeFile(programDir() + QStringLiteral("/ordem-producao"), QByteArray());
    workstation::overrideProgramFile(programDir() + QStringLiteral("/ordem-producao"));
    workstation::overrideRootPath(rootDir());
}

TestWorkstation::~TestWorkstation()
{
    // Empty values end the overrides before m_dir deletes the folder, so later code does not look
    // into a folder that is gone.
    workstation::overrideProgramFile({});
    workstation::overrideRootPath({});
}

QString TestWorkstation::programDir() const
{
    return m_dir.path() + QStringLiteral("/programa");
}

QString TestWorkstation::rootDir() const
{
    return m_dir.path() + QStringLiteral("/C");
}

QString TestWorkstation::bkpDir() const
{
    return rootDir() + QStringLiteral("/bkp");
}

void TestWorkstation::writeBesideProgram(const QString &fileName, const QByteArray &content)
{
    writeFile(programDir() + QLatin1Char('/') + fileName, content);
}

void TestWorkstation::writeInBkp(const QString &fileName, const QByteArray &content)
{
    const QString path = bkpDir() + QLatin1Char('/') + fileName;
    writeFile(path, content);
    // The user's own, writable by nobody else, whatever the umask: a settings
    // file others may write is ignored.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void TestWorkstation::writeSettings(const QMap<QString, QString> &overrides)
{
    // These defaults target the private server; QMap::insert replaces an existing key, so an
    // override wins, e.g. {database/port: 3400} replaces the test port.
    QMap<QString, QString> values{
        {QStringLiteral("database/user"), QStringLiteral("root")},
        {QStringLiteral("database/password1"), TestDatabase::rootPassword()},
        {QStringLiteral("database/password2"), QStringLiteral("4602817qz")},
        {QStringLiteral("database/port"), QString::number(TestDatabase::port())},
        {QStringLiteral("database/connectTimeout"), QStringLiteral("5")},
        {QStringLiteral("login/aesKey"), QStringLiteral("9416")},
    };
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        values.insert(it.key(), it.value());

    QMap<QString, QStringList> sections;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // An empty value, whether a default or an override, drops the key: {login/aesKey: ""}
        // leaves no aesKey line.
        if (it.value().isEmpty())
            continue;
        const QString section = it.key().section(QLatin1Char('/'), 0, 0);
        // "database/port" goes into section [database] as a port= line; QMap keeps both sections
        // and keys in sorted order.
        sections[section].append(it.key().section(QLatin1Char('/'), 1) + QLatin1Char('=') + it.value());
    }
    QByteArray text;
    for (auto it = sections.begin(); it != sections.end(); ++it)
        text += '[' + it.key().toUtf8() + "]\n" + it.value().join(QLatin1Char('\n')).toUtf8() + "\n\n";
    writeBesideProgram(QStringLiteral("ordem-producao.ini"), text);
}

void TestWorkstation::pointAt(const QString &database)
{
    // sys.txt holds the server host and banco.txt the database name, one line each, each ending in
    // a newline.
    writeBesideProgram(QStringLiteral("sys.txt"), "127.0.0.1\n");
    writeBesideProgram(QStringLiteral("banco.txt"), database.toUtf8() + '\n');
}
