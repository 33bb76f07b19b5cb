#include "platform/FileWriters.h"

#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace {

// Who may write, by the mode and by what setfacl adds: an ACL shows only as the group bits of the
// mode, and its mask limits every entry but the owner's and everyone's.
TEST(FileWriters, ReadFromTheModeAndTheAcl)
{
    const struct
    {
        const char* Name;
        mode_t Mode;
        const char* Acl;   // given to setfacl -m after the mode
        bool Everyone, OwnGroup;
        QList<uid_t> Users;
        QList<gid_t> Groups;
    } cases[] = {
        {"nobody else", 0755, nullptr, false, false, {}, {}},
        {"its group", 0775, nullptr, false, true, {}, {}},
        {"every user", 0757, nullptr, true, false, {}, {}},
        {"a user the ACL names", 0700, "u:54321:rwx", false, false, {54321}, {}},
        {"a group the ACL names", 0750, "g:54322:w", false, false, {}, {54322}},
        {"its group through the ACL", 0700, "g::rwx,u:54321:r", false, true, {}, {}},
        {"entries the mask leaves without writing", 0755, "u:54321:rwx,g:54322:rwx,m::rx", false, false, {}, {}},
        {"every user through the ACL", 0700, "o::w,u:54321:r", true, false, {}, {}},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = QDir::current().absoluteFilePath(QString("f%1").arg(row++));
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), c.Mode), 0);
        if (c.Acl) {
            ASSERT_EQ(QProcess::execute("setfacl", {"-m", c.Acl, path}), 0) << "setfacl (package acl) is needed";
        }
        struct stat st;
        ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
        TWriters writers;
        QString reason;
        ASSERT_TRUE(ReadWriters(path, st, writers, reason)) << reason.toStdString();
        EXPECT_EQ(writers.Everyone, c.Everyone);
        EXPECT_EQ(writers.OwnGroup, c.OwnGroup);
        EXPECT_EQ(writers.Users, c.Users);
        EXPECT_EQ(writers.Groups, c.Groups);
    }
}

// A user private group has no member but its user; one that another user joins is no longer his
// alone, and root counts for no one.
TEST(FileWriters, WhoIsInAGroup)
{
    TOtherUser him;
    if (!him.Made()) {
        GTEST_SKIP() << him.Why().toStdString();
    }
    TOtherUser second;
    ASSERT_TRUE(second.Made()) << second.Why().toStdString();
    EXPECT_TRUE(GroupOnlyOf(him.Gid(), him.Uid()));
    EXPECT_FALSE(GroupOnlyOf(him.Gid(), second.Uid()));
    EXPECT_TRUE(UserInGroup(him.Uid(), him.Gid()));
    EXPECT_FALSE(UserInGroup(second.Uid(), him.Gid()));

    ASSERT_TRUE(second.JoinGroupOf(him)) << second.Why().toStdString();
    EXPECT_FALSE(GroupOnlyOf(him.Gid(), him.Uid()));
    EXPECT_TRUE(UserInGroup(second.Uid(), him.Gid()));
    EXPECT_EQ(UserName(him.Uid()), him.Name());
    EXPECT_EQ(GroupName(him.Gid()), him.Name());
}

}   // namespace
