#include "viewmodel/vm.Glucose.Report.BgImgDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/UnitsBench.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {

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
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& AName, const QByteArray& ABytes)
{
    QFile f(AName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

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
    TUnitsBench Bench;
    TvmBgImgDlg& Vm() { return *VMList->Get<TvmBgImgDlg>(); }
    // Runs the editor's executor with AEdit standing in for the person's edits.
    bool OpenEditor(std::function<bool()> AEdit)
    {
        Vm().SetOnOpen(std::move(AEdit));
        return MsgRouter->Excute(QString::fromLatin1(enHeadFootSettingDlgOpen));
    }
    QString UserHeader() const { return Bench.DataFolder() + "/Header.bmp"; }
};

} // namespace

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

TEST_F(BgImgDlg, CancelledEditsAreNeitherStoredNorShownAtTheNextOpening)
{
    const QByteArray mine = Png(50, 10, Qt::red);
    WriteFile(UserHeader(), mine);
    const QString storedHead = Bench.Db().Option().HeadSettings();

    EXPECT_FALSE(OpenEditor([this] {
        Vm().Head().SetValue("edited");
        Assign(Vm().Head(), Png(20, 20, Qt::blue));
        return false;
    }));
    EXPECT_EQ(ReadFile(UserHeader()), mine);
    EXPECT_EQ(Bench.Db().Option().HeadSettings(), storedHead);

    QString valueSeen;
    QSize pictureSeen;
    OpenEditor([&] {
        valueSeen = Vm().Head().Value();
        pictureSeen = Vm().HeadImg().size();
        return false;
    });
    EXPECT_EQ(valueSeen, "Veltrana DMS");
    EXPECT_EQ(pictureSeen, QSize(50, 10));
}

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
    EXPECT_TRUE(Bench.Db().Option().FootSettings().contains("FontSize=30\r\n"));
    EXPECT_EQ(ReadFile(Bench.DataFolder() + "/Footer.bmp"), Png(80, 8, Qt::darkGreen));
    EXPECT_EQ(ReadFile(UserHeader()), ReadFile(HeaderDefaultImgFileName())) << "the untouched header keeps the default picture";
}
