#pragma once
// The person the program tests start the program as. Run as root (as CI runs them), the tests make
// a local user for her, one for the test program, so that the program's instance lock and the
// copies a start ends are hers alone: no other copy of the program on the machine (a developer's
// look at the windows, another checkout's tests) can end the tests' copies, nor they it. Run as a
// normal user, she is that user, with his real lock and beside his other copies.
//
//     class ProgramTest : public ::testing::Test
//     {
//         TTestPersonFolder FFolder;   // the test's folder is hers
//         TPersonLockGuard FLock;      // what her copies lay on the way to her lock goes after the test
//     };
//     TestPerson().Prepare(process);   // the process starts as her
#include "platform/FileDescriptor.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <sys/types.h>

class TOtherUser;

class TTestPerson
{
public:
    TTestPerson();
    ~TTestPerson();
    TTestPerson(const TTestPerson&) = delete;
    TTestPerson& operator=(const TTestPerson&) = delete;

    // She is a user made for the tests, not the one running them.
    bool Separate() const { return FUser != nullptr; }
    uid_t Uid() const;
    // Her home in the password database, where the program keeps her lock.
    QString Home() const;

    // The process starts as her. What the test laid as root in the current folder is made hers
    // first (GiveLaidByRoot), as if she had laid it.
    void Prepare(QProcess& AProcess) const;
    // Makes APath (a link itself, not what it leads to) hers, with her group; false when it cannot.
    bool Give(const QString& APath) const;
    // Gives her AFolder and what root laid in it. A folder of another user's stays his, with what
    // is in it: the test gave it to him.
    bool GiveLaidByRoot(const QString& AFolder) const;

private:
    std::unique_ptr<TOtherUser> FUser;   // none when she is the user running the tests
};

// The built program as the tests start it, where every user may run it: the build's own file, or
// a link to it (a copy across file systems) in a folder anyone may enter when the build's folders
// keep other users out.
QString TestProgram();

// The test program's person, made at its first use and removed when the tests end.
const TTestPerson& TestPerson();

// A user's instance lock where the program places it: below his home folder in the password
// database, whatever HOME says.
QString LockPathOf(uid_t AUser);
// The test person's.
QString PersonLockPath();

// Holds the test person's instance lock, as a copy of hers would, until the descriptor goes: what
// is missing on the way is made, and hers. None when the lock cannot be had.
TFileDescriptor HoldPersonLock();

// What the programs a test starts lay on the way to the instance lock (the lock file and the
// folders that were missing) is removed when the guard goes; what was there before stays.
class TPersonLockGuard
{
public:
    explicit TPersonLockGuard(const QString& ALock = PersonLockPath());
    ~TPersonLockGuard();
    TPersonLockGuard(const TPersonLockGuard&) = delete;
    TPersonLockGuard& operator=(const TPersonLockGuard&) = delete;

private:
    QStringList FMissing;   // the lock file first, then its folders upwards
};

// The test's folder as the test main lays it (HOME and the XDG folders inside it, the current
// folder), made inside the test person's home and hers, so that the copies started as her may use
// it. Where she is the user running the tests, the test main's own folder stays.
class TTestPersonFolder
{
public:
    TTestPersonFolder();
    ~TTestPersonFolder();
    TTestPersonFolder(const TTestPersonFolder&) = delete;
    TTestPersonFolder& operator=(const TTestPersonFolder&) = delete;

private:
    QString FBack;   // the test main's folder, current again when the guard goes
    std::unique_ptr<QTemporaryDir> FDir;
};
