#include "platform/DataFolderTrust.h"

#include "platform/FileWriters.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

// Only this user and the system's administrator: anyone else who owns a file may change it.
bool OwnOrSystem(uid_t AOwner)
{
    return AOwner == geteuid() || AOwner == 0;
}

QString OwnerFix(const QString& AFile, TDataFileKind AKind)
{
    if (AKind == TDataFileKind::dfLaidAgain)
        return QStringLiteral(" Remove it, and the program lays its own at the next start: rm \"%1\"").arg(AFile);
    return QStringLiteral(" Move it out of the way, keeping what it holds: mv \"%1\" \"%1.refused\"").arg(AFile);
}

// A writer besides the owner whom this user has no reason to trust with the path, and the command
// that takes the right away.
struct TForeignWriter
{
    QString Who;
    QString Fix;
};

bool ForeignWriter(const TWriters& AWriters, gid_t AGroup, const QString& APath, TForeignWriter& AWriter)
{
    if (AWriters.OwnGroup && !ProcessInGroup(AGroup)) {
        AWriter = {QStringLiteral("the members of the group %1, which you are not in").arg(GroupName(AGroup)),
            QStringLiteral("chmod g-w \"%1\"").arg(APath)};
        return true;
    }
    for (const gid_t group : AWriters.Groups)
        if (!ProcessInGroup(group)) {
            AWriter = {
                QStringLiteral("the members of the group %1 (through its access control list), which you are not in")
                    .arg(GroupName(group)),
                QStringLiteral("setfacl -x g:%1 \"%2\"").arg(GroupName(group), APath)};
            return true;
        }
    for (const uid_t user : AWriters.Users)
        if (!OwnOrSystem(user)) {
            AWriter = {QStringLiteral("the user %1 (through its access control list)").arg(UserName(user)),
                QStringLiteral("setfacl -x u:%1 \"%2\"").arg(UserName(user), APath)};
            return true;
        }
    return false;
}

// The reason a file (or the link under its name) of the folder is not to be relied on; empty when
// it is, or when it is missing.
QString FileRefusal(const QString& AFile, TDataFileKind AKind, const QList<gid_t>& AShare)
{
    const QByteArray native = QFile::encodeName(AFile);
    // Whoever the folder's groups let lay files in it is trusted with them.
    const auto trusted = [&](uid_t AOwner) {
        return OwnOrSystem(AOwner) ||
            std::any_of(AShare.begin(), AShare.end(), [&](gid_t g) { return UserInGroup(AOwner, g); });
    };
    struct stat entry;
    if (lstat(native.constData(), &entry) != 0) {
        if (errno == ENOENT)
            return QString();
        return QStringLiteral("The file \"%1\" cannot be examined: %2.").arg(AFile, SystemReason(errno));
    }
    QString shown = AFile;
    if (S_ISLNK(entry.st_mode)) {
        if (!trusted(entry.st_uid))
            return QStringLiteral("The file \"%1\" is a link that belongs to another user, who can change where it "
                                  "leads.")
                       .arg(AFile) +
                OwnerFix(AFile, AKind);
        if (stat(native.constData(), &entry) != 0)
            return QString();   // leads nowhere: laying the file there fails and says so
        shown = QFileInfo(AFile).canonicalFilePath();
    }
    if (!trusted(entry.st_uid))
        return QStringLiteral("The file \"%1\" belongs to another user, who can change it.").arg(shown) +
            OwnerFix(shown, AKind);
    TWriters writers;
    QString why;
    if (!ReadWriters(shown, entry, writers, why))
        return QStringLiteral("The file \"%1\" cannot be examined: %2.").arg(shown, why);
    if (writers.Everyone)
        return QStringLiteral("The file \"%1\" can be written by every user. Take that right away: chmod o-w \"%1\"")
            .arg(shown);
    TForeignWriter foreign;
    if (ForeignWriter(writers, entry.st_gid, shown, foreign))
        return QStringLiteral("The file \"%1\" can be written by %2. Take that right away: %3")
            .arg(shown, foreign.Who, foreign.Fix);
    return QString();
}

}   // namespace

QString DataFolderRefusal(const QString& AFolder, const QList<TDataFile>& AFiles)
{
    const QByteArray native = QFile::encodeName(AFolder);
    struct stat folder;
    TWriters writers;
    QString why;
    if (stat(native.constData(), &folder) != 0)
        why = SystemReason(errno);
    else
        ReadWriters(AFolder, folder, writers, why);
    if (!why.isEmpty())
        return QStringLiteral("The data folder \"%1\" cannot be examined: %2.").arg(AFolder, why);
    if (writers.Everyone)
        return QStringLiteral("The data folder \"%1\" can be written by every user, who could lay files there that the "
                              "program would read. Take that right away: chmod o-w \"%1\"")
            .arg(AFolder);
    // The groups the folder is shared through: those of them this user is not in are refused below.
    QList<gid_t> share = writers.Groups;
    if (writers.OwnGroup)
        share.prepend(folder.st_gid);
    share.erase(std::remove_if(share.begin(), share.end(), [](gid_t g) { return !ProcessInGroup(g); }), share.end());
    // Whoever owns the folder can swap every file in it; only a member of the group it is shared
    // through is trusted with that.
    if (!OwnOrSystem(folder.st_uid) &&
        std::none_of(share.begin(), share.end(), [&](gid_t g) { return UserInGroup(folder.st_uid, g); }))
        return QStringLiteral("The data folder \"%1\" belongs to the user %2, who can change or swap every file in it, "
                              "and VeltranaDMS is being run as another user (%3). Start it as %2, or set "
                              "VELTRANA_DATA_DIR to a folder of your own.")
            .arg(AFolder, UserName(folder.st_uid), UserName(geteuid()));
    TForeignWriter foreign;
    if (ForeignWriter(writers, folder.st_gid, AFolder, foreign))
        return QStringLiteral("The data folder \"%1\" can be written by %2, who could lay files there that the program "
                              "would read. Take that right away: %3")
            .arg(AFolder, foreign.Who, foreign.Fix);
    for (const TDataFile& file : AFiles) {
        const QString refusal = FileRefusal(AFolder + QLatin1Char('/') + file.Name, file.Kind, share);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}
