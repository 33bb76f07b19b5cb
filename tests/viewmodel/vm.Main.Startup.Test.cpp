// The view models start inside the program's own start-up: every service is there for them, and
// all of it is gone again after shut-down.
#include "framework/mLog.CodeSite.h"
#include "framework/mProgramFolder.h"
#include "framework/mvw.Services.h"
#include "model/svc.h"
#include "support/UnitsFixture.h"
#include "viewmodel/vm.Main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(MainStartup, ServicesDataModulesAndTheInjectedDevicesAreThereAndGoneAfter)
{
    {
        TUnitsFixture fixture;
        ASSERT_TRUE(Log && MsgRouter);
        EXPECT_NO_THROW(PreferencePDF());
        EXPECT_NO_THROW(PreferenceChart());
        EXPECT_NO_THROW(VMList->Get<TvmMain>());
        EXPECT_EQ(DB, &fixture.Db());
        EXPECT_EQ(QDir::currentPath(), fixture.DataFolder());
        EXPECT_EQ(ProgramDataFolder(), fixture.DataFolder());
        EXPECT_TRUE(QFile::exists("db.s3db"));

        VMList->Get<TvmMain>()->DeviceFind();   // as after the login: device changes are served
        const int searches = fixture.Devices->SearchCount();
        EXPECT_GT(searches, 0) << "the device socket looks through the injected source";
        fixture.Devices->AddReader();
        EXPECT_GT(fixture.Devices->SearchCount(), searches);
    }
    EXPECT_FALSE(Log || MsgRouter || VMList || ServiceList || DB);
    EXPECT_FALSE(qEnvironmentVariableIsSet("VELTRANA_DATA_DIR"));
}
