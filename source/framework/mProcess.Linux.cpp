#include "framework/mProcess.Linux.h"

#include "platform/PrivateFiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <atomic>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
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

int PidfdOpen(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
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

// Sends the signal and waits up to kKillWaitMs for the process to end.
bool SignalAndWait(int pidfd, pid_t pid, int signal)
{
    if (pidfd >= 0) {
#ifdef SYS_pidfd_send_signal
        // The descriptor pins the process, so the signal cannot reach a newcomer with a reused pid.
        if (syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) != 0)
            return false;
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do
            r = poll(&p, 1, kKillWaitMs);
        while (r < 0 && errno == EINTR);
        return r > 0;
#else
        return false;
#endif
    }
    if (kill(pid, signal) != 0)
        return false;
    for (int waited = 0; waited < kKillWaitMs; waited += 10) {
        if (Gone(pid))
            return true;
        usleep(10000);
    }
    return Gone(pid);
}

// SIGTERM, so the process can shut down on its own; one that has not ended when the grace time is
// over (stopped, hung, ignoring it) is ended for good with SIGKILL.
bool Terminate(pid_t pid)
{
    const int fd = PidfdOpen(pid);
    const bool ended = SignalAndWait(fd, pid, SIGTERM) || SignalAndWait(fd, pid, SIGKILL);
    if (fd >= 0)
        close(fd);
    return ended;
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
    bool result = false;
    for (const pid_t pid : FindProcessesByName(name, includeSelf)) {
        if (Terminate(pid))
            result = true;
        if (!all)
            break;
    }
    return result;
}

namespace {

QByteArray LockFileName() { return QByteArray(kInstanceLockName) + ".lock"; }

// The runtime folder when it is a folder of this user's alone, else one in the user's cache folder
// (made 0700 when missing); never the shared temp folder, where anyone may plant a name.
int OpenLockFolder(QString& AFolder, QString& AReason)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        QString why;
        const int fd = OpenOwnFolder(runtime, why);
        if (fd >= 0) {
            AFolder = runtime;
            return fd;
        }
    }
    AFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Veltrana/VeltranaDMS");
    if (!MakeFolderPath(AFolder, 0700, AReason))
        return -1;
    return OpenOwnFolder(AFolder, AReason);
}

// The lock file in the folder: a regular file of this user's with no other name, made 0600 when
// missing. Whatever else holds the name (a symbolic link, say) is removed, never followed or
// written, so no file outside the folder can be reached through it.
int OpenLockFile(int AFolder, QString& AReason)
{
    const QByteArray name = LockFileName();
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = openat(AFolder, name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1)
                return fd;
            close(fd);
        } else if (errno != ENOENT && errno != ELOOP) {
            AReason = QString::fromLocal8Bit(strerror(errno));
            return -1;
        }
        if (unlinkat(AFolder, name.constData(), 0) != 0 && errno != ENOENT) {
            AReason = QString::fromLocal8Bit(strerror(errno));
            return -1;
        }
        fd = openat(AFolder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600);
            return fd;
        }
        if (errno != EEXIST) {   // another copy may have made it meanwhile
            AReason = QString::fromLocal8Bit(strerror(errno));
            return -1;
        }
    }
    AReason = QStringLiteral("the lock file keeps changing");
    return -1;
}

} // namespace

QString InstanceLockPath()
{
    QString folder, reason;
    const int fd = OpenLockFolder(folder, reason);
    if (fd < 0)
        return QString();
    close(fd);
    return folder + QLatin1Char('/') + QString::fromLatin1(LockFileName());
}

bool StartSingleInstance(QString* AReason)
{
    // Kept open (never closed) for the life of the process; the kernel drops the lock when it ends.
    static int fd = -1;
    QString folder, why;
    if (fd < 0) {
        const int dir = OpenLockFolder(folder, why);
        if (dir >= 0) {
            fd = OpenLockFile(dir, why);
            close(dir);
        }
        if (fd < 0) {
            if (AReason)
                *AReason = QStringLiteral("The single-instance lock in \"%1\" cannot be used: %2. VeltranaDMS closes "
                                          "without opening its database.").arg(folder, why);
            return false;
        }
    }
    auto lock = [] { return flock(fd, LOCK_EX | LOCK_NB) == 0; };
    bool held = lock();
    if (!held) {
        KillProcessByName(kProgramExecutableName, true, false);
        // An ended copy's lock goes with its last descriptor, a moment after it is gone.
        for (int waited = 0; !(held = lock()) && waited < kKillWaitMs; waited += 20)
            usleep(20000);
    }
    if (!held) {
        if (AReason)
            *AReason = QStringLiteral("Another copy of VeltranaDMS is still running and could not be ended. This copy "
                                      "closes without opening the database.");
        return false;
    }
    // The pid is only a hint for people and tests; the lock itself is what counts.
    const QByteArray pid = QByteArray::number(getpid()) + '\n';
    [[maybe_unused]] const bool written = ftruncate(fd, 0) == 0 && pwrite(fd, pid.constData(), pid.size(), 0) == pid.size();
    return true;
}

namespace {

constexpr int kShutdownSignals[3] = {SIGTERM, SIGHUP, SIGINT};
// The writing end of the socket pair; read by the signal handler, so lock-free.
std::atomic<int> GShutdownFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnShutdownSignal(int signal)
{
    const int saved = errno;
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
    GShutdownFd.store(FFds[0]);
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    // Reset after the first: a shut-down that hangs still ends at the next signal.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 3; ++i)
        sigaction(kShutdownSignals[i], &action, &FOld[i]);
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
