#include "framework/mProcess.Linux.h"
#include "support/OtherUser.h"
#include "support/ProcessCopies.h"
#include "support/TestPerson.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How a test starts the program.
struct TStart
{
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    QString Folder;            // the folder it is started from; the test's own when empty
    bool ReadErrors = false;   // its error output kept for the test instead of passed on
    const TOtherUser* User = nullptr;   // the user it runs as; the test person when null
    bool AsRealUser = false;   // as the user running the tests (root, say), not as the test person
    bool Wait = true;   // returns only once the program has started
};

// The real program, started offscreen with its data, home and runtime folders inside the test's
// folder (the fixture's TTestPersonFolder has pointed HOME and the XDG folders there already). Its
// instance lock follows the real home of the user it runs as (PersonLockPath for the test person).
std::unique_ptr<QProcess> StartProgram(TStart start = {})
{
    auto p = std::make_unique<QProcess>();
    if (start.User)
        start.User->Prepare(*p);
    else if (!start.AsRealUser)
        TestPerson().Prepare(*p);
    QProcessEnvironment& env = start.Env;
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (!env.contains("VELTRANA_DATA_DIR"))
        env.insert("VELTRANA_DATA_DIR", QDir::current().absoluteFilePath("appdata"));
    p->setProcessEnvironment(env);
    p->setProgram(TestProgram());
    if (!start.Folder.isEmpty())
        p->setWorkingDirectory(start.Folder);
    p->setProcessChannelMode(start.ReadErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    p->start();
    return !start.Wait || p->waitForStarted(kTestWaitMs) ? std::move(p) : nullptr;
}

// When the process started, as the program orders its copies: start time, then pid.
std::pair<qulonglong, qint64> StartKey(const QProcess& p)
{
    QFile stat(QString("/proc/%1/stat").arg(p.processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return {0, p.processId()};
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
    return {fields.size() > 19 ? fields[19].toULongLong() : 0, p.processId()};
}

// The pid written into the instance lock by the process that holds it.
qint64 LockHolder(const QString& path)
{
    QFile lock(path);
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}

bool HoldsLock(const QProcess& p, int timeoutMs, const QString& path = PersonLockPath())
{
    return QTest::qWaitFor([&] { return LockHolder(path) == p.processId(); }, timeoutMs);
}

// Waits for a line of the program's error output holding every one of the texts; the line, or
// empty when none came.
QString ErrorLine(QProcess& p, const QStringList& texts, int timeoutMs)
{
    QByteArray all;
    QString found;
    [[maybe_unused]] const bool seen = QTest::qWaitFor([&] {
        all += p.readAllStandardError();
        for (const QString& line : QString::fromLocal8Bit(all).split('\n'))
            if (std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return line.contains(t); }))
                found = line;
        return !found.isEmpty() || p.state() == QProcess::NotRunning;
    }, timeoutMs);
    return found;
}

// The names in a folder with their bytes.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        files[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<folder>");
    }
    return files;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void Stop(QProcess* p)
{
    if (p && p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(kTestWaitMs);
    }
}

// A process of the test person's under a name of the test's choosing (StartCopyOf), which her
// copies of the program see as one of hers.
std::unique_ptr<QProcess> StartHerCopyOf(
    const QString& program, const QString& asName, const QStringList& arguments, const QString& AInput = {})
{
    return StartCopyOf(program, asName, arguments, AInput, [](QProcess& p) { TestPerson().Prepare(p); });
}

// The program runs as the test person, in a folder of hers; what its copies lay on the way to her
// lock is taken away after the test.
class ProgramTest : public ::testing::Test
{
    TTestPersonFolder FFolder;
    TPersonLockGuard FLock;
};

TEST_F(ProgramTest, NewerStartEndsTheOlderInstanceAndNothingElse)
{
    auto sameNameOtherCase = StartHerCopyOf("sleep", "veltranadms", {"60"});
    auto otherName = StartHerCopyOf("sleep", "VeltranaDMS2", {"60"});
    ASSERT_TRUE(sameNameOtherCase && otherName);

    auto first = StartProgram();
    ASSERT_TRUE(first);
    ASSERT_TRUE(HoldsLock(*first, kTestWaitMs)) << "first instance never took the lock";
    EXPECT_TRUE(QDir("appdata").exists());
    // A first start touches no process.
    EXPECT_TRUE(StillRunning(*sameNameOtherCase));

    auto second = StartProgram();
    ASSERT_TRUE(second);
    EXPECT_TRUE(Ended(*first, kTestWaitMs)) << "the older instance was not ended";
    // Ended through its own shut-down, not killed by the signal.
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(HoldsLock(*second, kTestWaitMs)) << "the newer instance did not take over the lock";
    EXPECT_TRUE(StillRunning(*second));
    EXPECT_TRUE(Ended(*sameNameOtherCase, kTestWaitMs)) << "name compared with regard to case";
    EXPECT_TRUE(StillRunning(*otherName));

    Stop(second.get());
    Stop(first.get());
    Stop(sameNameOtherCase.get());
    Stop(otherName.get());
}

