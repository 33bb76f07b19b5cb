#include "SaveFile.h"

#include <QSaveFile>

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

bool WriteWholeFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        AReason = file.errorString();
        return false;
    }
    return WriteSaveFile(file, ABytes, AReason) && CommitSaveFile(file, AReason);
}
