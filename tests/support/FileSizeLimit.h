#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A disk that fills up, for tests: a child process whose files may grow to at most ALimitBytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored), so a write past the limit fails with EFBIG ("File too
// large") as it would with ENOSPC.

// Runs AWork in a forked child under the limit; the child sends back what AWork answers, and a
// child that crashes answers "child failed". Only for work without Qt's worker threads: a forked
// child has none, so painting scaled pictures would wait for ever.
QByteArray RunWithFileSizeLimit(long long ALimitBytes, const std::function<QByteArray()>& AWork);

// Runs the current test once more in a new run of this test program, under the limit; the run
// shares AFolder with the caller. In that run InFileSizeLimitedRun() is true: the test does its
// work (after its fixture, which the limit does not cover), answers with AnswerFromLimitedRun and
// returns. Gives the answer, or "child failed" with the run's output.
QByteArray RunTestWithFileSizeLimit(long long ALimitBytes, const QString& AFolder);
bool InFileSizeLimitedRun();
// The folder shared with the caller, in the limited run.
QString FolderOfLimitedRun();
// Puts the limit on this process: the work that follows is what the limit covers.
void StartFileSizeLimit();
void AnswerFromLimitedRun(const QByteArray& AAnswer);