// SIGTERM (a logout, or a newer start) ends the program through its normal shut-down: it exits
// with code 0 and lets go of its instance lock.
TEST_F(ProgramTest, SigtermEndsThroughTheNormalShutDown)
{
    auto p = StartProgram();
    ASSERT_TRUE(p);
    ASSERT_TRUE(HoldsLock(*p, kTestWaitMs)) << "the instance never took the lock";
    QTest::qWait(500);   // let the main window come up
    ASSERT_EQ(kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    ASSERT_TRUE(p->waitForFinished(kTestWaitMs)) << "SIGTERM did not end the program";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);

    const QByteArray path = PersonLockPath().toLocal8Bit();
    const int fd = open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the instance lock was released";
    close(fd);
    Stop(p.get());
}

// A file another user's symlink points at: it must keep its bytes and its mode.
struct TVictim
{
    QString Path;
    QByteArray Bytes;
    mode_t Mode = 0;

    explicit TVictim(const QString& APath) : Path(APath), Bytes("precious " + APath.toUtf8())
    {
        QFile f(Path);
        if (f.open(QIODevice::WriteOnly))
            f.write(Bytes);
        f.close();
        Mode = ModeOf(Path);
    }
    static mode_t ModeOf(const QString& APath)
    {
        struct stat st {};
        return lstat(APath.toLocal8Bit().constData(), &st) == 0 ? st.st_mode : 0;
    }
    bool Unchanged() const
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) && f.readAll() == Bytes && ModeOf(Path) == Mode;
    }
};

// Another user (or a runtime folder that is not the person's own) cannot make the instance lock
// write through a symlink: with the runtime folder missing, another user's, open to everyone, or a
// symlink itself, a symlink waits at every name the environment could give the lock, the shared
// temp folder's included. The program takes its lock in the person's own cache folder, and no file
// the links point at changes.
TEST_F(ProgramTest, InstanceLockNeverWritesThroughAPlantedSymlink)
{
    enum TRuntime { rtMissing, rtAbsent, rtForeign, rtOpen, rtLink };
    const struct { const char* name; TRuntime runtime; } cases[] = {
        {"runtime folder not set", rtMissing},
        {"runtime folder does not exist", rtAbsent},
        {"runtime folder of another user", rtForeign},
        {"runtime folder everyone may write", rtOpen},
        {"runtime folder is a symlink", rtLink},
    };
    const passwd* me = getpwuid(TestPerson().Uid());
    ASSERT_TRUE(me);
    const QString myName = QString::fromLocal8Bit(me->pw_name);
    const uid_t nobody = 65534;
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = QDir::current().absoluteFilePath(QString("lock-%1").arg(row++));
        const QString tmp = root + "/tmp", cache = root + "/cache", runtime = root + "/runtime";
        for (const QString& d : {tmp, cache, root + "/victims", root + "/linked"})
            ASSERT_TRUE(QDir().mkpath(d));
        std::vector<std::unique_ptr<TVictim>> victims;
        QStringList links;
        auto plant = [&](const QString& at) {
            victims.push_back(std::make_unique<TVictim>(root + "/victims/" + QString::number(victims.size())));
            ASSERT_TRUE(QFile::link(victims.back()->Path, at)) << at.toStdString();
            links << at;
        };
        // The temp folder's fallbacks: a plain name, and a runtime folder made there by another user.
        plant(tmp + "/VeltranaDMS1.3.lock");
        const QString tmpRuntime = tmp + "/runtime-" + myName;
        ASSERT_TRUE(QDir().mkpath(tmpRuntime));
        plant(tmpRuntime + "/VeltranaDMS1.3.lock");
        [[maybe_unused]] const int given = chown(tmpRuntime.toLocal8Bit().constData(), nobody, nobody);
        // The folder the lock falls back on, already holding a symlink at the lock's name.
        const QString own = cache + "/Veltrana/VeltranaDMS";
        ASSERT_TRUE(QDir().mkpath(own));
        plant(own + "/VeltranaDMS1.3.lock");

        TStart start;
        QProcessEnvironment& env = start.Env;
        env.insert("TMPDIR", tmp);
        env.insert("XDG_CACHE_HOME", cache);
        env.insert("VELTRANA_DATA_DIR", root + "/appdata");
        mode_t runtimeMode = 0;
        switch (c.runtime) {
        case rtMissing:
            env.remove("XDG_RUNTIME_DIR");
            break;
        case rtAbsent:
            // A runtime folder below one that is gone, as /run/user/<uid> without a login session.
            env.insert("XDG_RUNTIME_DIR", root + "/no-such-folder/runtime");
            break;
        case rtForeign:
        case rtOpen:
            ASSERT_TRUE(QDir().mkpath(runtime));
            plant(runtime + "/VeltranaDMS1.3.lock");
            if (c.runtime == rtForeign && chown(runtime.toLocal8Bit().constData(), nobody, nobody) != 0) {
                GTEST_SKIP() << "cannot give a folder to another user here";
            }
            ASSERT_EQ(chmod(runtime.toLocal8Bit().constData(), c.runtime == rtOpen ? 0777 : 0700), 0);
            runtimeMode = TVictim::ModeOf(runtime);
            env.insert("XDG_RUNTIME_DIR", runtime);
            break;
        case rtLink:
            ASSERT_EQ(chmod((root + "/linked").toLocal8Bit().constData(), 0700), 0);
            ASSERT_TRUE(QFile::link(root + "/linked", runtime));
            env.insert("XDG_RUNTIME_DIR", runtime);
            break;
        }

        auto p = StartProgram(start);
        ASSERT_TRUE(p);
        EXPECT_TRUE(HoldsLock(*p, kTestWaitMs)) << "the program did not take its own lock";
        EXPECT_TRUE(StillRunning(*p));
        Stop(p.get());
        for (const auto& v : victims)
            EXPECT_TRUE(v->Unchanged()) << v->Path.toStdString();
        for (const QString& l : links.mid(0, 2))
            EXPECT_TRUE(QFileInfo(l).isSymLink()) << l.toStdString() << " is not the program's to remove";
        EXPECT_TRUE(QDir(root + "/linked").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        if (runtimeMode) {
            EXPECT_EQ(TVictim::ModeOf(runtime), runtimeMode);
        }
        EXPECT_EQ(TVictim::ModeOf(PersonLockPath()) & (S_IFMT | 07777), S_IFREG | 0600u);
    }
}

