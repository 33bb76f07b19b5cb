#include "support/TestPerson.h"
#include "support/OtherUser.h"
#include "support/TestMain.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLockFolder[] = "/.cache/Veltrana/VeltranaDMS";

// She runs the program and its leak checker reads its suppressions: every folder on the way to
// them must let other users in. A checkout in root's home does not, for one.
bool ReachesTheProgram(const TOtherUser& AUser)
{
    QProcess probe;
    probe.setProgram(QStringLiteral("/bin/sh"));
    probe.setArguments({QStringLiteral("-c"), QStringLiteral("test -x \"$1\" && test -r \"$2\""), QStringLiteral("sh"),
        QStringLiteral(VELTRANA_PROGRAM), QStringLiteral(VELTRANA_SOURCE_DIR "/tests/lsan.supp")});
    AUser.Prepare(probe);
    probe.start();
    return probe.waitForFinished(kTestWaitMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

std::unique_ptr<TTestPerson> GPerson;

// Her user goes when the tests end, while the test program's application still runs userdel.
class TPersonRemoval : public ::testing::Environment
{
public:
    void TearDown() override { GPerson.reset(); }
};

[[maybe_unused]] ::testing::Environment* const GRemoval = ::testing::AddGlobalTestEnvironment(new TPersonRemoval);

}   // namespace

TTestPerson::TTestPerson()
{
    // A normal user cannot make another; his tests run as himself, as they always did.
    if (geteuid() != 0)
        return;
    FUser = std::make_unique<TOtherUser>();
    QString why = FUser->Why();
    if (FUser->Made() && !ReachesTheProgram(*FUser))
        why = QStringLiteral("she cannot reach ") + QStringLiteral(VELTRANA_PROGRAM) +
            QStringLiteral(" (let other users into its folders)");
    if (why.isEmpty())
        return;
    std::fprintf(
        stderr, "note: the program's copies run as root, beside root's own: no test person (%s)\n", qPrintable(why));
    FUser.reset();
}

TTestPerson::~TTestPerson() = default;

uid_t TTestPerson::Uid() const
{
    return FUser ? FUser->Uid() : getuid();
}

QString TTestPerson::Home() const
{
    const passwd* entry = getpwuid(Uid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

void TTestPerson::Prepare(QProcess& AProcess) const
{
    if (!FUser)
        return;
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
    QStringList paths {AFolder};
    while (!paths.isEmpty()) {
        const QString path = paths.takeLast();
        struct stat st;
        if (lstat(QFile::encodeName(path).constData(), &st) != 0) {
            given = false;
            continue;
        }
        if (st.st_uid == 0 && !Give(path))
            given = false;
        if (!S_ISDIR(st.st_mode) || (st.st_uid != 0 && st.st_uid != Uid()))
            continue;
        const QDir folder(path);
        for (const QString& name :
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            paths << folder.filePath(name);
    }
    return given;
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
    return entry ? QFile::decodeName(entry->pw_dir) + kLockFolder + "/VeltranaDMS1.3.lock" : QString();
}

QString PersonLockPath()
{
    return LockPathOf(TestPerson().Uid());
}

int HoldPersonLock()
{
    const QString lock = PersonLockPath();
    if (!QDir().mkpath(QFileInfo(lock).path()))
        return -1;
    const int fd = open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !TestPerson().GiveLaidByRoot(TestPerson().Home() + "/.cache")) {
        close(fd);
        return -1;
    }
    return fd;
}

TPersonLockGuard::TPersonLockGuard(const QString& ALock)
{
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
    if (!person.Separate())
        return;
    FBack = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>(person.Home() + "/test-XXXXXX");
    if (!FDir->isValid()) {
        ADD_FAILURE() << "no test folder in " << person.Home().toStdString();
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
    UseTestFolder(FBack);
    FDir.reset();
}
