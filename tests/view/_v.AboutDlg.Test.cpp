// The About box: the compiled-in version, and every text whole in each language.
#include "view/_v.AboutDlg.h"

#include "FormFixture.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "support/DialogAnswer.h"
#include "support/UnitsFixture.h"
#include "view/mvw.Openers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

TEST(AboutBox, OpenedTwiceShowsTheSameVersionAndLeavesNothingBehind)
{
    TUnitsFixture fixture;
    InstallDialogOpeners();
    QStringList versions;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "opening " << i + 1);
        // Each opening reads the version label and closes the dialog; Flush then lets the closed
        // dialog be deleted, so no TvAboutDlg may remain among the top-level widgets.
        const TDialogAnswer answer = TDialogAnswer::Run([&](QWidget& d) {
            versions << d.findChild<QLabel*>("LabelVersion")->text();
            d.close();
        });
        MsgRouter->Notify(id_open_about_dlg);
        TFormFixture::Flush();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TvAboutDlg*>(w), nullptr) << "a dialog was left behind";
    }
    ASSERT_EQ(versions.size(), 2);
    EXPECT_FALSE(versions[0].isEmpty());
    EXPECT_EQ(versions[0], versions[1]);
    // The openers are removed so that later tests run without them.
    RemoveDialogOpeners();
}

TEST(AboutBox, EveryTextIsWholeInEachLanguage)
{
    TUnitsFixture fixture;
    // The factory builds a fresh dialog for each language checked.
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvAboutDlg>(); });
}
