#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// flush() reports the error of the last buffered block, which commit() would swallow.
bool Flush(QSaveFile& AFile, QString& AReason)
{
    if (!AFile.flush()) {
        // A write cut short gives no reason of its own; trying the rest once more gives the
        // system's ("No space left on device").
        AFile.flush();
        AReason = AFile.errorString();
        AFile.cancelWriting();
        return false;
    }
    if (AFile.error() != QFileDevice::NoError) {
        AReason = AFile.errorString();
        AFile.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

bool WriteSaveFile(QSaveFile& AFile, const QByteArray& ABytes, QString& AReason)
{
    // A write the disk cut short is tried again for the rest: that try fails with the system's
    // reason, or the bytes got through after all.
    for (qsizetype done = 0; done < ABytes.size();) {
        const qint64 written = AFile.write(ABytes.constData() + done, ABytes.size() - done);
        if (written <= 0) {
            AReason = AFile.errorString();
            AFile.cancelWriting();
            return false;
        }
        done += written;
    }
    return Flush(AFile, AReason);
}

bool CommitSaveFile(QSaveFile& AFile, QString& AReason)
{
    if (!Flush(AFile, AReason))
        return false;
    if (!AFile.commit()) {
        AReason = AFile.errorString();
        return false;
    }
    return true;
}

namespace {

QString SystemReason(int AErrno) { return QString::fromLocal8Bit(std::strerror(AErrno)); }

// The file a save under AFileName writes: AFileName, or where the person's own links lead from it.
// False, with the reason, for a link that belongs to another user.
bool SaveTarget(const QString& AFileName, QString& ATarget, QString& AReason)
{
    QString name = QFileInfo(AFileName).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray path = QFile::encodeName(name);
        struct stat entry {};
        if (::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            ATarget = name;
            return true;
        }
        // In a folder others can write, another user's link may have been planted to take the file.
        if (entry.st_uid != ::geteuid()) {
            AReason = QStringLiteral("the name is a link that belongs to another user");
            return false;
        }
        QByteArray to(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), to.data(), static_cast<size_t>(to.size()));
        if (length < 0) {
            AReason = SystemReason(errno);
            return false;
        }
        to.truncate(length);
        name = QDir::cleanPath(QDir(QFileInfo(name).absolutePath()).absoluteFilePath(QFile::decodeName(to)));
    }
    AReason = SystemReason(ELOOP);
    return false;
}

// Creates a new file beside ATarget under a name nobody had; never opens an existing entry.
int CreateBeside(const QByteArray& ATarget, QByteArray& ATemp)
{
    for (int tries = 0; tries < 100; ++tries) {
        ATemp = ATarget + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        // 0666: the person's umask decides, as for any file a desktop program saves.
        const int fd = ::open(ATemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int AFd, const QByteArray& ABytes)
{
    for (qsizetype done = 0; done < ABytes.size();) {
        const ssize_t written = ::write(AFd, ABytes.constData() + done, static_cast<size_t>(ABytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

bool WriteWholeFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason)
{
    QString target;
    if (!SaveTarget(AFileName, target, AReason))
        return false;
    const QByteArray final = QFile::encodeName(target);
    struct stat earlier {};
    const bool existed = ::lstat(final.constData(), &earlier) == 0;
    if (existed && S_ISDIR(earlier.st_mode)) {
        AReason = SystemReason(EISDIR);
        return false;
    }
    if (existed && ::access(final.constData(), W_OK) != 0) {
        AReason = SystemReason(errno);   // a file the person may not change is not replaced either
        return false;
    }
    QByteArray temp;
    const int fd = CreateBeside(final, temp);
    if (fd < 0) {
        AReason = SystemReason(errno);
        return false;
    }
    const auto fail = [&](int AErrno) {
        ::close(fd);
        ::unlink(temp.constData());
        AReason = SystemReason(AErrno);
        return false;
    };
    // Another user's file may have been laid with a mode that lets him read what replaces it.
    const mode_t mode = earlier.st_uid == ::geteuid() ? earlier.st_mode & 07777 : 0600;
    if (existed && S_ISREG(earlier.st_mode) && ::fchmod(fd, mode) != 0)
        return fail(errno);
    if (!WriteAll(fd, ABytes))
        return fail(errno);
    if (::fsync(fd) != 0 && errno != EINVAL)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        AReason = SystemReason(error);
        return false;
    }
    // rename replaces the entry under the name, a link planted there since included: it never
    // writes through one.
    if (::rename(temp.constData(), final.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        AReason = SystemReason(error);
        return false;
    }
    return true;
}
