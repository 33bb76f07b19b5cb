#include "framework/mProcess.Linux.h"

#include "support/ProcessCopies.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <unistd.h>

namespace {

// Names unique to this test process, so parallel tests never end each other's processes.
QString Unique(const char* stem) { return QString("%1%2").arg(stem).arg(getpid()); }

TEST(ProcessTest, FindsByExecutableNameIgnoringAsciiCaseAndNeverItself)
{
    const QString name = Unique("vltfind");
    auto lower = StartCopyOf("sleep", name, {"30"});
    auto upper = StartCopyOf("sleep", name.toUpper(), {"30"});
    auto longer = StartCopyOf("sleep", name + "x", {"30"});
    ASSERT_TRUE(lower && upper && longer);
    const QList<pid_t> found = FindProcessesByName("VltFind" + QString::number(getpid()), false);
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(static_cast<pid_t>(lower->processId())));
    EXPECT_TRUE(found.contains(static_cast<pid_t>(upper->processId())));

    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_FALSE(FindProcessesByName(self, false).contains(getpid()));
    EXPECT_TRUE(FindProcessesByName(self, true).contains(getpid()));
    for (auto* p : {lower.get(), upper.get(), longer.get()}) {
        p->kill();
        p->waitForFinished(kTestWaitMs);
    }
}

TEST(ProcessTest, KillEndsMatchingProcessesAndLeavesTheRest)
{
    struct Case { const char* name; bool all; int ended; };
    for (const Case& c : {Case{"every match", true, 2}, Case{"first match only", false, 1}}) {
        SCOPED_TRACE(c.name);
        const QString name = Unique("vltkill");
        auto a = StartCopyOf("sleep", name, {"30"});
        auto b = StartCopyOf("sleep", name.toUpper(), {"30"});
        auto other = StartCopyOf("sleep", Unique("vltother"), {"30"});
        ASSERT_TRUE(a && b && other);
        EXPECT_TRUE(KillProcessByName(name, c.all, false));
        const auto ended = [&] {
            int n = 0;
            for (auto* p : {a.get(), b.get()})
                n += p->state() == QProcess::NotRunning ? 1 : 0;
            return n;
        };
        // Waits for the ends expected, then a moment for any that should not come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ended() >= c.ended; }, kTestWaitMs));
        EXPECT_TRUE(StillRunning(*other));
        EXPECT_EQ(ended(), c.ended);
        for (auto* p : {a.get(), b.get(), other.get()}) {
            p->kill();
            p->waitForFinished(kTestWaitMs);
        }
    }
    EXPECT_FALSE(KillProcessByName(Unique("vltnobody"), true, false));
}

// A process that ignores SIGTERM, or is stopped and cannot act on it, is ended for good once the
// grace time is over.
TEST(ProcessTest, ProcessThatDoesNotEndInTimeIsKilled)
{
    const struct { const char* name; bool stopped; } cases[] = {{"ignores the request", false}, {"stopped", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = Unique("vltstubborn");
        auto stubborn = StartCopyOf("sh", name, {"-c", "trap '' TERM; while :; do sleep 0.05; done"});
        ASSERT_TRUE(stubborn);
        QTest::qWait(100);   // let the shell install its trap
        if (c.stopped) {
            ASSERT_EQ(kill(static_cast<pid_t>(stubborn->processId()), SIGSTOP), 0);
        }
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(KillProcessByName(name, true, false));
        EXPECT_GE(timer.elapsed(), 1900) << "the grace time was not given";
        EXPECT_TRUE(Ended(*stubborn, kTestWaitMs));
        EXPECT_EQ(stubborn->exitStatus(), QProcess::CrashExit);
        stubborn->kill();
        stubborn->waitForFinished(kTestWaitMs);
    }
}

} // namespace

namespace {

// A termination signal ends the event loop with exit code 0 instead of the process, so whatever
// follows the loop (the program's shut-down) still runs; the earlier handler comes back after.
TEST(ShutdownSignals, ASignalEndsTheEventLoopNormally)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        {
            TShutdownSignals signals;
            ASSERT_TRUE(signals.Installed());
            EXPECT_FALSE(TShutdownSignals().Installed()) << "one instance handles them";
            int received = 0;
            QObject::connect(&signals, &TShutdownSignals::Received, [&](int s) { received = s; });
            QTimer send;
            send.setSingleShot(true);
            QObject::connect(&send, &QTimer::timeout, [signal] { raise(signal); });
            send.start(0);
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
            giveUp.start(5000);
            EXPECT_EQ(QCoreApplication::exec(), 0);
            EXPECT_EQ(received, signal);
        }
        struct sigaction after {};
        sigaction(signal, nullptr, &after);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

}   // namespace

namespace {

// Copies started together each send the running one a SIGTERM: the second must not cut its
// shut-down short, and the program can tell, before its event loop runs, that it was told to end.
TEST(ShutdownSignals, RepeatedSigtermStillEndsNormally)
{
    TShutdownSignals signals;
    ASSERT_TRUE(signals.Installed());
    EXPECT_FALSE(TShutdownSignals::Requested());
    raise(SIGTERM);
    EXPECT_TRUE(TShutdownSignals::Requested());
    raise(SIGTERM);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    giveUp.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}   // namespace
