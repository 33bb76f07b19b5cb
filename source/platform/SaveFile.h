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

// Writes ABytes as the whole new content of AFileName through a QSaveFile. On failure returns
// false with the system's reason in AReason; the earlier file, if any, is untouched.
bool WriteWholeFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason);
