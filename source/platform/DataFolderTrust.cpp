#include "platform/DataFolderTrust.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

bool InOwnGroups(gid_t AGroup)
{
    if (AGroup == getegid())
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, AGroup) != groups.begin() + got;
}

// Only this user and the system's administrator: anyone else who owns a file may change it.
bool OwnOrSystem(uid_t AOwner)
{
    return AOwner == geteuid() || AOwner == 0;
}

QString RemoveFix(const QString& AFile)
{
    return QStringLiteral(" Remove it, and the program lays its own at the next start: rm \"%1\"").arg(AFile);
}

}   // namespace

QString DataFolderRefusal(const QString& AFolder, const QStringList& AFileNames)
{
    struct stat folder;
    if (stat(QFile::encodeName(AFolder).constData(), &folder) != 0)
        return QStringLiteral("The data folder \"%1\" cannot be examined: %2.").arg(AFolder, SystemReason(errno));
    if (folder.st_mode & S_IWOTH)
        return QStringLiteral("The data folder \"%1\" can be written by every user, who could lay files there that the "
                              "program would read. Take that right away: chmod o-w \"%1\"")
            .arg(AFolder);
    // Whoever the folder's group lets lay files in it is trusted with them.
    const bool shared = (folder.st_mode & S_IWGRP) && (folder.st_uid == geteuid() || InOwnGroups(folder.st_gid));
    for (const QString& name : AFileNames) {
        const QString file = AFolder + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(file);
        struct stat entry;
        if (lstat(native.constData(), &entry) != 0) {
            if (errno == ENOENT)
                continue;
            return QStringLiteral("The file \"%1\" cannot be examined: %2.").arg(file, SystemReason(errno));
        }
        QString shown = file;
        if (S_ISLNK(entry.st_mode)) {
            if (!shared && !OwnOrSystem(entry.st_uid))
                return QStringLiteral("The file \"%1\" is a link that belongs to another user, who can change where it "
                                      "leads.")
                           .arg(file) +
                    RemoveFix(file);
            if (stat(native.constData(), &entry) != 0)
                continue;   // leads nowhere: laying the file there fails and says so
            shown = QFileInfo(file).canonicalFilePath();
        }
        if (!shared && !OwnOrSystem(entry.st_uid))
            return QStringLiteral("The file \"%1\" belongs to another user, who can change it.").arg(shown) +
                RemoveFix(shown);
        if (entry.st_mode & S_IWOTH)
            return QStringLiteral(
                "The file \"%1\" can be written by every user. Take that right away: chmod o-w \"%1\"")
                .arg(shown);
    }
    return QString();
}
