#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <csignal>
#include <memory>

#include <sys/types.h>

class QSocketNotifier;

// The name of the single-instance lock and the executable by which older instances are found.
inline constexpr const char kInstanceLockName[] = "VeltranaDMS1.3";
inline constexpr const char kProgramExecutableName[] = "VeltranaDMS";
inline constexpr int kKillWaitMs = 2000;

// Processes of the calling user whose executable's file name equals AName, ASCII letters compared
// without regard to case; the calling process only when AIncludeSelf.
QList<pid_t> FindProcessesByName(const QString& name, bool includeSelf);

// Ends every such process (the first one only unless AAll): SIGTERM, then up to 2000 ms for it to
// go; one still there then is killed (SIGKILL) and waited for up to 2000 ms more. A process that
// cannot be signalled stays, silently. True when at least one process was ended.
bool KillProcessByName(const QString& name, bool all, bool includeSelf);

// Takes the per-user instance lock and keeps it for the life of the process. The lock lives in
// the user's runtime folder when that is a real folder of this user's that no one else may write,
// else in the user's cache folder (~/.cache/Veltrana/VeltranaDMS), never in the shared temp folder.
// When another instance holds it, every other instance of the program is ended and this one
// carries on only once it holds the lock: the newest start wins, and two copies never run side by
// side. False, with the message for the person in AReason, when the lock cannot be had.
bool StartSingleInstance(QString* AReason = nullptr);

// The lock file used by StartSingleInstance (its folder is made when missing); it holds the pid
// of its owner. Empty when no folder will do.
QString InstanceLockPath();

// Ends the program through its normal shut-down on SIGTERM (the newest-instance rule, a logout),
// SIGHUP and SIGINT: the handler only writes a byte to a socket pair, and a notifier on the GUI
// thread answers it by ending the application's event loops with exit code 0. A second signal
// while shutting down ends the process at once. One instance at a time; destroying it puts the
// earlier handlers back.
class TShutdownSignals : public QObject
{
    Q_OBJECT
public:
    TShutdownSignals();
    ~TShutdownSignals() override;
    TShutdownSignals(const TShutdownSignals&) = delete;
    TShutdownSignals& operator=(const TShutdownSignals&) = delete;

    // The handlers are in place.
    bool Installed() const { return FInstalled; }

Q_SIGNALS:
    // Raised on the GUI thread just before the event loops are told to end.
    void Received(int ASignal);

private:
    void Drain();

    int FFds[2] = {-1, -1};
    bool FInstalled = false;
    std::unique_ptr<QSocketNotifier> FNotifier;   // goes before the socket pair closes
    struct sigaction FOld[3];
};
