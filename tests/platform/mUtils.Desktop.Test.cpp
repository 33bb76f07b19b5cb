/*
 * Tests the desktop helpers: unique file names, special folder paths, opening files and addresses,
 * showing a file in a file manager, handing mail to xdg-email and reading the program's version.
 * Desktop hand-offs are caught rather than performed. QDesktopServices URL handlers record what
 * would be opened, a private dbus-daemon serves as the session bus, and shell scripts on a
 * narrowed PATH take xdg-email's place.
 */
#include "platform/mUtils.Desktop.h"

#include "platform/Exception.h"
#include "support/FileSizeLimit.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

// Creates or truncates a one-byte file; an ASSERT in a void helper returns only from the helper,
// not from the calling test.
void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Receives what the desktop would be asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Each URL passed to the handler, in call order.
    QList<QUrl> Opened;
public Q_SLOTS:
    void Open(const QUrl& url) { Opened << url; }
};

// Scoped url handlers for the schemes the helpers open.
struct CatchUrls
{
    UrlCatcher catcher;
    // Routes file and https URLs to the catcher's Open slot instead of the desktop, and the
    // destructor removes the handlers so later tests are unaffected.
    CatchUrls()
    {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
    }
    ~CatchUrls()
    {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
};

// Stands in for the desktop's file manager on a private bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Every URI that the ShowItems calls received, appended per call.
    QStringList Shown;
public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        Shown << uris;
    }
};

// A PATH holding only the folder given, restored afterwards.
struct ScopedPath
{
    // Members are initialised before the constructor body runs, so the old PATH is saved before it
    // is replaced and can be put back by the destructor.
    QByteArray old = qgetenv("PATH");
    explicit ScopedPath(const QString& folder) { qputenv("PATH", folder.toLocal8Bit()); }
    ~ScopedPath() { qputenv("PATH", old); }
};

} // namespace

// A taken name gets " (2)" before its last extension, or at the end when it has none, and a taken
// " (2)" moves on to " (3)"; a dangling link counts as taken, while a name matched only by a link
// of another name stays free.
TEST(UniqueFileName, KeepsAFreeNameAndNumbersATakenOne)
{
    QDir().mkpath("out");
    Touch("out/VeltranaDMS.pdf");
    Touch("out/report");
    Touch("out/.hidden");
    Touch("out/twice.csv");
    Touch("out/twice (2).csv");
    // A link that leads nowhere takes its name: a save would follow it.
    ASSERT_TRUE(QFile::link(QDir::current().absoluteFilePath("elsewhere/VeltranaDMS.jpg"), "out/VeltranaDMS.jpg"));
    ASSERT_TRUE(QFile::link("out/missing", "out/dangling (2).pdf"));
    struct Case { const char* dir; const char* name; const char* expected; };
    const Case cases[] = {
        {"out", "new.pdf", "out/new.pdf"},
        {"out/", "new.pdf", "out/new.pdf"},
        {"out", "VeltranaDMS.pdf", "out/VeltranaDMS (2).pdf"},
        {"out", "report", "out/report (2)"},
        {"out", ".hidden", "out/.hidden (2)"},
        {"out", "twice.csv", "out/twice (3).csv"},
        {"out", "VeltranaDMS.jpg", "out/VeltranaDMS (2).jpg"},
        {"out", "dangling.pdf", "out/dangling.pdf"},
        {"out", "dangling (2).pdf", "out/dangling (2) (2).pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " " << c.name);
        EXPECT_EQ(UniqueFileName(c.dir, c.name), QString(c.expected));
    }
}

TEST(SpecialFolderPath, DocumentsAndPublicDocuments)
{
    // Expected with a trailing slash, which SpecialFolderPath adds to each folder it returns here.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/";
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), documents);
    EXPECT_TRUE(QFileInfo(documents).isDir()) << "created when missing";
    // With no public folder configured, the common documents folder falls back to the user's
    // documents folder.
    EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_DOCUMENTS), documents) << "default";

    const QString shared = QDir::currentPath() + "/shared";
    // An explicit folder wins; clearing it with an empty string lets the environment variable
    // decide instead.
    SetPublicDocumentsFolder(shared);
    EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_DOCUMENTS), shared + "/");
    EXPECT_TRUE(QFileInfo(shared).isDir());
    SetPublicDocumentsFolder(QString());
    qputenv("VELTRANA_PUBLIC_DOCUMENTS", shared.toLocal8Bit());
    EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_DOCUMENTS), shared + "/");
    qunsetenv("VELTRANA_PUBLIC_DOCUMENTS");

    // An unknown folder id gives an empty string.
    EXPECT_EQ(SpecialFolderPath(0), QString());
}

