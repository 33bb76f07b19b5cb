#include "framework/mProgramFolder.h"

#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QScopeGuard>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ProgramFolderTest, EnvironmentOrTheUsersDataHome)
{
    const QByteArray saved = qgetenv("VELTRANA_DATA_DIR");
    qputenv("VELTRANA_DATA_DIR", "/srv/veltrana");
    EXPECT_EQ(ProgramDataFolder(), "/srv/veltrana");
    qunsetenv("VELTRANA_DATA_DIR");
    // The test main points XDG_DATA_HOME into the test's folder.
    EXPECT_EQ(ProgramDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + "/Veltrana/VeltranaDMS");
    qputenv("VELTRANA_DATA_DIR", "");
    EXPECT_TRUE(ProgramDataFolder().endsWith("/Veltrana/VeltranaDMS"));
    if (!saved.isNull())
        qputenv("VELTRANA_DATA_DIR", saved);
}

mode_t ModeOf(const QString& APath)
{
    struct stat st {};
    return lstat(QFile::encodeName(APath).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// An earlier version left the default data folder and its files readable by everyone: the default
// place, when it is the person's, is made theirs alone at start. A folder named by the environment
// is the person's choice and keeps its modes, and what belongs to someone else is not the
// program's to change.
TEST(ProgramFolderTest, TheDefaultPlaceBecomesThePersonsAlone)
{
    TOtherUser him;
    const struct
    {
        const char* Name;
        bool Named;        // VELTRANA_DATA_DIR names the folder
        bool HisFolder;
        mode_t Folder;     // mode after the start
        mode_t OwnFiles;   // mode of the person's files after the start
    } cases[] = {
        {"the default place, left open by an earlier version", false, false, 0700, 0600},
        {"a folder named by the environment", true, false, 0755, 0644},
        {"the default place, of another user", false, true, 0755, 0644},
    };
    const QByteArray saved = qgetenv("VELTRANA_DATA_DIR"), dataHome = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", dataHome);
        if (saved.isNull())
            qunsetenv("VELTRANA_DATA_DIR");
        else
            qputenv("VELTRANA_DATA_DIR", saved);
    });
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.HisFolder && !him.Made())
            continue;
        const QString home = QDir::current().absoluteFilePath(QStringLiteral("home-%1").arg(row++));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        const QString folder = home + "/Veltrana/VeltranaDMS";
        if (c.Named)
            qputenv("VELTRANA_DATA_DIR", QFile::encodeName(folder));
        else
            qunsetenv("VELTRANA_DATA_DIR");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
        const QStringList own = {"db.s3db", "db.conf", "db.mapping", "Header.bmp", "Footer.bmp", "old.log"};
        for (const QString& name : own) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(chmod(QFile::encodeName(f.fileName()).constData(), 0644), 0);
        }
        // A link is not followed: what it leads to is not in the folder.
        const QString outside = home + "/outside.txt";
        QFile(outside).open(QIODevice::WriteOnly);
        ASSERT_EQ(chmod(QFile::encodeName(outside).constData(), 0644), 0);
        ASSERT_TRUE(QFile::link(outside, folder + "/link.txt"));
        if (him.Made()) {
            QFile f(folder + "/his.txt");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            ASSERT_EQ(chmod(QFile::encodeName(f.fileName()).constData(), 0644), 0);
            ASSERT_TRUE(him.Give(f.fileName()));
            if (c.HisFolder) {
                ASSERT_TRUE(him.Give(folder));
            }
        }

        QString reason;
        EXPECT_TRUE(ProgramDataFolderMake(reason)) << reason.toStdString();
        EXPECT_EQ(ModeOf(folder), c.Folder);
        for (const QString& name : own)
            EXPECT_EQ(ModeOf(folder + "/" + name), c.OwnFiles) << name.toStdString();
        EXPECT_EQ(ModeOf(outside), 0644u);
        if (him.Made()) {
            EXPECT_EQ(ModeOf(folder + "/his.txt"), 0644u);
        }
    }
    if (!him.Made()) {
        GTEST_SKIP() << "without another user's files: " << him.Why().toStdString();
    }
}

} // namespace
