/*
 * Tests the header and footer band editor against a temporary data folder, using picture files and
 * the option store as the stored state. Each editing session goes through the message router, with
 * a callback standing in for the person: it makes the edits while the editor is open, and its
 * return value confirms or cancels them. HeadFootDataSave then writes what was confirmed, and
 * HeadFootDataAssign loads the bands the way the report does. The tests check four things:
 * cancelled edits vanish from disk and memory; unusable stored data falls back to the band's
 * defaults with one notice; new pictures get private modes; and a failed or disk-full save leaves
 * the earlier files and settings as they were.
 */
#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Encodes a solid-colour w by h picture as PNG bytes in memory. Tests compare a stored file with
// the bytes of a second call made with the same arguments.
QByteArray Png(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray ReadFile(const QString& AName)
{
    QFile f(AName);
    // A missing or unreadable file gives an empty array, so a comparison with expected bytes fails
    // instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& AName, const QByteArray& ABytes)
{
    QFile f(AName);
    // An ASSERT in a void helper ends only this helper, not the calling test, so the caller
    // carries on after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

// A picture that does not compress: its file is about 3 x AW x AH bytes.
QByteArray Noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random->generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs AWork in a child process that may write at most ALimit bytes to a file, as on a full disk:
// a longer write fails with EFBIG. Gives the child's exit code.
int InChildWithFileLimit(rlim_t ALimit, const std::function<int()>& AWork)
{
    // Flushing stdio before fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child with a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // Only the soft limit is lowered and the hard limit read here stays; for example, ALimit
        // 7000 lets any file the child writes grow to 7000 bytes.
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = ALimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit skips atexit handlers and static destructors in the child, and the work's return
        // value becomes the exit code, so it must lie in 0 to 255.
        _exit(AWork());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, which the caller's checks never accept.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Hands the band the picture bytes through a read-only in-memory stream, the way a chosen file
// would reach it.
void Assign(TBgImgSentence& ABand, const QByteArray& APicture)
{
    QBuffer stream;
    stream.setData(APicture);
    stream.open(QIODevice::ReadOnly);
    ABand.BgBmpAssign(stream);
}

class BgImgDlg : public ::testing::Test
{
protected:
    // Supplies the data folder and the database that the view model reads and writes during each
    // test.
    TUnitsFixture Fixture;
    TvmBgImgDlg& Vm() { return *VMList->Get<TvmBgImgDlg>(); }
    // Runs the editor's executor with AEdit standing in for the person's edits.
    bool OpenEditor(std::function<bool()> AEdit)
    {
        // The callback runs while the editor is open: edits it makes are the person's, and its
        // return value is the confirmation.
        Vm().SetOnOpen(std::move(AEdit));
        // The result is the editor's answer, false when the callback cancelled, as the tests below
        // expect.
        return MsgRouter->Excute(enHeadFootSettingDlgOpen);
    }
    QString UserHeader() const { return Fixture.DataFolder() + "/Header.bmp"; }
    QString UserFooter() const { return Fixture.DataFolder() + "/Footer.bmp"; }
    // Loads the bands as the report does, noting what the person is told.
    QStringList Load()
    {
        QStringList told;
        // The handler captures told by reference, so it is cleared again before told goes out of
        // scope.
        Vm().SetOnReplaced([&](const QStringList& ATexts) { told << ATexts; });
        // The sentence passed here becomes the footer's text, as the first test checks.
        Vm().HeadFootDataAssign("1 Harbour Road");
        Vm().SetOnReplaced(nullptr);
        return told;
    }
    void StoreSettings(const QString& AHead, const QString& AFoot)
    {
        // Both settings are set before the single OptionUpdate, so they reach the database
        // together.
        Fixture.Db().Option().SetHeadSettings(AHead);
        Fixture.Db().Option().SetFootSettings(AFoot);
        Fixture.Db().OptionUpdate();
    }
};

// Drops every CRLF-separated line that begins with "AKey=", skipping empty lines, then rejoins
// with CRLF plus a trailing CRLF. For example, "A=1\r\nMargin=10\r\n" with "Margin" gives
// "A=1\r\n"; a line such as "MarginTop=2" would stay.
QString Without(const QString& ASettings, const QString& AKey)
{
    QStringList lines = ASettings.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeIf([&](const QString& ALine) { return ALine.startsWith(AKey + '='); });
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// With no user pictures or stored settings, the bands take the shipped pictures, 1436 by 222 for
// the header and 1436 by 74 for the footer.
TEST_F(BgImgDlg, LoadsTheShippedDefaultsWhenThePersonHasChosenNothing)
{
    Vm().HeadFootDataAssign("1 Harbour Road");
    EXPECT_EQ(Vm().HeadImg().size(), QSize(1436, 222));
    EXPECT_EQ(Vm().FootImg().size(), QSize(1436, 74));
    EXPECT_EQ(Vm().Foot().SentenceText(), "1 Harbour Road");
    EXPECT_EQ(Vm().Foot().FontSize(), 24);
    EXPECT_FALSE(Vm().Head().SentenceDisplay());
    EXPECT_EQ(Vm().Head().Value(), "Veltrana DMS");

    Vm().HeadFootDataAssign("");
    EXPECT_EQ(Vm().Foot().DefaultValue(), "1 Harbour Road") << "an empty sentence keeps the previous one";
}

// The person's own header picture is on disk before the editor opens, so the test can tell whether
// a cancelled edit overwrote it.
TEST_F(BgImgDlg, CancelledEditsAreNeitherStoredNorShownAtTheNextOpening)
{
    const QByteArray mine = Png(50, 10, Qt::red);
    WriteFile(UserHeader(), mine);
    const QString storedHead = Fixture.Db().Option().HeadSettings();

    EXPECT_FALSE(OpenEditor([this] {
        Vm().Head().SetValue("edited");
        Assign(Vm().Head(), Png(20, 20, Qt::blue));
        return false;
    }));
    EXPECT_EQ(ReadFile(UserHeader()), mine);
    EXPECT_EQ(Fixture.Db().Option().HeadSettings(), storedHead);

    QString valueSeen;
    QSize pictureSeen;
    // A second opening reports what the editor shows: the stored 50 by 10 picture and the default
    // value, so the cancelled edits were also undone in memory.
    OpenEditor([&] {
        valueSeen = Vm().Head().Value();
        pictureSeen = Vm().HeadImg().size();
        return false;
    });
    EXPECT_EQ(valueSeen, "Veltrana DMS");
    EXPECT_EQ(pictureSeen, QSize(50, 10));
}

// A reset only changes memory; the shipped picture replaces the person's one on disk only after
// confirmation and a save.
TEST_F(BgImgDlg, ResetDefaultWritesNothingUntilTheEditIsConfirmed)
{
    const QByteArray mine = Png(50, 10, Qt::red);
    WriteFile(UserHeader(), mine);

    OpenEditor([this] {
        Vm().HeadResetDefault();
        return false;
    });
    EXPECT_EQ(ReadFile(UserHeader()), mine) << "the person's picture survives a cancelled reset";

    ASSERT_TRUE(OpenEditor([this] {
        Vm().HeadResetDefault();
        EXPECT_EQ(Vm().HeadImg().size(), QSize(1436, 222)) << "the band shows the default at once";
        return true;
    }));
    // Confirming does not write here; the files are compared only after HeadFootDataSave, the step
    // that writes them.
    Vm().HeadFootDataSave();
    EXPECT_EQ(ReadFile(UserHeader()), ReadFile(HeaderDefaultImgFileName()));
}

TEST_F(BgImgDlg, ConfirmedEditsAreStored)
{
    ASSERT_TRUE(OpenEditor([this] {
        Vm().Foot().SetFontSize(30);
        Assign(Vm().Foot(), Png(80, 8, Qt::darkGreen));
        return true;
    }));
    Vm().HeadFootDataSave();
    // Settings are stored as CRLF-terminated key=value lines, so the confirmed size shows up as
    // one such line.
    EXPECT_TRUE(Fixture.Db().Option().FootSettings().contains("FontSize=30\r\n"));
    EXPECT_EQ(ReadFile(Fixture.DataFolder() + "/Footer.bmp"), Png(80, 8, Qt::darkGreen));
    EXPECT_EQ(ReadFile(UserHeader()), ReadFile(HeaderDefaultImgFileName())) << "the untouched header keeps the default picture";
}

// The pictures the program lays in the data folder are the person's alone, whatever the umask; a
// picture that was there before keeps its mode.
TEST_F(BgImgDlg, PicturesLaidInTheDataFolderArePrivate)
{
    WriteFile(UserFooter(), Png(80, 8, Qt::red));
    // The footer already exists with mode 0640, to check that replacing it keeps that mode.
    ASSERT_TRUE(QFile::setPermissions(UserFooter(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    // With umask 0, a file created with default modes would be readable by everyone, so 0600 shows
    // the mode is set on purpose. The guard restores the umask even when an ASSERT returns early.
    const mode_t before = umask(0);
    const auto restore = qScopeGuard([&] { umask(before); });
    ASSERT_TRUE(OpenEditor([this] {
        Assign(Vm().Head(), Png(80, 8, Qt::blue));
        Assign(Vm().Foot(), Png(80, 8, Qt::darkGreen));
        return true;
    }));
    Vm().HeadFootDataSave();
    // The header is new and must be 0600, while the existing footer keeps its 0640.
    const struct { QString file; mode_t mode; } cases[] = {{UserHeader(), 0600}, {UserFooter(), 0640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        struct stat st {};
        ASSERT_EQ(stat(c.file.toLocal8Bit().constData(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    EXPECT_EQ(ReadFile(UserFooter()), Png(80, 8, Qt::darkGreen));
}

TEST_F(BgImgDlg, WhatIsStoredButCannotBeUsedGivesWayToTheBandsDefaultAndIsToldOnce)
{
    // The first 90 bytes of a valid PNG: a file that starts like a picture but whose data is cut
    // short.
    const QByteArray cutPng = Png(300, 40, Qt::red).left(90);
    // Padded with zero bytes to 200, so the file is longer than its fixed start.
    const QByteArray webp = QByteArray("RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0", 20).leftJustified(200, '\0');
    // Each case damages one band's stored data. The settings cases also raise FontSize to 50, so a
    // fallback that kept any stored field would show 50 instead of the defaults 36 and 24 checked
    // below.
    const struct {
        const char* name;
        QByteArray header, footer;   // picture files written; empty for none
        QString headSettings, footSettings;
        const char* told;
    } cases[] = {
        {"a cut header picture", cutPng, {}, {}, {}, "The stored header picture cannot be read. The default header picture is used instead."},
        {"a webp as footer picture", {}, webp, {}, {}, "The stored footer picture cannot be read. The default footer picture is used instead."},
        {"header settings without a margin", {}, {}, Without(HeadDefaultSettings(), "Margin").replace("FontSize=36", "FontSize=50"), {},
         "The stored header settings are incomplete. The default header settings are used instead."},
        {"footer settings without a value", {}, {}, {}, Without(FootDefaultSettings(), "Value").replace("FontSize=24", "FontSize=50"),
         "The stored footer settings are incomplete. The default footer settings are used instead."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both pictures are removed first, so a file from one case does not carry into the next.
        QFile::remove(UserHeader());
        QFile::remove(UserFooter());
        if (!c.header.isEmpty())
            WriteFile(UserHeader(), c.header);
        if (!c.footer.isEmpty())
            WriteFile(UserFooter(), c.footer);
        // The band not under test gets empty settings, leaving only the case's damage in place.
        StoreSettings(c.headSettings, c.footSettings);

        QStringList told;
        ASSERT_NO_THROW(told = Load()) << c.name;
        EXPECT_EQ(told, QStringList{c.told}) << c.name;
        EXPECT_EQ(Vm().HeadImg().size(), QSize(1436, 222)) << c.name;
        EXPECT_EQ(Vm().FootImg().size(), QSize(1436, 74)) << c.name;
        EXPECT_EQ(Vm().Head().FontSize(), 36) << c.name;
        EXPECT_EQ(Vm().Foot().FontSize(), 24) << c.name;
        // The second load reads the same files and settings, so an empty list means the notice is
        // not given again.
        EXPECT_EQ(Load(), QStringList()) << c.name << ": told once";
    }
}

// The header picture is cut short before the report begins, so the report must fall back to the
// default band while opening.
TEST_F(BgImgDlg, TheReportOpensOverADamagedPicture)
{
    WriteFile(UserHeader(), Png(300, 40, Qt::red).left(90));
    auto& report = *VMList->Get<TvmGlucoseReportDlg>();
    bool opened = false;
    // The callback only records that the report window was reached, then cancels it.
    report.SetOnOpen([&] {
        opened = true;
        return false;
    });
    QStringList told;
    Vm().SetOnReplaced([&](const QStringList& ATexts) { told << ATexts; });
    MsgRouter->Notify(enGlucoseReportDlgBegin);
    EXPECT_NO_THROW(MsgRouter->Notify(enGlucoseReportDlgOpen));
    report.SetOnOpen(nullptr);
    Vm().SetOnReplaced(nullptr);
    EXPECT_TRUE(opened);
    // Opening the report loads the bands, and the damaged header gives exactly one notice.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(report.ImgHeader().size(), QSize(1436, 222));
}

// A confirmed footer size of 30 is saved first, so the cancelled session below must keep it while
// undoing everything else.
TEST_F(BgImgDlg, CancelPutsTheBandsBackAtOnce)
{
    WriteFile(UserHeader(), Png(50, 10, Qt::red));
    ASSERT_TRUE(OpenEditor([this] {
        Vm().Foot().SetFontSize(30);
        return true;
    }));
    Vm().HeadFootDataSave();

    EXPECT_FALSE(OpenEditor([this] {
        Vm().Head().SetValue("edited");
        Vm().Head().SetFontName("DejaVu Serif");
        Vm().Head().SetSentenceDisplay(true);
        Assign(Vm().Head(), Png(20, 20, Qt::blue));
        Vm().Foot().SetBgKind(1);
        Vm().Foot().SetFontSize(40);
        return false;
    }));
    // What the report prints and previews next, without the bands being loaded again.
    const QImage header = VMList->Get<TvmGlucoseReportDlg>()->ImgHeader();
    EXPECT_EQ(header.size(), QSize(50, 10));
    // The pixel at (25, 5) lies inside the 50 by 10 picture, checking the stored colour as well as
    // the size.
    EXPECT_EQ(QColor(header.pixel(25, 5)), QColor(Qt::red));
    EXPECT_EQ(Vm().Head().Value(), "Veltrana DMS");
    EXPECT_EQ(Vm().Head().FontName(), "");
    EXPECT_FALSE(Vm().Head().SentenceDisplay());
    EXPECT_EQ(Vm().Foot().BgKind(), 0);
    EXPECT_EQ(Vm().Foot().FontSize(), 30) << "the confirmed edit stays";
    EXPECT_EQ(Vm().FootImg().size(), QSize(1436, 74));
}

TEST_F(BgImgDlg, ASaveThatFailsChangesNothing)
{
    const QByteArray header = Png(50, 10, Qt::red);
    // In one case the footer's path is made a directory so the picture cannot be written; in the
    // other, db.conf holds a lone "{" so the settings cannot be stored. The reason is the name
    // expected in the error message.
    const struct { const char* name; std::function<void()> damage, repair; const char* reason; } cases[] = {
        {"the footer cannot be written", [this] { QDir().mkdir(UserFooter()); }, [this] { QDir().rmdir(UserFooter()); }, "Footer.bmp"},
        {"the settings cannot be stored", [this] { WriteFile(Fixture.DataFolder() + "/db.conf", "{"); },
         [this] { QFile::remove(Fixture.DataFolder() + "/db.conf"); }, "db.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(UserHeader(), header);
        QFile::remove(UserFooter());
        StoreSettings(QString(), QString());
        // The configuration bytes are kept so they can be put back after the damage.
        const QByteArray conf = ReadFile(Fixture.DataFolder() + "/db.conf");
        ASSERT_TRUE(OpenEditor([this] {
            Vm().Head().SetFontSize(50);
            Assign(Vm().Head(), Png(80, 8, Qt::blue));
            Assign(Vm().Foot(), Png(80, 8, Qt::green));
            return true;
        }));
        // The damage comes after confirmation and before the save, so only the save can fail.
        c.damage();
        try {
            Vm().HeadFootDataSave();
            // Reached only when the save returned without throwing.
            ADD_FAILURE() << c.name << ": no failure reported";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.reason)) << c.name << ": " << e.Message().toStdString();
        }
        c.repair();
        // db.conf is restored in every case, so the next case starts from a readable
        // configuration.
        WriteFile(Fixture.DataFolder() + "/db.conf", conf);
        EXPECT_EQ(ReadFile(UserHeader()), header) << c.name;
        EXPECT_FALSE(QFile::exists(UserFooter())) << c.name;
        EXPECT_EQ(Fixture.Db().Option().HeadSettings(), QString()) << c.name;
        // The patterns also match names that merely begin with a picture's name, so any file left
        // beside the pictures would appear here.
        EXPECT_EQ(QDir(Fixture.DataFolder()).entryList({"Header.bmp*", "Footer.bmp*"}), QStringList{"Header.bmp"}) << c.name << ": nothing left beside";
        EXPECT_EQ(Vm().HeadImg().size(), QSize(50, 10)) << c.name << ": the bands show what is stored";
        EXPECT_EQ(Vm().Head().FontSize(), 36) << c.name;
    }
}

TEST_F(BgImgDlg, AFullDiskNeverReplacesThePictures)
{
    // Smaller and larger than the 16 KB a file keeps in its buffer before writing.
    const struct { const char* name; int side; } cases[] = {{"a small picture", 50}, {"a large picture", 120}};
    const QByteArray header = Png(30, 10, Qt::red);
    const QByteArray footer = Png(30, 10, Qt::green);
    // The database file is compared byte for byte, to show the settings were not partly written.
    const QString database = Fixture.DataFolder() + "/db.s3db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(UserHeader(), header);
        WriteFile(UserFooter(), footer);
        // One noise picture goes into both bands, so either write can hit the limit.
        const QByteArray picture = Noise(c.side, c.side);
        ASSERT_TRUE(OpenEditor([&] {
            Assign(Vm().Head(), picture);
            Assign(Vm().Foot(), picture);
            return true;
        }));
        const QByteArray storedDatabase = ReadFile(database);
        // The limit is half the picture's size, so the first picture written runs out of room
        // partway. For example, about 43 KB gives a limit of about 21.6 KB.
        const int code = InChildWithFileLimit(static_cast<rlim_t>(picture.size() / 2), [this] {
            try {
                Vm().HeadFootDataSave();
                // Exit code 1 means the save did not fail, 2 that it failed for another reason,
                // and 0 that its message carries the text for EFBIG.
                return 1;
            } catch (const Exception& e) {
                return e.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG))) ? 0 : 2;
            }
        });
        EXPECT_EQ(code, 0) << c.name << " of " << picture.size() << " bytes: the failure is reported with its reason";
        // The child's files are on the shared disk, so the parent sees what the failed save left
        // behind.
        EXPECT_EQ(ReadFile(UserHeader()), header) << c.name;
        EXPECT_EQ(ReadFile(UserFooter()), footer) << c.name;
        EXPECT_EQ(ReadFile(database), storedDatabase) << c.name;
        // Exactly the two earlier pictures remain, with nothing written beside them.
        EXPECT_EQ(QDir(Fixture.DataFolder()).entryList({"Header.bmp*", "Footer.bmp*"}), (QStringList{"Footer.bmp", "Header.bmp"})) << c.name;
    }
}
