#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A throw-away workstation: a folder that holds the program's folder and the
// folder that stands for drive C:, with the program's lookups pointed at them
// for the test's lifetime.
class TestWorkstation
{
public:
    TestWorkstation();
    ~TestWorkstation();
    TestWorkstation(const TestWorkstation &) = delete;
    TestWorkstation &operator=(const TestWorkstation &) = delete;

    QString programDir() const;
    QString rootDir() const;   // stands for C:
    QString bkpDir() const;    // C:\bkp

    void writeBesideProgram(const QString &fileName, const QByteArray &content);
    void writeInBkp(const QString &fileName, const QByteArray &content);
    // Writes ordem-producao.ini beside the program: the private test server's
    // port and password, overridden by the given "section/key" values (an
    // empty value leaves the key out).
    void writeSettings(const QMap<QString, QString> &overrides = {});
    // sys.txt and banco.txt beside the program, pointing at a test database.
    void pointAt(const QString &database);

private:
    QTemporaryDir m_dir;
};
