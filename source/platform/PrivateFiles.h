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
