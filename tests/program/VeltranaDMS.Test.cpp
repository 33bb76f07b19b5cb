#include "support/ProcessCopies.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The real program, started offscreen with its data, home and runtime folders inside the test's
// folder (the test main has pointed HOME and the XDG folders there already).
std::unique_ptr<QProcess> StartProgram()
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELTRANA_DATA_DIR", QDir::current().absoluteFilePath("appdata"));
    p->setProcessEnvironment(env);
    p->setProgram(VELTRANA_PROGRAM);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start();
    return p->waitForStarted(kTestWaitMs) ? std::move(p) : nullptr;
}

// The pid written into the instance lock by the process that holds it.
qint64 LockHolder()
{
    QFile lock(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/VeltranaDMS1.3.lock");
    if (!lock.open(QIODevice::ReadOnly))
        return 0;
    return lock.readAll().trimmed().toLongLong();
}

bool HoldsLock(const QProcess& p, int timeoutMs)
{
    return QTest::qWaitFor([&] { return LockHolder() == p.processId(); }, timeoutMs);
}

void Stop(QProcess* p)
{
    if (p && p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(kTestWaitMs);
    }
}

TEST(ProgramTest, NewerStartEndsTheOlderInstanceAndNothingElse)
{
    auto sameNameOtherCase = StartCopyOf("sleep", "veltranadms", {"60"});
    auto otherName = StartCopyOf("sleep", "VeltranaDMS2", {"60"});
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
TEST(ProgramTest, SigtermEndsThroughTheNormalShutDown)
{
    auto p = StartProgram();
    ASSERT_TRUE(p);
    ASSERT_TRUE(HoldsLock(*p, kTestWaitMs)) << "the instance never took the lock";
    QTest::qWait(500);   // let the main window come up
    ASSERT_EQ(kill(static_cast<pid_t>(p->processId()), SIGTERM), 0);
    ASSERT_TRUE(p->waitForFinished(kTestWaitMs)) << "SIGTERM did not end the program";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);

    const QByteArray path = (QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                             + "/VeltranaDMS1.3.lock").toLocal8Bit();
    const int fd = open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the instance lock was released";
    close(fd);
    Stop(p.get());
}

} // namespace
