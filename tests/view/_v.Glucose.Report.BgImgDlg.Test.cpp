/*
 * Drives the header and footer band editor through its widgets and checks what reaches the
 * TvmBgImgDlg view model. Each test gets a new fixture: the units fixture is set up, the view
 * model gets an address, and a new dialog is shown and waited on before the test body runs. Tests
 * find band frames and controls by object name and act on them with clicks, keys, accessible
 * actions or the ChooseColor, ChooseFile and ShowRefusal hooks. They then read the band back
 * through Vm().Head() or Vm().Foot(). Setting VELTRANA_SHOT_DIR makes Shot save pictures of the
 * dialog.
 */
#include "view/_v.Glucose.Report.BgImgDlg.h"

#include "Accessible.h"
#include "framework/mvw.Services.h"
#include "support/UnitsFixture.h"
#include "view/_frBgImg.h"
#include "view/m.BgImgSentence.Picture.h"
#include "model/m.BgImgSentence.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Saves a grab of the widget only when VELTRANA_SHOT_DIR is set and non-empty; otherwise it does
// nothing, so ordinary runs write no files.
void Shot(QWidget* AWidget, const char* AName)
{
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (!folder.isEmpty())
        AWidget->grab().save(folder + '/' + QLatin1String(AName));
}

class BgImgEditDlg : public ::testing::Test
{
protected:
    BgImgEditDlg()
    {
        // Set before the dialog is built so the footer's placeholder can show this address, as the
        // first and the reset tests expect.
        Vm().HeadFootDataAssign("1 Harbour Road, Portland");
        FDialog = std::make_unique<TvBgImgEditDlg>();
        FDialog->show();
        // A timeout here only records a failure; the test body still runs against the shown
        // dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FDialog.get(), kTestWaitMs));
    }
    // Looks the view model up in the global VMList on every call instead of keeping a pointer.
    TvmBgImgDlg& Vm() { return *VMList->Get<TvmBgImgDlg>(); }
    // findChild gives null when no frame has that object name, so a wrong name crashes the caller
    // instead of failing an expectation.
    TfrBgImg* Frame(const char* AName) { return FDialog->findChild<TfrBgImg*>(AName); }
    TUnitsFixture Fixture;
    // Declared after Fixture, so the dialog is destroyed before the units fixture is torn down.
    std::unique_ptr<TvBgImgEditDlg> FDialog;
};

} // namespace

TEST_F(BgImgEditDlg, ShowsBothBandsAndDisablesTheTextControlsWithoutDisplay)
{
    EXPECT_EQ(FDialog->windowTitle(), "Header / Footer Edit");
    auto* pages = FDialog->findChild<QTabWidget*>("PageControl");
    EXPECT_EQ(pages->tabText(0), "Header");
    EXPECT_EQ(pages->tabText(1), "Footer");
    TfrBgImg* header = Frame("frBgImgHeader");
    // The header starts with its sentence display off, which disables its edit and toolbar; the
    // footer starts with display on.
    EXPECT_FALSE(header->findChild<QCheckBox*>("CheckBoxSentenceDisplay")->isChecked());
    EXPECT_FALSE(header->findChild<QLineEdit*>("EditValue")->isEnabled());
    EXPECT_FALSE(header->findChild<QToolBar*>("ToolBar")->isEnabled());
    Shot(FDialog.get(), "editor-header.png");

    pages->setCurrentIndex(1);
    TfrBgImg* footer = Frame("frBgImgFooter");
    auto* edit = footer->findChild<QLineEdit*>("EditValue");
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->placeholderText(), "1 Harbour Road, Portland");
    Shot(FDialog.get(), "editor-footer.png");

    // One click on the footer's checkbox turns display off in the view model and disables the edit
    // in the same step.
    QTest::mouseClick(footer->findChild<QCheckBox*>("CheckBoxSentenceDisplay"), Qt::LeftButton);
    EXPECT_FALSE(Vm().Foot().SentenceDisplay());
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(BgImgEditDlg, ScreenReaderActionsSwitchTheSentenceDisplay)
{
    FDialog->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    TfrBgImg* footer = Frame("frBgImgFooter");
    auto* display = footer->findChild<QCheckBox*>("CheckBoxSentenceDisplay");
    auto* edit = footer->findChild<QLineEdit*>("EditValue");
    // Each action flips whatever state the previous action left, so the expectations are relative
    // to the value read just before it.
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        const bool shown = Vm().Foot().SentenceDisplay();
        ASSERT_TRUE(DoAccessibleAction(display, action));
        EXPECT_EQ(Vm().Foot().SentenceDisplay(), !shown);
        EXPECT_EQ(edit->isEnabled(), !shown);
    }
}

