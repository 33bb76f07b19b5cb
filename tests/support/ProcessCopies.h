#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Starts a system program (sleep, sh) under another file name, so tests can make processes whose
// executable name they choose. The copy lives in the test's own folder. With AInput, the process
// has that file open (as its standard input) for as long as it runs.
std::unique_ptr<QProcess> StartCopyOf(
    const QString& program, const QString& asName, const QStringList& arguments, const QString& AInput = {});

// Waits, serving events, until the process has ended (true) or the time is up (false).
bool Ended(QProcess& process, int timeoutMs);
// Still running a moment later.
bool StillRunning(QProcess& process);

// The instance lock of the person running the tests where the program places it: below the home
// folder of the password database, whatever HOME says (the test main points HOME elsewhere).
QString PersonLockPath();

// What the programs a test starts lay on the way to the person's instance lock (the lock file and
// the folders that were missing) is removed when the guard goes; what was there before stays.
class TPersonLockGuard
{
public:
    TPersonLockGuard();
    ~TPersonLockGuard();
    TPersonLockGuard(const TPersonLockGuard&) = delete;
    TPersonLockGuard& operator=(const TPersonLockGuard&) = delete;

private:
    QStringList FMissing;   // the lock file first, then its folders upwards
};
