#pragma once
// Several files replaced together or not at all: each new content is written whole beside its file
// first, and only when every one is complete are they put in place. A failure on the way leaves
// every earlier file as it was, and a later step that fails can put them back.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QSaveFile;

class TSaveFileSet
{
public:
    TSaveFileSet();
    // Files written but not put in place are dropped; after a Commit the earlier files' copies go.
    ~TSaveFileSet();
    TSaveFileSet(const TSaveFileSet&) = delete;
    TSaveFileSet& operator=(const TSaveFileSet&) = delete;

    // A file that does not exist yet is made with the mode 0600 when APrivate; a file that exists
    // keeps its mode either way when it is the person's, and becomes 0600 when another user's.
    void Add(const QString& AFileName, const QByteArray& ABytes, bool APrivate = false);
    // Writes and puts in place every file added. On failure returns false with the file and the
    // system's reason ("No space left on device"); then no file has changed.
    bool Commit(QString& AFileName, QString& AReason);
    // After a successful Commit: every earlier file back as it was, a file that did not exist gone.
    void Rollback();

private:
    struct TEntry;
    void PutBack(size_t ACount);
    void DropKept();

    std::vector<std::unique_ptr<TEntry>> FEntries;
};