// A relative file path becomes an absolute file URL, a web address passes through and an empty
// target opens nothing, so exactly two URLs are caught.
TEST(ShellOpen, OpensFilesAndWebAddresses)
{
    CatchUrls urls;
    Touch("report.pdf");
    ShellOpen("report.pdf", "", "");
    ShellOpen("https://example.com/home");
    ShellOpen("");
    ASSERT_EQ(urls.catcher.Opened.size(), 2);
    EXPECT_EQ(urls.catcher.Opened[0], QUrl::fromLocalFile(QDir::currentPath() + "/report.pdf"));
    EXPECT_EQ(urls.catcher.Opened[1], QUrl("https://example.com/home"));
}

// The private session bus of this process. Qt connects its session bus once per process and
// never again, so the daemon is started on first use and lives as long as the application.
QString PrivateSessionBus()
{
    // The address is the first line the daemon prints; an empty result means no daemon or no
    // answer in time, and because the static is set only once, a failed start is never retried.
    static QString address = [] {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return QString();
        auto* bus = new QProcess(QCoreApplication::instance());   // ended with the application
        bus->start(daemon, {"--session", "--nofork", "--print-address"});
        if (!bus->waitForReadyRead(kTestWaitMs))
            return QString();
        return QString::fromLatin1(bus->readLine().trimmed());
    }();
    return address;
}

// A private session bus: the file manager's call when one answers, the folder when none does.
TEST(ExplorerSelect, AsksTheFileManagerElseOpensTheFolder)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
        GTEST_SKIP() << "dbus-daemon not installed";
    }
    const QString address = PrivateSessionBus();
    ASSERT_FALSE(address.isEmpty()) << "the private session bus did not start";
    // Pointing the environment at the private bus before the first sessionBus call makes Qt
    // connect there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLatin1());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());

    CatchUrls urls;
    const QString file = QDir::currentPath() + "/sub/VeltranaDMS.pdf";
    // No service owns the file manager name yet, so ExplorerSelect falls back to opening the
    // containing folder, which the URL catcher records.
    ExplorerSelect(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return urls.catcher.Opened.size() == 1; }, kTestWaitMs));
    EXPECT_EQ(urls.catcher.Opened[0], QUrl::fromLocalFile(QDir::currentPath() + "/sub"));

    FakeFileManager manager;
    {
        // A second, named connection owns the file manager service name and exports ShowItems, so
        // the next ExplorerSelect reaches the fake.
        QDBusConnection service = QDBusConnection::connectToBus(address, "fm");
        ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
        ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
        ExplorerSelect(file);
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager.Shown.size() == 1; }, kTestWaitMs));
        EXPECT_EQ(manager.Shown[0], QUrl::fromLocalFile(file).toString());
        // A short wait gives any late fallback a chance to appear before checking that none did.
        QTest::qWait(50);
        EXPECT_EQ(urls.catcher.Opened.size(), 1) << "no fallback when the file manager answered";
        service.unregisterObject("/org/freedesktop/FileManager1");
        service.unregisterService("org.freedesktop.FileManager1");
    }
    // The named connection is dropped by name once its QDBusConnection object has left scope.
    QDBusConnection::disconnectFromBus("fm");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(OutlookMail, HandsSubjectBodyAndACopyOfTheFileToXdgEmail)
{
    QDir().mkpath("bin");
    const QString out = QDir::currentPath() + "/args";
    {
        QFile script("bin/xdg-email");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1.tmp'\n/bin/mv '%1.tmp' '%1'\n")
                         .arg(out).toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    ScopedPath path(QDir::currentPath() + "/bin");
    EXPECT_TRUE(ProgIDExists("Outlook.Application"));
    EXPECT_FALSE(ProgIDExists("Word.Application"));

    Touch("VeltranaDMS.pdf");
    OutlookMail("Veltrana DMS Report", "Sent from Veltrana DMS\nline 2 \"quoted\" $HOME", "VeltranaDMS.pdf");
    // Deleting the source at once shows that OutlookMail handed over a copy, not the caller's
    // file.
    ASSERT_TRUE(QFile::remove("VeltranaDMS.pdf")) << "the caller deletes its file at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, kTestWaitMs));

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> args = f.readAll().split('\0');
    // The output ends with a NUL, so split leaves an empty last item, which is dropped.
    args.removeLast();
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[0], "--subject");
    EXPECT_EQ(args[1], "Veltrana DMS Report");
    EXPECT_EQ(args[2], "--body");
    EXPECT_EQ(args[3], "Sent from Veltrana DMS\nline 2 \"quoted\" $HOME");
    EXPECT_EQ(args[4], "--attach");
    const QFileInfo attached(QString::fromUtf8(args[5]));
    EXPECT_EQ(attached.fileName(), "VeltranaDMS.pdf");
    EXPECT_TRUE(attached.exists()) << "the attachment outlives the caller's file";

    // Kept in the program's own folder, where a second mail of the same name gets its own copy,
    // and removed with that folder at the end.
    const QString folder = MailAttachmentFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(attached.absoluteFilePath().startsWith(folder + '/'));
    // The attachment folder gives neither group nor others read permission.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile::remove(out);
    Touch("VeltranaDMS.pdf");
    OutlookMail("again", "body", "VeltranaDMS.pdf");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(out); }, kTestWaitMs));
    QFile again(out);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QList<QByteArray> secondArgs = again.readAll().split('\0');
    ASSERT_GE(secondArgs.size(), 6);
    const QFileInfo second(QString::fromUtf8(secondArgs[5]));
    // The same file name mailed twice gets two separate copies, both kept until
    // RemoveMailAttachments deletes the folder, after which MailAttachmentFolder reports none.
    EXPECT_NE(second.absoluteFilePath(), attached.absoluteFilePath());
    EXPECT_TRUE(second.exists() && attached.exists());
    RemoveMailAttachments();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(attached.absoluteFilePath()));
    EXPECT_EQ(MailAttachmentFolder(), QString());
}

