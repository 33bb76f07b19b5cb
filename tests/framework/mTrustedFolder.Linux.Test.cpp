/*
 * Tests OpenTrustedFolder, which walks a relative path from a folder descriptor and succeeds only
 * when no other user can change any folder on the way. Each row lays out a tree under "walk" in
 * the current folder. It then expects either the missing folders made with mode 0700, or a refusal
 * whose reason names the cause. In every row no descriptor may be left open and nothing may be
 * written in a refused folder. Rows that give files to another user run only as root.
 */
#include "framework/mTrustedFolder.Linux.h"

#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a link reports itself rather than its target. It keeps the type bits, which is
// why modes are compared with S_IFDIR | 0700. A missing path gives 0.
mode_t ModeOf(const QString& APath)
{
    struct stat st = {};
    return lstat(QFile::encodeName(APath).constData(), &st) == 0 ? st.st_mode : 0;
}

// Counts this process's open descriptors by listing /proc/self/fd, a view that exists only on
// Linux.
int OpenDescriptors()
{
    return static_cast<int>(
        QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Makes the folder, then sets its mode and its owner, stopping at the first step that fails.
// Running chmod after mkpath keeps the mode independent of the umask. Giving the folder to a
// different owner works only as root, and the group is left as it is (-1).
bool Folder(const QString& APath, mode_t AMode, uid_t AOwner = geteuid())
{
    const QByteArray native = QFile::encodeName(APath);
    return QDir().mkpath(APath) && chmod(native.constData(), AMode) == 0 && chown(native.constData(), AOwner, -1) == 0;
}

// The walk from a folder the test vouches for, so the temp folder above it does not count. Every
// row opens "home" with ".cache/Veltrana/VeltranaDMS" below it, made where missing.
TEST(TrustedFolder, EntersOnlyFoldersNoOneElseCanChange)
{
    const QString root = QDir::current().absoluteFilePath("walk");
    const QString home = root + "/home", cache = home + "/.cache";
    // True when /tmp has all permission bits and the sticky bit. Without that the /tmp row cannot
    // be laid and is skipped below.
    const bool tmpOpen = (ModeOf("/tmp") & 01777) == 01777;
    const TOtherUser him;   // made only when the test runs as root
    if (geteuid() == 0) {
        ASSERT_TRUE(him.Made()) << him.Why().toStdString();
    }
    const struct
    {
        const char* name;
        std::function<bool()> lay;
        const char* told;   // a part of the reason (%1 his name); nullptr when the folder is had
        QString made;   // where the lock's folder is then
        QString untouched;   // a folder that must stay empty
        bool needsRoot = false;
    } cases[] = {
        {"missing folders are made for the user alone", [&] { return Folder(home, 0700); }, nullptr,
            cache + "/Veltrana/VeltranaDMS", {}},
        {"a link to a folder of the user's own",
            [&] { return Folder(home, 0755) && Folder(root + "/own", 0700) && QFile::link("../own", cache); }, nullptr,
            root + "/own/Veltrana/VeltranaDMS", {}},
        {"a link to a folder everyone may write",
            [&] { return Folder(home, 0700) && Folder(root + "/open", 01777) && QFile::link("../open", cache); },
            "other users may write in \"walk/open\"", {}, root + "/open"},
        {"an absolute link to the shared temp folder",
            [&] { return tmpOpen && Folder(home, 0700) && QFile::link("/tmp", cache); },
            "other users may write in \"/tmp\"", {}, {}},
        {"a folder its group may write, with another member",
            [&] { return Folder(home, 0770) && chown(QFile::encodeName(home).constData(), -1, him.Gid()) == 0; },
            "as members of its group %1 (chmod g-w \"walk/home\"", {}, home, true},
        {"a folder an ACL lets another user write",
            [&] {
                // Grants him rwx through an ACL while the mode bits still say 0700; execute
                // returns setfacl's exit code.
                return Folder(home, 0700) &&
                    QProcess::execute("setfacl", {"-m", "u:" + him.Name() + ":rwx", home}) == 0;
            },
            "the user %1 may write in \"walk/home\" (setfacl -x u:%1 \"walk/home\"", {}, home, true},
        {"a folder of another user", [&] { return Folder(home, 0700) && Folder(cache, 0700, 65534); },
            "\"walk/home/.cache\" belongs to another user", {}, cache, true},
        {"a file in the way",
            [&] {
                QFile f(cache);
                return Folder(home, 0700) && f.open(QIODevice::WriteOnly);
            },
            "\"walk/home/.cache\" is not a folder", {}, {}},
        {"links in a circle",
            [&] { return Folder(home, 0700) && QFile::link("loop", cache) && QFile::link(".cache", home + "/loop"); },
            "symbolic links", {}, {}},
        {"a link to nowhere makes nothing there",
            [&] { return Folder(home, 0700) && QFile::link("../nowhere", cache); }, "No such file", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0)
            continue;   // only root can give a folder away
        // Each row starts from an empty tree, so one row's links and folders do not reach the
        // next.
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root));
        if (!c.lay()) {
            // Only the /tmp row fails to lay when /tmp is not shared, so it is skipped; any other
            // laying failure is reported as a test failure.
            if (!tmpOpen && c.told && QString(c.told).contains("/tmp"))
                continue;   // no shared temp folder here
            ADD_FAILURE() << "cannot lay the case";
            continue;
        }
        // The walk is relative to this descriptor of the current folder, which is opened with
        // O_PATH only to name it.
        const int base = open(QFile::encodeName(QDir::currentPath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(base, 0);
        const auto closeBase = qScopeGuard([&] { close(base); });
        // With umask 0, the modes checked below are exactly the ones the code under test asked
        // for.
        const mode_t umaskBefore = umask(0);
        const auto restore = qScopeGuard([&] { umask(umaskBefore); });
        QString reason;
        const int openBefore = OpenDescriptors();
        const bool had = OpenTrustedFolder("walk/home", ".cache/Veltrana/VeltranaDMS", reason, base).Valid();
        // Whatever way the walk ended, it left no folder of the way open.
        EXPECT_EQ(OpenDescriptors(), openBefore);
        if (c.told) {
            EXPECT_FALSE(had);
            EXPECT_TRUE(reason.contains(QString(c.told).replace("%1", him.Name()))) << reason.toStdString();
        } else {
            EXPECT_TRUE(had) << reason.toStdString();
            // Checks the made folder and its parent, for example own/Veltrana and
            // own/Veltrana/VeltranaDMS in the link row.
            for (const QString& folder : {QFileInfo(c.made).path(), c.made})
                EXPECT_EQ(ModeOf(folder), S_IFDIR | 0700u) << folder.toStdString();
        }
        if (!c.untouched.isEmpty()) {
            EXPECT_TRUE(QDir(c.untouched).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                << c.untouched.toStdString() << " was written in";
        }
        // In the row with the link to nowhere, the walk must refuse rather than create the link's
        // target.
        EXPECT_FALSE(QFileInfo::exists(root + "/nowhere"));
    }
    QDir(root).removeRecursively();
}

}   // namespace
