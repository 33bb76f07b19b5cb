/*
 * Makes folders and files for the effective user alone through POSIX calls, checking and changing
 * modes on open descriptors so the result applies to the object actually opened. CreatePrivateFile
 * and MakeFolderPath set exact modes whatever the umask; TPrivateUmask narrows the umask around
 * such work.
 */
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int AError) { return QString::fromLocal8Bit(std::strerror(AError)); }

} // namespace

bool MakeFolderPath(const QString& APath, mode_t AMode, QString& AReason)
{
    // Empty parts are skipped and a leading slash is kept, so "/x//y/" tries "/x" and then "/x/y";
    // an empty path makes nothing and returns true.
    const QStringList parts = APath.split(QLatin1Char('/'));
    QString path = APath.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += part;
        const QByteArray native = QFile::encodeName(path);
        if (mkdir(native.constData(), AMode) == 0) {
            // The umask may have taken bits away; only a folder made here is set.
            if (chmod(native.constData(), AMode) != 0) {
                AReason = SystemReason(errno);
                return false;
            }
            continue;
        }
        const int error = errno;
        struct stat st;
        // An existing entry passes only when it is a folder; otherwise the reason given is
        // ENOTDIR.
        if (error != EEXIST || stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            AReason = SystemReason(error == EEXIST ? ENOTDIR : error);
            return false;
        }
    }
    return true;
}

int OpenOwnFolder(const QString& APath, QString& AReason)
{
    // O_NOFOLLOW makes a symbolic link as the last part fail with ELOOP. On success the caller
    // owns the descriptor and must close it.
    const int fd = open(QFile::encodeName(APath).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        AReason = errno == ELOOP ? QStringLiteral("it is a symbolic link") : SystemReason(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
        AReason = SystemReason(errno);
    else if (st.st_uid != geteuid())
        AReason = QStringLiteral("it belongs to another user");
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        AReason = QStringLiteral("other users may write in it");
    else
        return fd;
    close(fd);
    return -1;
}

bool MakeFolderPrivate(const QString& APath, QString& AReason)
{
    const int fd = open(QFile::encodeName(APath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        AReason = SystemReason(errno);
        return false;
    }
    struct stat st;
    // A folder of another user, or one that fstat cannot read, is left alone and counts as
    // success.
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
        close(fd);
        return true;
    }
    // The folder first: from then on no one else can put another entry under a name looked at below.
    if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        AReason = SystemReason(errno);
        close(fd);
        return false;
    }
    // Once fdopendir succeeds, the DIR owns fd and closedir closes it; when it fails, fd is closed
    // by hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        AReason = SystemReason(errno);
        close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        struct stat file;
        // Links, ".", ".." and subfolders are not regular files and are skipped, as are files that
        // are already 0600.
        if (fstatat(fd, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)
            || file.st_uid != geteuid() || (file.st_mode & 07777) == 0600)
            continue;
        // Only the first failure's reason is kept; the loop still sets the remaining files.
        if (fchmodat(fd, entry->d_name, 0600, 0) != 0 && ok) {
            AReason = SystemReason(errno);
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

bool CreatePrivateFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason)
{
    const QByteArray native = QFile::encodeName(AFileName);
    // O_EXCL refuses any existing name, a link included, so the unlink on failure below only ever
    // removes a file made here.
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        AReason = SystemReason(errno);
        return false;
    }
    // The umask may clear bits of 0600, e.g. a umask of 0200 leaves 0400; fchmod restores the mode
    // exactly.
    bool ok = fchmod(fd, 0600) == 0;
    int error = ok ? 0 : errno;
    for (qsizetype done = 0; ok && done < ABytes.size();) {
        const ssize_t n = write(fd, ABytes.constData() + done, static_cast<size_t>(ABytes.size() - done));
        // An interrupted write is retried; a write of zero bytes counts as a full disk.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            error = n < 0 ? errno : ENOSPC;
        }
        done += n > 0 ? n : 0;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        AReason = SystemReason(error);
        unlink(native.constData());
    }
    return ok;
}

// umask returns the mask it replaces, which the destructor restores; the mask is per process, so
// other threads also see 077 meanwhile.
TPrivateUmask::TPrivateUmask() : FBefore(umask(077)) {}

TPrivateUmask::~TPrivateUmask() { umask(FBefore); }
