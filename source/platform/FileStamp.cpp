/*
 * Stamps a file by stat() on its absolute path, so a relative name and its absolute form give
 * equal stamps.
 */
#include "platform/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool TFileStamp::Of(const QString& AFileName, TFileStamp& AStamp)
{
    const QString path = QFileInfo(AFileName).absoluteFilePath();
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0)
        return false;
    // Seconds and nanoseconds as one count: tv_sec 2 and tv_nsec 5 give 2000000005.
    const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    AStamp = {path, static_cast<std::uint64_t>(s.st_dev), static_cast<std::uint64_t>(s.st_ino), static_cast<std::int64_t>(s.st_size),
              ns(s.st_mtim), ns(s.st_ctim)};
    return true;
}