TEST(OutlookMail, WithoutAMailProgramDoesNothing)
{
    QDir().mkpath("empty");
    // A PATH with only an empty folder finds no xdg-email, and OutlookMail returns without
    // throwing.
    ScopedPath path(QDir::currentPath() + "/empty");
    EXPECT_FALSE(ProgIDExists("Outlook.Application"));
    Touch("a.pdf");
    EXPECT_NO_THROW(OutlookMail("s", "b", "a.pdf"));
}

// A stand-in for xdg-email that notes it was called and answers 0.
static QString FakeXdgEmail()
{
    QDir().mkpath("bin");
    QFile script("bin/xdg-email");
    if (script.open(QIODevice::WriteOnly)) {
        // The script only creates a file named called in the working directory, so the test can
        // tell whether it ran.
        script.write(QString("#!/bin/sh\n: > '%1/called'\n").arg(QDir::currentPath()).toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    return QDir::currentPath() + "/bin";
}

TEST(OutlookMail, TheTestSaysWhetherAMailProgramIsThere)
{
    ScopedPath path(FakeXdgEmail());
    Touch("a.pdf");
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        QFile::remove("called");
        // SetMailProgramFound replaces the search for xdg-email with the given function; passing
        // nullptr restores the search, as the last checks show.
        SetMailProgramFound([found] { return found; });
        EXPECT_EQ(ProgIDExists("Outlook.Application"), found);
        // When the check finds no mail program, OutlookMailChecked reports NoMailProgram instead
        // of running the script.
        EXPECT_EQ(OutlookMailChecked("s", "b", "a.pdf"), found ? TMailHandOver::Ok : TMailHandOver::NoMailProgram);
        EXPECT_EQ(QFileInfo::exists("called"), found) << "no mail program is asked when none is there";
    }
    SetMailProgramFound(nullptr);
    EXPECT_TRUE(ProgIDExists("Outlook.Application")) << "back to looking for xdg-email";
    RemoveMailAttachments();
}

// The copy handed over is cut short by a full disk: nothing is handed over and the reason is the
// system's, for both hand-overs.
TEST(OutlookMail, AnAttachmentTheDiskCannotHoldIsNotHandedOver)
{
    ScopedPath path(FakeXdgEmail());
    {
        QFile f("big.pdf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(10000, 'p'));
    }
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        // The 10000-byte file exceeds the 4096 passed to RunWithFileSizeLimit, and the raised
        // message must hold the system's text for EFBIG and the file's name.
        const QByteArray answer = RunWithFileSizeLimit(4096, [checked] {
            QByteArray raised;
            try {
                if (checked)
                    OutlookMailChecked("s", "b", "big.pdf");
                else
                    OutlookMail("s", "b", "big.pdf");
            } catch (const Exception& e) {
                raised = e.Message().toUtf8();
            }
            // Any copy that was made is removed before the run returns.
            RemoveMailAttachments();
            return raised;
        });
        EXPECT_TRUE(answer.contains(std::strerror(EFBIG))) << answer.toStdString();
        EXPECT_TRUE(answer.contains("big.pdf")) << answer.toStdString();
        QTest::qWait(50);
        EXPECT_FALSE(QFileInfo::exists("called"));
    }
}

TEST(ExeFileVersion, OnlyTheProgramItselfHasAVersion)
{
    // The running test binary reports the build's version, with no argument or with its own path;
    // a plain file and a missing path both give an empty string.
    EXPECT_EQ(ExeFileVersion(), QString(VELTRANA_VERSION));
    EXPECT_EQ(ExeFileVersion(ModuleFileName()), QString(VELTRANA_VERSION));
    EXPECT_TRUE(QFileInfo(ModuleFileName()).isExecutable());
    Touch("plain.bin");
    EXPECT_EQ(ExeFileVersion("plain.bin"), QString());
    EXPECT_EQ(ExeFileVersion("missing.exe"), QString());
    EXPECT_EQ(ExeFileVerInfo().FileVersion, QString(VELTRANA_VERSION));
}

#include "mUtils.Desktop.Test.moc"
