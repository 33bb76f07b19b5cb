// The data folder on a computer with another person on it: what he laid there, or may change, is
// never read, and a folder shared through a group works as before.
#include "model/_svc.DB.h"
#include "platform/SQLite.h"
#include "support/OtherUser.h"
#include "support/UnitsFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>

#include <optional>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The defaulted operator== compares all three members, so a change to any file's bytes, mode bits
// or owner makes the before and after snapshots differ.
struct TEntry
{
    QByteArray Bytes;
    mode_t Mode = 0;
    uid_t Owner = 0;
    friend bool operator==(const TEntry&, const TEntry&) = default;
};

// Every name of the folders with its bytes, mode and owner (links not followed).
QMap<QString, TEntry> Snapshot(const QStringList& AFolders)
{
    QMap<QString, TEntry> all;
    for (const QString& folder : AFolders) {
        const QDir dir(folder);
        QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // The folder itself is recorded under ".", so a change to its own mode or owner is caught
        // as well.
        names << QStringLiteral(".");
        for (const QString& name : names) {
            const QString path = dir.filePath(name);
            struct stat st {};
            // lstat describes a link itself and not its target, so a link is recorded with its own
            // mode and owner, and with empty bytes because S_ISREG is false for it.
            lstat(QFile::encodeName(path).constData(), &st);
            QFile f(path);
            TEntry e {
                S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), st.st_mode, st.st_uid};
            all[path] = e;
        }
    }
    return all;
}

void Write(const QString& APath, const QByteArray& ABytes, mode_t AMode)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ABytes);
    f.close();
    // The mode is set after writing so the umask cannot trim bits such as o+w that the cases
    // depend on.
    ASSERT_EQ(chmod(QFile::encodeName(APath).constData(), AMode), 0);
}

QByteArray ConfNaming(const QString& ADatabase)
{
    // Replaces the quoted default database name in the shipped db.conf with ADatabase; a template
    // without that exact quoted text comes back unchanged.
    return TDB::ResourceText(QStringLiteral("db.conf"))
        .replace(QStringLiteral("\"db.s3db\""), "\"" + ADatabase + "\"")
        .toUtf8();
}

// While it lives, this process is also a member of the group AGroup.
class TMemberOf
{
public:
    // getgroups with a count of 0 returns only the number of groups, which sizes FBefore; the
    // second call fills it, and the resize keeps just what it wrote.
    explicit TMemberOf(gid_t AGroup) : FBefore(static_cast<size_t>(getgroups(0, nullptr)))
    {
        FBefore.resize(static_cast<size_t>(getgroups(static_cast<int>(FBefore.size()), FBefore.data())));
        std::vector<gid_t> with = FBefore;
        with.push_back(AGroup);
        // setgroups usually needs privilege; when it fails FJoined stays false, the destructor
        // restores nothing, and the caller can see the failure through Joined.
        FJoined = setgroups(with.size(), with.data()) == 0;
    }
    ~TMemberOf()
    {
        if (FJoined)
            setgroups(FBefore.size(), FBefore.data());
    }
    bool Joined() const { return FJoined; }

private:
    std::vector<gid_t> FBefore;
    bool FJoined = false;
};

// Lets the users or groups of ASpec ("u:%1:rwx", %1 his name) write APath through its ACL.
bool Allow(const QString& APath, const char* ASpec, const TOtherUser& AHim)
{
    // A null ASpec means no ACL entry is wanted and counts as success; otherwise success is
    // setfacl exiting with 0.
    return !ASpec ||
        QProcess::execute("setfacl", {"-m", QString::fromLatin1(ASpec).replace("%1", AHim.Name()), APath}) == 0;
}

