#include "support/FileAccess.h"
#include "support/TestWorkstation.h"

#include "platform/workstation/Clock.h"
#include "platform/workstation/FileCleanup.h"
#include "platform/workstation/Workstation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

void write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

bool setAttributes(const QString &path, DWORD attributes)
{
    return SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), attributes);
}

DWORD attributesOf(const QString &path)
{
    return GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
}

// Whether this process holds the right to change the system time,
// enabled or not.
bool mayChangeTheClock()
{
    LUID right {};
    HANDLE token = nullptr;
    if (!LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &right)
        || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    bool held = false;
    if (size > 0 && GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
        const auto *privileges = reinterpret_cast<const TOKEN_PRIVILEGES *>(buffer.constData());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID &luid = privileges->Privileges[i].Luid;
            held = held || (luid.LowPart == right.LowPart && luid.HighPart == right.HighPart);
        }
    }
    CloseHandle(token);
    return held;
}

} // namespace

// What the workstation does on Windows that it does nowhere else: the
// clean-up of the temporary folders by the files' attributes, and the clock
// that an ordinary user may not set.
class TestWindowsWorkstation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Files directly in the folder go, hidden and system ones too; a
    // read-only one stays with its attribute; folders and what a link to a
    // folder leads to are not touched; a link to a file goes, its target
    // stays.
    void theCleanUpFollowsTheFilesAttributes()
    {
        TestWorkstation station;
        const QString temp = station.rootDir() + u"/temp"_s;
        write(temp + u"/comum.tmp"_s, "a");
        write(temp + u"/oculto.tmp"_s, "b");
        write(temp + u"/sistema.tmp"_s, "c");
        write(temp + u"/somente leitura.tmp"_s, "d");
        write(temp + u"/pasta/dentro.tmp"_s, "e");
        QVERIFY(setAttributes(temp + u"/oculto.tmp"_s, FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(setAttributes(temp + u"/sistema.tmp"_s, FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN));
        QVERIFY(setAttributes(temp + u"/somente leitura.tmp"_s, FILE_ATTRIBUTE_READONLY));
        QTemporaryDir outside;
        write(outside.filePath(u"alvo.txt"_s), "fora");
        QString cannot;
        const bool links = fileaccess::makeSymbolicLink(outside.filePath(u"alvo.txt"_s), temp + u"/atalho.txt"_s, cannot);

        QCOMPARE(workstation::deleteFilesInFolder(temp), links ? 4 : 3);
        QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, (QStringList{u"pasta"_s, u"somente leitura.tmp"_s}));
        QVERIFY(attributesOf(temp + u"/somente leitura.tmp"_s) & FILE_ATTRIBUTE_READONLY);
        QVERIFY(QFile::exists(temp + u"/pasta/dentro.tmp"_s));
        QVERIFY(QFile::exists(outside.filePath(u"alvo.txt"_s)));
        setAttributes(temp + u"/somente leitura.tmp"_s, FILE_ATTRIBUTE_NORMAL);
        if (!links)
            QSKIP(qPrintable(u"links in the folder not tried: "_s + cannot));
    }

    // The suite's Windows paths lie under the root (C:\ unless set), in
    // any letter case, with the Windows folder's drive for C:.
    void theSuitesPathsLieUnderTheRoot()
    {
        TestWorkstation station;
        QCOMPARE(workstation::localPath(u"C:\\bkp\\sys.txt"_s), station.rootDir() + u"/bkp/sys.txt"_s);
        QCOMPARE(workstation::localPath(u"c:\\windows\\temp\\"_s).toLower(),
                 (station.rootDir() + u"/windows/temp/"_s).toLower());
        const QString windows = qEnvironmentVariable("SystemRoot");
        QCOMPARE(workstation::windowsDrive(), QDir::toNativeSeparators(windows.left(3)));
    }

    // Setting the clock needs a right ordinary users lack: without it the
    // clock stays as it is and the program goes on.
    void withoutTheRightTheClockIsLeftAlone()
    {
        if (mayChangeTheClock())
            QSKIP("this user may change the clock: a test never changes it");
        workstation::SystemClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        clock.setLocalDateTime(before.addSecs(3600));
        QVERIFY(std::llabs(QDateTime::currentDateTime().msecsTo(before)) < 60000);
    }
};

QTEST_MAIN(TestWindowsWorkstation)
#include "tst_windowsworkstation.moc"
