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

TFileDescriptor OpenPath(int ADir, const char* AName)
{
    return TFileDescriptor(openat(ADir, AName, O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

const QString& RootShown()
{
    static const QString root = QStringLiteral("/");
    return root;
}

// One walk down to the folder wanted, a name at a time, from the root or the caller's folder.
class TFolderWalk
{
public:
    TFolderWalk(const QString& APath, const QString& AMade)
    {
        for (const QByteArray& part : Parts(QFile::encodeName(APath)))
            FTodo.push_back({part, false});
        for (const QByteArray& part : Parts(QFile::encodeName(AMade)))
            FTodo.push_back({part, true});
    }

    // The folder the walk starts in: the caller's, or the root once it is checked.
    bool Start(int ABase)
    {
        if (ABase < 0)
            return EnterRoot();
        FDir = TFileDescriptor(fcntl(ABase, F_DUPFD_CLOEXEC, 0));
        return FDir.Valid() || Fail(SystemReason(QString(), errno));
    }

    bool Done() const { return FTodo.empty(); }

    // Enters the next name, or follows it when it is a link.
    bool Next()
    {
        const TPart part = FTodo.front();
        FTodo.pop_front();
        const QString here = Shown(FShown + QStringList {QFile::decodeName(part.Name)}, FBaseShown);
        TFileDescriptor next = OpenOrMake(part, here);
        struct stat st;
        if (!next.Valid() || fstat(next.Get(), &st) != 0)
            return Fail(FReason.isEmpty() ? SystemReason(here, errno) : FReason);
        if (S_ISLNK(st.st_mode))
            return Follow(std::move(next), here);
        FDir = std::move(next);
        Entered(part.Name);
        QString why;
        return Trusted(FDir.Get(), st, here, why) || Fail(why);
    }

    TFileDescriptor Take() { return std::move(FDir); }
    const QString& Reason() const { return FReason; }

private:
    bool Fail(const QString& AWhy)
    {
        FReason = AWhy;
        return false;
    }

    bool EnterRoot()
    {
        FDir = TFileDescriptor(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        FBaseShown = RootShown();
        FShown.clear();
        struct stat st;
        QString why;
        if (!FDir.Valid() || fstat(FDir.Get(), &st) != 0 || !Trusted(FDir.Get(), st, RootShown(), why))
            return Fail(why.isEmpty() ? SystemReason(RootShown(), errno) : why);
        return true;
    }

    // The name in the folder entered last; a missing one of the folders to make is made first.
    TFileDescriptor OpenOrMake(const TPart& APart, const QString& AHere)
    {
        const char* name = APart.Name.constData();
        TFileDescriptor next = OpenPath(FDir.Get(), name);
        if (next.Valid() || errno != ENOENT || !APart.MayMake)
            return next;
        if (mkdirat(FDir.Get(), name, 0700) == 0) {
            // No one else can change this folder's entries, so the name is still the folder made.
            if (fchmodat(FDir.Get(), name, 0700, 0) != 0) {
                Fail(SystemReason(AHere, errno));
                return {};
            }
        } else if (errno != EEXIST) {   // another copy may have made it meanwhile
            Fail(SystemReason(AHere, errno));
            return {};
        }
        return OpenPath(FDir.Get(), name);
    }

    // The link's target takes its place in the names still to enter. Its folders must be there
    // already: nothing is made where a link points.
    bool Follow(TFileDescriptor ALink, const QString& AHere)
    {
        char target[4096];
        const ssize_t n = readlinkat(ALink.Get(), "", target, sizeof target);
        if (n < 0)
            return Fail(SystemReason(AHere, errno));
        if (n == 0 || n == sizeof target || ++FLinks > kMaxLinks)
            return Fail(SystemReason(AHere, ELOOP));
        const QByteArray to(target, n);
        const QByteArrayList parts = Parts(to);
        for (auto p = parts.crbegin(); p != parts.crend(); ++p)
            FTodo.push_front({*p, false});
        return !to.startsWith('/') || EnterRoot();
    }

    void Entered(const QByteArray& AName)
    {
        if (AName != "..")
            FShown << QFile::decodeName(AName);
        else if (!FShown.isEmpty() && FShown.last() != QLatin1String(".."))
            FShown.removeLast();
        else
            FShown << QStringLiteral("..");
    }

    std::deque<TPart> FTodo;
    TFileDescriptor FDir;
    // What the messages name: the folders entered so far, below the root or the caller's folder.
    QString FBaseShown;
    QStringList FShown;
    int FLinks = 0;
    QString FReason;
};

}   // namespace

TFileDescriptor OpenTrustedFolder(const QString& APath, const QString& AMade, QString& AReason, int ABase)
{
    TFolderWalk walk(APath, AMade);
    bool ok = walk.Start(ABase);
    while (ok && !walk.Done())
        ok = walk.Next();
    if (!ok) {
        AReason = walk.Reason();
        return {};
    }
    return walk.Take();
}
