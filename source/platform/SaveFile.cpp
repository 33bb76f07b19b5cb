#include "SaveFile.h"

#include <QSaveFile>

bool CommitSaveFile(QSaveFile& AFile, QString& AReason)
{
    // flush() reports the error of the last buffered block, which commit() would swallow.
    if (!AFile.flush() || AFile.error() != QFileDevice::NoError) {
        AReason = AFile.errorString();
        AFile.cancelWriting();
        return false;
    }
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
    if (file.write(ABytes) != ABytes.size()) {
        AReason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, AReason);
}
