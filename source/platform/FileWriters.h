#pragma once
// Who besides its owner may write a file or folder: what its mode says and, where it carries one,
// what its POSIX access ACL adds (an ACL shows only as the group bits of the mode). And who is in
// a group, by the user database.
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

struct TWriters
{
    bool Everyone = false;   // the bits of all other users
    bool OwnGroup = false;   // the file's own group
    QList<gid_t> Groups;   // groups named in the ACL
    QList<uid_t> Users;   // users named in the ACL
};

// The writers of APath (followed when it is a link) whose status AStat is; an ACL entry counts
// only with what its mask leaves. A file system without ACLs gives what the mode says. False, with
// the system's reason, when the ACL cannot be read.
bool ReadWriters(const QString& APath, const struct stat& AStat, TWriters& AWriters, QString& AReason);

// The user database's members of AGroup are AUser alone (or none), besides root: a user private
// group, for instance. Its listed members and the users whose own group it is count.
bool GroupOnlyOf(gid_t AGroup, uid_t AUser);

// The user database puts AUser in AGroup (as his own group or a listed one).
bool UserInGroup(uid_t AUser, gid_t AGroup);

// This process has AGroup among its groups.
bool ProcessInGroup(gid_t AGroup);

// The name of the user or group, its number when it has none.
QString UserName(uid_t AUser);
QString GroupName(gid_t AGroup);