namespace {

// What the band's look is made of, as the editor's buttons set it.
struct TBandLook {
    TFontStyles Styles;
    THorizontalAlign Horizontal;
    TVerticalAlign Vertical;
    int Kind;
    bool operator==(const TBandLook&) const = default;
};

// Gathers the four properties the toolbar and radio buttons change, so one comparison shows that a
// button changed only its own property.
TBandLook LookOf(const TBgImgSentence& ABand) { return {ABand.FontStyles(), ABand.HorizontalAlign(), ABand.VerticalAlign(), ABand.BgKind()}; }

// Lets gtest print a look as styles/horizontal/vertical/kind when a comparison fails.
std::ostream& operator<<(std::ostream& AOut, const TBandLook& ALook)
{
    return AOut << FontStylesToStr(ALook.Styles).toStdString() << '/' << static_cast<int>(ALook.Horizontal) << '/'
                << static_cast<int>(ALook.Vertical) << "/kind " << ALook.Kind;
}

} // namespace

TEST_F(BgImgEditDlg, EveryStyleAlignmentAndBackgroundButtonWorksEveryWay)
{
    using enum THorizontalAlign;
    using enum TVerticalAlign;
    FDialog->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    TfrBgImg* footer = Frame("frBgImgFooter");
    TBgImgSentence& band = Vm().Foot();
    // The footer starts plain, left, vertically centred and with background kind 0; the steps end
    // in this same state.
    ASSERT_EQ(LookOf(band), (TBandLook{0, haLeft, vaCenter, 0}));
    // Each step turns one button; the steps end where they began, so every way starts alike.
    const struct { const char* Button; TBandLook Look; } steps[] = {
        {"ButtonFontBold", {fsBold, haLeft, vaCenter, 0}},
        {"ButtonFontItalic", {fsBold | fsItalic, haLeft, vaCenter, 0}},
        {"ButtonFontUnderLine", {fsBold | fsItalic | fsUnderline, haLeft, vaCenter, 0}},
        {"ButtonFontBold", {fsItalic | fsUnderline, haLeft, vaCenter, 0}},
        {"ButtonFontItalic", {fsUnderline, haLeft, vaCenter, 0}},
        {"ButtonFontUnderLine", {0, haLeft, vaCenter, 0}},
        {"ButtonHorizontalCenter", {0, haCenter, vaCenter, 0}},
        {"ButtonHorizontalRight", {0, haRight, vaCenter, 0}},
        {"ButtonHorizontalLeft", {0, haLeft, vaCenter, 0}},
        {"ButtonVerticalTop", {0, haLeft, vaTop, 0}},
        {"ButtonVerticalBottom", {0, haLeft, vaBottom, 0}},
        {"ButtonVerticalCenter", {0, haLeft, vaCenter, 0}},
        {"RadioButtonColor", {0, haLeft, vaCenter, 1}},
        {"RadioButtonImage", {0, haLeft, vaCenter, 0}},
    };
    // The whole step list runs once per toggle way, and because the last step restores the start,
    // no way inherits changes from the one before.
    for (const QString& way : ToggleWays()) {
        for (const auto& step : steps) {
            SCOPED_TRACE(way.toStdString() + ' ' + step.Button);
            auto* button = footer->findChild<QAbstractButton*>(step.Button);
            ASSERT_TRUE(button);
            // Stops the test at the first button that a way cannot toggle.
            ASSERT_TRUE(ToggleBy(button, way));
            EXPECT_EQ(LookOf(band), step.Look);
        }
    }
}

TEST_F(BgImgEditDlg, AColourShowsOnlyOnceMonochromeIsChosen)
{
    TfrBgImg* header = Frame("frBgImgHeader");
    // Replaces the colour picker so the click yields red without opening a dialog.
    header->ChooseColor = [](QWidget*, const QColor&) { return QColor(255, 0, 0); };
    const QImage before = Vm().HeadImg();
    QTest::mouseClick(header->findChild<QPushButton*>("PanelBGColor"), Qt::LeftButton);
    // Red 255 lands in the low byte of BgRgb, as the expected 0x000000FF shows.
    EXPECT_EQ(Vm().Head().BgRgb(), 0x000000FF);
    EXPECT_EQ(Vm().HeadImg(), before) << "the picture stays while My Photos is chosen";
    // Only after switching to background kind 1 does the band image take the chosen colour,
    // checked at pixel (5,5).
    QTest::mouseClick(header->findChild<QRadioButton*>("RadioButtonColor"), Qt::LeftButton);
    EXPECT_EQ(Vm().Head().BgKind(), 1);
    EXPECT_EQ(QColor(Vm().HeadImg().pixel(5, 5)), QColor(255, 0, 0));
}

