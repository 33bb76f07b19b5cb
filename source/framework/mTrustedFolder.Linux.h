#pragma once
// A folder reached only through folders that no one but the user and root can change, so no one
// else can move it away or swap a symbolic link on the way while the program relies on it.
#include "platform/FileDescriptor.h"

#include <QString>

// Opens APath/AMade for openat() and fstat(), entering one folder at a time from the root: every
// folder entered, the root included, must belong to this user or to root, and no one else may
// write in it: not every user, no user its ACL names, and a group only when it has no member but
// this user (a user private group). A symbolic link met on the way is followed only because the
// folder holding it passed these checks, and the folders of its target are checked the same way.
// The folders of AMade (relative to APath) that are missing are made with mode 0700; APath itself
// must exist. With ABase (an open folder the caller vouches for), APath is relative to it.
// None, with the folder and the reason in AReason, when no such folder can be had.
TFileDescriptor OpenTrustedFolder(const QString& APath, const QString& AMade, QString& AReason, int ABase = -1);
