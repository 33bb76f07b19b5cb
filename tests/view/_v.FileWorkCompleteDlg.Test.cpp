// The file-complete dialog: the path shortened in the middle, and what each button does.
#include "view/_v.FileWorkCompleteDlg.h"

#include "FormFixture.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "support/DialogAnswer.h"
#include "support/UnitsFixture.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Installs the dialog openers so that the router key opens the dialog, and collects each
// shell-open and folder-select request in Calls as "open <path>" or "folder <path>".
class FileWorkComplete : public ::testing::Test
{
protected:
    FileWorkComplete()
    {
        InstallDialogOpeners();
        auto* vm = VMList->Get<TvmFileWorkCompleteDlg>();
        vm->OnShellOpen = [this](const QString& AFile) { Calls << "open " + AFile; };
        vm->OnExplorerSelect = [this](const QString& AFile) { Calls << "folder " + AFile; };
    }
    // Removes the openers and frees any remaining top-level windows, so later tests see none of
    // them.
    ~FileWorkComplete() override
    {
        RemoveDialogOpeners();
        TFormFixture::FreeTopLevels();
    }

    // Sends the router key; AWork runs inside the modal dialog.
    void Show(const QString& AFile, const std::function<void(QDialog&)>& AWork)
    {
        // Rejecting a dialog that AWork left open makes sure the modal loop returns.
        const TDialogAnswer answer = TDialogAnswer::Run<QDialog>([&](QDialog& d) {
            AWork(d);
            if (d.isVisible())
                d.reject();
        });
        // Run is armed first because the dialog opens and runs during this call.
        MsgRouter->Notify(enFileWorkCompleteDlgOpen, AFile);
    }

    TUnitsFixture Fixture;
    QStringList Calls;
};

} // namespace

TEST_F(FileWorkComplete, EachButtonClosesAndOnlyOpenAndFolderAct)
{
    const QString file = "/home/user/Documents/VeltranaDMS.csv";
    struct TCase { const char* Button; QStringList Calls; };
    // Every button closes the dialog with mrOk; Close records no call.
    for (const TCase& c : {TCase{"ButtonOpen", {"open " + file}}, TCase{"ButtonOpenFolder", {"folder " + file}},
                           TCase{"ButtonClose", {}}}) {
        SCOPED_TRACE(c.Button);
        Calls.clear();
        bool closed = false;
        Show(file, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Operation complete");
            EXPECT_EQ(d.findChild<QLabel*>("LabelPath")->text(), file);
            QTest::mouseClick(d.findChild<QPushButton*>(c.Button), Qt::LeftButton);
            closed = !d.isVisible() && d.result() == mrOk;
        });
        EXPECT_TRUE(closed) << c.Button;
        EXPECT_EQ(Calls, c.Calls) << c.Button;
    }
}

TEST_F(FileWorkComplete, LongPathGivesWayInTheFolderAndKeepsTheFileName)
{
    // Three paths too wide for the label: a long folder with a short name, a long folder with a
    // long name, and a short folder with a very long name.
    const QString longFolder = "/home/user/" + QString("very-long-folder-name/").repeated(8);
    const QString longName = "Glucose readings of Matti Meikalainen from 2024-01-01 to 2024-03-31 (2).xls";
    struct TCase { QString Folder; QString Name; };
    for (const TCase& c : {TCase{longFolder, "VeltranaDMS (2).xls"}, TCase{longFolder, longName},
                           TCase{"/home/user/", QString("VeltranaDMS-").repeated(12) + ".csv"}}) {
        SCOPED_TRACE(c.Name.toStdString());
        Show(c.Folder + c.Name, [&](QDialog& d) {
            auto* label = d.findChild<QLabel*>("LabelPath");
            // The label is 423 pixels wide, and every shown line must fit within it.
            EXPECT_EQ(label->width(), 423);
            const QString shown = label->text();
            EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
            // Line breaks are removed before comparing the end, since a long file name may be
            // wrapped instead of cut.
            EXPECT_TRUE(QString(shown).remove('\n').endsWith(c.Name)) << shown.toStdString();
            EXPECT_NE(shown, c.Folder + c.Name);
            // U+2026 is the ellipsis; it appears only with the long folder, so in the third case
            // the name wraps and nothing is cut.
            EXPECT_EQ(shown.contains(QChar(0x2026)), c.Folder == longFolder) << "only the long folder gives way: " << shown.toStdString();
            for (const QString& line : shown.split('\n'))
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), 423) << line.toStdString();
            EXPECT_GE(label->height(), label->sizeHint().height());
            EXPECT_TRUE(d.rect().contains(label->geometry()));
            // The tooltip keeps the full path, whatever the label shows.
            EXPECT_EQ(label->toolTip(), c.Folder + c.Name);
            EXPECT_EQ(d.focusWidget(), d.findChild<QPushButton*>("ButtonClose"));
        });
    }
}

TEST_F(FileWorkComplete, EveryTextIsWholeInEachLanguage)
{
    VMList->Get<TvmFileWorkCompleteDlg>()->SetOnOpen(nullptr);   // only the path is taken
    MsgRouter->Notify(enFileWorkCompleteDlgOpen, QStringLiteral("/home/person/Documents/VeltranaDMS (3).xls"));
    // Each language gets a fresh dialog built directly.
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvFileWorkCompleteDlg>(); });
}
