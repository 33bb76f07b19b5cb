#include "framework/mTrustedFolder.Linux.h"

#include "platform/FileWriters.h"

#include <QByteArrayList>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel allows for one path.
constexpr int kMaxLinks = 40;

struct TPart
{
    QByteArray Name;
    bool MayMake = false;
};

QByteArrayList Parts(const QByteArray& APath)
{
    QByteArrayList parts;
    for (const QByteArray& part : APath.split('/'))
        if (!part.isEmpty() && part != ".")
            parts << part;
    return parts;
}

QString Shown(const QStringList& AParts, const QString& ABase)
{
    QString path = ABase;
    for (const QString& part : AParts) {
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += part;
    }
    return path;
}

QString SystemReason(const QString& AFolder, int AError)
{
    return QStringLiteral("\"%1\": %2").arg(AFolder, QString::fromLocal8Bit(std::strerror(AError)));
}

// Besides the owner, only this user and root may write in the folder, by its mode and its ACL; a
// group of the folder's writers has no other member (a user private group).
bool Trusted(int AFd, const struct stat& st, const QString& AFolder, QString& AReason)
{
    TWriters writers;
    QString why;
    const auto onlyHere = [](gid_t AGroup) { return GroupOnlyOf(AGroup, geteuid()); };
    if (!S_ISDIR(st.st_mode))
        AReason = QStringLiteral("\"%1\" is not a folder").arg(AFolder);
    else if (st.st_uid != geteuid() && st.st_uid != 0)
        AReason = QStringLiteral("\"%1\" belongs to another user").arg(AFolder);
    else if (!ReadWriters(QStringLiteral("/proc/self/fd/%1").arg(AFd), st, writers, why))
        AReason = QStringLiteral("\"%1\": %2").arg(AFolder, why);
    // The sticky bit does not help: anyone may still make the names that are not there yet.
    else if (writers.Everyone)
        AReason =
            QStringLiteral("other users may write in \"%1\" (chmod o-w \"%1\" takes that right away)").arg(AFolder);
    else if (writers.OwnGroup && !onlyHere(st.st_gid))
        AReason = QStringLiteral("other users may write in \"%1\" as members of its group %2 (chmod g-w \"%1\" takes "
                                 "that right away)")
                      .arg(AFolder, GroupName(st.st_gid));
    else if (const auto g = std::find_if_not(writers.Groups.begin(), writers.Groups.end(), onlyHere);
             g != writers.Groups.end())
        AReason = QStringLiteral("other users may write in \"%1\" as members of the group %2 (setfacl -x g:%2 \"%1\" "
                                 "takes that right away)")
                      .arg(AFolder, GroupName(*g));
    else if (const auto u = std::find_if(writers.Users.begin(), writers.Users.end(),
                 [](uid_t AUser) { return AUser != geteuid() && AUser != 0; });
             u != writers.Users.end())
        AReason = QStringLiteral("the user %2 may write in \"%1\" (setfacl -x u:%2 \"%1\" takes that right away)")
                      .arg(AFolder, UserName(*u));
    else
        return true;
    return false;
}

int OpenPath(int ADir, const char* AName)
{
    return openat(ADir, AName, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

}   // namespace

int OpenTrustedFolder(const QString& APath, const QString& AMade, QString& AReason, int ABase)
{
    std::deque<TPart> todo;
    for (const QByteArray& part : Parts(QFile::encodeName(APath)))
        todo.push_back({part, false});
    for (const QByteArray& part : Parts(QFile::encodeName(AMade)))
        todo.push_back({part, true});

    // What the messages name: the folders entered so far, below the root or the caller's folder.
    const QString rootShown = QStringLiteral("/");
    QString baseShown = ABase >= 0 ? QString() : rootShown;
    QStringList shown;
    int dir = ABase >= 0 ? fcntl(ABase, F_DUPFD_CLOEXEC, 0) : open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const auto fail = [&](const QString& AWhy) {
        AReason = AWhy;
        if (dir >= 0)
            close(dir);
        return -1;
    };
    if (dir < 0)
        return fail(SystemReason(baseShown, errno));
    struct stat st;
    QString why;
    if (ABase < 0 && (fstat(dir, &st) != 0 || !Trusted(dir, st, rootShown, why)))
        return fail(why.isEmpty() ? SystemReason(rootShown, errno) : why);

    int links = 0;
    while (!todo.empty()) {
        const TPart part = todo.front();
        todo.pop_front();
        const QString here = Shown(shown + QStringList {QFile::decodeName(part.Name)}, baseShown);
        int next = OpenPath(dir, part.Name.constData());
        if (next < 0 && errno == ENOENT && part.MayMake) {
            if (mkdirat(dir, part.Name.constData(), 0700) == 0) {
                // No one else can change this folder's entries, so the name is still the folder made.
                if (fchmodat(dir, part.Name.constData(), 0700, 0) != 0)
                    return fail(SystemReason(here, errno));
            } else if (errno != EEXIST) {   // another copy may have made it meanwhile
                return fail(SystemReason(here, errno));
            }
            next = OpenPath(dir, part.Name.constData());
        }
        if (next < 0)
            return fail(SystemReason(here, errno));
        if (fstat(next, &st) != 0) {
            const int error = errno;
            close(next);
            return fail(SystemReason(here, error));
        }
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = readlinkat(next, "", target, sizeof target);
            const int error = errno;
            close(next);
            if (n < 0)
                return fail(SystemReason(here, error));
            if (n == 0 || n == sizeof target || ++links > kMaxLinks)
                return fail(SystemReason(here, ELOOP));
            const QByteArray to(target, n);
            // The target's folders must be there already: nothing is made where a link points.
            const QByteArrayList parts = Parts(to);
            for (auto p = parts.crbegin(); p != parts.crend(); ++p)
                todo.push_front({*p, false});
            if (to.startsWith('/')) {
                close(dir);
                dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                baseShown = rootShown;
                shown.clear();
                if (dir < 0 || fstat(dir, &st) != 0 || !Trusted(dir, st, rootShown, why))
                    return fail(why.isEmpty() ? SystemReason(rootShown, errno) : why);
            }
            continue;
        }
        close(dir);
        dir = next;
        if (part.Name == "..") {
            if (!shown.isEmpty() && shown.last() != QLatin1String(".."))
                shown.removeLast();
            else
                shown << QStringLiteral("..");
        } else {
            shown << QFile::decodeName(part.Name);
        }
        if (!Trusted(dir, st, here, why))
            return fail(why);
    }
    return dir;
}
