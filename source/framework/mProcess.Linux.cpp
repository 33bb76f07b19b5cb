#include "framework/mProcess.Linux.h"

#include "framework/mTrustedFolder.Linux.h"
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool SameIgnoringAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 'A' && x <= 'Z') x = static_cast<char16_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char16_t>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The file name of the process's executable; empty for kernel threads, zombies and processes we
// may not inspect.
QString ExecutableName(pid_t pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return QString();
    QString path = QString::fromLocal8Bit(buffer, n);
    // A running program whose file was replaced (rebuilt, updated) still counts under its name.
    static const QString kDeleted = QStringLiteral(" (deleted)");
    if (path.endsWith(kDeleted))
        path.chop(kDeleted.size());
    return QFileInfo(path).fileName();
}

TFileDescriptor PidfdOpen(pid_t pid)
{
#ifdef SYS_pidfd_open
    return TFileDescriptor(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return {};
#endif
}

bool Gone(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // A zombie has ended; only its parent has not collected it yet.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

struct TTarget
{
    pid_t Pid = 0;
    TFileDescriptor Fd;   // pins the process, so no signal reaches a newcomer with a reused pid
    bool Done = false;
};

bool Signal(const TTarget& ATarget, int ASignal)
{
#ifdef SYS_pidfd_send_signal
    if (ATarget.Fd.Valid())
        return syscall(SYS_pidfd_send_signal, ATarget.Fd.Get(), ASignal, nullptr, 0) == 0;
#endif
    return kill(ATarget.Pid, ASignal) == 0;
}

bool Exited(const TTarget& ATarget)
{
    if (!ATarget.Fd.Valid())
        return Gone(ATarget.Pid);
    pollfd p {ATarget.Fd.Get(), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Waits up to kKillWaitMs for every target not done yet to end, or until AGiveUp says so.
void WaitForEnd(std::vector<TTarget>& ATargets, const std::function<bool()>& AGiveUp)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        bool all = true;
        for (TTarget& t : ATargets) {
            t.Done = t.Done || Exited(t);
            all = all && t.Done;
        }
        if (all || timer.elapsed() >= kKillWaitMs || (AGiveUp && AGiveUp()))
            return;
        usleep(20000);
    }
}

// SIGTERM to every process at once, so each can shut down on its own; one that has not ended when
// the grace time is over (stopped, hung, ignoring it) is ended for good with SIGKILL. The number
// of processes ended.
int EndProcesses(const QList<pid_t>& APids, const std::function<bool()>& AGiveUp = {})
{
    std::vector<TTarget> targets;
    for (const pid_t pid : APids) {
        TTarget t {pid, PidfdOpen(pid)};
        // One that cannot be signalled (gone already, not ours) is not counted.
        if (Signal(t, SIGTERM))
            targets.push_back(std::move(t));
    }
    WaitForEnd(targets, AGiveUp);
    const bool givenUp = AGiveUp && AGiveUp();
    if (!givenUp) {
        for (TTarget& t : targets)
            if (!t.Done && !Signal(t, SIGKILL))
                t.Done = true;   // gone between the look and the signal
        WaitForEnd(targets, AGiveUp);
    }
    return static_cast<int>(std::count_if(targets.begin(), targets.end(), [](const TTarget& t) { return t.Done; }));
}

} // namespace

QList<pid_t> FindProcessesByName(const QString& name, bool includeSelf)
{
    QList<pid_t> found;
    const uid_t uid = getuid();
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric || pid <= 0)
            continue;
        struct stat st;
        if (stat(("/proc/" + entry).toLocal8Bit().constData(), &st) != 0 || st.st_uid != uid)
            continue;
        if (!SameIgnoringAsciiCase(ExecutableName(pid), name))
            continue;
        if (pid == self && !includeSelf)
            continue;
        found << pid;
    }
    return found;
}

bool KillProcessByName(const QString& name, bool all, bool includeSelf)
{
    QList<pid_t> pids = FindProcessesByName(name, includeSelf);
    if (!all && !pids.isEmpty())
        pids = pids.mid(0, 1);
    return EndProcesses(pids) > 0;
}