// A copy stopped with SIGSTOP cannot answer the newer start's SIGTERM: the newer copy ends it for
// good once the grace time is over and runs on only with the lock.
TEST_F(ProgramTest, StoppedOlderCopyIsEndedForGood)
{
    auto first = StartProgram();
    ASSERT_TRUE(first);
    ASSERT_TRUE(HoldsLock(*first, kTestWaitMs)) << "first instance never took the lock";
    ASSERT_EQ(kill(static_cast<pid_t>(first->processId()), SIGSTOP), 0);

    auto second = StartProgram();
    ASSERT_TRUE(second);
    EXPECT_TRUE(Ended(*first, kTestWaitMs)) << "the stopped copy still runs beside the new one";
    EXPECT_TRUE(HoldsLock(*second, kTestWaitMs)) << "the newer copy runs without the lock";
    EXPECT_TRUE(StillRunning(*second));
    Stop(second.get());
    Stop(first.get());
}

// A copy started from su, sudo, cron or ssh has another environment than the one on the desktop
// (no runtime folder, another HOME and cache folder), yet the two find each other: the newer one
// ends the older and runs on alone.
TEST_F(ProgramTest, CopiesFromDifferentEnvironmentsFindEachOther)
{
    const auto desktop = [](QProcessEnvironment& env) {
        env.insert("XDG_RUNTIME_DIR", QDir::current().absoluteFilePath("runtime"));
        env.insert("XDG_CACHE_HOME", QDir::current().absoluteFilePath("cache-desktop"));
        env.insert("HOME", QDir::current().absoluteFilePath("home-desktop"));
    };
    const auto su = [](QProcessEnvironment& env) {
        env.remove("XDG_RUNTIME_DIR");
        env.insert("XDG_CACHE_HOME", QDir::current().absoluteFilePath("cache-su"));
        env.insert("HOME", QDir::current().absoluteFilePath("home-su"));
    };
    using TEnv = std::function<void(QProcessEnvironment&)>;
    const struct
    {
        const char* name;
        TEnv first, second;
    } cases[] = {
        {"desktop, then su", desktop, su},
        {"su, then desktop", su, desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStart a, b;
        c.first(a.Env);
        c.second(b.Env);
        auto first = StartProgram(a);
        ASSERT_TRUE(first);
        ASSERT_TRUE(HoldsLock(*first, kTestWaitMs)) << "the first copy never took the lock";
        auto second = StartProgram(b);
        ASSERT_TRUE(second);
        EXPECT_TRUE(Ended(*first, kTestWaitMs)) << "the two copies run side by side";
        EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(HoldsLock(*second, kTestWaitMs)) << "the newer copy does not hold the lock";
        EXPECT_TRUE(StillRunning(*second));
        Stop(second.get());
        Stop(first.get());
    }
}

// Copies started at the same moment (a double-click and an autostart entry, a launcher clicked
// twice), alone or beside a running one: exactly the newest runs on, with the lock, and the one
// that ran before goes through its normal shut-down.
TEST_F(ProgramTest, CopiesStartedAtOnceLeaveExactlyTheNewest)
{
    const struct
    {
        const char* name;
        bool running;
        int together;
    } cases[] = {
        {"three at once", false, 3},
        {"two at once beside a running one", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QProcess> running;
        if (c.running) {
            running = StartProgram();
            ASSERT_TRUE(running);
            ASSERT_TRUE(HoldsLock(*running, kTestWaitMs)) << "the running copy never took the lock";
        }
        std::vector<std::unique_ptr<QProcess>> copies;
        TStart start;
        start.Wait = false;
        for (int i = 0; i < c.together; ++i)
            copies.push_back(StartProgram(start));
        for (auto& p : copies)
            ASSERT_TRUE(p && p->waitForStarted(kTestWaitMs));
        const auto newest = std::max_element(
            copies.begin(), copies.end(), [](const auto& x, const auto& y) { return StartKey(*x) < StartKey(*y); });
        for (auto& p : copies) {
            if (p == *newest)
                continue;
            EXPECT_TRUE(Ended(*p, kTestWaitMs)) << "an older copy runs on";
            // Ended quietly: no word of a copy that could not be ended.
            if (p->exitStatus() == QProcess::NormalExit) {
                EXPECT_EQ(p->exitCode(), 0);
            }
        }
        if (running) {
            EXPECT_TRUE(Ended(*running, kTestWaitMs)) << "the running copy was not ended";
            EXPECT_EQ(running->exitStatus(), QProcess::NormalExit) << "its shut-down was cut short";
        }
        EXPECT_TRUE(HoldsLock(**newest, kTestWaitMs)) << "the newest copy does not hold the lock";
        EXPECT_TRUE(StillRunning(**newest)) << "the newest copy did not run on";
        for (auto& p : copies)
            Stop(p.get());
        Stop(running.get());
    }
}

// The tests' copies run as the test person, so a copy the user running the tests starts beside
// them (to look at the windows) neither ends hers nor is ended by her newer one, and each holds a
// lock of its own.
TEST_F(ProgramTest, TheRealUsersCopyAndTheTestPersonsLeaveEachOtherAlone)
{
    if (!TestPerson().Separate()) {
        GTEST_SKIP() << "the tests run as the user himself";
    }
    if (!FindProcessesByName(kProgramExecutableName, false).isEmpty()) {
        GTEST_SKIP() << "a copy of the real user's runs here, which another start of his would end";
    }
    const QString realLock = LockPathOf(getuid());
    const TPersonLockGuard realLockLaid(realLock);
    auto older = StartProgram();
    ASSERT_TRUE(older);
    ASSERT_TRUE(HoldsLock(*older, kTestWaitMs)) << "her copy never took her lock";

    // His own folders, none of them hers.
    const QTemporaryDir his(QDir::tempPath() + "/veltrana-real-XXXXXX");
    ASSERT_TRUE(his.isValid());
    TStart real;
    real.AsRealUser = true;
    real.Folder = his.path();
    QProcessEnvironment& env = real.Env;
    env.insert("HOME", his.filePath("home"));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(name, his.filePath("xdg"));
    env.insert("XDG_RUNTIME_DIR", his.path());
    env.insert("VELTRANA_DATA_DIR", his.filePath("data"));
    auto mine = StartProgram(real);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(HoldsLock(*mine, kTestWaitMs, realLock)) << "his copy did not take his own lock";
    EXPECT_TRUE(StillRunning(*older)) << "his copy ended hers";
    EXPECT_EQ(LockHolder(PersonLockPath()), older->processId());

    auto newer = StartProgram();
    ASSERT_TRUE(newer);
    EXPECT_TRUE(Ended(*older, kTestWaitMs)) << "her newer copy did not end her older one";
    EXPECT_TRUE(HoldsLock(*newer, kTestWaitMs)) << "her newer copy does not hold her lock";
    EXPECT_TRUE(StillRunning(*mine)) << "her copy ended his";
    EXPECT_EQ(LockHolder(realLock), mine->processId());
    Stop(newer.get());
    Stop(mine.get());
    Stop(older.get());
}

// A copy told to end while it waits for the lock ends without opening the database, even when the
// lock comes free just after: no database is laid in its data folder and nothing is said.
TEST_F(ProgramTest, CopyToldToEndWhileStartingNeverOpensTheDatabase)
{
    TFileDescriptor lock = HoldPersonLock();
    ASSERT_TRUE(lock.Valid());
    const QString data = QDir::current().absoluteFilePath("appdata-told");
    TStart start;
    start.Env.insert("VELTRANA_DATA_DIR", data);
    start.ReadErrors = true;
    auto p = StartProgram(start);
    ASSERT_TRUE(p);
    // The data folder is made once the program answers SIGTERM itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir(data).exists(); }, kTestWaitMs));
    ASSERT_EQ(kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    lock.Reset();
    ASSERT_TRUE(Ended(*p, kTestWaitMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(data + "/db.s3db")) << "the database was opened";
    EXPECT_FALSE(p->readAllStandardError().contains("VeltranaDMS:")) << "the person was told of a failure";
    Stop(p.get());
}

// The lock's folders are reached from the person's home in the password database, through folders
// that belong to the person or root and that no one else may write: ~/.cache as a symbolic link to
// a folder everyone may write, or as another user's folder, refuses the start with the folder at
// fault, while a link to a folder of the person's own is followed.
TEST_F(ProgramTest, LockOnlyThroughFoldersNoOneElseCanChange)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a throwaway user needs root";
    }
    const struct
    {
        const char* name;
        const char* cache;
        const char* told;
    } cases[] = {
        {"link to a folder everyone may write", "link-open", "other users may write in"},
        {"folder of another user", "foreign", "belongs to another user"},
        {"link to a folder of the person's", "link-own", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOtherUser user;
        ASSERT_TRUE(user.Made()) << "no throwaway user";
        const QString home = user.Home(), cache = home + "/.cache", target = home + "/elsewhere";
        const auto ownedBy = [](const QString& path, uid_t uid, mode_t mode) {
            const QByteArray native = QFile::encodeName(path);
            return QDir().mkpath(path) && chown(native.constData(), uid, uid) == 0 &&
                chmod(native.constData(), mode) == 0;
        };
        const QString cacheText(c.cache);
        if (cacheText == "link-open") {
            ASSERT_TRUE(ownedBy(target, 0, 01777) && QFile::link(target, cache));
        } else if (cacheText == "link-own") {
            ASSERT_TRUE(ownedBy(target, user.Uid(), 0700) && QFile::link(target, cache));
        } else {
            ASSERT_TRUE(ownedBy(cache, 65534, 0755));
        }
        for (const char* sub : {"runtime", "xdg-cache", "data"})
            ASSERT_TRUE(ownedBy(home + "/" + sub, user.Uid(), 0700));

        TStart start;
        start.User = &user;
        start.ReadErrors = true;
        QProcessEnvironment& env = start.Env;
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        env.insert("XDG_CACHE_HOME", home + "/xdg-cache");
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            env.insert(name, home + "/xdg-cache");
        env.insert("VELTRANA_DATA_DIR", home + "/data");
        const QMap<QString, QByteArray> before = Contents(target);
        auto p = StartProgram(start);
        ASSERT_TRUE(p);
        if (c.told) {
            const QString told = ErrorLine(*p, {"single-instance lock", c.told}, 30000);
            EXPECT_FALSE(told.isEmpty()) << "the start was not refused";
            EXPECT_TRUE(told.contains(cacheText == "link-open" ? target : cache)) << told.toStdString();
            kill(static_cast<pid_t>(p->processId()), SIGTERM);
            EXPECT_TRUE(Ended(*p, kTestWaitMs));
            EXPECT_NE(p->exitCode(), 0);
            EXPECT_EQ(Contents(target), before) << "something was laid where others may write";
        } else {
            const QString lock = target + "/Veltrana/VeltranaDMS/VeltranaDMS1.3.lock";
            EXPECT_TRUE(HoldsLock(*p, kTestWaitMs, lock)) << "the lock is not below the linked folder";
            EXPECT_TRUE(StillRunning(*p));
            for (const QString& folder : {target + "/Veltrana", target + "/Veltrana/VeltranaDMS"})
                EXPECT_EQ(TVictim::ModeOf(folder) & 07777, 0700u) << folder.toStdString();
        }
        Stop(p.get());
    }
}

// When the lock stays with a process the program cannot end, the new copy says so and ends without
// touching the database: nothing is laid in the data folder and its log files stay.
TEST_F(ProgramTest, LockThatCannotBeTakenEndsTheNewCopyUntouched)
{
    const QString data = QDir::current().absoluteFilePath("appdata-held");
    ASSERT_TRUE(QDir().mkpath(data));
    Write(data + "/own.log", "the person's own log");
    const QMap<QString, QByteArray> before = Contents(data);
    TFileDescriptor lock = HoldPersonLock();
    ASSERT_TRUE(lock.Valid());

    TStart start;
    start.Env.insert("VELTRANA_DATA_DIR", data);
    start.ReadErrors = true;
    auto p = StartProgram(start);
    ASSERT_TRUE(p);
    const QString told = ErrorLine(*p, {"Another copy of VeltranaDMS"}, 30000);
    EXPECT_FALSE(told.isEmpty()) << "the person was not told";
    // The message box is up; a logout ends it.
    kill(static_cast<pid_t>(p->processId()), SIGTERM);
    EXPECT_TRUE(Ended(*p, kTestWaitMs));
    EXPECT_NE(p->exitCode(), 0);
    EXPECT_EQ(Contents(data), before);
    Stop(p.get());
}

// A data folder that cannot be made or entered stops the start with the folder and the system's
// reason; the folder the program was started from is left exactly as it was, log files included.
TEST_F(ProgramTest, DataFolderThatCannotBeUsedStopsTheStart)
{
    const QString file = QDir::current().absoluteFilePath("a-file");
    Write(file, "not a folder");
    const QString from = QDir::current().absoluteFilePath("started-from");
    ASSERT_TRUE(QDir().mkpath(from));
    Write(from + "/person.log", "the person's own log");
    Write(from + "/notes.txt", "notes");
    const QMap<QString, QByteArray> before = Contents(from);
    const struct { const char* name; QString folder; } cases[] = {
        {"below a file", file + "/data"},
        {"a file itself", file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStart start;
        start.Env.insert("VELTRANA_DATA_DIR", c.folder);
        start.Folder = from;
        start.ReadErrors = true;
        auto p = StartProgram(start);
        ASSERT_TRUE(p);
        const QString told = ErrorLine(*p, {"\"" + c.folder + "\"", "Not a directory"}, 30000);
        EXPECT_FALSE(told.isEmpty()) << "the folder and the reason were not told";
        kill(static_cast<pid_t>(p->processId()), SIGTERM);
        EXPECT_TRUE(Ended(*p, kTestWaitMs));
        EXPECT_NE(p->exitCode(), 0);
        Stop(p.get());
        EXPECT_EQ(Contents(from), before);
        EXPECT_FALSE(QFileInfo(c.folder).isDir());
    }
}

// Whatever the umask, a data folder the program makes is the person's alone, and so are the files
// it lays in it; what was there before keeps its mode, unless it is in the default place, which an
// earlier version left readable by everyone.
TEST_F(ProgramTest, DataFolderAndItsFilesArePrivate)
{
    const QString fresh = QDir::current().absoluteFilePath("private/data");
    const QString existing = QDir::current().absoluteFilePath("shared-data");
    // The test main has pointed XDG_DATA_HOME into the test's folder.
    const QString earlier = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Veltrana/VeltranaDMS";
    for (const QString& folder : {existing, earlier}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0755), 0);
        QFile conf(QString(VELTRANA_SOURCE_DIR "/resources/database/db.conf"));
        ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
        Write(folder + "/db.conf", conf.readAll());
        ASSERT_EQ(chmod((folder + "/db.conf").toLocal8Bit().constData(), 0644), 0);
    }
    const struct { const char* name; QString folder; QMap<QString, mode_t> modes; bool defaultPlace = false; } cases[] = {
        {"new folder", fresh,
         {{"..", 0700}, {".", 0700}, {"db.s3db", 0600}, {"db.conf", 0600}, {"db.mapping", 0600}}},
        {"folder of the person's", existing, {{".", 0755}, {"db.s3db", 0600}, {"db.conf", 0644}, {"db.mapping", 0600}}},
        {"default place an earlier version left open", earlier,
         {{".", 0700}, {"db.s3db", 0600}, {"db.conf", 0600}, {"db.mapping", 0600}}, true},
    };
    const mode_t umaskBefore = umask(0);
    const auto restore = qScopeGuard([&] { umask(umaskBefore); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStart start;
        start.Env.insert("VELTRANA_DATA_DIR", c.defaultPlace ? QString() : c.folder);
        auto p = StartProgram(start);
        ASSERT_TRUE(p);
        EXPECT_TRUE(HoldsLock(*p, kTestWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(c.folder + "/db.s3db"); }, kTestWaitMs));
        QTest::qWait(500);
        Stop(p.get());
        for (auto m = c.modes.begin(); m != c.modes.end(); ++m)
            EXPECT_EQ(TVictim::ModeOf(c.folder + "/" + m.key()) & 07777, m.value()) << m.key().toStdString();
    }
}

// Another user's folder that everyone may write, holding his db.conf that names a database of his:
// the start stops with the folder and the command that mends it, and nothing of his is read or
// written (his log stays too).
TEST_F(ProgramTest, DataFolderAnotherUserMayChangeStopsTheStart)
{
    TOtherUser him;
    if (!him.Made()) {
        GTEST_SKIP() << him.Why().toStdString();
    }
    const QString data = QDir::current().absoluteFilePath("his-data");
    const QString theirs = QDir::current().absoluteFilePath("theirs");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(theirs));
    const QString database = theirs + "/his.s3db";
    {
        QFile schema(QString(VELTRANA_SOURCE_DIR "/resources/database/schema.sql"));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.toLocal8Bit().constData(), &db), SQLITE_OK);
        const int done = sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(done, SQLITE_OK);
    }
    QFile conf(QString(VELTRANA_SOURCE_DIR "/resources/database/db.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    Write(data + "/db.conf", conf.readAll().replace("\"db.s3db\"", "\"" + database.toLocal8Bit() + "\""));
    Write(data + "/his.log", "his log");
    const std::pair<QString, mode_t> hisModes[] = {
        {database, 0666}, {data + "/db.conf", 0666}, {data + "/his.log", 0644}, {theirs, 0755}, {data, 0777}};
    for (const auto& [path, mode] : hisModes) {
        ASSERT_EQ(chmod(path.toLocal8Bit().constData(), mode), 0);
        ASSERT_TRUE(him.Give(path));
    }
    const QMap<QString, QByteArray> before = Contents(data), his = Contents(theirs);

    TStart start;
    start.Env.insert("VELTRANA_DATA_DIR", data);
    start.ReadErrors = true;
    auto p = StartProgram(start);
    ASSERT_TRUE(p);
    const QString told = ErrorLine(*p, {"\"" + data + "\"", "chmod o-w \"" + data + "\""}, 30000);
    EXPECT_FALSE(told.isEmpty()) << "the folder and the fix were not told";
    // The message box is up; a logout ends it.
    kill(static_cast<pid_t>(p->processId()), SIGTERM);
    EXPECT_TRUE(Ended(*p, kTestWaitMs));
    EXPECT_NE(p->exitCode(), 0);
    Stop(p.get());
    EXPECT_EQ(Contents(data), before);
    EXPECT_EQ(Contents(theirs), his);
    EXPECT_EQ(TVictim::ModeOf(data) & 07777, 0777u);
}