TEST_F(BgImgEditDlg, TypedOrPastedTextReachesTheBand)
{
    FDialog->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    auto* edit = Frame("frBgImgFooter")->findChild<QLineEdit*>("EditValue");
    edit->setFocus();
    // Both typed keys and a programmatic insert must update Value at once, with no confirm step.
    QTest::keyClicks(edit, "Clinic");
    EXPECT_EQ(Vm().Foot().Value(), "Clinic");
    edit->selectAll();
    edit->insert("Pasted");   // as a paste from the menu does
    EXPECT_EQ(Vm().Foot().Value(), "Pasted");
}

TEST_F(BgImgEditDlg, ResetDefaultRestoresTheFooterAndDeletesNothing)
{
    // A Footer.bmp holding PNG bytes plays the user's own footer picture, which the reset must
    // leave on disk.
    QFile mine(Fixture.DataFolder() + "/Footer.bmp");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    QImage picture(60, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.save(&mine, "PNG");
    mine.close();
    // A non-default size and colour give the reset something to undo; it must bring back 24 and
    // 0x00FFFFFF.
    Vm().Foot().SetFontSize(40);
    Vm().Foot().SetFontColor(0);

    TfrBgImg* footer = Frame("frBgImgFooter");
    QTest::mouseClick(footer->findChild<QPushButton*>("ButtonResetDefault"), Qt::LeftButton);
    EXPECT_EQ(Vm().Foot().FontSize(), 24);
    EXPECT_EQ(Vm().Foot().FontColor(), 0x00FFFFFF);
    EXPECT_EQ(footer->findChild<QLineEdit*>("EditValue")->placeholderText(), "1 Harbour Road, Portland");
    EXPECT_TRUE(QFile::exists(Fixture.DataFolder() + "/Footer.bmp")) << "nothing is deleted before OK";
}

TEST_F(BgImgEditDlg, APickedPictureIsTakenOnlyWhenItCanBeShown)
{
    QImage picture(120, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png, jpeg;
    QBuffer pngBuffer(&png), jpegBuffer(&jpeg);
    pngBuffer.open(QIODevice::WriteOnly);
    jpegBuffer.open(QIODevice::WriteOnly);
    picture.save(&pngBuffer, "PNG");
    picture.save(&jpegBuffer, "JPEG");
    // Three files, all with .jpg names: a JPEG cut to a tenth of its bytes, a fixed header padded
    // with zeros to 200 bytes, and PNG bytes. Only the PNG is expected to be taken, so the name
    // alone does not decide.
    const struct { const char* name; QByteArray bytes; bool taken; } cases[] = {
        {"cut.jpg", jpeg.left(jpeg.size() / 10), false},
        {"webp.jpg", QByteArray("RIFF\x24\0\0\0WEBPVP8 \x18\0\0\0", 20).leftJustified(200, '\0'), false},
        {"photo.jpg", png, true},
    };
    TfrBgImg* header = Frame("frBgImgHeader");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = Fixture.DataFolder() + '/' + c.name;
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The hooks capture name and told by reference; both live until after the click that calls
        // them.
        header->ChooseFile = [&](QWidget*) { return name; };
        QString told;
        header->ShowRefusal = [&](QWidget*, const QString& AText) { told = AText; };
        const QByteArray before = Vm().Head().BgImgStream();
        QTest::mouseClick(header->findChild<QPushButton*>("ButtonBgBitmapOpen"), Qt::LeftButton);
        if (c.taken) {
            EXPECT_TRUE(told.isEmpty()) << c.name;
            // The stream keeps the file's bytes exactly as read, and the decoded image keeps its
            // 120x30 size.
            EXPECT_EQ(Vm().Head().BgImgStream(), c.bytes) << c.name;
            EXPECT_EQ(Vm().HeadImg().size(), QSize(120, 30)) << c.name;
        } else {
            EXPECT_TRUE(told.contains(name)) << c.name << ": " << told.toStdString();
            EXPECT_EQ(Vm().Head().BgImgStream(), before) << c.name << ": the band keeps its picture";
        }
    }
    // Saving writes the accepted PNG bytes unchanged to Header.bmp despite the .bmp name; the
    // refused files must not have replaced them.
    Vm().HeadFootDataSave();
    QFile stored(Fixture.DataFolder() + "/Header.bmp");
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), png);
}
