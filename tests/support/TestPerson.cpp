/*
 * Decides, once per test program, whom the program's copies run as. As root it makes a separate
 * user, checks that she can run the built program, and otherwise falls back to the user running
 * the tests. The built program and its suppressions are first placed where other users reach them,
 * through the TReachable built on the first call to Reachable. Ownership helpers hand over to her
 * what root laid, and the lock and folder guards lay and clear her instance lock path and a test
 * folder in her home. The global environment drops her when the tests end.
 */
#include "support/TestPerson.h"
#include "framework/mProcess.Linux.h"
#include "support/OtherUser.h"
#include "support/TestMain.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLockFolder[] = "/.cache/Veltrana/VeltranaDMS";

// Any user may run the file: every folder on the way lets others through, and the file lets them
// read and run it.
bool OthersReach(const QString& APath, mode_t AFileBits)
{
    struct stat st;
    if (stat(QFile::encodeName(APath).constData(), &st) != 0 || (st.st_mode & AFileBits) != AFileBits)
        return false;
    // Walks from the file's folder up to "/": for a program under /root the check stops at /root
    // when that folder denies others search. QFileInfo("/").path() stays "/", so the loop always
    // ends at the root check.
    for (QString folder = QFileInfo(APath).absolutePath();; folder = QFileInfo(folder).path()) {
        if (stat(QFile::encodeName(folder).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (folder == QLatin1String("/"))
            return true;
    }
}

// The built program and the leak checker's suppressions where other users may reach them. A
// checkout in root's home keeps them out: then a folder anyone may enter gets a link to the
// program (the same file, so its copies know one another) or, across file systems, a copy, and
// the suppressions beside it; the programs the tests start read them there.
struct TReachable
{
    QString Program = QStringLiteral(VELTRANA_PROGRAM);
    QString Suppressions = QStringLiteral(VELTRANA_SOURCE_DIR "/tests/lsan.supp");
    std::unique_ptr<QTemporaryDir> Folder;

    TReachable()
    {
        // Only root starts the program as another user.
        if (geteuid() != 0 || (OthersReach(Program, S_IROTH | S_IXOTH) && OthersReach(Suppressions, S_IROTH)))
            return;
        Folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/veltrana-program-XXXXXX");
        const QString program = Folder->filePath(QFileInfo(Program).fileName());
        const QString suppressions = Folder->filePath(QStringLiteral("lsan.supp"));
        // Each step runs only if the one before worked; a hard link fails across file systems, and
        // a copy then takes its place. The folder gets 0755 because QTemporaryDir makes it for its
        // owner alone.
        const bool laid = Folder->isValid() && chmod(QFile::encodeName(Folder->path()).constData(), 0755) == 0 &&
            (link(QFile::encodeName(Program).constData(), QFile::encodeName(program).constData()) == 0 ||
                QFile::copy(Program, program)) &&
            chmod(QFile::encodeName(program).constData(), 0755) == 0 && QFile::copy(Suppressions, suppressions) &&
            chmod(QFile::encodeName(suppressions).constData(), 0644) == 0;
        if (!laid)
            return;   // the probe below tells
        Program = program;
        Suppressions = suppressions;
        // The started programs read LSAN_OPTIONS, which ExportSanitizerOptions set to the source
        // tree's suppressions; that path is swapped for the copy.
        QByteArray options = qgetenv("LSAN_OPTIONS");
        options.replace(VELTRANA_SOURCE_DIR "/tests/lsan.supp", QFile::encodeName(suppressions));
        qputenv("LSAN_OPTIONS", options);
    }
};

const TReachable& Reachable()
{
    // A function-local static, built once on the first call, so the link or copy is laid only when
    // a test first needs the program.
    static const TReachable reachable;
    return reachable;
}

// She runs the program and its leak checker reads its suppressions.
bool ReachesTheProgram(const TOtherUser& AUser)
{
    QProcess probe;
    probe.setProgram(QStringLiteral("/bin/sh"));
    // "sh" fills $0, so the two paths arrive as $1 and $2 and are quoted inside the script, spaces
    // and all; the exit code is 0 only when she may run the program and read the suppressions.
    probe.setArguments({QStringLiteral("-c"), QStringLiteral("test -x \"$1\" && test -r \"$2\""), QStringLiteral("sh"),
        Reachable().Program, Reachable().Suppressions});
    AUser.Prepare(probe);
    probe.start();
    // A probe still running after kTestWaitMs, or one that crashed, counts as unreachable.
    return probe.waitForFinished(kTestWaitMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

std::unique_ptr<TTestPerson> GPerson;

// Her user goes when the tests end, while the test program's application still runs userdel.
class TPersonRemoval : public ::testing::Environment
{
public:
    // Runs after the last test, before RUN_ALL_TESTS returns, so the application made in main
    // still exists while her user is removed.
    void TearDown() override { GPerson.reset(); }
};

// Registered during static initialisation; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const GRemoval = ::testing::AddGlobalTestEnvironment(new TPersonRemoval);

}   // namespace

TTestPerson::TTestPerson()
{
    // A normal user cannot make another; his tests run as himself, as they always did.
    if (geteuid() != 0)
        return;
    FUser = std::make_unique<TOtherUser>();
    QString why = FUser->Why();
    // A user that was made but cannot reach the program is dropped with a reason of its own; an
    // empty reason means she is kept.
    if (FUser->Made() && !ReachesTheProgram(*FUser))
        why = QStringLiteral("she cannot reach ") + Reachable().Program;
    if (why.isEmpty())
        return;
    std::fprintf(
        stderr, "note: the program's copies run as root, beside root's own: no test person (%s)\n", qPrintable(why));
    // Without FUser every member falls back to the user running the tests.
    FUser.reset();
}

TTestPerson::~TTestPerson() = default;

uid_t TTestPerson::Uid() const
{
    // The real uid, not the effective one.
    return FUser ? FUser->Uid() : getuid();
}

QString TTestPerson::Home() const
{
    // Read from the password database, so the HOME that UseTestFolder points at the test folder
    // does not change it; empty when the uid has no entry.
    const passwd* entry = getpwuid(Uid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

void TTestPerson::Prepare(QProcess& AProcess) const
{
    if (!FUser)
        return;
    // A failure is recorded but not fatal: the process still starts as her.
    if (!GiveLaidByRoot(QDir::currentPath())) {
        ADD_FAILURE() << "what the test laid in " << QDir::currentPath().toStdString() << " could not be made hers";
    }
    FUser->RunAsHim(AProcess);
}

bool TTestPerson::Give(const QString& APath) const
{
    return !FUser || FUser->Give(APath);
}

bool TTestPerson::GiveLaidByRoot(const QString& AFolder) const
{
    if (!FUser)
        return true;
    bool given = true;
    // Depth-first with an explicit stack: a folder's entries are pushed, and the last one pushed
    // is handled next.
    QStringList paths {AFolder};
    while (!paths.isEmpty()) {
        const QString path = paths.takeLast();
        struct stat st;
        // lstat so that a link is given itself and never followed; a path that vanished makes the
        // result false, but the walk goes on.
        if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
            given = false;
            continue;
        }
        if (st.st_uid == 0 && !Give(path))
            given = false;
        // st still holds the owner from before Give, so a root-owned folder just given is entered;
        // another user's folder is skipped with everything inside it.
        if (!S_ISDIR(st.st_mode) || (st.st_uid != 0 && st.st_uid != Uid()))
            continue;
        const QDir folder(path);
        // Hidden and System also list dot files, sockets and other special files, which root may
        // have laid too.
        for (const QString& name :
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            paths << folder.filePath(name);
    }
    return given;
}

QString TestProgram()
{
    return Reachable().Program;
}

const TTestPerson& TestPerson()
{
    if (!GPerson)
        GPerson = std::make_unique<TTestPerson>();
    return *GPerson;
}

QString LockPathOf(uid_t AUser)
{
    const passwd* entry = getpwuid(AUser);
    // Built from the home in the password database, not from HOME; empty when the uid is unknown.
    return entry ? QFile::decodeName(entry->pw_dir) + kLockFolder + "/" + kInstanceLockName + ".lock" : QString();
}

QString PersonLockPath()
{
    return LockPathOf(TestPerson().Uid());
}

TFileDescriptor HoldPersonLock()
{
    const QString lock = PersonLockPath();
    // mkpath runs as root, so the missing folders are root's until GiveLaidByRoot below hands
    // ~/.cache over to her.
    if (!QDir().mkpath(QFileInfo(lock).path()))
        return {};
    // O_CLOEXEC keeps the descriptor out of programs the test starts, which would otherwise share
    // the lock.
    TFileDescriptor fd(open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // LOCK_NB fails at once when a copy already holds the lock, instead of waiting.
    if (!fd.Valid() || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 ||
        !TestPerson().GiveLaidByRoot(TestPerson().Home() + "/.cache"))
        return {};
    return fd;
}

TPersonLockGuard::TPersonLockGuard(const QString& ALock)
{
    // Walks up while the path lies below .cache. For /home/p/.cache/Veltrana/VeltranaDMS/x.lock,
    // with only /home/p/.cache present, it records x.lock, VeltranaDMS and Veltrana in that order,
    // and /home/p ends the walk.
    for (QString path = ALock; path.contains("/.cache"); path = QFileInfo(path).path()) {
        struct stat st;
        if (lstat(QFile::encodeName(path).constData(), &st) != 0)
            FMissing << path;
    }
}

TPersonLockGuard::~TPersonLockGuard()
{
    for (const QString& path : FMissing)
        if (!QDir().rmdir(path))
            QFile::remove(path);
}

TTestPersonFolder::TTestPersonFolder()
{
    const TTestPerson& person = TestPerson();
    // Where she is the user running the tests, the test main's folder stays current.
    if (!person.Separate())
        return;
    FBack = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>(person.Home() + "/test-XXXXXX");
    if (!FDir->isValid()) {
        ADD_FAILURE() << "no test folder in " << person.Home().toStdString();
        // Reset, so that the destructor leaves the current folder alone.
        FDir.reset();
        return;
    }
    UseTestFolder(FDir->path());
    if (!person.GiveLaidByRoot(FDir->path())) {
        ADD_FAILURE() << "the test folder " << FDir->path().toStdString() << " could not be made hers";
    }
}

TTestPersonFolder::~TTestPersonFolder()
{
    if (!FDir)
        return;
    // The current folder moves out of the temporary one before that folder is deleted.
    UseTestFolder(FBack);
    FDir.reset();
}