// The program's refusal on its error output, or empty when it said none before it ended or the
// time was up.
QString Refusal(QProcess& p, int timeoutMs = 30000)
{
    return ErrorLine(p, {"VeltranaDMS:"}, timeoutMs);
}

// Ends a copy that shows its refusal in a message box, as a logout would.
void EndRefused(QProcess& p)
{
    kill(static_cast<pid_t>(p.processId()), SIGTERM);
    EXPECT_TRUE(Ended(p, kTestWaitMs));
    EXPECT_NE(p.exitCode(), 0);
    Stop(&p);
}

// A start as the user, with his home and the folders the environment names in it, all his alone,
// and his data in AData.
TStart StartAs(const TOtherUser& AUser, const QString& AData)
{
    TStart start;
    start.User = &AUser;
    start.ReadErrors = true;
    const QString home = AUser.Home();
    for (const char* sub : {"runtime", "xdg"}) {
        const QString folder = home + "/" + sub;
        const QByteArray native = QFile::encodeName(folder);
        EXPECT_TRUE(QDir().mkpath(folder) && chown(native.constData(), AUser.Uid(), AUser.Gid()) == 0 &&
            chmod(native.constData(), 0700) == 0);
    }
    QProcessEnvironment& env = start.Env;
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        env.insert(name, home + "/xdg");
    env.insert("VELTRANA_DATA_DIR", AData);
    return start;
}

