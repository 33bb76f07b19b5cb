#include "view/_v.Main.h"

#include "framework/mvw.Services.h"
#include "support/UnitsBench.h"
#include "viewmodel/vm.Main.h"

#include <gtest/gtest.h>

#include <QMessageBox>

namespace {

TEST(MainWindowTest, MainWindowIsATopLevelWindowWithTheProgramsTitle)
{
    {
        TvMain main;
        EXPECT_EQ(vMain, &main);
        EXPECT_TRUE(main.isWindow());
        EXPECT_EQ(main.windowTitle(), "VeltranaDMS");
        EXPECT_EQ(main.windowType(), Qt::Window);   // not a tool window, which would stay off the task bar
    }
    EXPECT_EQ(vMain, nullptr);
}

// A failure the controller reports reaches the person in a message box with its reason; a window
// that is gone is no longer called.
TEST(MainWindowTest, ControllerFailureIsShownInAMessageBox)
{
    TUnitsBench bench;
    TvmMain& vm = *VMList->Get<TvmMain>();
    {
        TvMain main;
        ASSERT_TRUE(vm.OnFailure());
        vm.OnFailure()(TvmMain::ReadingsNotSavedText(), "attempt to write a readonly database");
        auto* box = main.findChild<QMessageBox*>("FailureMessage");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), TvmMain::ReadingsNotSavedText());
        EXPECT_EQ(box->informativeText(), "attempt to write a readonly database");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->close();
    }
    EXPECT_FALSE(vm.OnFailure());
}

} // namespace
