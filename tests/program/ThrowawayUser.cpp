/*
 * Adds a local user named vlt plus the pid, with home /home/vlt plus the pid, and removes both on
 * destruction. Prepare makes a QProcess run as that user from its home. Made() is true only when
 * the add, lookup, folder, owner and mode steps all succeed.
 */
#include "ThrowawayUser.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

TThrowawayUser::TThrowawayUser() : FName(QStringLiteral("vlt%1").arg(getpid())), FHome(QStringLiteral("/home/") + FName)
{
    // Only root can add users. A home that already exists is left alone, so Made() stays false.
    if (geteuid() != 0 || QFile::exists(FHome))
        return;
    if (QProcess::execute(QStringLiteral("useradd"),
            {"--no-create-home", "--home-dir", FHome, "--user-group", "--shell", "/usr/sbin/nologin", FName}) != 0)
        return;
    const passwd* entry = getpwnam(FName.toLocal8Bit().constData());
    FMade = entry && QDir().mkpath(FHome);
    if (!FMade)
        return;
    FUid = entry->pw_uid;
    FGid = entry->pw_gid;
    const QByteArray home = QFile::encodeName(FHome);
    // The home becomes the user's and closed to others (0700). If chown or chmod fails, Made() is
    // false.
    FMade = chown(home.constData(), FUid, FGid) == 0 && chmod(home.constData(), 0700) == 0;
}

TThrowawayUser::~TThrowawayUser()
{
    if (QFile::exists(FHome))
        QDir(FHome).removeRecursively();
    if (getpwnam(FName.toLocal8Bit().constData()))
        QProcess::execute(QStringLiteral("userdel"), {FName});
}

void TThrowawayUser::Prepare(QProcess& AProcess) const
{
    AProcess.setWorkingDirectory(FHome);
    // The ids are copied so the modifier holds its own values.
    const uid_t uid = FUid;
    const gid_t gid = FGid;
    // Between fork and exec: only calls that are safe there.
    AProcess.setChildProcessModifier([uid, gid] {
        // Groups and gid must change before setuid, which removes the right to change them. Exit
        // 127 keeps the program from running if any step fails.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(127);
    });
}