bool MakeDatabase(const QString& APath)
{
    QFile schema(QString(VELTRANA_SOURCE_DIR "/resources/database/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    const bool made = sqlite3_open(QFile::encodeName(APath).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return made;
}

// Another user's folder (0755) with his database in it (0666), which an ACL entry lets the person
// write, so that it shows 0775: the person's start is refused, naming the folder and its owner, and
// nothing is laid beside his database.
TEST_F(ProgramTest, AnotherUsersFolderIsRefusedThoughAnAclLetsHerWrite)
{
    TOtherUser him;
    if (!him.Made()) {
        GTEST_SKIP() << him.Why().toStdString();
    }
    TOtherUser her;
    ASSERT_TRUE(her.Made()) << her.Why().toStdString();
    const QString folder = him.Home() + "/shared", database = folder + "/db.s3db";
    ASSERT_EQ(chmod(QFile::encodeName(him.Home()).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(MakeDatabase(database));
    ASSERT_EQ(chmod(QFile::encodeName(database).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(him.Give(database) && him.Give(folder));
    ASSERT_EQ(QProcess::execute("setfacl", {"-m", "u:" + her.Name() + ":rwx", folder}), 0);
    ASSERT_EQ(TVictim::ModeOf(folder) & 07777, 0775u);
    const QMap<QString, QByteArray> before = Contents(folder);

    TStart start = StartAs(her, folder);
    auto p = StartProgram(start);
    ASSERT_TRUE(p);
    const QString told = Refusal(*p);
    EXPECT_TRUE(told.contains("\"" + folder + "\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("belongs to the user " + him.Name())) << told.toStdString();
    EndRefused(*p);
    EXPECT_EQ(Contents(folder), before) << "something was laid beside his database";
}

// Run as root with the person's HOME (sudo keeping HOME), the program finds her data folder and
// refuses it, but tells that it runs as another user than hers, names her, and advises no removal
// of her files.
TEST_F(ProgramTest, RunAsAnotherUserWithHerHomeIsNotToldToRemoveHerFiles)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a throwaway user needs root";
    }
    TOtherUser her;
    ASSERT_TRUE(her.Made()) << her.Why().toStdString();
    const QString folder = her.Home() + "/.local/share/Veltrana/VeltranaDMS";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile conf(QString(VELTRANA_SOURCE_DIR "/resources/database/db.conf"));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    Write(folder + "/db.conf", conf.readAll());
    for (QString path = folder + "/db.conf"; path.startsWith(her.Home() + "/"); path = QFileInfo(path).path()) {
        ASSERT_TRUE(her.Give(path));
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0700 : 0600), 0);
    }
    const QMap<QString, QByteArray> before = Contents(folder);

    TStart start;
    start.AsRealUser = true;   // root, as sudo runs it; refused before it looks for other copies
    start.ReadErrors = true;
    start.Env.insert("HOME", her.Home());
    start.Env.insert("VELTRANA_DATA_DIR", "");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        start.Env.remove(name);
    auto p = StartProgram(start);
    ASSERT_TRUE(p);
    const QString told = Refusal(*p);
    EXPECT_TRUE(told.contains("\"" + folder + "\"")) << told.toStdString();
    EXPECT_TRUE(told.contains("being run as another user")) << told.toStdString();
    EXPECT_TRUE(told.contains("Start it as " + her.Name())) << told.toStdString();
    EXPECT_FALSE(told.contains("rm ")) << told.toStdString();
    EndRefused(*p);
    EXPECT_EQ(Contents(folder), before);
    EXPECT_EQ(QFileInfo(folder + "/db.conf").ownerId(), her.Uid());
}

// A home of 0775 whose group is the person's own private one (no other member) is safe, and the
// program starts; once another user is in that group, the start is refused with the fix named.
TEST_F(ProgramTest, HomeOnlyThePersonsOwnGroupMayWriteStarts)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a throwaway user needs root";
    }
    const struct
    {
        const char* name;
        bool anotherMember;
    } cases[] = {{"private group", false}, {"group with another member", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOtherUser him;
        ASSERT_TRUE(him.Made()) << him.Why().toStdString();
        std::optional<TOtherUser> member;
        if (c.anotherMember) {
            member.emplace();
            ASSERT_TRUE(member->JoinGroupOf(him)) << member->Why().toStdString();
        }
        ASSERT_EQ(chmod(QFile::encodeName(him.Home()).constData(), 0775), 0);
        auto p = StartProgram(StartAs(him, him.Home() + "/xdg/data"));
        ASSERT_TRUE(p);
        if (!c.anotherMember) {
            EXPECT_TRUE(HoldsLock(*p, kTestWaitMs, LockPathOf(him.Uid()))) << Refusal(*p, 100).toStdString();
            EXPECT_TRUE(StillRunning(*p));
            Stop(p.get());
            continue;
        }
        const QString told = Refusal(*p);
        EXPECT_TRUE(told.contains("single-instance lock")) << told.toStdString();
        EXPECT_TRUE(told.contains("chmod g-w \"" + him.Home() + "\"")) << told.toStdString();
        EndRefused(*p);
    }
}

// A copy that will refuse to start (its data folder, a file in it or its database) says so while
// the copy already running goes on, with its lock.
TEST_F(ProgramTest, RefusedStartLeavesTheRunningCopyAsItIs)
{
    TOtherUser him;   // only as root
    auto running = StartProgram();
    ASSERT_TRUE(running);
    ASSERT_TRUE(HoldsLock(*running, kTestWaitMs)) << "the running copy never took the lock";
    const auto conf = [](const QString& ADatabase) {
        QFile f(QString(VELTRANA_SOURCE_DIR "/resources/database/db.conf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().replace("\"db.s3db\"", "\"" + ADatabase.toUtf8() + "\"")
                                           : QByteArray();
    };
    const struct
    {
        const char* name;
        std::function<bool(const QString&)> lay;   // in the refused copy's data folder
        bool needsHim = false;
    } cases[] = {
        {"a data folder every user may write",
            [](const QString& AData) { return chmod(QFile::encodeName(AData).constData(), 0777) == 0; }},
        {"a header picture every user may write",
            [](const QString& AData) {
                Write(AData + "/Header.bmp", "BM");
                return chmod(QFile::encodeName(AData + "/Header.bmp").constData(), 0666) == 0;
            }},
        {"a database db.conf names that is missing",
            [&](const QString& AData) {
                Write(AData + "/db.conf", conf(AData + "/gone/db.s3db"));
                return true;
            }},
        {"a file that is no database",
            [](const QString& AData) {
                Write(AData + "/db.s3db", "not a database");
                return true;
            }},
        {"another user's database",
            [&](const QString& AData) { return MakeDatabase(AData + "/db.s3db") && him.Give(AData + "/db.s3db"); },
            true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsHim && !him.Made())
            continue;
        const QString data = QDir::current().absoluteFilePath(QString("refused-%1").arg(row++));
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_EQ(chmod(QFile::encodeName(data).constData(), 0700), 0);
        ASSERT_TRUE(c.lay(data));
        TStart start;
        start.Env.insert("VELTRANA_DATA_DIR", data);
        start.ReadErrors = true;
        auto refused = StartProgram(start);
        ASSERT_TRUE(refused);
        const QString told = Refusal(*refused);
        EXPECT_TRUE(told.contains(data)) << told.toStdString();
        EXPECT_TRUE(StillRunning(*running)) << "the running copy was ended";
        EXPECT_EQ(LockHolder(PersonLockPath()), running->processId());
        EndRefused(*refused);
    }
    EXPECT_TRUE(StillRunning(*running));
    Stop(running.get());
}

// Only the program is a copy to step aside for: a newer process that is merely named like it
// (another program copied under the name) is left alone and the program runs on; a newer one that
// holds or waits for the lock is a copy of the program, for which it steps aside.
TEST_F(ProgramTest, ProcessMerelyNamedLikeTheProgramIsNoCopy)
{
    const struct
    {
        const char* name;
        bool opensLock;
        bool stepsAside;
    } cases[] = {
        {"another program under the name", false, false},
        {"a newer process waiting for the lock", true, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFileDescriptor lock = HoldPersonLock();
        ASSERT_TRUE(lock.Valid());
        const QString data = QDir::current().absoluteFilePath(QString("named-%1").arg(row++));
        TStart start;
        start.Env.insert("VELTRANA_DATA_DIR", data);
        auto p = StartProgram(start);
        ASSERT_TRUE(p);
        // The program waits for the lock once its data folder is there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(data).exists(); }, kTestWaitMs));
        auto named = StartHerCopyOf("sleep", "VeltranaDMS", {"60"}, c.opensLock ? PersonLockPath() : QString());
        ASSERT_TRUE(named);
        QTest::qWait(300);
        lock.Reset();
        if (c.stepsAside) {
            EXPECT_TRUE(Ended(*p, kTestWaitMs)) << "the program did not step aside";
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        } else {
            EXPECT_TRUE(HoldsLock(*p, kTestWaitMs)) << "the program stepped aside for another program";
            EXPECT_TRUE(StillRunning(*p));
        }
        EXPECT_TRUE(StillRunning(*named)) << "a newer process was ended";
        Stop(p.get());
        Stop(named.get());
    }
}

} // namespace
