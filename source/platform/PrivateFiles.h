#pragma once
// Folders and files that hold the person's health data or guard it: made for this user alone,
// whatever the umask, and never through a symbolic link.
#include <QString>

#include <sys/types.h>

// Makes the folders of APath that are missing, each with the mode AMode exactly. Folders that
// exist keep their mode. False, with the system's reason, when a folder cannot be made or a part
// of the path is not a folder.
bool MakeFolderPath(const QString& APath, mode_t AMode, QString& AReason);

// Opens the folder for openat(): a real folder (not a symbolic link) that this user owns and that
// neither the group nor others may write. -1 with the reason otherwise.
int OpenOwnFolder(const QString& APath, QString& AReason);

// Makes the folder APath, when it belongs to this user, this user's alone: the folder 0700 and the
// files directly in it that are this user's 0600 (links and what others own stay as they are).
// Anything else is left alone. False, with the system's reason, when a mode cannot be set.
bool MakeFolderPrivate(const QString& APath, QString& AReason);

// Lays a new file (never one that exists, never through a symbolic link) holding ABytes, with the
// mode 0600 exactly. False, with the system's reason, when it cannot; nothing is left behind then.
bool CreatePrivateFile(const QString& AFileName, const QByteArray& ABytes, QString& AReason);

// While it exists, files and folders this process makes are made for this user alone (umask 077),
// so no one else can open a file in the moment between its making and a change of its mode.
class TPrivateUmask
{
public:
    TPrivateUmask();
    ~TPrivateUmask();
    TPrivateUmask(const TPrivateUmask&) = delete;
    TPrivateUmask& operator=(const TPrivateUmask&) = delete;

private:
    mode_t FBefore;
};
