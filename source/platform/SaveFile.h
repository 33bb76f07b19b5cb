#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// QSaveFile (Qt 6.4) puts its new file over the old one even when the last buffered write failed,
// so a full disk would leave an empty or cut file behind a "done". These helpers put the new file
// in place only when every byte reached it, and otherwise leave the earlier file as it was.

// Writes all of ABytes into the open AFile and flushes it, so a full disk shows here, before
// anything is replaced. On failure cancels AFile and returns false with the system's reason.
bool WriteSaveFile(QSaveFile& AFile, const QByteArray& ABytes, QString& AReason);

// Flushes AFile and commits it when nothing failed; otherwise cancels it. On failure returns false
// with the system's reason ("No space left on device") in AReason.
bool CommitSaveFile(QSaveFile& AFile, QString& AReason);

// Writes ABytes as the whole new content of AFileName: into a new file beside it, put in its place
// when every byte reached the disk. The person's own link is followed as before; a link another
// user owns is not (it may have been planted in a shared folder), and neither is one that appears
// under the name while the file is written. On failure returns false with the system's reason in
// AReason; the earlier file, if any, is untouched. A new file gets the person's umask; a replaced
// one keeps its permissions when it was the person's, and is the person's alone (0600) otherwise.
bool WriteWholeFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason);

