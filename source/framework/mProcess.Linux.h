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

// How a start came out of the single-instance rule.
enum class TInstanceStart {
    Held,   // this copy holds the lock and runs on
    ToldToEnd,   // a newer copy runs on, or this one was told to end: it ends without opening anything
    Refused   // no lock can be had; the reason is for the person
};

// Takes the per-user instance lock and keeps it for the life of the process. The lock's place
// follows from who the person is (their user id and their home folder in the password database,
// ~/.cache/Veltrana/VeltranaDMS), so every copy of theirs finds it whatever the environment says;
// every folder on the way belongs to them or to root and no one else may write in it. Copies of the
// same person that started before this one (by start time, then pid) are ended, and this one
// carries on only once it holds the lock; a copy that started after this one is left alone and
// this one ends instead: the newest start wins, and two copies never run side by side.
TInstanceStart StartSingleInstance(QString* AReason = nullptr);

// The lock file used by StartSingleInstance (its folders are made when missing); it holds the pid
// of its owner. Empty when no folder will do.
QString InstanceLockPath();

// Ends the program through its normal shut-down on SIGTERM (the newest-instance rule, a logout),
// SIGHUP and SIGINT: the handler only writes a byte to a socket pair, and a notifier on the GUI
// thread answers it by ending the application's event loops with exit code 0. A second SIGHUP or
// SIGINT while shutting down ends the process at once; a second SIGTERM does not, since copies
// started together each send one and the shut-down must still run to its end. One instance at a
// time; destroying it puts the earlier handlers back.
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
    // One of the signals has come since the handlers were put in place (read before the event
    // loop runs, while the program is still starting).
    static bool Requested();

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
