#pragma once
// A local user made for one test and taken away after it, with a home folder of its own below
// /home that only it may write; programs started through Prepare() run as that user. Only root
// can make one: Made() is false otherwise.
#include <QProcess>
#include <QString>

#include <sys/types.h>

class TThrowawayUser
{
public:
    TThrowawayUser();
    ~TThrowawayUser();
    TThrowawayUser(const TThrowawayUser&) = delete;
    TThrowawayUser& operator=(const TThrowawayUser&) = delete;

    bool Made() const { return FMade; }
    QString Home() const { return FHome; }
    uid_t Uid() const { return FUid; }
    // The process starts as this user, in its home folder.
    void Prepare(QProcess& AProcess) const;

private:
    QString FName;
    QString FHome;
    uid_t FUid = 0;
    gid_t FGid = 0;
    bool FMade = false;
};
