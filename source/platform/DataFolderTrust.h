#pragma once
// Whether the files the program reads from its data folder are the ones its user meant: no one
// else may have laid them or be able to change them.
#include <QList>
#include <QString>

// What mends a file of the data folder that someone else laid or may change.
enum class TDataFileKind {
    dfLaidAgain,   // the program lays its own when it is missing: it may go
    dfKept   // holds what the person keeps (the database, a picture): moved aside, never removed
};

struct TDataFile
{
    QString Name;
    TDataFileKind Kind = TDataFileKind::dfLaidAgain;
};

// Empty when the files AFiles of the folder AFolder (missing ones included: the program lays
// them) may be relied on. Otherwise the reason, naming the folder or file and what mends it.
// Who may write is read from the mode and from the access ACL. The folder belongs to this user or
// root, or is shared through a group of this user's that its owner is in too; besides its owner
// only this user, root and the groups this user is in may write it, never every user (sticky or
// not: anyone may lay a file before the first start there). A file, or a link under its name,
// belongs to this user or root (in a shared folder also to a member of its groups) and has no
// other writers than the folder may have.
QString DataFolderRefusal(const QString& AFolder, const QList<TDataFile>& AFiles);
