// The file-complete dialog: the path shortened in the middle, and what each button does.
#include "view/_v.FileWorkCompleteDlg.h"

#include "FormBench.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "support/UnitsBench.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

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
    ~FileWorkComplete() override
    {
        RemoveDialogOpeners();
        TFormBench::FreeTopLevels();
    }

    // Sends the router key; AWork runs inside the modal dialog.
    void Show(const QString& AFile, const std::function<void(QDialog&)>& AWork)
    {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            AWork(*d);
            if (d->isVisible())
                d->reject();
        });
        MsgRouter->Notify<QString>(QString::fromLatin1(enFileWorkCompleteDlgOpen), AFile);
    }

    TUnitsBench Bench;
    QStringList Calls;
};

} // namespace

TEST_F(FileWorkComplete, EachButtonClosesAndOnlyOpenAndFolderAct)
{
    const QString file = "/home/user/Documents/VeltranaDMS.csv";
    struct TCase { const char* Button; QStringList Calls; };
    for (const TCase& c : {TCase{"ButtonOpen", {"open " + file}}, TCase{"ButtonOpenFolder", {"folder " + file}},
                           TCase{"ButtonClose", {}}}) {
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

TEST_F(FileWorkComplete, LongPathIsShortenedInTheMiddle)
{
    const QString file = "/home/user/" + QString("very-long-folder-name/").repeated(8) + "VeltranaDMS (2).xls";
    Show(file, [&](QDialog& d) {
        auto* label = d.findChild<QLabel*>("LabelPath");
        EXPECT_EQ(label->width(), 423);
        const QString shown = label->text();
        EXPECT_NE(shown, file);
        EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("VeltranaDMS (2).xls")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), 423);
        EXPECT_EQ(d.focusWidget(), d.findChild<QPushButton*>("ButtonClose"));
    });
}

TEST_F(FileWorkComplete, EveryTextIsWholeInEachLanguage)
{
    VMList->Get<TvmFileWorkCompleteDlg>()->SetOnOpen(nullptr);   // only the path is taken
    MsgRouter->Notify<QString>(QString::fromLatin1(enFileWorkCompleteDlgOpen), QStringLiteral("/home/person/Documents/VeltranaDMS (3).xls"));
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvFileWorkCompleteDlg>(); });
}
