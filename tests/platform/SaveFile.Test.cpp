// The save helpers on a disk that fills up: a child process may write only so much per file, so
// its writes fail with EFBIG as they would with ENOSPC.
#include "platform/SaveFile.h"
#include "platform/SaveFileSet.h"

#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& AFileName)
{
    QFile f(AFileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& AFileName, const QByteArray& ABytes)
{
    QFile f(AFileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

QByteArray Pattern(qsizetype ASize)
{
    QByteArray bytes(ASize, Qt::Uninitialized);
    for (qsizetype i = 0; i < ASize; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// The answer of one save in the child: "ok" or "failed: <reason>".
QByteArray Answer(bool AOk, const QString& AReason) { return AOk ? QByteArray("ok") : "failed: " + AReason.toUtf8(); }

} // namespace

TEST(SaveFile, AWriteCutByAFullDiskKeepsTheEarlierFile)
{
    const QByteArray earlier = Pattern(3000).toUpper();
    const QByteArray tooLarge = "failed: " + QByteArray(std::strerror(EFBIG));
    // Under 16 KB the whole output sits in the write buffer until the end; over it, the output is
    // written as it comes. Both through the one-call helper and through a file written in parts.
    struct TCase { const char* Name; qsizetype Size; long long Limit; bool InParts; };
    for (const TCase& c : {TCase{"small", 6000, 4096, false}, TCase{"large", 60000, 20000, false},
                           TCase{"small in parts", 6000, 4096, true}, TCase{"large in parts", 60000, 20000, true}}) {
        SCOPED_TRACE(c.Name);
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("target.csv"));
        Write(file, earlier);
        const QByteArray bytes = Pattern(c.Size);
        const QByteArray answer = RunWithFileSizeLimit(c.Limit, [&] {
            QString reason;
            if (!c.InParts)
                return Answer(WriteWholeFile(file, bytes, reason), reason);
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                return Answer(false, out.errorString());
            for (qsizetype at = 0; at < bytes.size(); at += 1000)
                out.write(bytes.mid(at, 1000));
            return Answer(CommitSaveFile(out, reason), reason);
        });
        EXPECT_EQ(answer.toStdString(), tooLarge.toStdString());
        EXPECT_EQ(Read(file), earlier) << "the earlier file stays as it was";
        EXPECT_EQ(QDir::current().entryList(QDir::Files), QStringList{QStringLiteral("target.csv")}) << "nothing is left beside it";
    }
}

TEST(SaveFile, AWriteThatFitsReplacesTheEarlierFile)
{
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("target.xls"));
    Write(file, Pattern(50000));
    for (const qsizetype size : {qsizetype(0), qsizetype(6000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = Pattern(size).toUpper();
        const QByteArray answer = RunWithFileSizeLimit(1 << 20, [&] {
            QString reason;
            return Answer(WriteWholeFile(file, bytes, reason), reason);
        });
        EXPECT_EQ(answer, "ok");
        EXPECT_EQ(Read(file), bytes);
    }
}

TEST(SaveFile, AFolderThatCannotBeWrittenGivesTheSystemsReason)
{
    QString reason;
    EXPECT_FALSE(WriteWholeFile(QDir::current().absoluteFilePath(QStringLiteral("no-such-folder/x.csv")), "x", reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NE(reason, QStringLiteral("Unknown error"));
}

// A link under the name a save writes: the person's own is followed as it always was; another
// user's (planted in a shared folder) is not, whether it leads nowhere or to a file. Another user's
// link needs root to make (lchown); the test runs as root here, and without root checks only the
// person's own.
TEST(SaveFile, OnlyThePersonsOwnLinkIsFollowed)
{
    struct TCase { const char* Name; bool Foreign; bool TargetExists; };
    const TCase cases[] = {
        {"another user's link leading nowhere", true, false},
        {"another user's link to the person's file", true, true},
        {"the person's own link leading nowhere", false, false},
        {"the person's own link to a file", false, true},
    };
    const bool root = ::geteuid() == 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Foreign && !root)
            continue;
        QDir().mkpath(QStringLiteral("shared"));
        QDir().mkpath(QStringLiteral("theirs"));
        const QString link = QDir::current().absoluteFilePath(QStringLiteral("shared/VeltranaDMS.pdf"));
        const QString target = QDir::current().absoluteFilePath(QStringLiteral("theirs/taken.pdf"));
        QFile::remove(link);
        QFile::remove(target);
        if (c.TargetExists)
            Write(target, "the person's own file");
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
        if (c.Foreign) {
            ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
        }
        QString reason;
        const bool written = WriteWholeFile(link, "report", reason);
        EXPECT_EQ(written, !c.Foreign) << reason.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays as it was";
        if (c.Foreign) {
            EXPECT_EQ(reason, QStringLiteral("the name is a link that belongs to another user"));
            EXPECT_EQ(Read(target), c.TargetExists ? QByteArray("the person's own file") : QByteArray("<missing>"));
        } else {
            EXPECT_EQ(Read(target), "report");
        }
        EXPECT_EQ(QDir(QStringLiteral("shared")).entryList(QDir::Files | QDir::System), QStringList{QStringLiteral("VeltranaDMS.pdf")})
            << "nothing is left beside it";
    }
}

// A new file gets the person's umask; a file replaced keeps its permissions.
TEST(SaveFile, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsPermissions)
{
    const mode_t old = ::umask(027);
    QString reason;
    const QString fresh = QDir::current().absoluteFilePath(QStringLiteral("fresh.csv"));
    EXPECT_TRUE(WriteWholeFile(fresh, "x", reason)) << reason.toStdString();
    const QString kept = QDir::current().absoluteFilePath(QStringLiteral("kept.csv"));
    Write(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0604), 0);
    EXPECT_TRUE(WriteWholeFile(kept, "new", reason)) << reason.toStdString();
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(Read(kept), "new");
}

// A replaced file keeps its mode only when it was the person's: another user may have laid it, in
// a folder both may write, with a mode that lets him read what replaces it. Through both ways a
// file is replaced: on its own, and as one of a set.
TEST(SaveFile, AReplacedFileOfAnotherUserBecomesThePersonsAlone)
{
    TOtherUser him;
    struct TCase { const char* Name; bool InSet; bool His; mode_t Before; mode_t After; };
    const TCase cases[] = {
        {"the person's own file", false, false, 0644, 0644},
        {"the person's own file in a set", true, false, 0644, 0644},
        {"his file everyone may read and write", false, true, 0666, 0600},
        {"his file everyone may read and write, in a set", true, true, 0666, 0600},
        {"his file only his group may read", true, true, 0640, 0600},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.His && !him.Made())
            continue;
        const QString file = QDir::current().absoluteFilePath(QStringLiteral("Header.bmp"));
        QFile::remove(file);
        Write(file, "planted");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.Before), 0);
        if (c.His) {
            ASSERT_TRUE(him.Give(file));
        }
        QString name, reason;
        if (c.InSet) {
            TSaveFileSet set;
            set.Add(file, "the person's picture", true);
            EXPECT_TRUE(set.Commit(name, reason)) << reason.toStdString();
        } else {
            EXPECT_TRUE(WriteWholeFile(file, "the person's picture", reason)) << reason.toStdString();
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.After);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(Read(file), "the person's picture");
    }
    if (!him.Made()) {
        GTEST_SKIP() << "only the person's own files: " << him.Why().toStdString();
    }
}