TEST(DataFolderTrust, WhatAnotherUserMayHaveLaidIsNeverRead)
{
    TOtherUser him;
    // Each case needs a second account to own files; without one the test is skipped and the
    // helper's reason is reported.
    if (!him.Made()) {
        GTEST_SKIP() << him.Why().toStdString();
    }
    enum TWhose { wMine, wHis, wHisLink, wMyLinkToHis, wNone };
    struct TFile
    {
        TWhose Whose;
        mode_t Mode;
        const char* Acl = nullptr;   // entries added to its ACL
    };
    const struct
    {
        const char* Name;
        TWhose FolderOwner;   // wMine or wHis
        mode_t FolderMode;
        bool FolderHisGroup;   // the folder's group is his
        bool MeInHisGroup;
        TFile Conf, Mapping;
        QString Refusal;   // the file or folder named, relative to the data folder ("." the folder); empty: starts
        const char* Fix;   // what the refusal says, %1 the file or folder named, %2 his name
        const char* FolderAcl = nullptr;
        TFile Database = {wNone, 0};   // db.s3db in the data folder, which db.conf then names
    } cases[] = {
        {"his folder everyone may write", wHis, 0777, false, false, {wHis, 0666}, {wNone, 0}, ".", "chmod o-w \"%1\""},
        {"his sticky folder everyone may write", wHis, 01777, false, false, {wHis, 0666}, {wNone, 0}, ".",
            "chmod o-w \"%1\""},
        {"my folder everyone may write", wMine, 0777, false, false, {wMine, 0644}, {wMine, 0644}, ".",
            "chmod o-w \"%1\""},
        {"db.conf everyone may write", wMine, 0755, false, false, {wMine, 0666}, {wMine, 0644}, "db.conf",
            "chmod o-w \"%1\""},
        {"db.mapping everyone may write", wMine, 0755, false, false, {wMine, 0644}, {wMine, 0666}, "db.mapping",
            "chmod o-w \"%1\""},
        {"his db.conf in my folder", wMine, 0755, false, false, {wHis, 0644}, {wMine, 0644}, "db.conf", "rm \"%1\""},
        {"his db.mapping in my folder", wMine, 0700, false, false, {wMine, 0600}, {wHis, 0600}, "db.mapping",
            "rm \"%1\""},
        {"his link as db.conf", wMine, 0755, false, false, {wHisLink, 0644}, {wNone, 0}, "db.conf", "rm \"%1\""},
        {"my link to his file", wMine, 0755, false, false, {wMyLinkToHis, 0644}, {wNone, 0}, "../theirs/his.conf",
            "rm \"%1\""},
        {"his folder only he may write", wHis, 0755, false, false, {wHis, 0644}, {wHis, 0644}, ".",
            "belongs to the user %2"},
        {"his folder that an ACL lets me write", wHis, 0755, false, false, {wHis, 0644}, {wHis, 0644}, ".",
            "belongs to the user %2", "u:root:rwx"},
        {"his folder of a group I am not in", wHis, 02770, true, false, {wHis, 0660}, {wHis, 0660}, ".",
            "belongs to the user %2"},
        {"my folder of a group I am not in", wMine, 02770, true, false, {wHis, 0660}, {wHis, 0660}, ".",
            "chmod g-w \"%1\""},
        {"my folder that an ACL lets him write", wMine, 0755, false, false, {wMine, 0644}, {wMine, 0644}, ".",
            "setfacl -x u:%2 \"%1\"", "u:%1:rwx"},
        {"my db.conf that an ACL lets his group write", wMine, 0755, false, false, {wMine, 0644, "g:%1:rw"},
            {wMine, 0644}, "db.conf", "setfacl -x g:%2 \"%1\""},
        {"his db.s3db in my folder", wMine, 0755, false, false, {wMine, 0644}, {wMine, 0644}, "db.s3db",
            "mv \"%1\" \"%1.refused\"", nullptr, {wHis, 0644}},
        {"my db.s3db everyone may write", wMine, 0700, false, false, {wMine, 0600}, {wMine, 0600}, "db.s3db",
            "chmod o-w \"%1\"", nullptr, {wMine, 0666}},
        {"my db.conf naming his database in his folder", wMine, 0755, false, false, {wMine, 0644}, {wMine, 0644},
            "../theirs", "belongs to the user %2"},
        {"my folder shared with him through his group", wMine, 02770, true, true, {wHis, 0660}, {wHis, 0660}, "", ""},
        {"his folder shared with me through his group", wHis, 0770, true, true, {wHis, 0660}, {wMine, 0660}, "", ""},
        {"my folder and files for my group", wMine, 0770, false, false, {wMine, 0660}, {wMine, 0660}, "", ""},
        {"his ACL entry that the mask leaves without writing", wMine, 0755, false, false, {wMine, 0644}, {wMine, 0644},
            "", "", "u:%1:rwx,m::rx"},
    };
    const QString start = QDir::currentPath();
    // Every row changes the current folder; the guard puts the starting folder back even when an
    // ASSERT leaves the test early.
    const auto back = qScopeGuard([&] { QDir::setCurrent(start); });
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir::setCurrent(start);
        // Each row works under its own row-N folder, so files, owners and ACLs of one case cannot
        // leak into the next.
        const QString root = QDir(start).absoluteFilePath(QStringLiteral("row-%1").arg(row++));
        const QString data = root + "/data", theirs = root + "/theirs";
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QDir().mkpath(theirs));
        // His own database, which the person's next readings must never reach.
        const QString hisDatabase = theirs + "/his.s3db";
        // His database, his.conf and the theirs folder are all handed to him, so a data folder
        // that leads there reaches only files he owns.
        TSQLiteDatabase::CreateFromSchema(hisDatabase, TDB::ResourceText(QStringLiteral("schema.sql")));
        ASSERT_EQ(chmod(QFile::encodeName(hisDatabase).constData(), 0666), 0);
        ASSERT_TRUE(him.Give(hisDatabase));
        Write(theirs + "/his.conf", ConfNaming(hisDatabase), 0644);
        ASSERT_TRUE(him.Give(theirs + "/his.conf"));
        ASSERT_TRUE(him.Give(theirs));
        // An empty Refusal means the start is expected to succeed.
        const bool refused = !c.Refusal.isEmpty();
        const auto lay = [&](const QString& AName, const TFile& AFile, const QByteArray& ABytes) {
            const QString path = data + "/" + AName;
            switch (AFile.Whose) {
            case wNone: return;
            case wMine:
            case wHis:
                Write(path, ABytes, AFile.Mode);
                if (AFile.Whose == wHis) {
                    ASSERT_TRUE(him.Give(path));
                } else if (c.FolderHisGroup) {
                    // In a folder whose group is his, my files are also given his group, as files
                    // in a group-shared folder would have.
                    ASSERT_EQ(lchown(QFile::encodeName(path).constData(), geteuid(), him.Gid()), 0);
                }
                ASSERT_TRUE(Allow(path, AFile.Acl, him));
                return;
            case wHisLink:
            case wMyLinkToHis:
                // Both link kinds point at his.conf; only wHisLink is then handed to him, so only
                // that link is itself his.
                ASSERT_TRUE(QFile::link(theirs + "/his.conf", path));
                if (AFile.Whose == wHisLink) {
                    ASSERT_TRUE(him.Give(path));
                }
                return;
            }
        };
        // A case with a database lays a copy of his database's bytes as db.s3db, so these cases
        // differ from each other only by owner and mode.
        if (c.Database.Whose != wNone) {
            QFile database(hisDatabase);
            ASSERT_TRUE(database.open(QIODevice::ReadOnly));
            lay(QStringLiteral("db.s3db"), c.Database, database.readAll());
        }
        // Refused cases without their own db.s3db make db.conf name his database, so a start that
        // went on would reach his file; every other case names the local db.s3db.
        const bool namesHis = refused && c.Database.Whose == wNone;
        lay(QStringLiteral("db.conf"), c.Conf,
            namesHis ? ConfNaming(hisDatabase) : ConfNaming(QStringLiteral("db.s3db")));
        lay(QStringLiteral("db.mapping"), c.Mapping, TDB::ResourceText(QStringLiteral("db.mapping")).toUtf8());
        // his.log is a file of his in the data folder; in refused cases the snapshot comparison
        // shows it was left as it was.
        Write(data + "/his.log", "his log", 0644);
        ASSERT_TRUE(him.Give(data + "/his.log"));
        if (c.FolderOwner == wHis) {
            ASSERT_TRUE(him.Give(data));
        } else if (c.FolderHisGroup) {
            ASSERT_EQ(lchown(QFile::encodeName(data).constData(), geteuid(), him.Gid()), 0);
        }
        ASSERT_EQ(chmod(QFile::encodeName(data).constData(), c.FolderMode), 0);   // chown drops the setgid bit
        ASSERT_TRUE(Allow(data, c.FolderAcl, him));
        // The extra group lasts only while member lives, which is to the end of this row.
        std::optional<TMemberOf> member;
        if (c.MeInHisGroup) {
            member.emplace(him.Gid());
            ASSERT_TRUE(member->Joined());
        }
        // Taken after every file, owner, mode and ACL is in place and before the start, so any
        // change the start makes shows in the final comparison.
        const QMap<QString, TEntry> before = Snapshot({data, theirs});

        ASSERT_TRUE(QDir::setCurrent(data));
        QString told;
        try {
            // Building the fixture runs the program's start in the data folder; only
            // EDataFolderUnsafe is caught, so any other exception fails the test.
            const TUnitsFixture fixture;
        } catch (const EDataFolderUnsafe& e) {
            told = e.Message();
        }
        QDir::setCurrent(start);
        if (!refused) {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
            EXPECT_TRUE(QFile::exists(data + "/db.s3db"));
            continue;
        }
        // "." names the data folder itself; any other refusal is resolved against it, so
        // "../theirs" becomes the row's theirs folder.
        const QString named = c.Refusal == "." ? data : QDir::cleanPath(data + "/" + c.Refusal);
        EXPECT_TRUE(told.contains("\"" + named + "\"")) << told.toStdString();
        // For "his folder only he may write", the expected text is "belongs to the user" followed
        // by his account name.
        const QString fix = QString::fromLatin1(c.Fix).replace("%1", named).replace("%2", him.Name());
        EXPECT_TRUE(told.contains(fix)) << told.toStdString();
        EXPECT_EQ(Snapshot({data, theirs}), before) << "something of his was touched";
    }
}

}   // namespace
