/*
 * Makes a throwaway system user for tests that need a second account. The constructor needs root.
 * Once per process it sweeps away users left by test programs that are no longer running. It then
 * adds vtst<pid>x<n> with his own group and makes his home by hand, owned by him with mode 0700.
 * Each failing step puts its reason in FWhy, and FMade is set only at the end, when all steps
 * succeeded. The destructor removes the home, the user and the group.
 */
#include "support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// useradd and userdel lock /etc/passwd; another test program may hold it for a moment.
bool Run(const QString& AProgram, const QStringList& AArguments, QString& AWhy)
{
    // A nonzero exit is retried up to 20 times, 100 ms apart, and AWhy keeps the last stderr. A
    // run that does not finish within 30 s is not retried.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess p;
        p.start(AProgram, AArguments);
        if (!p.waitForFinished(30000)) {
            AWhy = AProgram + QStringLiteral(" did not run: ") + p.errorString();
            return false;
        }
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        AWhy = AProgram + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QThread::msleep(100);
    }
    return false;
}

// A test program killed midway (a timeout, Ctrl+C) leaves its users behind, and a folder it made
// immutable in a home: the users of test programs no longer running go at the next start.
void RemoveLeftUsers()
{
    // Group 1 is the pid of the program that made the user. kill(pid, 0) failing with ESRCH means
    // no such process; any other result keeps the user.
    static const QRegularExpression name(QStringLiteral("^vtst(\\d+)x\\d+$"));
    QStringList left;
    setpwent();
    while (const passwd* entry = getpwent()) {
        const QRegularExpressionMatch m = name.match(QString::fromLocal8Bit(entry->pw_name));
        if (m.hasMatch() && kill(static_cast<pid_t>(m.captured(1).toInt()), 0) != 0 && errno == ESRCH)
            left << m.captured(0);
    }
    endpwent();
    QString why;
    for (const QString& user : left) {
        const QString home = QStringLiteral("/home/") + user;
        QProcess chattr;
        chattr.setStandardOutputFile(QProcess::nullDevice());
        chattr.setStandardErrorFile(QProcess::nullDevice());
        // Clearing the immutable flag recursively lets removeRecursively delete the home. chattr's
        // output is discarded.
        chattr.start(QStringLiteral("chattr"), {QStringLiteral("-R"), QStringLiteral("-i"), home});
        chattr.waitForFinished(30000);
        QDir(home).removeRecursively();
        Run(QStringLiteral("userdel"), {user}, why);
        if (getgrnam(QFile::encodeName(user).constData()))
            Run(QStringLiteral("groupdel"), {user}, why);
    }
}

}   // namespace

TOtherUser::TOtherUser()
{
    if (geteuid() != 0) {
        FWhy = QStringLiteral("making another user needs root");
        return;
    }
    static std::once_flag swept;
    std::call_once(swept, RemoveLeftUsers);
    static std::atomic<int> count {0};
    // The pid plus an atomic counter keeps names apart across processes and threads. For example,
    // pid 4321's second user is vtst4321x1.
    FName = QStringLiteral("vtst%1x%2").arg(getpid()).arg(count++);
    FHome = QStringLiteral("/home/") + FName;
    // An existing home is never adopted.
    if (QFile::exists(FHome)) {
        FWhy = FHome + QStringLiteral(" is there already");
        return;
    }
    // The home is not made by useradd; it is made below, so this code sets its owner and mode.
    if (!Run(QStringLiteral("useradd"),
            {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), FHome, QStringLiteral("--user-group"),
                QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), FName},
            FWhy))
        return;
    const passwd* entry = getpwnam(QFile::encodeName(FName).constData());
    if (!entry) {
        FWhy = QStringLiteral("useradd made no user ") + FName;
        return;
    }
    FUid = entry->pw_uid;
    FGid = entry->pw_gid;
    const QByteArray home = QFile::encodeName(FHome);
    // The && chain stops at the first step that fails.
    FMade = QDir().mkpath(FHome) && chown(home.constData(), FUid, FGid) == 0 && chmod(home.constData(), 0700) == 0;
    if (!FMade)
        FWhy = QStringLiteral("could not make the home folder ") + FHome;
}

TOtherUser::~TOtherUser()
{
    if (!FHome.isEmpty() && QFile::exists(FHome))
        QDir(FHome).removeRecursively();
    // A FUid of 0 is taken as no user made, so userdel and groupdel are not run.
    if (FUid == 0)
        return;
    QString why;
    if (!Run(QStringLiteral("userdel"), {FName}, why))
        qWarning("%s", qPrintable(why));
    // userdel keeps his group while another user is still in it.
    if (getgrnam(QFile::encodeName(FName).constData()) && !Run(QStringLiteral("groupdel"), {FName}, why))
        qWarning("%s", qPrintable(why));
}

bool TOtherUser::JoinGroupOf(const TOtherUser& AOwner)
{
    QString why;
    // The -a keeps his other groups. Both users must have been fully made.
    if (FMade && AOwner.Made() && Run(QStringLiteral("usermod"), {"-a", "-G", AOwner.Name(), FName}, why))
        return true;
    // FWhy stays empty when Run was never reached because a user was not made.
    FWhy = why;
    return false;
}

bool TOtherUser::Give(const QString& APath) const
{
    // lchown changes a symbolic link itself, not its target.
    return FMade && lchown(QFile::encodeName(APath).constData(), FUid, FGid) == 0;
}

void TOtherUser::Prepare(QProcess& AProcess) const
{
    // The process starts in his home, with his identity.
    AProcess.setWorkingDirectory(FHome);
    RunAsHim(AProcess);
}

void TOtherUser::RunAsHim(QProcess& AProcess) const
{
    const uid_t uid = FUid;
    const gid_t gid = FGid;
    // Between fork and exec: only calls that are safe there.
    AProcess.setChildProcessModifier([uid, gid] {
        // Supplementary groups are dropped first, then the gid is set while still root, and setuid
        // comes last, since after it setgid would no longer be allowed. _exit(127) keeps the child
        // from running the program as root.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(127);
    });
}
