#include "support/ProcessCopies.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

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
    return p->waitForStarted(10000) ? std::move(p) : nullptr;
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
        p->waitForFinished(5000);
    }
}

TEST(ProgramTest, NewerStartEndsTheOlderInstanceAndNothingElse)
{
    auto sameNameOtherCase = StartCopyOf("sleep", "veltranadms", {"60"});
    auto otherName = StartCopyOf("sleep", "VeltranaDMS2", {"60"});
    ASSERT_TRUE(sameNameOtherCase && otherName);

    auto first = StartProgram();
    ASSERT_TRUE(first);
    ASSERT_TRUE(HoldsLock(*first, 20000)) << "first instance never took the lock";
    EXPECT_TRUE(QDir("appdata").exists());
    // A first start touches no process.
    EXPECT_TRUE(StillRunning(*sameNameOtherCase));

    auto second = StartProgram();
    ASSERT_TRUE(second);
    EXPECT_TRUE(Ended(*first, 20000)) << "the older instance was not ended";
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);   // ended by a signal
    EXPECT_TRUE(HoldsLock(*second, 20000)) << "the newer instance did not take over the lock";
    EXPECT_TRUE(StillRunning(*second));
    EXPECT_TRUE(Ended(*sameNameOtherCase, 5000)) << "name compared with regard to case";
    EXPECT_TRUE(StillRunning(*otherName));

    Stop(second.get());
    Stop(first.get());
    Stop(sameNameOtherCase.get());
    Stop(otherName.get());
}

} // namespace
