#pragma once
// Another person on the same computer: a local user of its own, with a home folder below /home
// that only he may write, made with useradd for one test and removed with userdel (home and all)
// when it ends. Only root can make one; Made() is false otherwise, and the test skips.
//
//     TOtherUser other;
//     if (!other.Made()) GTEST_SKIP() << other.Why();
//     other.Give("theirs/db.conf");   // the file is his now
#include <QProcess>
#include <QString>

#include <sys/types.h>

class TOtherUser
{
public:
    TOtherUser();
    ~TOtherUser();
    TOtherUser(const TOtherUser&) = delete;
    TOtherUser& operator=(const TOtherUser&) = delete;

    bool Made() const { return FMade; }
    const QString& Why() const { return FWhy; }
    const QString& Name() const { return FName; }
    uid_t Uid() const { return FUid; }
    // His own group, which useradd made with him.
    gid_t Gid() const { return FGid; }
    QString Home() const { return FHome; }

    // The process starts as him, in his home folder.
    void Prepare(QProcess& AProcess) const;
    // The process starts as him (his user and his own group alone), from the folder it is given.
    void RunAsHim(QProcess& AProcess) const;

    // Makes APath (a link itself, not what it leads to) his, with his group; false when it cannot.
    bool Give(const QString& APath) const;

    // Makes him a member of AOwner's own group as well, as "usermod -a -G" does; false when it cannot.
    bool JoinGroupOf(const TOtherUser& AOwner);

private:
    bool FMade = false;
    QString FWhy;
    QString FName;
    QString FHome;
    uid_t FUid = 0;
    gid_t FGid = 0;
};
