/*
 * Runs work under RLIMIT_FSIZE in one of two ways. RunWithFileSizeLimit forks a child that limits
 * itself, runs the work and writes the answer to a pipe; the parent reads that pipe to EOF before
 * reaping the child. RunTestWithFileSizeLimit starts this test program again, filtered to the
 * current test, with the limit and folder passed in environment variables. That run calls
 * StartFileSizeLimit after its fixture and prints its answer behind kAnswerMark, which the caller
 * finds in the merged output.
 */
#include "support/FileSizeLimit.h"
#include "support/TestWait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char* const kLimitVar = "VELTRANA_TEST_FILE_SIZE_LIMIT";
const char* const kFolderVar = "VELTRANA_TEST_SHARED_FOLDER";
const QByteArray kAnswerMark = "file-size-limited-answer:";

void LimitThisProcess(long long ALimitBytes)
{
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // Only the soft limit is changed; the hard limit read here is kept.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(ALimitBytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}
} // namespace

QByteArray RunWithFileSizeLimit(long long ALimitBytes, const std::function<QByteArray()>& AWork)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QByteArrayLiteral("child failed: no pipe");
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return QByteArrayLiteral("child failed: no fork");
    }
    if (pid == 0) {
        close(fds[0]);
        LimitThisProcess(ALimitBytes);
        const QByteArray answer = AWork();
        // A pipe is not bound by the file size limit.
        for (qsizetype done = 0; done < answer.size();) {
            // write may take only part of the buffer, so done advances by n. A result of n <= 0
            // stops the loop and leaves the answer short.
            const ssize_t n = write(fds[1], answer.constData() + done, static_cast<size_t>(answer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        close(fds[1]);
        // No exit handlers: the parent's test state and leak checks stay the parent's.
        _exit(0);
    }
    // The parent closes its write end, so read sees EOF once the child closes its own. Otherwise
    // the read would block for ever.
    close(fds[1]);
    QByteArray answer;
    char buffer[4096];
    for (;;) {
        // EINTR is retried. Zero is EOF; any other error also ends the read.
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    // Whatever was read, a child that exits nonzero or dies by a signal yields "child failed".
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QByteArrayLiteral("child failed");
    return answer;
}

QByteArray RunTestWithFileSizeLimit(long long ALimitBytes, const QString& AFolder)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kLimitVar), QString::number(ALimitBytes));
    env.insert(QString::fromLatin1(kFolderVar), AFolder);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // For example, suite S and test T give --gtest_filter=S.T, so only this test runs again.
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    // After a timeout the run is killed, but its output is still searched for an answer.
    if (!run.waitForFinished(kTestRunWaitMs)) {
        run.kill();
        run.waitForFinished(kTestWaitMs);
    }
    const QByteArray output = run.readAll();
    const qsizetype at = output.indexOf(kAnswerMark);
    if (at < 0)
        return "child failed: " + output;
    const qsizetype from = at + kAnswerMark.size();
    const qsizetype end = output.indexOf('\n', from);
    // The answer runs from after the mark to the next newline. It is percent-encoded so that a
    // newline in it cannot cut it short: "a\nb" travels as "a%0Ab".
    return QByteArray::fromPercentEncoding(output.mid(from, end < 0 ? -1 : end - from));
}

bool InFileSizeLimitedRun() { return qEnvironmentVariableIsSet(kLimitVar); }

QString FolderOfLimitedRun() { return qEnvironmentVariable(kFolderVar); }

void StartFileSizeLimit() { LimitThisProcess(qEnvironmentVariable(kLimitVar).toLongLong()); }

void AnswerFromLimitedRun(const QByteArray& AAnswer)
{
    // Through the pipe to the caller, which the limit does not cover.
    std::printf("\n%s%s\n", kAnswerMark.constData(), AAnswer.toPercentEncoding().constData());
    std::fflush(stdout);
}