namespace {

QByteArray LockFileName() { return QByteArray(kInstanceLockName) + ".lock"; }

constexpr char kLockFolder[] = ".cache/Veltrana/VeltranaDMS";

// The person's home folder as the password database has it: the environment (HOME) differs
// between a desktop session, su, sudo, cron and ssh, the password database does not.
bool PersonHome(QString& AHome, QString& AReason)
{
    const uid_t uid = getuid();
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    while (
        (error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found) {
        AReason = QStringLiteral("user %1 is not in the password database").arg(uid);
        return false;
    }
    AHome = QFile::decodeName(entry.pw_dir);
    if (!QDir::isAbsolutePath(AHome)) {
        AReason = QStringLiteral("user %1 has no home folder in the password database").arg(uid);
        return false;
    }
    return true;
}

// The lock's folder in the person's home, entered only through folders no one else may change.
TFileDescriptor OpenLockFolder(QString& AFolder, QString& AReason)
{
    QString home;
    if (!PersonHome(home, AReason)) {
        AFolder = QStringLiteral("~/") + QLatin1String(kLockFolder);
        return {};
    }
    AFolder = QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(kLockFolder));
    return OpenTrustedFolder(home, QLatin1String(kLockFolder), AReason);
}

// The lock file in the folder: a regular file of this user's with no other name, made 0600 when
// missing. Whatever else holds the name (a symbolic link, say) is removed, never followed or
// written, so no file outside the folder can be reached through it.
TFileDescriptor OpenLockFile(int AFolder, QString& AReason)
{
    const QByteArray name = LockFileName();
    const auto fail = [&AReason](const QString& AWhy) {
        AReason = AWhy;
        return TFileDescriptor();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        TFileDescriptor fd(openat(AFolder, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (fd.Valid()) {
            struct stat st;
            if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
                return fd;
        } else if (errno != ENOENT && errno != ELOOP) {
            return fail(QString::fromLocal8Bit(strerror(errno)));
        }
        fd.Reset();
        if (unlinkat(AFolder, name.constData(), 0) != 0 && errno != ENOENT)
            return fail(QString::fromLocal8Bit(strerror(errno)));
        fd.Reset(openat(AFolder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Valid()) {
            fchmod(fd.Get(), 0600);
            return fd;
        }
        if (errno != EEXIST)   // another copy may have made it meanwhile
            return fail(QString::fromLocal8Bit(strerror(errno)));
    }
    return fail(QStringLiteral("the lock file keeps changing"));
}

// The lock file, with the folder it lies in (for the message) and why when it cannot be had.
TFileDescriptor OpenInstanceLock(QString& AFolder, QString& AReason)
{
    const TFileDescriptor folder = OpenLockFolder(AFolder, AReason);
    return folder.Valid() ? OpenLockFile(folder.Get(), AReason) : TFileDescriptor();
}

} // namespace

QString InstanceLockPath()
{
    QString folder, reason;
    if (!OpenLockFolder(folder, reason).Valid())
        return QString();
    return folder + QLatin1Char('/') + QString::fromLatin1(LockFileName());
}

namespace {

// When a process started: its start time in clock ticks since boot, then its pid for two that
// started in the same tick.
struct TStartKey
{
    unsigned long long Time = 0;
    pid_t Pid = 0;
    auto operator<=>(const TStartKey&) const = default;
};

struct TCopy
{
    pid_t Pid = 0;
    pid_t Parent = 0;
    TStartKey Key;
    bool Program = false;   // the program itself, not only a process of its name
};

std::optional<TCopy> CopyOf(pid_t APid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The name in parentheses may hold spaces; the parent is the 2nd field after it, the start
    // time the 20th.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool timeOk = false, parentOk = false;
    const unsigned long long time = fields[19].toULongLong(&timeOk);
    const pid_t parent = static_cast<pid_t>(fields[1].toInt(&parentOk));
    if (!timeOk || !parentOk)
        return std::nullopt;
    return TCopy {APid, parent, TStartKey {time, APid}};
}

struct TFileId
{
    dev_t Device = 0;
    ino_t Inode = 0;
    friend bool operator==(const TFileId&, const TFileId&) = default;
};

std::optional<TFileId> FileIdOf(const QByteArray& APath)
{
    struct stat st;
    if (stat(APath.constData(), &st) != 0)
        return std::nullopt;
    return TFileId {st.st_dev, st.st_ino};
}

// The process has the file open: a copy holding the instance lock or waiting for it.
bool HasOpen(pid_t APid, const TFileId& AFile)
{
    const QByteArray folder = "/proc/" + QByteArray::number(APid) + "/fd/";
    const QDir fds(QString::fromLatin1(folder));
    const QStringList entries = fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    return std::any_of(
        entries.begin(), entries.end(), [&](const QString& AFd) { return FileIdOf(folder + AFd.toLatin1()) == AFile; });
}

// The other running processes of this person that carry the program's name. A process a copy
// forked (one about to start a helper program, the leak checker's tracer under the sanitizers)
// carries the name for a while but is no copy of its own. Program tells the program itself (this
// executable file, or a process with the lock file ALock open) from another that only has its name.
QList<TCopy> OtherCopies(int ALock)
{
    QList<TCopy> all;
    for (const pid_t pid : FindProcessesByName(QString::fromLatin1(kProgramExecutableName), true))
        if (const std::optional<TCopy> copy = CopyOf(pid))
            all << *copy;
    const std::optional<TFileId> self = FileIdOf("/proc/self/exe");
    struct stat lockStat;
    const std::optional<TFileId> lock = fstat(ALock, &lockStat) == 0
        ? std::optional<TFileId>(TFileId {lockStat.st_dev, lockStat.st_ino})
        : std::nullopt;
    QList<TCopy> copies;
    for (TCopy& copy : all) {
        const bool forked = std::any_of(all.begin(), all.end(), [&](const TCopy& c) { return c.Pid == copy.Parent; });
        if (copy.Pid == getpid() || forked)
            continue;
        const QByteArray exe = "/proc/" + QByteArray::number(copy.Pid) + "/exe";
        copy.Program = (self && FileIdOf(exe) == self) || (lock && HasOpen(copy.Pid, *lock));
        copies << copy;
    }
    return copies;
}

// This copy against the other copies of the person. Only the newest copy ends others: each that
// loses ends only those older than itself, and steps aside for a newer one, so copies started at
// once leave exactly one running.
class TInstanceRace
{
public:
    explicit TInstanceRace(int ALock) : FLock(ALock)
    {
        // Without a start time of its own this copy counts as the newest.
        const std::optional<TCopy> own = CopyOf(getpid());
        FSelf = own ? own->Key : TStartKey {std::numeric_limits<unsigned long long>::max(), getpid()};
    }

    TInstanceStart Run(QString* AReason)
    {
        FSinceEnding.start();
        for (;;) {
            if (TShutdownSignals::Requested())
                return TInstanceStart::ToldToEnd;
            const std::optional<QList<pid_t>> older = OlderCopies();
            if (!older)
                return TInstanceStart::ToldToEnd;
            // With the lock free, no older copy runs: those still starting step aside on their own.
            if (flock(FLock, LOCK_EX | LOCK_NB) == 0)
                return Keep();
            if (!older->isEmpty()) {
                EndProcesses(*older, [this] { return ToldToEnd(); });
                FEnded += *older;
                FSinceEnding.restart();
                continue;
            }
            // An ended copy's lock goes with its last descriptor, a moment after it is gone.
            if (FSinceEnding.elapsed() >= kKillWaitMs) {
                if (AReason)
                    *AReason = QStringLiteral("Another copy of VeltranaDMS is still running and could not be ended. "
                                              "This copy closes without opening the database.");
                return TInstanceStart::Refused;
            }
            usleep(20000);
        }
    }

private:
    // Another program copied under the name is ended when it is older, but never stepped aside for.
    bool Newer(const TCopy& ACopy) const { return ACopy.Program && FSelf < ACopy.Key; }

    bool ToldToEnd() const
    {
        if (TShutdownSignals::Requested())
            return true;
        const QList<TCopy> copies = OtherCopies(FLock);
        return std::any_of(copies.begin(), copies.end(), [this](const TCopy& c) { return Newer(c); });
    }

    // The older copies not ended yet; none when a newer copy runs.
    std::optional<QList<pid_t>> OlderCopies() const
    {
        QList<pid_t> older;
        for (const TCopy& copy : OtherCopies(FLock)) {
            if (Newer(copy))
                return std::nullopt;
            if (copy.Key < FSelf && !FEnded.contains(copy.Pid))
                older << copy.Pid;
        }
        return older;
    }

    // A newer copy may have come, or told this one to end, while it took the lock.
    TInstanceStart Keep() const
    {
        if (!ToldToEnd())
            return TInstanceStart::Held;
        flock(FLock, LOCK_UN);
        return TInstanceStart::ToldToEnd;
    }

    int FLock;
    TStartKey FSelf;
    QList<pid_t> FEnded;
    QElapsedTimer FSinceEnding;
};

// The pid is only a hint for people and tests; the lock itself is what counts.
void WritePid(int ALock)
{
    const QByteArray pid = QByteArray::number(getpid()) + '\n';
    [[maybe_unused]] const bool written =
        ftruncate(ALock, 0) == 0 && pwrite(ALock, pid.constData(), pid.size(), 0) == pid.size();
}

}   // namespace

TInstanceStart StartSingleInstance(QString* AReason)
{
    // Kept open (never closed) for the life of the process; the kernel drops the lock when it ends.
    static int lock = -1;
    if (lock < 0) {
        QString folder, why;
        lock = OpenInstanceLock(folder, why).Release();
        if (lock < 0) {
            if (AReason)
                *AReason = QStringLiteral("The single-instance lock in \"%1\" cannot be used: %2. VeltranaDMS closes "
                                          "without opening its database.")
                               .arg(folder, why);
            return TInstanceStart::Refused;
        }
    }
    const TInstanceStart start = TInstanceRace(lock).Run(AReason);
    if (start == TInstanceStart::Held)
        WritePid(lock);
    return start;
}

namespace {

constexpr int kShutdownSignals[3] = {SIGTERM, SIGHUP, SIGINT};
// The writing end of the socket pair, and whether a signal came; used by the signal handler, so
// lock-free.
std::atomic<int> GShutdownFd{-1};
std::atomic<bool> GShutdownRequested {false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void OnShutdownSignal(int signal)
{
    const int saved = errno;
    GShutdownRequested.store(true);
    const int fd = GShutdownFd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TShutdownSignals::TShutdownSignals()
{
    if (GShutdownFd.load() >= 0)
        return;   // another instance handles them already
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, FFds) != 0) {
        FFds[0] = FFds[1] = -1;
        return;
    }
    FNotifier = std::make_unique<QSocketNotifier>(FFds[1], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
    GShutdownRequested.store(false);
    GShutdownFd.store(FFds[0]);
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        // Reset after the first: a shut-down that hangs still ends at the next Ctrl+C or hang-up.
        // Not SIGTERM: each copy started at once sends one, and one that hangs is killed anyway.
        action.sa_flags = SA_RESTART | (kShutdownSignals[i] == SIGTERM ? 0 : SA_RESETHAND);
        sigaction(kShutdownSignals[i], &action, &FOld[i]);
    }
    FInstalled = true;
}

TShutdownSignals::~TShutdownSignals()
{
    if (FInstalled) {
        for (int i = 0; i < 3; ++i)
            sigaction(kShutdownSignals[i], &FOld[i], nullptr);
        GShutdownFd.store(-1);
    }
    FNotifier.reset();
    for (int& fd : FFds)
        if (fd >= 0)
            close(fd);
}

bool TShutdownSignals::Requested()
{
    return GShutdownFd.load() >= 0 && GShutdownRequested.load();
}

void TShutdownSignals::Drain()
{
    unsigned char bytes[16];
    ssize_t n = 0;
    int last = 0;
    while ((n = read(FFds[1], bytes, sizeof bytes)) > 0)
        last = bytes[n - 1];
    if (last == 0)
        return;
    Q_EMIT Received(last);
    QCoreApplication::exit(0);
}
